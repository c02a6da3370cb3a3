// Objects asleep must show what their rules would draw. Games are played in the engine (the
// first-launch settings screen; the title with its present and bonus panel and its
// countdown; the stage select turning its pages; the settings screen with languages chosen,
// a finger sliding over them and the sound switched; stage 1 with drags, holds, zoom, pan,
// undo, a refused hint and the result), and after every frame every sleeping screen object
// runs its rule once more: if its picture or its place would change, or it would retire, then
// the group it sleeps in should have been woken and was not. The watchers that skip their own
// rules are checked the same way. The rising squares the first square moves sleep too, and
// are checked for having moved exactly once in the frame instead.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "app/boot.h"
#include "engine/scene/context.h"
#include "harness/fixed_services.h"
#include "harness/headless_world.h"
#include "harness/scratch_dir.h"
#include "puzzle/quill_obj.h"
#include "puzzle/rules/game_state.h"
#include "screens/lv_select.h"
#include "screens/title_main.h"
#include "shell/common_obj.h"
#include "shell/screen_object.h"
#include "shell/state/main.h"
#include "support/headless_run.h"

namespace quill {
namespace {

using testing::xy;

// What a screen object shows, as the drawing sees it.
struct shown {
    const engine::sprite* image = nullptr;
    bool enabled = false;
    int order = 0;
    engine::color tint;
    engine::material blend = engine::material::normal;
    engine::transform place;
    bool removed = false;

    bool operator==(const shown& o) const
    {
        auto same = [](const engine::vec3& a, const engine::vec3& b) { return a.x == b.x && a.y == b.y && a.z == b.z; };
        return image == o.image && enabled == o.enabled && order == o.order && tint.r == o.tint.r &&
               tint.g == o.tint.g && tint.b == o.tint.b && tint.a == o.tint.a && blend == o.blend &&
               same(place.position, o.place.position) && place.rotation == o.place.rotation &&
               same(place.scale, o.place.scale) && removed == o.removed;
    }
};

shown get_shown(engine::object& o)
{
    shown s;
    if (const engine::sprite_renderer* r = o.get_renderer())
        s = {r->image, r->enabled, r->sorting_order, r->tint, r->blend, o.get_transform(), o.is_removed()};
    else
        s.place = o.get_transform(), s.removed = o.is_removed();
    return s;
}

// One pointer event: from frame on, down at (x, y), or up.
struct pointer_event {
    long frame;
    bool down;
    float x = 0, y = 0;
};

std::vector<pointer_event> make_game(const std::vector<xy>& taps)
{
    std::vector<pointer_event> e;
    auto tap = [&](long f, float x, float y) {
        e.push_back({f, true, x, y});
        e.push_back({f + 1, false});
    };
    tap(80, -350, 700);  // leave the first-launch settings screen
    tap(160, 0, -100);   // play
    tap(280, 0, 0);      // dismiss how-to panel 0
    long f = 300;
    auto draw_answer = [&](std::size_t from, std::size_t to) {
        for (std::size_t i = from; i < to && i < taps.size(); ++i, f += 40) tap(f, taps[i].x, taps[i].y);
    };
    draw_answer(0, 3);
    // A drag from the stroke's head over the board and back, then a still hold.
    const xy head = taps[2];
    for (int k = 0; k <= 20; ++k, ++f) e.push_back({f, true, head.x + 15.0f * k, head.y - 9.0f * k});
    for (int k = 0; k <= 20; ++k, ++f) e.push_back({f, true, head.x + 300.0f - 15.0f * k, head.y - 180.0f + 9.0f * k});
    f += 40;
    e.push_back({f, false});
    f += 10;
    tap(f, -115, -774);  // undo: the head is back on the second point
    f += 40;
    tap(f, 306, 828);    // zoom on
    f += 20;
    tap(f, 465, 868);    // zoom in
    f += 20;
    // A pan there and back, so that the figure stands where the answer's taps expect it.
    for (int k = 0; k <= 15; ++k, ++f) e.push_back({f, true, 100.0f - 10.0f * k, 100.0f + 6.0f * k});
    e.push_back({f++, false});
    f += 10;
    for (int k = 0; k <= 15; ++k, ++f) e.push_back({f, true, -50.0f + 10.0f * k, 190.0f - 6.0f * k});
    e.push_back({f++, false});
    f += 10;
    tap(f, 465, 578);    // zoom out
    f += 20;
    tap(f, 306, 828);    // zoom off
    f += 30;
    tap(f, 345, -774);   // hint (none held: refused)
    f += 60;
    draw_answer(2, taps.size());
    f += 200;
    tap(f, 0, -223);     // OK on the result
    e.push_back({f + 120, false});
    return e;
}

// What a play through the checks saw.
struct sleep_tally {
    int misses = 0;                         // sleepers whose rule would have drawn otherwise
    int square_misses = 0;                  // led squares not moved exactly once in a frame
    std::map<std::string, long> most_asleep;  // by main's step
    long result_frames = 0;                 // frames of the play screen's result
    long panel_frames = 0;                  // frames of the title's bonus panel
    int bare_squares = 0;                   // rising squares without a picture at the end
};

// A led square as it was before a frame: it must rise by its speed, or re-enter below.
struct square_before {
    common_obj* square;  // the square
    shown looks;         // what it showed
    float xx, yy, spd;   // its column, height and speed
};

// looks_may_change: the picture cache forgot missing names before the frame, so a picture
// that arrived may now show.
bool has_moved_once(const square_before& b, engine::object& o, bool looks_may_change)
{
    const common_obj& c = *b.square;
    const bool rose = c.yy == b.yy + b.spd && c.xx == b.xx;
    const bool reentered = c.yy < b.yy;
    const engine::vec3 at = o.get_transform().position;
    shown now = get_shown(o);
    shown then = b.looks;
    now.place.position = then.place.position = {};
    return (rose || reentered) && at.x == c.xx && at.y == c.yy && (looks_may_change || now == then);
}

// Whether s watches for the sleepers and skips its own rule while nothing it watches has
// changed: the first shutter half and the play screen's title button.
bool is_skipping_watcher(const screen_obj& s)
{
    if (dynamic_cast<const common_obj*>(&s)) return s.id == common_obj::id_shutter && s.sub_id == 0;
    return dynamic_cast<const quill_obj*>(&s) && s.id == quill_obj::id_bt_title;
}

// Called before each frame with the frame's number and the game's engine.
using frame_hook = std::function<void(long, engine::context&)>;

// Plays events in a fresh game and checks every sleeper after every frame.
sleep_tally play_and_check(const std::vector<pointer_event>& events, const harness::world_options& options = {},
                           const frame_hook& before_frame = {})
{
    game_boot game;
    harness::headless_world world{options, game};
    world.begin();
    sleep_tally tally;
    std::size_t next = 0;
    std::vector<square_before> squares;
    std::vector<const engine::object*> watchers;  // those in the scene before the frame
    for (long frame = 0; frame <= events.back().frame; ++frame) {
        for (; next < events.size() && events[next].frame == frame; ++next)
            world.set_pointer(events[next].down, events[next].x, events[next].y);
        squares.clear();
        world.get_context().world.for_each_object([&](engine::object& o) {
            auto* c = o.get_behaviour<common_obj>();
            if (c && c->is_led() && c->is_asleep()) squares.push_back({c, get_shown(o), c->xx, c->yy, c->spd});
        });
        watchers.clear();
        world.get_context().world.for_each_object([&](engine::object& o) {
            if (const screen_obj* s = o.get_behaviour<screen_obj>(); s && is_skipping_watcher(*s)) watchers.push_back(&o);
        });
        engine::context& ctx = world.get_context();
        const std::uint32_t forgets = ctx.sprites.get_forget_count();
        if (before_frame) before_frame(frame, ctx);
        world.run_frame();
        const bool looks_may_change = ctx.sprites.get_forget_count() != forgets;
        for (const square_before& b : squares)
            if (!has_moved_once(b, b.square->get_owner(), looks_may_change) && ++tally.square_misses <= 10)
                ADD_FAILURE() << "frame " << frame << ": rising square " << b.square->sub_id << " not moved once";
        long asleep = 0;
        world.get_context().world.for_each_object([&](engine::object& o) {
            screen_obj* s = o.get_behaviour<screen_obj>();
            if (!s || !s->is_asleep()) return;
            ++asleep;
            if (auto* c = dynamic_cast<common_obj*>(s); c && c->is_led()) return;
            const shown before = get_shown(o);
            s->on_frame();
            if (!(get_shown(o) == before) && ++tally.misses <= 10)
                ADD_FAILURE() << "frame " << frame << " (" << main::step << "): " << o.get_name() << " id " << s->id
                              << " sub " << s->sub_id << " did " << s->did << " slept through a change";
        });
        // The watchers skip their own rules while nothing they watch has changed (one spawned
        // in this frame has not run yet).
        world.get_context().world.for_each_object([&](engine::object& o) {
            screen_obj* s = o.get_behaviour<screen_obj>();
            if (!s || std::find(watchers.begin(), watchers.end(), &o) == watchers.end()) return;
            const shown before = get_shown(o);
            s->redraw();
            if (!(get_shown(o) == before) && ++tally.misses <= 10)
                ADD_FAILURE() << "frame " << frame << " (" << main::step << "): watcher " << o.get_name() << " id "
                              << s->id << " skipped a change";
        });
        long& most = tally.most_asleep[main::step];
        most = std::max(most, asleep);
        if (gamemain_state::is_result) ++tally.result_frames;
        if (title_main::dayly_bonus_step > 0) ++tally.panel_frames;
    }
    world.get_context().world.for_each_object([&](engine::object& o) {
        auto* c = o.get_behaviour<common_obj>();
        if (c && c->id == common_obj::id_rising_square && !(c->sp && c->sp->image)) ++tally.bare_squares;
    });
    return tally;
}

TEST(sleeping_objects, a_sleeper_shows_what_its_rule_would_draw_in_every_frame_of_a_game)
{
    const auto taps = testing::get_answer_taps(1);
    if (!taps || taps->size() < 3) GTEST_SKIP() << "stage 1 is not in the resources";
    const sleep_tally tally = play_and_check(make_game(*taps));
    EXPECT_EQ(tally.misses, 0);
    EXPECT_EQ(tally.square_misses, 0);
    EXPECT_GT(tally.most_asleep.at("game"), 800) << "the play screen's board sleeps while nothing changes";
    EXPECT_GT(tally.result_frames, 60) << "the play reached the result";
}

// The title with its present and bonus panel, the countdown running, and the stage select
// turning its pages, out and back.
std::vector<pointer_event> make_tour()
{
    std::vector<pointer_event> e;
    long f = 80;
    auto tap = [&](float x, float y, long wait) {
        e.push_back({f, true, x, y});
        e.push_back({f + 1, false});
        f += wait;
    };
    tap(-350, 700, 80);   // leave the first-launch settings screen
    tap(382, -34, 160);   // the present: the bonus panel opens, its rays turn
    tap(0, -366, 200);    // take the hints: the panel closes, the countdown runs
    tap(-200, -500, 120); // the stage select
    tap(470, 0, 30);      // the next page, twice
    tap(470, 0, 30);
    tap(-470, 0, 30);     // back a page
    tap(-350, 700, 120);  // back to the title
    tap(200, -500, 120);  // the settings screen
    tap(-200, 200, 30);   // language 1
    // A finger on language 2 that slides to language 3 and off the buttons before it lifts.
    for (const float y : {0.0f, -200.0f, -700.0f}) {
        e.push_back({f, true, -200, y});
        f += 30;
    }
    e.push_back({f, false});
    f += 20;
    tap(280, 400, 30);    // sound off, and on again
    tap(280, 400, 30);
    tap(-200, 400, 30);   // language 0 again
    tap(-350, 700, 120);  // back to the title
    e.push_back({f, false});
    return e;
}

TEST(sleeping_objects, the_title_and_stage_select_sleep_without_missing_a_change)
{
    const sleep_tally tally = play_and_check(make_tour());
    EXPECT_EQ(tally.misses, 0);
    EXPECT_EQ(tally.square_misses, 0);
    ASSERT_TRUE(tally.most_asleep.contains("title") && tally.most_asleep.contains("lv_select"));
    // 49 led squares, then the screen's own sleepers.
    EXPECT_GT(tally.most_asleep.at("title"), 49 + 15) << "the title's still objects sleep";
    EXPECT_GT(tally.most_asleep.at("lv_select"), 49 + 80) << "the plates, digits and arrows sleep";
    ASSERT_TRUE(tally.most_asleep.contains("custom"));
    EXPECT_GE(tally.most_asleep.at("custom"), 49 + 6) << "the languages and the sound switch sleep";
    EXPECT_EQ(main::area_tex_code, 0) << "the languages were chosen and chosen back";
    EXPECT_GT(tally.panel_frames, 100) << "the bonus panel was open";
    EXPECT_EQ(lv_select::page, 1) << "the pages turned";
}

// A resource folder of links to the source tree's, but for the pictures named: those are
// linked only when arrive() is called, as a browser fetches pictures after the game has
// asked for them.
class late_pictures {
public:
    explicit late_pictures(std::vector<std::string> late) : late_(std::move(late))
    {
        namespace fs = std::filesystem;
        dir_ = scratch_.make("quill_late_pictures");
        const fs::path source = harness::get_default_resource_dir();
        for (const char* sub : {"Text", "prefab", "sound"}) fs::create_directory_symlink(source / sub, fs::path(dir_) / sub);
        fs::create_directory(fs::path(dir_) / "image");
        for (const auto& entry : fs::directory_iterator(source / "image"))
            if (!is_late(entry.path().filename().string()))
                fs::create_symlink(entry.path(), fs::path(dir_) / "image" / entry.path().filename());
    }

    // The resource folder.
    const std::string& get_dir() const { return dir_; }
    // Links the late pictures.
    void arrive()
    {
        namespace fs = std::filesystem;
        const fs::path source = harness::get_default_resource_dir();
        for (const std::string& name : late_) fs::create_symlink(source / "image" / name, fs::path(dir_) / "image" / name);
    }

private:
    bool is_late(const std::string& name) const { return std::find(late_.begin(), late_.end(), name) != late_.end(); }

    harness::scratch_dir scratch_;
    std::string dir_;
    std::vector<std::string> late_;
};

TEST(sleeping_objects, pictures_that_arrive_late_show_on_sleepers_once_the_cache_forgets)
{
    // A rising square's picture, the title's stage select button, an open stage's plate.
    late_pictures files({"com_suq_01.png", "com_btn_00.png", "lev_bd_00.png"});
    ASSERT_FALSE(files.get_dir().empty());
    harness::world_options options;
    options.resource_dir = files.get_dir();
    // They arrive on the title, once everything there has fallen asleep, and again missing
    // ones are forgotten on the stage select.
    const frame_hook arrive = [&](long frame, engine::context& ctx) {
        if (frame == 140) files.arrive();
        if (frame == 140 || frame == 520) ctx.sprites.forget_missing();
    };
    const sleep_tally tally = play_and_check(make_tour(), options, arrive);
    EXPECT_EQ(tally.misses, 0);
    EXPECT_EQ(tally.square_misses, 0);
    EXPECT_EQ(tally.bare_squares, 0) << "every rising square shows its picture";
}

}  // namespace
}  // namespace quill

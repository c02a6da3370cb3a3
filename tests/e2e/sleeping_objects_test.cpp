// Objects asleep must show what their rules would draw. One game is played in the engine
// (the first-launch settings screen, the title, stage 1 with drags, holds, zoom, pan, undo,
// a refused hint and the result), and after every frame every sleeping screen object runs
// its rule once more: if its picture or its place would change, or it would retire, then the
// group it sleeps in should have been woken and was not.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "app/boot.h"
#include "engine/scene/context.h"
#include "harness/headless_world.h"
#include "puzzle/rules/game_state.h"
#include "shell/screen_object.h"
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

TEST(sleeping_objects, a_sleeper_shows_what_its_rule_would_draw_in_every_frame_of_a_game)
{
    const auto taps = testing::get_answer_taps(1);
    if (!taps || taps->size() < 3) GTEST_SKIP() << "stage 1 is not in the resources";
    const std::vector<pointer_event> events = make_game(*taps);

    game_boot game;
    harness::headless_world world{harness::world_options{}, game};
    world.begin();
    std::size_t next = 0;
    long most_asleep = 0;
    long result_frames = 0;
    int misses = 0;
    for (long frame = 0; frame <= events.back().frame; ++frame) {
        for (; next < events.size() && events[next].frame == frame; ++next)
            world.set_pointer(events[next].down, events[next].x, events[next].y);
        world.run_frame();
        long asleep = 0;
        world.get_context().world.for_each_object([&](engine::object& o) {
            screen_obj* s = o.get_behaviour<screen_obj>();
            if (!s || !s->is_asleep()) return;
            ++asleep;
            const shown before = get_shown(o);
            s->on_frame();
            if (!(get_shown(o) == before) && ++misses <= 10)
                ADD_FAILURE() << "frame " << frame << ": " << o.get_name() << " id " << s->id << " sub " << s->sub_id
                              << " did " << s->did << " slept through a change";
        });
        most_asleep = std::max(most_asleep, asleep);
        if (gamemain_state::is_result) ++result_frames;
    }
    EXPECT_EQ(misses, 0);
    EXPECT_GT(most_asleep, 800) << "the play screen's board sleeps while nothing changes";
    EXPECT_GT(result_frames, 60) << "the play reached the result";
}

}  // namespace
}  // namespace quill

// The advertising stand-in driven through the ad controller, frame by frame, in the order the
// game runs: the stand-in's utilities first, then a caller in the place of the main object.
// What the trace shows by frame in each mode is what a headless run writes.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "ads/ad_sdk.h"
#include "ads/ad_standin.h"
#include "ads/koukoku.h"
#include "shell/state/main.h"
#include "shell/sort_orders.h"
#include "support/test_context.h"

namespace quill {
namespace {

using testing::test_context;
using event_list = std::vector<std::pair<std::int64_t, std::string>>;

// Stands where the main object stands: sets up the controller when it starts and runs the
// test's actions inside its own frame routine.
class caller : public engine::behaviour {
public:
    std::map<std::int64_t, std::function<void()>> actions;  // by frame
    test_context* t = nullptr;

    void on_start() override { koukoku::koukoku_init(); }
    void on_frame() override
    {
        if (auto it = actions.find(t->ctx->frame); it != actions.end()) it->second();
    }
};

// A scene with the stand-in in a mode and a caller after it.
struct standin_scene {
    test_context t;
    caller* game = nullptr;
    event_list events;  // the trace, by frame

    explicit standin_scene(std::string_view mode, bool has_window = false)
    {
        begin_ad_standin(*t.ctx, mode, has_window);
        auto& b = t.world->create_object("main").add_behaviour(std::make_unique<caller>());
        game = static_cast<caller*>(&b);
        game->t = &t;
    }

    // Runs frames up to and including frame last, stamping new trace events with their frame.
    void run_through(std::int64_t last)
    {
        while (t.ctx->frame <= last) {
            const std::size_t before = t.trace.events.size();
            const std::int64_t frame = t.ctx->frame;
            t.run_frames(1);
            for (std::size_t i = before; i < t.trace.events.size(); ++i) events.emplace_back(frame, t.trace.events[i]);
        }
    }

    // The events of one kind ("ad reward ..."), after set-up.
    event_list get_events(std::string_view kind) const
    {
        event_list out;
        for (const auto& e : events)
            if (e.second.starts_with("ad " + std::string(kind) + " ")) out.push_back(e);
        return out;
    }

    // The utility object of a kind.
    ad_standin_utility* get_utility(std::string_view object_name) const
    {
        engine::object* o = t.world->find_object(object_name);
        return o ? o->get_behaviour<ad_standin_utility>() : nullptr;
    }
};

TEST(ad_standin, set_up_is_traced_and_both_kinds_are_prepared_after_60_frames)
{
    standin_scene s("ready");
    s.run_through(59);
    EXPECT_EQ(s.events, (event_list{{0, "ad reward init"}, {0, "ad reward load"}, {0, "ad inter init"}, {0, "ad inter load"}}));
    EXPECT_EQ(koukoku::movie_status, 0);
    s.run_through(60);
    EXPECT_EQ(s.events.size(), 6u);
    EXPECT_EQ(s.events[4], (std::pair<std::int64_t, std::string>{60, "ad reward prepared"}));
    EXPECT_EQ(s.events[5], (std::pair<std::int64_t, std::string>{60, "ad inter prepared"}));
    EXPECT_EQ(koukoku::movie_status, 1);
    EXPECT_EQ(koukoku::inter_status, 1);
    EXPECT_TRUE(s.t.log.lines.empty());
}

TEST(ad_standin, each_mode_reports_a_rewarded_video_on_its_own_timetable)
{
    struct mode_case {
        const char* mode;
        int result;          // of the request in frame 100
        event_list reward;   // the reward kind's events from frame 100 on
        bool watched;
    };
    const mode_case cases[] = {
        {"ready", 0,
         {{100, "ad reward play"}, {101, "ad reward start"}, {400, "ad reward finish"}, {401, "ad reward close"},
          {461, "ad reward prepared"}},
         true},
        {"fail", 0, {{100, "ad reward play"}, {101, "ad reward start"}, {130, "ad reward fail"}, {190, "ad reward prepared"}},
         false},
        {"never", -1, {}, false},
    };
    for (const mode_case& c : cases) {
        standin_scene s(c.mode);
        int result = 99;
        s.game->actions[100] = [&result] { result = koukoku::start_movie_reward(); };
        s.run_through(1000);
        EXPECT_EQ(result, c.result) << c.mode;
        event_list reward;
        for (const auto& e : s.get_events("reward"))
            if (e.first >= 100) reward.push_back(e);
        EXPECT_EQ(reward, c.reward) << c.mode;
        EXPECT_FALSE(koukoku::now_movie_play()) << c.mode;
        EXPECT_EQ(koukoku::movie_play_OK(), c.watched) << c.mode;
    }
}

TEST(ad_standin, a_showing_covers_the_game_from_start_to_end)
{
    standin_scene s("ready");
    s.game->actions[100] = [] { koukoku::start_movie_reward(); };
    ad_standin_utility* u = s.get_utility(ad_sdk::reward_object_name);
    ASSERT_NE(u, nullptr);
    engine::sprite_renderer* cover = s.t.world->find_object(ad_sdk::reward_object_name)->get_renderer();
    ASSERT_NE(cover, nullptr);
    EXPECT_GT(cover->sorting_order, sort_order::shutter);
    EXPECT_GT(cover->sorting_order, 1050);  // the daily-bonus panel

    s.run_through(100);
    EXPECT_FALSE(u->is_showing());
    EXPECT_TRUE(koukoku::now_movie_play());
    // The full-screen cover is only loaded for the first showing: most runs never need it.
    EXPECT_EQ(testing::get_image_name(cover), "");
    s.run_through(101);
    EXPECT_TRUE(u->is_showing());
    EXPECT_TRUE(cover->enabled);
    EXPECT_EQ(testing::get_image_name(cover), "ads_placeholder");
    EXPECT_EQ(koukoku::movie_status, 2);
    s.run_through(399);
    EXPECT_TRUE(koukoku::now_movie_play());
    s.run_through(400);
    EXPECT_FALSE(koukoku::now_movie_play());
    EXPECT_TRUE(koukoku::movie_play_OK());
    EXPECT_EQ(koukoku::movie_status, 5);
    s.run_through(401);
    EXPECT_FALSE(u->is_showing());
    EXPECT_FALSE(cover->enabled);
    EXPECT_EQ(koukoku::movie_status, 4);
}

TEST(ad_standin, no_touch_reaches_the_game_while_a_showing_covers_it)
{
    struct cover_case {
        const char* mode;
        bool inter;       // an interstitial, else a rewarded video
        int gone;         // frame of the close (or the failure) that ends the showing
    };
    const cover_case cases[] = {
        {"ready", false, 401}, {"ready", true, 401}, {"fail", false, 130}, {"fail", true, 130}};
    struct press {
        int from, to;  // down in frames from .. to - 1
    };
    for (const cover_case& c : cases) {
        standin_scene s(c.mode);
        s.game->actions[100] = [&c] { c.inter ? koukoku::start_inter_disp() : koukoku::start_movie_reward(); };
        // The tap that asked for the showing, taps under it, one held across its end, a fresh
        // tap after it.
        const press presses[] = {{99, 103}, {110, 112}, {c.gone - 10, c.gone + 20}, {c.gone + 30, c.gone + 32}};
        std::vector<int> trg, on;
        for (int f = 0; f <= c.gone + 40; ++f) {
            bool down = false;
            for (const press& p : presses) down = down || (p.from <= f && f < p.to);
            if (down) s.t.set_pointer_down(0, -800);
            else s.t.set_pointer_up();
            s.run_through(f);
            main::input_check();  // the game's frame routine comes after the utilities
            if (main::press_trg) trg.push_back(f);
            if (main::press_on) on.push_back(f);
        }
        EXPECT_EQ(trg, (std::vector<int>{99, c.gone + 30})) << c.mode << c.inter;
        EXPECT_EQ(on, (std::vector<int>{99, 100, c.gone + 30, c.gone + 31})) << c.mode << c.inter;
        EXPECT_EQ(s.t.ctx->pointer_covers, 0) << c.mode << c.inter;
    }
}

TEST(ad_standin, an_interstitial_holds_the_sequencer_until_it_ends)
{
    standin_scene s("ready");
    s.game->actions[100] = [] { EXPECT_EQ(koukoku::start_inter_disp(), 0); };
    s.run_through(399);
    EXPECT_TRUE(koukoku::now_inter_play());
    EXPECT_EQ(koukoku::inter_status, 2);
    s.run_through(400);
    EXPECT_FALSE(koukoku::now_inter_play());
    s.run_through(1000);
    event_list inter;
    for (const auto& e : s.get_events("inter"))
        if (e.first >= 100) inter.push_back(e);
    EXPECT_EQ(inter, (event_list{{100, "ad inter play"}, {101, "ad inter start"}, {400, "ad inter finish"},
                                 {401, "ad inter close"}, {461, "ad inter prepared"}}));
    // The rewarded video was left alone.
    EXPECT_EQ(s.get_events("reward").size(), 3u);
}

TEST(ad_standin, missing_puts_no_utility_into_the_scene)
{
    standin_scene s("missing");
    s.run_through(200);
    EXPECT_TRUE(s.events.empty());
    EXPECT_EQ(s.t.log.lines, (std::vector<std::string>{"NULL  inkwell reword", "NULL  inkwell inter"}));
    EXPECT_EQ(koukoku::start_movie_reward(), -1);
    EXPECT_EQ(koukoku::start_inter_disp(), -1);
}

TEST(ad_standin, the_windowed_close_button_ends_a_video_early_and_it_still_counts)
{
    standin_scene s("ready", true);
    s.game->actions[100] = [] { koukoku::start_movie_reward(); };
    s.run_through(149);
    const engine::vec2 close = s.get_utility(ad_sdk::reward_object_name)->get_close_position();
    s.t.set_pointer_down(close.x, close.y);
    s.run_through(154);
    EXPECT_TRUE(koukoku::now_movie_play());  // pressed, not yet released
    s.t.set_pointer_up();
    s.run_through(1000);

    event_list reward;
    for (const auto& e : s.get_events("reward"))
        if (e.first >= 100) reward.push_back(e);
    EXPECT_EQ(reward, (event_list{{100, "ad reward play"}, {101, "ad reward start"}, {155, "ad reward close"},
                                  {215, "ad reward prepared"}}));
    EXPECT_TRUE(koukoku::movie_play_OK());
    EXPECT_EQ(koukoku::movie_status, 4);
}

TEST(ad_standin, a_press_elsewhere_or_without_a_window_closes_nothing)
{
    for (bool window : {false, true}) {
        standin_scene s("ready", window);
        s.game->actions[100] = [] { koukoku::start_movie_reward(); };
        s.run_through(149);
        s.t.set_pointer_down(0, 0);
        s.run_through(154);
        s.t.set_pointer_up();
        s.run_through(401);
        EXPECT_EQ(s.get_events("reward").at(5), (std::pair<std::int64_t, std::string>{400, "ad reward finish"})) << window;
    }
}

TEST(ad_standin, after_dispose_nothing_more_is_reported)
{
    standin_scene s("ready");
    s.game->actions[100] = [] { koukoku::start_movie_reward(); };
    s.game->actions[200] = [] { koukoku::koukoku_finish(); };
    s.run_through(1000);
    const event_list tail(s.events.end() - 2, s.events.end());
    EXPECT_EQ(tail, (event_list{{200, "ad reward dispose"}, {200, "ad inter dispose"}}));
    EXPECT_FALSE(s.get_utility(ad_sdk::reward_object_name)->is_showing());
}

TEST(ad_standin, a_play_without_a_prepared_video_fails_rather_than_hangs)
{
    standin_scene s("never");
    s.run_through(10);
    ad_standin_utility* u = s.get_utility(ad_sdk::reward_object_name);
    koukoku::is_movie_playing = true;
    u->play(koukoku::reward_apiID);  // past the controller, which would not ask
    s.run_through(11);
    EXPECT_EQ(s.events.back(), (std::pair<std::int64_t, std::string>{11, "ad reward fail"}));
    EXPECT_FALSE(koukoku::now_movie_play());
}

}  // namespace
}  // namespace quill

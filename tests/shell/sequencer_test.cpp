// The scene sequencer's routes and the shutter handshake, driven step by step.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tools/seed/progress_seed.h"
#include "shell/main_calls.h"
#include "shell/state/main.h"
#include "support/test_context.h"

namespace quill {

struct main_test_access {
    static void set_title_next(int v) { main::title_next = v; }
};

namespace {

using testing::test_context;

// One frame of the sequencer and the shutter, as the frame routine runs them.
void run_frame(main& m)
{
    m.run_sequencer();
    main::move_shutter();
}

// Start-up plays on from the open stage after the last cleared one, the last stage of the
// pack included.
TEST(sequencer, start_up_offers_the_open_stage_after_the_last_cleared_one)
{
    const std::pair<int, int> cases[] = {{0, 1}, {10, 11}, {248, 249}, {249, 250}, {250, 250}};  // cleared, offered
    for (auto [cleared, offered] : cases) {
        test_context t;
        write_progress(cleared);
        main::stage_level = 1;
        main m;
        m.on_start();
        EXPECT_EQ(main::stage_level, offered) << cleared << " cleared";
    }
}

TEST(sequencer, init_routes_first_launch_title_and_chosen_stage)
{
    struct route {
        int first_launch_seen;  // disp_info[21] before
        bool one_more;
        const char* next;
    };
    const route routes[] = {
        {0, false, "custom_init"},  // a fresh install opens the settings screen
        {1, false, "title_init"},
        {1, true, "game_init"},     // the stage select chose a stage
        {0, true, "game_init"},
    };
    for (const route& r : routes) {
        test_context t;
        main m;
        main::step = "init";
        main::disp_info[21] = r.first_launch_seen;
        main::is_one_more = r.one_more;
        m.run_sequencer();
        EXPECT_EQ(main::step, r.next) << r.first_launch_seen << " " << r.one_more;
        EXPECT_EQ(main::disp_info[21], 1);
        EXPECT_FALSE(main::is_one_more);
    }
}

TEST(sequencer, title_result_picks_the_next_screen_once_the_shutter_is_closed)
{
    const std::pair<int, const char*> routes[] = {
        {1, "game_init"}, {2, "custom_init"}, {3, "lv_select_init"}, {4, "title_init"}, {-1, "title_init"}};
    for (auto [result, next] : routes) {
        test_context t;
        main m;
        main::step = "title_end";
        main_test_access::set_title_next(result);
        main::banner_on = true;
        for (int frame = 0; frame < 40 && main::step == "title_end"; ++frame) run_frame(m);
        EXPECT_EQ(main::step, next) << result;
        EXPECT_FALSE(main::banner_on);
    }
}

TEST(sequencer, waiting_step_acts_in_frame_32)
{
    test_context t;
    main m;
    main::step = "lv_select_end";
    int acted_in = 0;
    for (int frame = 1; frame <= 40; ++frame) {
        run_frame(m);
        if (frame == 30) {
            EXPECT_EQ(main::fade_time, 30);
            EXPECT_FALSE(main::is_fade_close);
        }
        if (frame == 31) {
            EXPECT_TRUE(main::is_fade_close);
        }
        if (main::step != "lv_select_end") {
            acted_in = frame;
            break;
        }
    }
    EXPECT_EQ(acted_in, 32);
    EXPECT_EQ(main::step, "end");
}

TEST(sequencer, shutter_opens_one_step_per_frame_and_never_reports_closed_while_opening)
{
    main::fade_time = 30;
    main::is_fade_close = true;
    main::fade_on = false;
    for (int i = 29; i >= 0; --i) {
        main::move_shutter();
        EXPECT_EQ(main::fade_time, i);
        EXPECT_FALSE(main::is_fade_close);
    }
    main::move_shutter();
    EXPECT_EQ(main::fade_time, 0);
}

TEST(sequencer, interstitial_cadence_follows_the_setting)
{
    struct cadence {
        int timng;
        const char* due;  // games 1..6: 1 where an interstitial follows
    };
    const cadence cases[] = {{0, "000000"}, {-2, "000000"}, {1, "111111"}, {3, "001001"}};
    for (const cadence& c : cases) {
        test_context t;
        main m;
        main::inter_movie_timng = c.timng;
        std::string got;
        for (int game = 1; game <= 6; ++game) {
            main::step = "game_end";
            m.run_sequencer();
            EXPECT_EQ(main::step, "end");
            got += main::inter_disp_type == 1 ? '1' : '0';
            m.run_sequencer();  // "end" clears the decision
            EXPECT_EQ(main::step, got.back() == '1' ? "inter_koukou_init" : "init");
        }
        EXPECT_EQ(got, c.due) << "inter_movie_timng " << c.timng;
    }
}

TEST(sequencer, review_outranks_the_interstitial_and_keeps_the_count)
{
    test_context t;
    main m;
    std::string routes;
    for (int game = 1; game <= 6; ++game) {
        main::inter_disp_type = game == 3 ? 2 : 0;  // game 3 cleared the review stage
        main::step = "game_end";
        m.run_sequencer();
        m.run_sequencer();
        routes += main::step + " ";
    }
    EXPECT_EQ(main::inter_play_count, 6);
    EXPECT_EQ(routes, "init init revew_init init init inter_koukou_init ");
}

TEST(sequencer, end_routes)
{
    struct route {
        int disp_type;
        int review_answered;
        const char* next;
    };
    const route routes[] = {{0, 0, "init"}, {1, 0, "inter_koukou_init"}, {2, 0, "revew_init"},
                            {2, 1, "init"}, {1, 1, "inter_koukou_init"}};
    for (const route& r : routes) {
        test_context t;
        main m;
        main::step = "end";
        main::inter_disp_type = r.disp_type;
        main::disp_info[20] = r.review_answered;
        m.run_sequencer();
        EXPECT_EQ(main::step, r.next) << r.disp_type << " " << r.review_answered;
        EXPECT_EQ(main::inter_disp_type, 0);
    }
}

TEST(sequencer, unknown_step_goes_to_init)
{
    test_context t;
    main m;
    for (const char* s : {"", "title_typo", "END"}) {
        main::step = s;
        m.run_sequencer();
        EXPECT_EQ(main::step, "init") << s;
    }
}

// The step's meaning is remembered from frame to frame; a step written from outside, or a
// new table of screens, must still lead where the table in place says.
TEST(sequencer, a_remembered_step_follows_new_names_and_a_new_table)
{
    test_context t;
    const main_calls kept = get_main_calls();
    std::vector<std::string> ran;
    auto table_with = [&ran](const std::string& tag) {
        main_calls c = get_main_calls();
        c.screens = {{"alpha", {{}, [&ran, tag] { ran.push_back(tag); return 0; }, {}}}};
        return c;
    };
    main m;
    set_main_calls(table_with("first"));
    main::step = "alpha";
    m.run_sequencer();
    m.run_sequencer();
    set_main_calls(table_with("second"));  // the first table's screen is gone
    m.run_sequencer();
    EXPECT_EQ(ran, (std::vector<std::string>{"first", "first", "second"}));
    main::step = "gamma";  // the same length, written in place: no screen of that name
    m.run_sequencer();
    EXPECT_EQ(main::step, "init");
    main::step = "alpha_end";
    m.run_sequencer();
    EXPECT_TRUE(main::fade_on) << "a plain screen's end closes the shutter";
    set_main_calls(kept);
}

TEST(sequencer, review_request_marks_the_check_and_opens_the_shutter)
{
    test_context t;
    main m;
    main::step = "revew_init";
    main::fade_on = true;
    m.run_sequencer();
    EXPECT_EQ(m.rev_check, 2);
    EXPECT_FALSE(main::fade_on);
    EXPECT_EQ(main::step, "revew_step");
}

// A screen added as one row of the table is driven like the stage select: reached from the
// title through its route, opened, left once its step reports done, retired behind a closed
// shutter, then "end". The table holds only what the case watches; every other call is empty.
TEST(sequencer, a_screen_added_to_the_table_is_driven_through_its_three_steps)
{
    static std::vector<std::string> calls;
    calls.clear();
    static int frames_until_done = 3;
    main_calls table;
    table.title.step = [] { return 7; };
    table.title_routes = {{7, "extra"}};
    table.screens.push_back({"extra",
                             {[] { calls.push_back("init"); },
                              [] {
                                  calls.push_back("step");
                                  return --frames_until_done == 0 ? 1 : 0;
                              },
                              [] { calls.push_back("finish"); }}});
    set_main_calls(table);

    main m;
    main::step = "title";
    std::vector<std::string> steps;
    for (int frame = 0; frame < 80 && main::step != "init"; ++frame) {
        if (steps.empty() || steps.back() != main::step) steps.push_back(main::step);
        run_frame(m);
    }
    EXPECT_EQ(steps, (std::vector<std::string>{"title", "title_end", "extra_init", "extra", "extra_end", "end"}));
    EXPECT_EQ(calls, (std::vector<std::string>{"init", "step", "step", "step", "finish"}));
    EXPECT_FALSE(main::banner_on);
    EXPECT_TRUE(main::is_fade_close);
}

}  // namespace
}  // namespace quill

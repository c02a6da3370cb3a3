// The play screen's controller, frame by frame on the worked example: building the screen,
// the sub-steps, the buttons, the drawing of new moves with their sounds, hints, restarts
// with the interstitial cadence, the how-to panels and the end of play.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "ads/koukoku.h"
#include "puzzle/quill_main.h"
#include "play_pointer.h"
#include "puzzle/quill_obj.h"
#include "puzzle_fixture.h"
#include "screens/gamemain.h"
#include "shell/state/main.h"
#include "sound/se_manager.h"
#include "support/test_context.h"

namespace quill {
namespace {

using testing::test_context;

using testing::xy;

// Button centres of the play screen.
constexpr xy bt_title{-345, -774};
constexpr xy bt_back{-115, -774};
constexpr xy bt_restart{115, -774};
constexpr xy bt_hint{345, -774};
constexpr xy bt_zoom{306, 828};

// The play screen on the worked example (5 moves: 0 1 2 3 0 3, step 1 numbered), with the
// how-to panels already seen and an effects player whose sounds land in the trace.
struct play_screen {
    test_context t;

    play_screen()
    {
        main::se = se_manager::SE_Add(1);
        t.run_frames(1);  // the player attaches its source when it starts
        for (int i = 0; i < 6; ++i) main::disp_info[static_cast<std::size_t>(i)] = 1;
        EXPECT_EQ(testing::load_worked_example(), 0);
        quill_main::quill_main_init();
        t.log.lines.clear();
        t.trace.events.clear();
    }
    ~play_screen() { main::se = nullptr; }

    // One frame of play with the pointer down at p, or up.
    bool step(std::optional<xy> p = std::nullopt)
    {
        testing::set_press(p);
        return quill_main::quill_main_step();
    }
    // n frames with the pointer up.
    void idle(int n)
    {
        for (int i = 0; i < n; ++i) step();
    }
    // A tap on point pid (one frame down, one up), then the frames a drawn move needs.
    void tap_point(int pid)
    {
        step(get_point(pid));
        idle(31);
    }
    // A tap on a button, then one frame up.
    void tap(xy b)
    {
        step(b);
        step();
    }
    static xy get_point(int pid) { return testing::get_point_xy(pid); }
    // Effects played, in order.
    std::vector<std::string> get_sounds() const
    {
        std::vector<std::string> out;
        for (const std::string& e : t.trace.events)
            if (e.rfind("se ", 0) == 0) out.push_back(e);
        return out;
    }
};

// ---- Building the screen ----------------------------------------------------------------

TEST(play_init, builds_the_button_table_and_923_objects)
{
    test_context t;
    ASSERT_EQ(testing::load_worked_example(), 0);
    const std::size_t before = t.world->get_object_count();
    quill_main::quill_step = "non";
    quill_main::quill_main_init();

    EXPECT_EQ(t.world->get_object_count() - before, 923u);
    EXPECT_EQ(t.log.count_line("OK CREATEquill_obj"), 91);
    EXPECT_EQ(t.log.count_line("OK CREATEquill_mask_obj"), 832);
    EXPECT_EQ(quill_main::quill_step, "init");

    struct row {
        int num;
        const char* name;
        float x, y, w;
    };
    const row rows[] = {{0, "bt_title", -345, -774, 170},  {1, "bt_back", -115, -774, 170},
                        {2, "bt_restart", 115, -774, 170}, {3, "bt_hint", 345, -774, 170},
                        {10, "bt_zoom", 306, 828, 170},    {11, "bt_zoom_up", 465, 868, 100},
                        {12, "bt_zoom_down", 465, 578, 100}};
    int used = 0;
    for (const row& r : rows) {
        const button_data& b = quill_main::blist[static_cast<std::size_t>(r.num)];
        EXPECT_EQ(b.name, r.name);
        EXPECT_EQ(b.id, r.num);
        EXPECT_EQ(b.x, r.x);
        EXPECT_EQ(b.y, r.y);
        EXPECT_EQ(b.w, r.w);
        EXPECT_EQ(b.h, r.w);
        EXPECT_TRUE(b.is_button);
    }
    for (const button_data& b : quill_main::blist) used += b.id >= 0;
    EXPECT_EQ(used, 7);
}

TEST(play_init, starts_each_game_afresh_but_keeps_the_restart_count)
{
    play_screen s;
    quill_main::is_zoom = true;
    quill_main::disp_scale_cursor = 8;
    quill_main::disp_scale = 200;
    quill_main::disp_off_x = 40;
    quill_main::hint_play_num = 2;
    quill_main::clear_wait = 12;
    quill_main::restart_count = 3;
    quill_main::anime_ctr = 77;
    quill_main::quill_main_init();
    EXPECT_FALSE(quill_main::is_zoom);
    EXPECT_EQ(quill_main::disp_scale, 100);
    EXPECT_EQ(quill_main::disp_scale_cursor, 5);
    EXPECT_EQ(quill_main::disp_off_x, 0);
    EXPECT_EQ(quill_main::hint_play_num, 0);
    EXPECT_EQ(quill_main::clear_wait, 0);
    EXPECT_EQ(quill_main::restart_count, 3);
    EXPECT_EQ(quill_main::anime_ctr, 77);
}

// ---- Sub-steps and buttons --------------------------------------------------------------

TEST(play_step, a_touch_in_the_init_frame_draws_nothing)
{
    play_screen s;
    EXPECT_FALSE(s.step(s.get_point(0)));
    EXPECT_EQ(quill_main::quill_step, "play");
    EXPECT_EQ(quill_main::now_point, -1);
    EXPECT_TRUE(s.get_sounds().empty());
    // Still held in the next frame: now it is taken.
    s.step(s.get_point(0));
    EXPECT_EQ(quill_main::now_point, 0);
    EXPECT_EQ(s.get_sounds(), std::vector<std::string>{"se 2"});
}

TEST(play_step, a_held_button_acts_once)
{
    play_screen s;
    s.idle(1);
    for (int i = 0; i < 5; ++i) s.step(bt_zoom);
    EXPECT_TRUE(quill_main::is_zoom);
    EXPECT_EQ(s.get_sounds(), std::vector<std::string>{"se 0"});
    EXPECT_EQ(quill_main::blist[10].push, 1);
}

TEST(play_step, buttons_act_during_the_lock_after_a_move)
{
    play_screen s;
    s.idle(1);
    s.tap_point(0);
    s.step(s.get_point(1));  // the move 0 -> 1 sets the lock
    ASSERT_EQ(quill_main::play_num, 1);
    s.step();
    ASSERT_GT(quill_main::push_lock_wait, 0);
    s.step(bt_back);
    EXPECT_EQ(quill_main::play_num, 0);
    EXPECT_EQ(quill_main::now_point, 0);
    EXPECT_EQ(s.t.trace.count_event("se 5"), 1);
}

TEST(play_step, undo_of_a_drawn_move_logs_the_drawn_count_once)
{
    play_screen s;
    s.idle(1);
    for (int p : {0, 1, 2, 3}) s.tap_point(p);
    ASSERT_EQ(quill_main::play_num, 3);
    ASSERT_EQ(quill_main::disp_play_num, 3);
    s.tap(bt_back);
    s.idle(3);
    EXPECT_EQ(s.t.log.count_line("ER PLAYUP3 P2 A6"), 1);
    EXPECT_EQ(quill_main::play_num, 2);
    EXPECT_EQ(quill_main::disp_play_num, 2);
    EXPECT_EQ(quill_main::now_point, 2);
}

TEST(play_step, each_move_sounds_when_it_grows_and_the_last_one_differs)
{
    play_screen s;
    s.idle(1);
    for (int p : {0, 1, 2, 3, 0, 3}) s.tap_point(p);
    // start point, four moves, then the move that reaches the answer's length
    const std::vector<std::string> want = {"se 2", "se 2", "se 2", "se 2", "se 2", "se 3"};
    EXPECT_EQ(s.get_sounds(), want);
    EXPECT_TRUE(gamemain::is_clear);
}

TEST(play_step, a_move_grows_for_thirty_frames)
{
    play_screen s;
    s.idle(1);
    s.tap_point(0);
    s.step(s.get_point(1));
    EXPECT_EQ(quill_main::disp_play_ctr, 1);
    s.idle(28);
    EXPECT_EQ(quill_main::disp_play_ctr, 29);
    EXPECT_EQ(quill_main::disp_play_num, 0);
    s.idle(1);
    EXPECT_EQ(quill_main::disp_play_ctr, 0);
    EXPECT_EQ(quill_main::disp_play_num, 1);
}

TEST(play_step, title_button_ends_play_without_completion)
{
    play_screen s;
    s.idle(1);
    EXPECT_TRUE(s.step(bt_title));
    EXPECT_FALSE(gamemain::is_playend);
    EXPECT_EQ(s.get_sounds(), std::vector<std::string>{"se 1"});
}

// ---- Restarts and the interstitial ------------------------------------------------------

TEST(play_restart, every_fourth_counted_restart_asks_for_the_interstitial)
{
    play_screen s;
    s.idle(1);
    for (int i = 1; i <= 4; ++i) {
        s.tap_point(0);
        s.tap_point(1);
        s.tap(bt_restart);
        EXPECT_EQ(quill_main::restart_count, i);
        EXPECT_EQ(quill_main::play_num, 0);
        if (i < 4) {
            EXPECT_EQ(quill_main::quill_step, "play");
        }
    }
    EXPECT_TRUE(s.t.log.has_line("koukoku count up 3  3"));
    const auto& lines = s.t.log.lines;
    const auto go = std::find(lines.begin(), lines.end(), "koukoku go");
    ASSERT_NE(go, lines.end());
    ASSERT_NE(go + 1, lines.end());
    EXPECT_EQ(*(go + 1), "koukoku count up 4  0");
    // The tap's release frame already ran "inter_koukoku_init"; with no advertisement on
    // screen the next frame returns to play.
    EXPECT_TRUE(s.t.log.has_line("koukoku start"));
    EXPECT_EQ(koukoku::inter_status, koukoku::status_not_prepared);  // asked for, none ready
    EXPECT_EQ(quill_main::quill_step, "inter_koukoku_step");
    s.idle(1);
    EXPECT_TRUE(s.t.log.has_line("koukou end"));
    EXPECT_EQ(quill_main::quill_step, "play");
}

TEST(play_restart, the_count_carries_over_to_the_next_game)
{
    play_screen s;
    quill_main::restart_count = 3;
    quill_main::quill_main_init();
    s.idle(1);
    s.tap_point(0);
    s.tap_point(1);
    s.tap(bt_restart);
    EXPECT_TRUE(s.t.log.has_line("koukoku count up 4  0"));
}

TEST(play_restart, right_after_a_hint_is_not_counted_and_keeps_the_revealed_moves)
{
    play_screen s;
    main::hint_num = 1;
    s.idle(1);
    s.tap(bt_hint);
    s.idle(70);
    ASSERT_EQ(quill_main::quill_step, "play");
    s.t.trace.events.clear();
    s.step(bt_restart);
    EXPECT_EQ(quill_main::restart_count, 0);
    EXPECT_FALSE(s.t.log.has_line("koukoku go"));
    EXPECT_EQ(s.get_sounds(), std::vector<std::string>{"se 5"});
    EXPECT_EQ(quill_main::play_num, 2);
    EXPECT_EQ(quill_main::disp_play_num, 2);  // standing at once, no growth
    EXPECT_EQ(quill_main::now_point, 2);
}

// ---- Hints ------------------------------------------------------------------------------

TEST(play_hint, three_hints_reveal_two_four_and_five_moves_and_complete)
{
    play_screen s;
    main::hint_num = 3;
    s.idle(1);
    s.tap_point(0);  // the player's own start is thrown away by the hint

    struct hint {
        const char* log;
        int revealed;
    };
    const hint hints[] = {{"HINT PLAYUP0  2", 2}, {"HINT PLAYUP2  4", 4}, {"HINT PLAYUP4  5", 5}};
    int held = 3;
    for (const hint& h : hints) {
        s.step(bt_hint);
        EXPECT_TRUE(s.t.log.has_line(h.log)) << h.log;
        EXPECT_EQ(quill_main::hint_play_num, h.revealed);
        EXPECT_EQ(quill_main::quill_step, "hint");
        EXPECT_TRUE(quill_main::is_hint);
        EXPECT_EQ(main::hint_num, --held);
        s.step();
        // Only the new moves grow, one after the other (30 frames each).
        int frames = 1;
        while (quill_main::quill_step == "hint" && frames < 200) {
            s.step();
            ++frames;
        }
        if (h.revealed < 5) {
            EXPECT_EQ(quill_main::quill_step, "play");
            EXPECT_FALSE(quill_main::is_hint);
        }
    }
    EXPECT_TRUE(gamemain::is_clear);
    // The last hint's move reaches the answer's length: effect 3.
    EXPECT_EQ(s.get_sounds().back(), "se 3");
}

TEST(play_hint, without_hints_or_with_all_revealed_refuses_and_spends_nothing)
{
    struct refusal {
        int hints_held;
        int revealed;
    };
    for (const refusal r : {refusal{0, 0}, refusal{2, 5}}) {
        play_screen s;
        main::hint_num = r.hints_held;
        quill_main::hint_play_num = r.revealed;
        s.idle(1);
        s.tap_point(0);
        s.t.trace.events.clear();
        s.step(bt_hint);
        EXPECT_EQ(s.get_sounds(), std::vector<std::string>{"se 4"});
        EXPECT_EQ(main::hint_num, r.hints_held);
        EXPECT_EQ(quill_main::hint_play_num, r.revealed);
        EXPECT_EQ(quill_main::now_point, 0);
        EXPECT_EQ(quill_main::quill_step, "play");
    }
}

TEST(play_hint, free_hints_in_debug_mode_cost_nothing)
{
    play_screen s;
    main::is_debugmode = true;
    main::is_debugmode_free_hint = true;
    main::hint_num = 0;
    s.idle(1);
    s.step(bt_hint);
    EXPECT_EQ(quill_main::hint_play_num, 2);
    EXPECT_EQ(main::hint_num, 0);
}

// ---- How-to panels ----------------------------------------------------------------------

TEST(play_howto, panels_rise_in_the_first_stages_while_unseen)
{
    struct panel_case {
        int stage;
        int seen_up_to;  // disp_info[0 .. seen_up_to - 1] are 1
        int raised;
    };
    const panel_case cases[] = {
        {1, 0, 0}, {5, 0, 0},  // a fresh save: panel 0 in the first stage played, whichever
        {2, 1, 1}, {3, 2, 2}, {4, 3, 3}, {5, 4, 4}, {6, 5, 5},
        {7, 1, -1},            // no panel beyond stage 6
        {3, 3, -1},            // panel 2 seen already
        {1, 1, -1},
    };
    for (const panel_case& c : cases) {
        play_screen s;
        main::disp_info.fill(0);
        for (int i = 0; i < c.seen_up_to; ++i) main::disp_info[static_cast<std::size_t>(i)] = 1;
        main::stage_level = c.stage;
        main::now_disp_info = -1;
        s.step();
        EXPECT_EQ(main::now_disp_info, c.raised) << "stage " << c.stage << " seen " << c.seen_up_to;
    }
}

// ---- Completion and the end of play -----------------------------------------------------

TEST(play_end, play_ends_in_the_frame_clear_wait_becomes_61)
{
    play_screen s;
    s.idle(1);
    for (int p : {0, 1, 2, 3, 0}) s.tap_point(p);
    s.step(s.get_point(3));
    int frames = 0;
    while (!gamemain::is_clear && frames < 40) {
        EXPECT_FALSE(s.step());
        ++frames;
    }
    ASSERT_TRUE(gamemain::is_clear);
    EXPECT_EQ(quill_main::clear_wait, 1);  // counted from the frame completion was found
    for (int i = 2; i <= 60; ++i) {
        // From completion on the buttons are dead.
        EXPECT_FALSE(s.step(i == 30 ? std::optional<xy>(bt_zoom) : std::nullopt));
    }
    EXPECT_FALSE(quill_main::is_zoom);
    EXPECT_EQ(quill_main::clear_wait, 60);
    EXPECT_FALSE(gamemain::is_playend);
    EXPECT_TRUE(s.step());
    EXPECT_EQ(quill_main::clear_wait, 61);
    EXPECT_TRUE(gamemain::is_playend);
    EXPECT_TRUE(s.step());  // and it stays over
}

TEST(play_end, a_stage_that_did_not_load_ends_play_at_once_without_a_clear)
{
    play_screen s;
    gamemain_state::stage_data_work.reset();  // nothing loaded: no points, no answer
    main::disp_info.fill(0);            // a fresh save would raise panel 0
    EXPECT_TRUE(s.step());
    EXPECT_FALSE(gamemain::is_clear);
    EXPECT_FALSE(gamemain::is_playend);
    EXPECT_EQ(main::now_disp_info, -1);
    EXPECT_TRUE(s.get_sounds().empty());
}

TEST(play_finish, moves_the_generation_so_every_object_retires)
{
    play_screen s;
    const std::size_t with_screen = s.t.world->get_object_count();
    s.t.run_frames(1);
    EXPECT_EQ(s.t.world->get_object_count(), with_screen);
    quill_main::quill_main_finish();
    s.t.run_frames(1);
    EXPECT_EQ(s.t.world->get_object_count(), with_screen - 923);
}

}  // namespace
}  // namespace quill

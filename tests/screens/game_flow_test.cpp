// The game flow: its sub-steps, the result with its frames 30 and 60 and its OK button, the
// clear bonus in its phases, the bookkeeping of progress when the result closes, leaving a
// stage for the title, a stage that does not load, and one whole game on a small stage.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "progress/player_data.h"
#include "puzzle/quill_main.h"
#include "puzzle/play_pointer.h"
#include "screens/gamemain.h"
#include "shell/state/main.h"
#include "sound/se_manager.h"
#include "support/test_context.h"

namespace quill {
namespace {

using testing::test_context;

using testing::xy;

constexpr xy ok_button{0, -223};
constexpr xy title_button{-345, -774};

// The worked example of the stage format: 5 moves, 0 1 2 3 0 3.
constexpr const char* small_stage =
    "#POINT\n200, 800\n800, 800\n800, 200\n200, 200\n#END\n"
    "#LINE\n0,1,0\n1,2,1\n2,3,0\n3,0,2\n#END\n"
    "#ANSER\n0, 1, 2, 3, 0, 3\n#QUEST\n0, 1, 0, 0, 0\n";

struct game {
    test_context t;

    game()
    {
        main::se = se_manager::SE_Add(1);
        t.run_frames(1);  // the player attaches its source when it starts
        // Table cases run one after the other in the same process: start each from a clean
        // progress.
        main::disp_info.fill(0);
        for (int i = 0; i < 6; ++i) main::disp_info[static_cast<std::size_t>(i)] = 1;
        main::stage_info.fill(0);
        main::stage_info[1] = 1;
        main::clear_bonus_num = 0;
        main::hint_num = 0;
        main::inter_disp_type = 0;
        main::fade_on = false;
        main::is_fade_close = false;
        main::press_on = false;
        gamemain::is_result = false;
    }
    ~game() { main::se = nullptr; }

    // One frame of the game flow with the pointer down at p, or up.
    bool step(std::optional<xy> p = std::nullopt)
    {
        testing::set_press(p);
        return gamemain::gamemain_step();
    }
    void idle(int n)
    {
        for (int i = 0; i < n; ++i) step();
    }
    // Starts the result of a completed play of stage lv, as "gameplay_finish" leaves it.
    void begin_result(int lv)
    {
        main::stage_level = lv;
        gamemain::is_clear = true;
        gamemain::is_playend = true;
        gamemain::game_step = "result_init";
        step();
        ASSERT_EQ(gamemain::game_step, "result_step");
    }
    // Runs frames until the sub-step changes (or a limit); the frames run.
    int run_while(const std::string& sub_step, int limit = 1000)
    {
        int n = 0;
        while (gamemain::game_step == sub_step && n < limit) {
            step();
            ++n;
        }
        return n;
    }
};

// ---- The result -------------------------------------------------------------------------

TEST(game_result, shows_at_frame_30_and_records_the_clear_at_frame_60)
{
    game g;
    main::clear_bonus_num = 1;
    g.begin_result(5);
    main::stage_info[5] = 1;
    g.t.trace.events.clear();
    g.idle(29);
    EXPECT_FALSE(gamemain::is_result);
    EXPECT_EQ(g.t.trace.count_event("se 6"), 0);
    g.idle(1);
    EXPECT_TRUE(gamemain::is_result);
    EXPECT_EQ(g.t.trace.count_event("se 6"), 1);
    g.idle(29);
    EXPECT_EQ(main::stage_info[5], 1);
    EXPECT_FALSE(g.t.log.has_line("CLAERTrue  1"));
    g.idle(1);
    EXPECT_TRUE(g.t.log.has_line("CLAERTrue  1"));
    EXPECT_EQ(main::stage_info[5], 2);
    EXPECT_EQ(main::clear_bonus_num, 2);
    EXPECT_EQ(gamemain::game_step, "result_step");
    g.idle(100);
    EXPECT_EQ(main::clear_bonus_num, 2);  // recorded once
    EXPECT_EQ(gamemain::game_step, "result_step");
}

TEST(game_result, only_a_first_clear_counts_and_the_fourth_opens_the_box)
{
    struct clear_case {
        int count_before;
        int state_before;
        int count_after;
        const char* log;
        const char* next;
        int saves;  // a first clear is saved at once, with the next stage open
        int count_saved;  // the box's hint is saved as earned, its count gone back to 0
        int hints_saved;
    };
    const clear_case cases[] = {
        {0, 1, 1, "CLAERTrue  1", "result_step", 1, 1, 5},
        {1, 1, 2, "CLAERTrue  1", "result_step", 1, 2, 5},
        {2, 1, 3, "CLAERTrue  1", "result_step", 1, 3, 5},
        {3, 1, 4, "CLAERTrue  1", "result_step_bonus1", 1, 0, 6},
        {3, 2, 3, "CLAERTrue  2", "result_step", 0, 0, 0},  // cleared before: no count, no box
    };
    for (const clear_case& c : cases) {
        game g;
        main::hint_num = 5;
        main::clear_bonus_num = c.count_before;
        main::stage_info[8] = c.state_before;
        g.begin_result(8);
        g.idle(59);
        EXPECT_EQ(g.t.store.flush_count, 0);
        g.idle(1);
        EXPECT_TRUE(g.t.log.has_line(c.log)) << c.count_before << " " << c.state_before;
        EXPECT_EQ(main::clear_bonus_num, c.count_after);
        EXPECT_EQ(gamemain::game_step, c.next);
        EXPECT_EQ(main::stage_info[8], 2);
        EXPECT_EQ(g.t.store.flush_count, c.saves);
        EXPECT_EQ(main::stage_info[9], c.saves);
        EXPECT_EQ(main::hint_num, 5);  // a box's hint shows once it has flown
        if (c.saves == 1) {
            EXPECT_EQ(g.t.store.get_int("tmp016", 0), player_data::bonus_disguise - c.count_saved);
            EXPECT_EQ(g.t.store.get_int("tmp013", 0), player_data::hint_disguise - c.hints_saved);
        }
    }
}

TEST(game_result, ok_answers_from_frame_61_inside_its_box_only)
{
    struct tap_case {
        int frame;
        xy at;
        bool closes;
    };
    const tap_case cases[] = {
        {60, ok_button, false},
        {61, ok_button, true},
        {200, ok_button, true},
        {61, {100, -223}, false},
        {61, {-100, -223}, false},
        {61, {0, -123}, false},
        {61, {0, -323}, false},
        {61, {99.9f, -123.1f}, true},
    };
    for (const tap_case& c : cases) {
        game g;
        main::stage_info[3] = 2;
        g.begin_result(3);
        g.idle(c.frame - 1);
        g.step(c.at);
        EXPECT_EQ(gamemain::game_step == "result_finish", c.closes)
            << "frame " << c.frame << " at " << c.at.x << "," << c.at.y;
    }
}

TEST(game_result, a_held_pointer_does_not_close_the_result)
{
    game g;
    main::stage_info[3] = 2;
    g.begin_result(3);
    g.step(ok_button);  // pressed early, held through frame 61
    for (int i = 0; i < 80; ++i) g.step(ok_button);
    EXPECT_EQ(gamemain::game_step, "result_step");
}

// ---- The clear bonus --------------------------------------------------------------------

TEST(game_bonus, runs_its_phases_grants_a_hint_and_hands_back_to_ok)
{
    game g;
    main::clear_bonus_num = 3;
    main::hint_num = 5;
    g.begin_result(4);
    g.idle(60);
    ASSERT_EQ(gamemain::game_step, "result_step_bonus1");
    g.t.trace.events.clear();

    const int lengths[] = {1, 41, 41, 26, 91, 31};  // phases 0 to 5
    for (int phase = 0; phase <= 5; ++phase) {
        EXPECT_EQ(gamemain::result_bonus_step, phase);
        int n = 0;
        while (gamemain::result_bonus_step == phase && n < 200) {
            g.step();
            ++n;
        }
        EXPECT_EQ(n, lengths[phase]) << "phase " << phase;
        if (phase == 3) {
            EXPECT_EQ(g.t.trace.count_event("se 7"), 1);
        }
    }
    EXPECT_EQ(gamemain::result_bonus_step, 6);
    EXPECT_EQ(main::hint_num, 5);
    const int saves = g.t.store.flush_count;
    g.step();
    EXPECT_EQ(main::hint_num, 6);
    EXPECT_EQ(g.t.store.flush_count, saves + 1);  // the hint is saved as it is granted
    EXPECT_EQ(g.t.store.get_int("tmp013", 0), player_data::hint_disguise - 6);
    EXPECT_EQ(main::clear_bonus_num, 0);
    EXPECT_EQ(gamemain::result_bonus_step, 0);
    EXPECT_EQ(gamemain::game_step, "result_step");
    EXPECT_EQ(gamemain::wait_ctr, 60);
    g.step(ok_button);  // the very next frame is the 61st
    EXPECT_EQ(gamemain::game_step, "result_finish");
    EXPECT_EQ(main::clear_bonus_num, 0);  // the bookkeeping of frame 60 did not run again
}

// A game closed at any frame of the box starts again with the hint and the count at 0, and
// its next first clear is the first of a new box.
TEST(game_bonus, a_game_closed_during_the_box_keeps_its_hint)
{
    for (int frames_into_box : {0, 1, 100, 228}) {
        game g;
        main::clear_bonus_num = 3;
        main::hint_num = 5;
        g.begin_result(4);
        g.idle(60 + frames_into_box);
        ASSERT_EQ(gamemain::game_step, "result_step_bonus1") << frames_into_box;

        main::hint_num = -1;
        main::clear_bonus_num = -1;
        player_data::load_all();  // what the next start-up reads
        EXPECT_EQ(main::hint_num, 6) << frames_into_box;
        EXPECT_EQ(main::clear_bonus_num, 0) << frames_into_box;
    }
}

TEST(game_bonus, a_tap_skips_to_the_flight_from_phase_2_on_but_not_in_phase_1)
{
    struct skip_case {
        int phase;
        bool skips;
    };
    for (const skip_case c : {skip_case{1, false}, {2, true}, {3, true}, {4, true}}) {
        game g;
        main::clear_bonus_num = 3;
        main::hint_num = 0;
        g.begin_result(4);
        g.idle(60);
        g.step();  // phase 0 -> 1
        for (int n = 0; gamemain::result_bonus_step < c.phase && n < 200; ++n) g.step();
        ASSERT_EQ(gamemain::result_bonus_step, c.phase);
        g.idle(3);
        g.t.trace.events.clear();
        g.step(xy{300, 300});
        EXPECT_EQ(gamemain::result_bonus_step, c.skips ? 5 : c.phase) << c.phase;
        EXPECT_EQ(gamemain::result_bonus_ctr, c.skips ? 0 : 4) << c.phase;
        g.step();
        g.run_while("result_step_bonus1");
        EXPECT_EQ(main::hint_num, 1) << c.phase;  // the hint is granted either way
        if (c.skips && c.phase < 4) {
            EXPECT_EQ(g.t.trace.count_event("se 7"), 0);
        }
    }
}

// ---- Closing the result -----------------------------------------------------------------

TEST(game_finish_result, waits_for_the_shutter_then_moves_the_player_on)
{
    struct move_case {
        int stage;
        int next_before;
        int review_answered;
        int level_after;
        int next_after;
        int disp_type;
    };
    const move_case cases[] = {
        {1, 0, 0, 2, 1, 0},
        {49, 0, 0, 50, 1, 0},
        {50, 0, 0, 51, 1, 2},  // the review request follows
        {50, 0, 1, 51, 1, 0},  // answered already
        {7, 2, 0, 8, 2, 0},    // the next stage was cleared before: it stays cleared
        {250, 0, 0, 250, 0, 0},
    };
    for (const move_case& c : cases) {
        game g;
        main::disp_info[20] = c.review_answered;
        main::stage_info[static_cast<std::size_t>(c.stage + 1)] = c.next_before;
        main::banner_on = true;
        g.begin_result(c.stage);
        g.idle(60);
        g.step(ok_button);
        ASSERT_EQ(gamemain::game_step, "result_finish");
        main::is_fade_close = false;
        g.step();
        g.step();
        EXPECT_TRUE(main::fade_on);
        EXPECT_EQ(gamemain::game_step, "result_finish");
        EXPECT_EQ(main::stage_level, c.stage);
        main::is_fade_close = true;
        EXPECT_FALSE(g.step());
        EXPECT_EQ(gamemain::game_step, "end");
        EXPECT_FALSE(main::banner_on);
        EXPECT_FALSE(gamemain::is_result);
        EXPECT_EQ(main::stage_level, c.level_after) << c.stage;
        EXPECT_EQ(main::stage_info[static_cast<std::size_t>(c.stage)], 2);
        EXPECT_EQ(main::stage_info[static_cast<std::size_t>(c.stage + 1)], c.next_after) << c.stage;
        EXPECT_EQ(main::inter_disp_type, c.disp_type) << c.stage;
        EXPECT_TRUE(g.step());
        EXPECT_TRUE(g.step());  // "end" stays
    }
}

TEST(game_step, counts_every_frame_and_ignores_an_unknown_sub_step)
{
    game g;
    gamemain::game_step = "nonsense";
    const int before = gamemain::anime_ctr;
    for (int i = 0; i < 5; ++i) EXPECT_FALSE(g.step());
    EXPECT_EQ(gamemain::anime_ctr, before + 5);
    EXPECT_EQ(gamemain::game_step, "nonsense");
    gamemain::game_step = "end";
    EXPECT_TRUE(g.step());
    EXPECT_EQ(gamemain::anime_ctr, before + 6);
}

// ---- Whole games ------------------------------------------------------------------------

// Plays the flow up to the first frame of play; the shutter is open by then.
void begin_game(game& g)
{
    gamemain::gamemain_init();
    main::fade_on = true;
    g.step();  // init
    EXPECT_EQ(gamemain::game_step, "load");
    g.step();  // load
    g.step();  // gameplay_init
    EXPECT_FALSE(main::fade_on);
    EXPECT_EQ(gamemain::game_step, "gameplay_step");
}

xy get_point(int pid) { return testing::get_point_xy(pid); }

TEST(game_road, a_whole_game_clears_the_stage_and_opens_the_next)
{
    game g;
    g.t.files.texts["Text/001"] = small_stage;
    main::stage_level = 1;
    begin_game(g);
    EXPECT_TRUE(g.t.log.has_line("LOAD RESULT:0"));
    g.step();  // the play screen's "init" frame
    for (int p : {0, 1, 2, 3, 0, 3}) {
        g.step(get_point(p));
        g.idle(31);
    }
    EXPECT_TRUE(gamemain::is_clear);
    g.run_while("gameplay_step");
    EXPECT_TRUE(gamemain::is_playend);
    g.run_while("gameplay_finish");
    EXPECT_FALSE(main::fade_on);  // a completed stage goes to its result without the shutter
    g.idle(70);
    EXPECT_TRUE(g.t.log.has_line("CLAERTrue  1"));
    g.step(ok_button);
    main::is_fade_close = true;
    g.step();
    EXPECT_TRUE(g.step());
    EXPECT_EQ(main::stage_info[1], 2);
    EXPECT_EQ(main::stage_info[2], 1);
    EXPECT_EQ(main::stage_level, 2);
    EXPECT_EQ(main::clear_bonus_num, 1);

    const int page = quill_main::loop_count;
    const int games = gamemain::stage_count;
    gamemain::gamemain_finish();
    EXPECT_EQ(quill_main::loop_count, page + 1);
    EXPECT_EQ(gamemain::stage_count, games + 1);
}

TEST(game_road, leaving_for_the_title_closes_the_shutter_and_changes_no_progress)
{
    game g;
    g.t.files.texts["Text/002"] = small_stage;
    main::stage_info[2] = 1;
    main::stage_level = 2;
    main::clear_bonus_num = 2;
    begin_game(g);
    g.step();
    g.step(get_point(0));
    g.idle(5);
    g.step(title_button);
    EXPECT_EQ(gamemain::game_step, "gameplay_finish");
    main::is_fade_close = false;
    g.idle(3);
    EXPECT_TRUE(main::fade_on);
    EXPECT_EQ(gamemain::game_step, "gameplay_finish");
    main::is_fade_close = true;
    g.step();
    EXPECT_EQ(gamemain::game_step, "end");
    EXPECT_TRUE(g.step());
    EXPECT_FALSE(gamemain::is_result);
    EXPECT_EQ(main::stage_level, 2);
    EXPECT_EQ(main::stage_info[2], 1);
    EXPECT_EQ(main::stage_info[3], 0);
    EXPECT_EQ(main::clear_bonus_num, 2);
    for (const std::string& l : g.t.log.lines) EXPECT_NE(l.rfind("CLAER", 0), 0u) << l;
}

TEST(game_road, a_stage_that_does_not_load_is_left_like_the_title_button_does)
{
    game g;
    g.t.files.use_resource_folder = false;  // no Text/009 anywhere
    main::stage_info[9] = 1;
    main::stage_level = 9;
    begin_game(g);
    EXPECT_TRUE(g.t.log.has_line("LOAD RESULT:-1"));
    g.step();
    EXPECT_EQ(gamemain::game_step, "gameplay_finish");
    main::is_fade_close = true;
    g.step();
    EXPECT_EQ(gamemain::game_step, "end");
    EXPECT_EQ(main::stage_level, 9);
    EXPECT_EQ(main::stage_info[9], 1);
    EXPECT_EQ(main::stage_info[10], 0);
    EXPECT_FALSE(gamemain::is_clear);
}

}  // namespace
}  // namespace quill

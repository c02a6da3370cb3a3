// The stroke rules on the worked example and on small figures built for a single rule: the
// test of a move, the choice of the touched point, the touch rule, undo, the answer replay,
// completion and the colour class of drawn moves.
#include <gtest/gtest.h>

#include <climits>
#include <vector>

#include "puzzle/quill_main.h"
#include "puzzle_fixture.h"
#include "screens/gamemain.h"
#include "shell/state/main.h"

namespace quill::testing {
namespace {

using qm = quill_main;

// Screen position of a point, as the touch rule would be given it.
float sx(int p) { return qm::get_disp_point_x(p); }
float sy(int p) { return qm::get_disp_point_y(p); }

touch_result touch(int p) { return qm::apply_touch_rule(sx(p), sy(p)); }

class worked_example : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(load_worked_example(), 0);
        qm::play_reset();
    }
};

// ---- ck_line_ok -------------------------------------------------------------------------

TEST_F(worked_example, numbered_move_only_at_its_turn)
{
    qm::now_point = 1;
    EXPECT_EQ(qm::ck_line_ok(1, 2), -1);  // turn 0: answer step 1 is move 2 only
    qm::play_reset();
    make_move(0, 1);
    EXPECT_EQ(qm::turn, 1);
    EXPECT_EQ(qm::ck_line_ok(1, 2), 1);
    qm::turn = 2;  // the same segment at any other move number is refused
    EXPECT_EQ(qm::ck_line_ok(1, 2), -1);
}

TEST_F(worked_example, one_way_line_refuses_the_way_back)
{
    EXPECT_EQ(qm::ck_line_ok(2, 1), -1);
    EXPECT_EQ(qm::ck_line_ok(2, 3), 2);
    EXPECT_EQ(qm::ck_line_ok(3, 2), 2);
}

TEST_F(worked_example, doubled_line_takes_two_tracings)
{
    make_move(3, 0);
    EXPECT_EQ(qm::ck_line_ok(0, 3), 3);
    make_move(0, 3);
    EXPECT_EQ(qm::ck_line_ok(0, 3), -1);
    EXPECT_EQ(qm::ck_line_ok(3, 0), -1);
}

TEST_F(worked_example, plain_line_takes_one_tracing_either_way)
{
    make_move(1, 0);
    EXPECT_EQ(qm::ck_line_ok(0, 1), -1);
    EXPECT_EQ(qm::ck_line_ok(1, 0), -1);
}

TEST_F(worked_example, points_no_line_joins_are_refused)
{
    EXPECT_EQ(qm::ck_line_ok(0, 2), -1);
    EXPECT_EQ(qm::ck_line_ok(1, 3), -1);
    EXPECT_EQ(qm::ck_line_ok(0, 0), -1);
}

TEST(stroke_rules, two_plain_lines_on_one_pair_share_their_tracing)
{
    set_stage({{0, 0}, {1000, 0}}, {{0, 1, 0}, {1, 0, 0}});
    qm::play_reset();
    EXPECT_EQ(qm::ck_line_ok(1, 0), 0);  // the first line that fits
    make_move(0, 1);
    EXPECT_EQ(qm::ck_line_ok(1, 0), -1);  // moves are counted by their end points
}

TEST(stroke_rules, numbered_doubled_line_loses_its_second_tracing)
{
    // Answer 0 1 0 with step 0 numbered: the pair 0-1 is allowed only as move 1.
    set_stage({{0, 0}, {1000, 0}}, {{0, 1, 2}}, {0, 1, 0}, {1});
    qm::play_reset();
    EXPECT_EQ(qm::ck_line_ok(0, 1), 0);
    make_move(0, 1);
    EXPECT_EQ(qm::ck_line_ok(1, 0), -1);
}

TEST(stroke_rules, line_type_outside_the_four_is_one_way_once)
{
    set_stage({{0, 0}, {1000, 0}}, {{0, 1, 7}, {1, 0, -1}});
    qm::play_reset();
    EXPECT_EQ(qm::ck_line_ok(0, 1), 0);
    EXPECT_EQ(qm::ck_line_ok(1, 0), 1);
    make_move(0, 1);
    EXPECT_EQ(qm::ck_line_ok(0, 1), -1);
}

TEST(stroke_rules, flag_values_other_than_one_leave_the_step_free)
{
    set_stage({{0, 0}, {1000, 0}, {1000, 1000}}, {{0, 1, 0}, {1, 2, 0}}, {0, 1, 2}, {2, -1});
    qm::play_reset();
    qm::turn = 5;
    EXPECT_EQ(qm::ck_line_ok(0, 1), 0);
    EXPECT_EQ(qm::ck_line_ok(2, 1), 1);
}

TEST(stroke_rules, last_numbered_flag_has_no_segment_and_blocks_nothing)
{
    // 128 flags, only the last set: it would need answer point 128, which no stage has.
    set_stage({{0, 0}, {1000, 0}}, {{0, 1, 0}, {1, 0, 0}});
    stage_data& s = gamemain_state::stage_data_work;
    s.anser_num = 128;
    s.quest_num = 128;
    s.anser[127] = 0;
    s.quest[127] = 1;
    s.quest[0] = 1;  // step 0 joins 0 and 0: numbered, but blocks no real move
    qm::play_reset();
    EXPECT_EQ(qm::ck_line_ok(0, 1), 0);
    EXPECT_EQ(qm::ck_line_ok(1, 0), 0);
}

// ---- get_press_point --------------------------------------------------------------------

TEST_F(worked_example, before_a_start_every_point_is_a_candidate)
{
    for (int p = 0; p < 4; ++p) EXPECT_EQ(qm::get_press_point(truncate_to_int(sx(p)), truncate_to_int(sy(p))), p);
}

TEST_F(worked_example, after_a_start_only_reachable_points_and_never_the_head)
{
    qm::now_point = 1;
    EXPECT_EQ(qm::get_press_point(truncate_to_int(sx(1)), truncate_to_int(sy(1))), -1);  // the head
    EXPECT_EQ(qm::get_press_point(truncate_to_int(sx(2)), truncate_to_int(sy(2))), -1);  // numbered, turn 0
    EXPECT_EQ(qm::get_press_point(truncate_to_int(sx(0)), truncate_to_int(sy(0))), 0);
}

struct radius_case {
    const char* name;
    int touch_x, touch_y;  // the touch, in whole units
    int expected;
};

void PrintTo(const radius_case& c, std::ostream* os) { *os << c.name; }

class press_radius_test : public ::testing::TestWithParam<radius_case> {};

TEST_P(press_radius_test, takes_the_nearest_point_within_the_radius)
{
    // Point 0 at stage (500, 500) lies at (0, -38); point 1 at (551, 500) at (49.98, -38).
    set_stage({{500, 500}, {551, 500}}, {{0, 1, 0}, {1, 0, 0}});
    qm::play_reset();
    const radius_case& c = GetParam();
    EXPECT_EQ(qm::get_press_point(c.touch_x, c.touch_y), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    cases, press_radius_test,
    ::testing::Values(radius_case{"exactly_100_away", -100, -38, 0}, radius_case{"101_away", -101, -38, -1},
                      radius_case{"diagonal_60_80", -60, 42, 0}, radius_case{"diagonal_just_out", -61, 42, -1},
                      // Truncated, point 1 stands at x 49: the touch at 24 is 24 from 0 and 25 from 1.
                      radius_case{"nearer_to_0", 24, -38, 0}, radius_case{"nearer_to_1", 25, -38, 1},
                      radius_case{"far_side_of_1", 149, -38, 1}, radius_case{"beyond_1", 150, -38, -1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(stroke_rules, equally_near_points_go_to_the_lower_number)
{
    // Points 0 and 1 at x -98 and +98 (in both orders), the touch between them.
    set_stage({{600, 500}, {400, 500}}, {{0, 1, 0}, {1, 0, 0}});
    qm::play_reset();
    EXPECT_EQ(qm::get_press_point(0, -38), 0);
    set_stage({{400, 500}, {600, 500}}, {{0, 1, 0}, {1, 0, 0}});
    EXPECT_EQ(qm::get_press_point(0, -38), 0);
}

TEST(stroke_rules, radius_follows_touch_lv)
{
    set_stage({{500, 500}, {1000, 1000}}, {{0, 1, 0}, {1, 0, 0}});
    qm::play_reset();
    main::touch_lv = 50.0f;
    EXPECT_EQ(qm::get_press_point(50, -38), 0);
    EXPECT_EQ(qm::get_press_point(51, -38), -1);
}

TEST(stroke_rules, far_point_does_not_wrap_round_to_near)
{
    // The figure panned 65536 units away: 65536 squared is 2^32, which 32-bit arithmetic
    // wraps to 0, making the point look right under the finger.
    set_stage({{500, 500}, {500, 500}}, {{0, 1, 0}, {1, 0, 0}});
    qm::play_reset();
    qm::disp_off_x = -65536;
    qm::disp_off_y = 38;
    ASSERT_EQ(truncate_to_int(sx(0)), -65536);
    EXPECT_EQ(qm::get_press_point(0, 0), -1);
    EXPECT_EQ(qm::get_press_point(-65536 + 30, 40), 0);  // where the figure really is

    // At the far ends of the pan nothing is taken, and nothing overflows on the way.
    for (int off : {INT_MAX, INT_MIN}) {
        qm::disp_off_x = off;
        qm::disp_off_y = off;
        EXPECT_EQ(qm::get_press_point(0, 0), -1);
        EXPECT_EQ(qm::get_press_point(INT_MAX, INT_MIN), -1);
    }
}

TEST_F(worked_example, a_touch_held_still_sees_every_change_of_the_stroke_and_the_view)
{
    // The same touch asked again after each change must give what a fresh search gives.
    struct change_case {
        const char* what;
        void (*change)();
    };
    const change_case cases[] = {
        {"the start taken", [] { qm::now_point = 1; }},
        {"a move made", [] { make_move(1, 0); }},
        {"another stroke of as many moves to the same head", [] {
             qm::play_reset();
             make_move(3, 0);
         }},
        {"the move taken back", [] { qm::undo_move(); }},
        {"another turn", [] { qm::turn = 2; }},
        {"the figure panned", [] { qm::disp_off_x += 40; }},
        {"the figure zoomed", [] { qm::disp_scale = 150; }},
        {"a wider reach", [] { main::touch_lv = 400; }},
        {"the stage reloaded", [] {
             load_worked_example();
             qm::play_reset();
         }},
    };
    const float reach = main::touch_lv;
    const int x = truncate_to_int(sx(1)) + 30, y = truncate_to_int(sy(1)) - 20;  // near point 1
    for (const change_case& c : cases) {
        qm::get_press_point(x, y);
        c.change();
        EXPECT_EQ(qm::get_press_point(x, y), qm::find_press_point(x, y)) << c.what;
        for (int p = 0; p < 4; ++p) {
            const int px = truncate_to_int(sx(p)), py = truncate_to_int(sy(p));
            EXPECT_EQ(qm::get_press_point(px, py), qm::find_press_point(px, py)) << c.what << ", point " << p;
        }
    }
    main::touch_lv = reach;
}

// ---- The touch rule ---------------------------------------------------------------------

TEST_F(worked_example, first_touch_takes_the_start_point)
{
    EXPECT_EQ(touch(1), touch_result::start_taken);
    EXPECT_EQ(qm::now_point, 1);
    EXPECT_EQ(qm::play_num, 0);
    EXPECT_EQ(qm::push_lock_wait, 0);  // taking the start sets no lock
    // The start cannot be moved by touching another point it has no move to.
    EXPECT_EQ(touch(3), touch_result::nothing);
    EXPECT_EQ(qm::now_point, 1);
}

TEST_F(worked_example, move_is_recorded_and_locks_the_touch)
{
    ASSERT_EQ(touch(0), touch_result::start_taken);
    EXPECT_EQ(touch(1), touch_result::move_made);
    EXPECT_EQ(qm::play_num, 1);
    EXPECT_EQ(qm::now_point, 1);
    EXPECT_EQ(qm::play_line[0], (std::array<int, 3>{0, 1, 0}));
    EXPECT_EQ(qm::push_lock_wait, main::push_lock_time);
    qm::turn = qm::play_num;
    EXPECT_EQ(touch(2), touch_result::nothing);  // locked
    qm::push_lock_wait = 0;
    EXPECT_EQ(touch(1), touch_result::nothing);  // the head is never taken again
    EXPECT_EQ(touch(2), touch_result::move_made);
}

TEST_F(worked_example, touch_outside_the_board_band_is_ignored)
{
    // Point 0 sits at (-294, -332); the band is -576 < y < 504, both ends open.
    for (float y : {504.0f, -576.0f, 600.0f})
        EXPECT_EQ(qm::apply_touch_rule(sx(0), y), touch_result::nothing) << y;
    set_stage({{500, 500}, {500, 1000}}, {{0, 1, 0}, {1, 0, 0}});
    EXPECT_EQ(qm::apply_touch_rule(0, 503.9f), touch_result::nothing);  // in the band, out of reach
    qm::disp_off_y = 541;  // point 0 now at y 503
    EXPECT_EQ(qm::apply_touch_rule(0, 503.9f), touch_result::start_taken);
}

TEST_F(worked_example, touch_coordinates_are_truncated_toward_zero)
{
    // Point 0 at (-294, -332): a touch at x -194.9 truncates to -194, exactly 100 away.
    EXPECT_EQ(qm::apply_touch_rule(-194.9f, sy(0)), touch_result::start_taken);
    qm::play_reset();
    EXPECT_EQ(qm::apply_touch_rule(-193.1f, sy(0)), touch_result::nothing);
}

TEST_F(worked_example, no_touch_move_after_the_ninety_ninth)
{
    ASSERT_EQ(touch(0), touch_result::start_taken);
    qm::play_num = 99;
    qm::turn = 99;
    EXPECT_EQ(touch(1), touch_result::nothing);
    qm::play_num = 98;
    qm::turn = 98;
    EXPECT_EQ(touch(1), touch_result::move_made);
    EXPECT_EQ(qm::play_num, 99);
}

TEST_F(worked_example, touch_draws_the_whole_answer)
{
    ASSERT_EQ(touch(0), touch_result::start_taken);
    const std::vector<int> rest = {1, 2, 3, 0, 3};
    for (int p : rest) {
        qm::push_lock_wait = 0;
        EXPECT_EQ(touch(p), touch_result::move_made) << p;
        qm::turn = qm::play_num;
    }
    EXPECT_EQ(qm::play_num, 5);
    // Every line used up: nothing more can be drawn.
    qm::push_lock_wait = 0;
    for (int p = 0; p < 4; ++p) EXPECT_EQ(touch(p), touch_result::nothing);
}

// ---- Undo -------------------------------------------------------------------------------

TEST_F(worked_example, undo_with_nothing_is_silent)
{
    EXPECT_FALSE(qm::undo_move());
    EXPECT_EQ(qm::now_point, -1);
}

TEST_F(worked_example, undo_releases_the_start_point)
{
    qm::now_point = 2;
    EXPECT_TRUE(qm::undo_move());
    EXPECT_EQ(qm::now_point, -1);
}

TEST_F(worked_example, undo_takes_back_the_last_move)
{
    qm::now_point = 0;
    make_move(0, 1);
    make_move(1, 2);
    EXPECT_TRUE(qm::undo_move());
    EXPECT_EQ(qm::play_num, 1);
    EXPECT_EQ(qm::now_point, 1);
    EXPECT_EQ(qm::play_line[1], (std::array<int, 3>{1, 2, 0}));  // the row keeps its values
}

TEST_F(worked_example, undo_keeps_moves_revealed_by_a_hint)
{
    qm::hint_play_num = 2;
    qm::replay_answer();
    ASSERT_EQ(qm::play_num, 2);
    EXPECT_FALSE(qm::undo_move());
    EXPECT_EQ(qm::play_num, 2);
    EXPECT_EQ(qm::now_point, 2);
    make_move(2, 3);
    EXPECT_TRUE(qm::undo_move());
    EXPECT_EQ(qm::play_num, 2);
    EXPECT_EQ(qm::now_point, 2);
    EXPECT_FALSE(qm::undo_move());
}

// ---- Answer replay and completion -------------------------------------------------------

TEST_F(worked_example, replay_lays_the_first_answer_steps)
{
    qm::hint_play_num = 2;
    qm::replay_answer();
    EXPECT_EQ(qm::now_point, 2);
    EXPECT_EQ(qm::play_num, 2);
    EXPECT_EQ(qm::play_line[0], (std::array<int, 3>{0, 1, 0}));
    EXPECT_EQ(qm::play_line[1], (std::array<int, 3>{1, 2, 0}));
    EXPECT_EQ(qm::push_lock_wait, 0);
}

TEST_F(worked_example, replay_of_nothing_leaves_the_stroke_empty)
{
    for (int h : {0, -1}) {
        qm::hint_play_num = h;
        qm::replay_answer();
        EXPECT_EQ(qm::now_point, -1);
        EXPECT_EQ(qm::play_num, 0);
    }
}

TEST_F(worked_example, complete_once_the_last_move_is_drawn)
{
    qm::hint_play_num = 5;
    qm::replay_answer();
    ASSERT_EQ(qm::play_num, 5);
    qm::disp_play_num = 4;
    EXPECT_FALSE(qm::check_clear());
    EXPECT_FALSE(gamemain::is_clear);
    qm::disp_play_num = 5;
    EXPECT_TRUE(qm::check_clear());
    EXPECT_TRUE(gamemain::is_clear);
    qm::disp_play_num = 4;  // nothing in play sets it back
    EXPECT_TRUE(qm::check_clear());
    qm::play_reset();
    EXPECT_FALSE(gamemain::is_clear);
}

TEST(stroke_rules, empty_answer_is_complete_at_once)
{
    gamemain_state::stage_data_work.reset();
    qm::play_reset();
    EXPECT_TRUE(qm::check_clear());
    EXPECT_EQ(qm::get_press_point(0, 0), -1);  // no points to take
}

TEST_F(worked_example, first_tracing_of_the_doubled_line_is_marked)
{
    qm::hint_play_num = 5;
    qm::replay_answer();
    std::vector<int> types;
    for (int k = 0; k < qm::play_num; ++k) types.push_back(qm::get_play_line_col_type(k));
    EXPECT_EQ(types, (std::vector<int>{0, 0, 0, 1, 0}));
}

TEST_F(worked_example, play_reset_empties_everything)
{
    qm::hint_play_num = 5;
    qm::replay_answer();
    qm::is_hint = true;
    qm::disp_play_num = 3;
    qm::disp_play_ctr = 7;
    qm::turn = 5;
    gamemain::is_clear = true;
    qm::play_reset();
    EXPECT_FALSE(qm::is_hint);
    EXPECT_EQ(qm::now_point, -1);
    EXPECT_EQ(qm::play_num, 0);
    EXPECT_EQ(qm::disp_play_num, 0);
    EXPECT_EQ(qm::disp_play_ctr, 0);
    EXPECT_EQ(qm::turn, 0);
    EXPECT_FALSE(gamemain::is_clear);
    for (const auto& row : qm::play_line) EXPECT_EQ(row, (std::array<int, 3>{0, 0, 0}));
    EXPECT_EQ(qm::hint_play_num, 5);  // the hints of the game stay
}

}  // namespace
}  // namespace quill::testing

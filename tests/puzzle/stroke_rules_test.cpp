// The stroke rules on the worked example and on small figures built for a single rule: the
// test of a move, the choice of the touched point, the touch rule, undo, the answer replay,
// completion and the colour class of drawn moves. Each test plays on values of its own: a
// stage record, a stroke and a board view.
#include <gtest/gtest.h>

#include <climits>
#include <vector>

#include "puzzle/quill_main.h"
#include "puzzle/rules/drawstate.h"
#include "puzzle/rules/stroke.h"
#include "puzzle_fixture.h"
#include "screens/gamemain.h"
#include "shell/state/main.h"

namespace quill::testing {
namespace {

// One game on values: the figure, the stroke, the view, and the reach and the lock the game
// plays with.
struct play {
    stage_data stage;                           // the figure
    stroke k;                                   // the moves drawn on it
    board_view view;                            // zoom and pan
    float touch_lv = main::touch_lv;            // the game's reach of a touch
    int push_lock_time = main::push_lock_time;  // the game's rest after a move
    board_positions positions;                  // the points on the screen, as board() last worked them out

    // What the touch rule reads besides the stroke, for the view now.
    touch_board board()
    {
        compute_positions(stage, view, positions);
        return {stage, positions, touch_lv, push_lock_time};
    }
    // Screen position of a point, as the touch rule would be given it.
    float sx(int p) const { return get_disp_point_x(stage, view, p); }
    float sy(int p) const { return get_disp_point_y(stage, view, p); }
    // The move a -> b, as ck_line_ok judges it now.
    int line_ok(int a, int b) const { return ck_line_ok(stage, k, a, b); }
    // The point a touch at whole units (x, y) takes.
    int press(int x, int y) { return get_press_point(board(), k, x, y); }
    // The touch rule for a pointer down at (x, y).
    touch_result touch_at(float x, float y) { return apply_touch_rule(board(), k, x, y); }
    // The touch rule for a pointer down right on point p.
    touch_result touch(int p) { return touch_at(sx(p), sy(p)); }
};

// The worked example: points 0..3 (lower left, lower right, upper right, upper left), lines
// 0-1 plain, 1->2 one-way, 2-3 plain, 3-0 doubled, answer 0 1 2 3 0 3, step 1 numbered.
class worked_example : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(read_stage(read_fixture("worked_example.txt"), g.stage), 0); }

    play g;
};

// ---- ck_line_ok -------------------------------------------------------------------------

TEST_F(worked_example, numbered_move_only_at_its_turn)
{
    g.k.now_point = 1;
    EXPECT_EQ(g.line_ok(1, 2), -1);  // turn 0: answer step 1 is move 2 only
    play_reset(g.k);
    add_move(g.k, 0, 1);
    EXPECT_EQ(g.k.turn, 1);
    EXPECT_EQ(g.line_ok(1, 2), 1);
    g.k.turn = 2;  // the same segment at any other move number is refused
    EXPECT_EQ(g.line_ok(1, 2), -1);
}

TEST_F(worked_example, one_way_line_refuses_the_way_back)
{
    EXPECT_EQ(g.line_ok(2, 1), -1);
    EXPECT_EQ(g.line_ok(2, 3), 2);
    EXPECT_EQ(g.line_ok(3, 2), 2);
}

TEST_F(worked_example, doubled_line_takes_two_tracings)
{
    add_move(g.k, 3, 0);
    EXPECT_EQ(g.line_ok(0, 3), 3);
    add_move(g.k, 0, 3);
    EXPECT_EQ(g.line_ok(0, 3), -1);
    EXPECT_EQ(g.line_ok(3, 0), -1);
}

TEST_F(worked_example, plain_line_takes_one_tracing_either_way)
{
    add_move(g.k, 1, 0);
    EXPECT_EQ(g.line_ok(0, 1), -1);
    EXPECT_EQ(g.line_ok(1, 0), -1);
}

TEST_F(worked_example, points_no_line_joins_are_refused)
{
    EXPECT_EQ(g.line_ok(0, 2), -1);
    EXPECT_EQ(g.line_ok(1, 3), -1);
    EXPECT_EQ(g.line_ok(0, 0), -1);
}

TEST(stroke_rules, two_plain_lines_on_one_pair_share_their_tracing)
{
    play g;
    fill_stage(g.stage, {{0, 0}, {1000, 0}}, {{0, 1, 0}, {1, 0, 0}});
    play_reset(g.k);
    EXPECT_EQ(g.line_ok(1, 0), 0);  // the first line that fits
    add_move(g.k, 0, 1);
    EXPECT_EQ(g.line_ok(1, 0), -1);  // moves are counted by their end points
}

TEST(stroke_rules, numbered_doubled_line_loses_its_second_tracing)
{
    play g;
    // Answer 0 1 0 with step 0 numbered: the pair 0-1 is allowed only as move 1.
    fill_stage(g.stage, {{0, 0}, {1000, 0}}, {{0, 1, 2}}, {0, 1, 0}, {1});
    play_reset(g.k);
    EXPECT_EQ(g.line_ok(0, 1), 0);
    add_move(g.k, 0, 1);
    EXPECT_EQ(g.line_ok(1, 0), -1);
}

TEST(stroke_rules, line_type_outside_the_four_is_one_way_once)
{
    play g;
    fill_stage(g.stage, {{0, 0}, {1000, 0}}, {{0, 1, 7}, {1, 0, -1}});
    play_reset(g.k);
    EXPECT_EQ(g.line_ok(0, 1), 0);
    EXPECT_EQ(g.line_ok(1, 0), 1);
    add_move(g.k, 0, 1);
    EXPECT_EQ(g.line_ok(0, 1), -1);
}

TEST(stroke_rules, flag_values_other_than_one_leave_the_step_free)
{
    play g;
    fill_stage(g.stage, {{0, 0}, {1000, 0}, {1000, 1000}}, {{0, 1, 0}, {1, 2, 0}}, {0, 1, 2}, {2, -1});
    play_reset(g.k);
    g.k.turn = 5;
    EXPECT_EQ(g.line_ok(0, 1), 0);
    EXPECT_EQ(g.line_ok(2, 1), 1);
}

TEST(stroke_rules, last_numbered_flag_has_no_segment_and_blocks_nothing)
{
    play g;
    // 128 flags, only the last set: it would need answer point 128, which no stage has.
    fill_stage(g.stage, {{0, 0}, {1000, 0}}, {{0, 1, 0}, {1, 0, 0}});
    stage_data& s = g.stage;
    s.anser_num = 128;
    s.quest_num = 128;
    s.anser[127] = 0;
    s.quest[127] = 1;
    s.quest[0] = 1;  // step 0 joins 0 and 0: numbered, but blocks no real move
    play_reset(g.k);
    EXPECT_EQ(g.line_ok(0, 1), 0);
    EXPECT_EQ(g.line_ok(1, 0), 0);
}

// ---- get_press_point --------------------------------------------------------------------

TEST_F(worked_example, before_a_start_every_point_is_a_candidate)
{
    for (int p = 0; p < 4; ++p) EXPECT_EQ(g.press(truncate_to_int(g.sx(p)), truncate_to_int(g.sy(p))), p);
}

TEST_F(worked_example, after_a_start_only_reachable_points_and_never_the_head)
{
    g.k.now_point = 1;
    EXPECT_EQ(g.press(truncate_to_int(g.sx(1)), truncate_to_int(g.sy(1))), -1);  // the head
    EXPECT_EQ(g.press(truncate_to_int(g.sx(2)), truncate_to_int(g.sy(2))), -1);  // numbered, turn 0
    EXPECT_EQ(g.press(truncate_to_int(g.sx(0)), truncate_to_int(g.sy(0))), 0);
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
    play g;
    // Point 0 at stage (500, 500) lies at (0, -38); point 1 at (551, 500) at (49.98, -38).
    fill_stage(g.stage, {{500, 500}, {551, 500}}, {{0, 1, 0}, {1, 0, 0}});
    play_reset(g.k);
    const radius_case& c = GetParam();
    EXPECT_EQ(g.press(c.touch_x, c.touch_y), c.expected);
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
    play g;
    // Points 0 and 1 at x -98 and +98 (in both orders), the touch between them.
    fill_stage(g.stage, {{600, 500}, {400, 500}}, {{0, 1, 0}, {1, 0, 0}});
    play_reset(g.k);
    EXPECT_EQ(g.press(0, -38), 0);
    fill_stage(g.stage, {{400, 500}, {600, 500}}, {{0, 1, 0}, {1, 0, 0}});
    EXPECT_EQ(g.press(0, -38), 0);
}

TEST(stroke_rules, radius_follows_touch_lv)
{
    play g;
    fill_stage(g.stage, {{500, 500}, {1000, 1000}}, {{0, 1, 0}, {1, 0, 0}});
    play_reset(g.k);
    g.touch_lv = 50.0f;
    EXPECT_EQ(g.press(50, -38), 0);
    EXPECT_EQ(g.press(51, -38), -1);
}

TEST(stroke_rules, far_point_does_not_wrap_round_to_near)
{
    play g;
    // The figure panned 65536 units away: 65536 squared is 2^32, which 32-bit arithmetic
    // wraps to 0, making the point look right under the finger.
    fill_stage(g.stage, {{500, 500}, {500, 500}}, {{0, 1, 0}, {1, 0, 0}});
    play_reset(g.k);
    g.view.disp_off_x = -65536;
    g.view.disp_off_y = 38;
    ASSERT_EQ(truncate_to_int(g.sx(0)), -65536);
    EXPECT_EQ(g.press(0, 0), -1);
    EXPECT_EQ(g.press(-65536 + 30, 40), 0);  // where the figure really is

    // At the far ends of the pan nothing is taken, and nothing overflows on the way.
    for (int off : {INT_MAX, INT_MIN}) {
        g.view.disp_off_x = off;
        g.view.disp_off_y = off;
        EXPECT_EQ(g.press(0, 0), -1);
        EXPECT_EQ(g.press(INT_MAX, INT_MIN), -1);
    }
}

TEST_F(worked_example, a_touch_held_still_sees_every_change_of_the_stroke_and_the_view)
{
    // The same touch asked of the drawstate again after each change must give what a fresh
    // search gives.
    struct change_case {
        const char* what;
        void (*change)(play&);
    };
    const change_case cases[] = {
        {"the start taken", [](play& g) { g.k.now_point = 1; }},
        {"a move made", [](play& g) { add_move(g.k, 1, 0); }},
        {"another stroke of as many moves to the same head", [](play& g) {
             play_reset(g.k);
             add_move(g.k, 3, 0);
         }},
        {"the move taken back", [](play& g) { undo_move(g.k); }},
        {"another turn", [](play& g) { g.k.turn = 2; }},
        {"the figure panned", [](play& g) { g.view.disp_off_x += 40; }},
        {"the figure zoomed", [](play& g) { g.view.disp_scale = 150; }},
        {"a wider reach", [](play& g) { g.touch_lv = 400; }},
        {"the stage reloaded", [](play& g) {
             read_stage(read_fixture("worked_example.txt"), g.stage);
             play_reset(g.k);
         }},
    };
    drawstate memo;
    auto remembered = [&](int x, int y) { return memo.get_press_point(g.stage, g.view, g.k, g.touch_lv, x, y); };
    const int x = truncate_to_int(g.sx(1)) + 30, y = truncate_to_int(g.sy(1)) - 20;  // near point 1
    for (const change_case& c : cases) {
        remembered(x, y);
        c.change(g);
        EXPECT_EQ(remembered(x, y), g.press(x, y)) << c.what;
        for (int p = 0; p < 4; ++p) {
            const int px = truncate_to_int(g.sx(p)), py = truncate_to_int(g.sy(p));
            EXPECT_EQ(remembered(px, py), g.press(px, py)) << c.what << ", point " << p;
        }
    }
}

// ---- The touch rule ---------------------------------------------------------------------

TEST_F(worked_example, first_touch_takes_the_start_point)
{
    EXPECT_EQ(g.touch(1), touch_result::start_taken);
    EXPECT_EQ(g.k.now_point, 1);
    EXPECT_EQ(g.k.play_num, 0);
    EXPECT_EQ(g.k.push_lock_wait, 0);  // taking the start sets no lock
    // The start cannot be moved by touching another point it has no move to.
    EXPECT_EQ(g.touch(3), touch_result::nothing);
    EXPECT_EQ(g.k.now_point, 1);
}

TEST_F(worked_example, move_is_recorded_and_locks_the_touch)
{
    ASSERT_EQ(g.touch(0), touch_result::start_taken);
    EXPECT_EQ(g.touch(1), touch_result::move_made);
    EXPECT_EQ(g.k.play_num, 1);
    EXPECT_EQ(g.k.now_point, 1);
    EXPECT_EQ(g.k.play_line[0], (std::array<int, 3>{0, 1, 0}));
    EXPECT_EQ(g.k.push_lock_wait, g.push_lock_time);
    g.k.turn = g.k.play_num;
    EXPECT_EQ(g.touch(2), touch_result::nothing);  // locked
    g.k.push_lock_wait = 0;
    EXPECT_EQ(g.touch(1), touch_result::nothing);  // the head is never taken again
    EXPECT_EQ(g.touch(2), touch_result::move_made);
}

TEST_F(worked_example, touch_outside_the_board_band_is_ignored)
{
    // Point 0 sits at (-294, -332); the band is -576 < y < 504, both ends open.
    for (float y : {504.0f, -576.0f, 600.0f})
        EXPECT_EQ(g.touch_at(g.sx(0), y), touch_result::nothing) << y;
    fill_stage(g.stage, {{500, 500}, {500, 1000}}, {{0, 1, 0}, {1, 0, 0}});
    EXPECT_EQ(g.touch_at(0, 503.9f), touch_result::nothing);  // in the band, out of reach
    g.view.disp_off_y = 541;  // point 0 now at y 503
    EXPECT_EQ(g.touch_at(0, 503.9f), touch_result::start_taken);
}

TEST_F(worked_example, touch_coordinates_are_truncated_toward_zero)
{
    // Point 0 at (-294, -332): a touch at x -194.9 truncates to -194, exactly 100 away.
    EXPECT_EQ(g.touch_at(-194.9f, g.sy(0)), touch_result::start_taken);
    play_reset(g.k);
    EXPECT_EQ(g.touch_at(-193.1f, g.sy(0)), touch_result::nothing);
}

TEST_F(worked_example, no_touch_move_after_the_ninety_ninth)
{
    ASSERT_EQ(g.touch(0), touch_result::start_taken);
    g.k.play_num = 99;
    g.k.turn = 99;
    EXPECT_EQ(g.touch(1), touch_result::nothing);
    g.k.play_num = 98;
    g.k.turn = 98;
    EXPECT_EQ(g.touch(1), touch_result::move_made);
    EXPECT_EQ(g.k.play_num, 99);
}

TEST_F(worked_example, touch_draws_the_whole_answer)
{
    ASSERT_EQ(g.touch(0), touch_result::start_taken);
    const std::vector<int> rest = {1, 2, 3, 0, 3};
    for (int p : rest) {
        g.k.push_lock_wait = 0;
        EXPECT_EQ(g.touch(p), touch_result::move_made) << p;
        g.k.turn = g.k.play_num;
    }
    EXPECT_EQ(g.k.play_num, 5);
    // Every line used up: nothing more can be drawn.
    g.k.push_lock_wait = 0;
    for (int p = 0; p < 4; ++p) EXPECT_EQ(g.touch(p), touch_result::nothing);
}

// ---- Undo -------------------------------------------------------------------------------

TEST_F(worked_example, undo_with_nothing_is_silent)
{
    EXPECT_FALSE(undo_move(g.k));
    EXPECT_EQ(g.k.now_point, -1);
}

TEST_F(worked_example, undo_releases_the_start_point)
{
    g.k.now_point = 2;
    EXPECT_TRUE(undo_move(g.k));
    EXPECT_EQ(g.k.now_point, -1);
}

TEST_F(worked_example, undo_takes_back_the_last_move)
{
    g.k.now_point = 0;
    add_move(g.k, 0, 1);
    add_move(g.k, 1, 2);
    EXPECT_TRUE(undo_move(g.k));
    EXPECT_EQ(g.k.play_num, 1);
    EXPECT_EQ(g.k.now_point, 1);
    EXPECT_EQ(g.k.play_line[1], (std::array<int, 3>{1, 2, 0}));  // the row keeps its values
}

TEST_F(worked_example, undo_keeps_moves_revealed_by_a_hint)
{
    g.k.hint_play_num = 2;
    replay_answer(g.stage, g.k);
    ASSERT_EQ(g.k.play_num, 2);
    EXPECT_FALSE(undo_move(g.k));
    EXPECT_EQ(g.k.play_num, 2);
    EXPECT_EQ(g.k.now_point, 2);
    add_move(g.k, 2, 3);
    EXPECT_TRUE(undo_move(g.k));
    EXPECT_EQ(g.k.play_num, 2);
    EXPECT_EQ(g.k.now_point, 2);
    EXPECT_FALSE(undo_move(g.k));
}

// ---- Answer replay and completion -------------------------------------------------------

TEST_F(worked_example, replay_lays_the_first_answer_steps)
{
    g.k.hint_play_num = 2;
    replay_answer(g.stage, g.k);
    EXPECT_EQ(g.k.now_point, 2);
    EXPECT_EQ(g.k.play_num, 2);
    EXPECT_EQ(g.k.play_line[0], (std::array<int, 3>{0, 1, 0}));
    EXPECT_EQ(g.k.play_line[1], (std::array<int, 3>{1, 2, 0}));
    EXPECT_EQ(g.k.push_lock_wait, 0);
}

TEST_F(worked_example, replay_of_nothing_leaves_the_stroke_empty)
{
    for (int h : {0, -1}) {
        g.k.hint_play_num = h;
        replay_answer(g.stage, g.k);
        EXPECT_EQ(g.k.now_point, -1);
        EXPECT_EQ(g.k.play_num, 0);
    }
}

TEST_F(worked_example, complete_once_the_last_move_is_drawn)
{
    g.k.hint_play_num = 5;
    replay_answer(g.stage, g.k);
    ASSERT_EQ(g.k.play_num, 5);
    g.k.disp_play_num = 4;
    EXPECT_FALSE(is_stroke_complete(g.stage, g.k));
    g.k.disp_play_num = 5;
    EXPECT_TRUE(is_stroke_complete(g.stage, g.k));
    g.k.play_num = 4;  // one move short of the answer, drawn to its end
    g.k.disp_play_num = 4;
    EXPECT_FALSE(is_stroke_complete(g.stage, g.k));
}

TEST(stroke_rules, the_play_screens_clear_holds_until_its_next_reset)
{
    // The game's one result flag: set once the game's stroke is complete, kept when nothing
    // in play would complete it any more, cleared by the screen's play_reset.
    using qm = quill_main;
    ASSERT_EQ(load_worked_example(), 0);
    qm::play_reset();
    qm::hint_play_num = 5;
    qm::replay_answer();
    qm::disp_play_num = 4;
    EXPECT_FALSE(qm::check_clear());
    EXPECT_FALSE(gamemain::is_clear);
    qm::disp_play_num = 5;
    EXPECT_TRUE(qm::check_clear());
    EXPECT_TRUE(gamemain::is_clear);
    qm::disp_play_num = 4;
    EXPECT_TRUE(qm::check_clear());
    qm::play_reset();
    EXPECT_FALSE(gamemain::is_clear);
}

TEST(stroke_rules, empty_answer_is_complete_at_once)
{
    play g;
    g.stage.reset();
    EXPECT_TRUE(is_stroke_complete(g.stage, g.k));
    EXPECT_EQ(g.press(0, 0), -1);  // no points to take
}

TEST_F(worked_example, first_tracing_of_the_doubled_line_is_marked)
{
    g.k.hint_play_num = 5;
    replay_answer(g.stage, g.k);
    std::vector<int> types;
    for (int k = 0; k < g.k.play_num; ++k) types.push_back(get_play_line_col_type(g.stage, g.k, k));
    EXPECT_EQ(types, (std::vector<int>{0, 0, 0, 1, 0}));
}

TEST_F(worked_example, play_reset_empties_everything)
{
    g.k.hint_play_num = 5;
    replay_answer(g.stage, g.k);
    g.k.is_hint = true;
    g.k.disp_play_num = 3;
    g.k.disp_play_ctr = 7;
    g.k.turn = 5;
    play_reset(g.k);
    EXPECT_FALSE(g.k.is_hint);
    EXPECT_EQ(g.k.now_point, -1);
    EXPECT_EQ(g.k.play_num, 0);
    EXPECT_EQ(g.k.disp_play_num, 0);
    EXPECT_EQ(g.k.disp_play_ctr, 0);
    EXPECT_EQ(g.k.turn, 0);
    for (const auto& row : g.k.play_line) EXPECT_EQ(row, (std::array<int, 3>{0, 0, 0}));
    EXPECT_EQ(g.k.hint_play_num, 5);  // the hints of the game stay
}

}  // namespace
}  // namespace quill::testing

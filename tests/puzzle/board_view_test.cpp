// The board view: where points stand at each zoom step and offset, the zoom mode and its
// buttons, and the pan in whole units, each test on a view and a record of its own.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>

#include "puzzle/rules/board_view.h"
#include "puzzle_fixture.h"

namespace quill::testing {
namespace {

// Expected values fit x = (stage_x - 500) * 0.98 * scale / 100 + off_x, and y the same with its
// sign flipped and 38 taken off. For quarter_at_400, -250 * 0.98 * 4 gives x = -980 and y = 980 -
// 38 = 942.
struct position_case {
    const char* name;
    int stage_x, stage_y;
    int scale;
    int off_x, off_y;
    float x, y;  // exactly
};

// GoogleTest finds this by argument-dependent lookup, so a failure shows the case's name instead
// of the struct's raw bytes.
void PrintTo(const position_case& c, std::ostream* os) { *os << c.name; }

class disp_point_test : public ::testing::TestWithParam<position_case> {};

TEST_P(disp_point_test, places_the_point_exactly)
{
    board_view v;
    const position_case& c = GetParam();
    const stage_data s = make_stage({{c.stage_x, c.stage_y}, {0, 0}}, {});
    v.disp_scale = c.scale;
    v.disp_off_x = c.off_x;
    v.disp_off_y = c.off_y;
    // Plain equality, with no float tolerance, because a result a hair under a whole number would
    // change once truncated.
    EXPECT_EQ(get_disp_point_x(s, v, 0), c.x);
    EXPECT_EQ(get_disp_point_y(s, v, 0), c.y);
}

// The lambda turns each name into part of the test's name, so names must be unique and hold only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    cases, disp_point_test,
    ::testing::Values(
        position_case{"centre_at_100", 500, 500, 100, 0, 0, 0, -38},
        position_case{"origin_at_100", 0, 0, 100, 0, 0, -490, 452},
        position_case{"far_corner_at_100", 1000, 1000, 100, 0, 0, 490, -528},
        position_case{"quarter_at_400", 250, 250, 400, 0, 0, -980, 942},
        position_case{"origin_at_10", 0, 0, 10, 0, 0, -49, 11},
        position_case{"centre_follows_the_offset", 500, 500, 250, 30, -12, 30, -50},
        position_case{"offset_adds_after_scaling", 0, 0, 50, 100, 100, -145, 307},
        // In single precision in the written order this lands on 637 exactly; double
        // arithmetic gives 636.99999..., which the touch rule would truncate to 636.
        position_case{"single_precision_order", 1020, 1020, 125, 0, 0, 637, -675}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(board_view, a_point_number_beyond_the_table_stands_at_the_figure_centre)
{
    board_view v;
    // A damaged stage can name point 99 in a line or the answer; the view must not read
    // beyond its 64 rows.
    const stage_data s = make_stage({{100, 100}, {900, 900}}, {});
    // The scale and offset are not the defaults, to show that the fallback is the figure's centre,
    // which scaling leaves in place, and that it still follows the offset.
    v.disp_scale = 200;
    v.disp_off_x = 7;
    v.disp_off_y = 5;
    // 64 is the first number past the last row, 63; the negative numbers check the lower bound.
    for (int pid : {64, 99, -1, INT_MAX, INT_MIN}) {
        EXPECT_EQ(get_disp_point_x(s, v, pid), 7) << pid;
        EXPECT_EQ(get_disp_point_y(s, v, pid), 5 - 38) << pid;
    }
}

// ---- Zoom -------------------------------------------------------------------------------

TEST(board_view, zoom_steps_up_and_down_the_table)
{
    board_view v;
    EXPECT_EQ(v.disp_scale, 100);
    EXPECT_EQ(v.disp_scale_cursor, 5);
    EXPECT_EQ(switch_zoom(v), 0);
    EXPECT_EQ(zoom_up(v), 0);
    EXPECT_EQ(zoom_up(v), 0);
    EXPECT_EQ(v.disp_scale, 150);
    // The cursor started at 5 and two presses took it to 7, so three more reach the last entry,
    // 10.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(zoom_up(v), 0);
    EXPECT_EQ(v.disp_scale, 400);
    EXPECT_EQ(zoom_up(v), -1);  // the sixth press is silent
    EXPECT_EQ(v.disp_scale, 400);
    EXPECT_EQ(v.disp_scale_cursor, 10);

    // Exactly five steps lead back to 100, so the refused press above must not have moved the
    // cursor.
    for (int i = 0; i < 5; ++i) EXPECT_EQ(zoom_down(v), 0);
    EXPECT_EQ(v.disp_scale, 100);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(zoom_down(v), 0);
    EXPECT_EQ(v.disp_scale, 10);
    EXPECT_EQ(zoom_down(v), -1);
    EXPECT_EQ(v.disp_scale_cursor, 0);
}

TEST(board_view, scale_buttons_do_nothing_while_the_mode_is_off)
{
    board_view v;
    // The refusal returns the same -1 as a press at either end of the table.
    EXPECT_EQ(zoom_up(v), -1);
    EXPECT_EQ(zoom_down(v), -1);
    EXPECT_EQ(v.disp_scale, 100);
    EXPECT_EQ(v.disp_scale_cursor, 5);
}

TEST(board_view, switching_the_mode_keeps_the_view)
{
    board_view v;
    // Switching the mode on must clear this flag, or the next pan would measure from a stale
    // position.
    v.old_press_on = true;
    EXPECT_EQ(switch_zoom(v), 0);
    EXPECT_TRUE(v.is_zoom);
    EXPECT_FALSE(v.old_press_on);
    zoom_up(v);
    v.disp_off_x = 7;
    EXPECT_EQ(switch_zoom(v), 1);
    EXPECT_FALSE(v.is_zoom);
    EXPECT_EQ(switch_zoom(v), 0);
    EXPECT_EQ(v.disp_scale, 125);
    EXPECT_EQ(v.disp_off_x, 7);
    // Only the reset restores scale, cursor and offset; the switches above left them alone.
    reset_view(v);
    EXPECT_FALSE(v.is_zoom);
    EXPECT_EQ(v.disp_scale, 100);
    EXPECT_EQ(v.disp_scale_cursor, 5);
    EXPECT_EQ(v.disp_off_x, 0);
}

// ---- Pan --------------------------------------------------------------------------------

TEST(board_view, drag_moves_the_figure_in_whole_units)
{
    board_view v;
    switch_zoom(v);
    apply_pan(v, true, 10.9f, 0.0f);  // the first frame only records
    EXPECT_EQ(v.disp_off_x, 0);
    // Each position is truncated before subtracting: 20 - 10 = 10. Truncating the difference, 9.3,
    // would give 9.
    apply_pan(v, true, 20.2f, -3.7f);
    EXPECT_EQ(v.disp_off_x, 10);
    EXPECT_EQ(v.disp_off_y, -3);
    // The step is -5 - 20 = -25, which takes the offset from 10 to -15.
    apply_pan(v, true, -5.5f, -3.7f);  // truncated toward zero: -5
    EXPECT_EQ(v.disp_off_x, -15);
}

TEST(board_view, drag_leaving_the_band_stops_and_resumes_without_a_jump)
{
    board_view v;
    switch_zoom(v);
    apply_pan(v, true, 0, 0);
    apply_pan(v, true, 0, 503.5f);
    EXPECT_EQ(v.disp_off_y, 503);
    apply_pan(v, true, 0, 504);  // off the band
    EXPECT_FALSE(v.old_press_on);
    apply_pan(v, true, 0, 700);
    apply_pan(v, true, 50, 100);  // back on it: records again
    EXPECT_EQ(v.disp_off_x, 0);
    EXPECT_EQ(v.disp_off_y, 503);
    // Measured from the point recorded on re-entry: 60 - 50 = 10 and 90 - 100 = -10, so y goes
    // from 503 to 493.
    apply_pan(v, true, 60, 90);
    EXPECT_EQ(v.disp_off_x, 10);
    EXPECT_EQ(v.disp_off_y, 493);
    // A release still stores the position but leaves the offset alone.
    apply_pan(v, false, 100, 100);  // released
    EXPECT_FALSE(v.old_press_on);
    EXPECT_EQ(v.old_press_x, 100);
    // This press only records; measured from the stored 100 it would have pulled the offset back
    // to -90.
    apply_pan(v, true, 0, 0);
    EXPECT_EQ(v.disp_off_x, 10);
}

TEST(board_view, mode_switched_on_under_a_held_finger_does_not_jump)
{
    board_view v;
    v.old_press_on = true;  // kept from an earlier game
    v.old_press_x = -400;
    switch_zoom(v);
    // Had the old press survived, this frame would have moved the figure by 100 - (-400) = 500.
    apply_pan(v, true, 100, 0);
    EXPECT_EQ(v.disp_off_x, 0);
}

TEST(board_view, offset_stops_at_the_ends_of_the_int_range)
{
    board_view v;
    switch_zoom(v);
    v.disp_off_x = INT_MAX - 5;
    v.disp_off_y = INT_MIN + 5;
    apply_pan(v, true, -500, 400);
    // The drag asks for +1000 and -970 with only 5 units left each way, so the sums must be
    // clamped rather than overflow.
    apply_pan(v, true, 500, -570);
    EXPECT_EQ(v.disp_off_x, INT_MAX);
    EXPECT_EQ(v.disp_off_y, INT_MIN);
    // The part cut off by the clamp is not remembered: moving back 100 takes effect at once.
    apply_pan(v, true, 400, -570);
    EXPECT_EQ(v.disp_off_x, INT_MAX - 100);
}

TEST(board_view, pointer_beyond_any_int_is_handled)
{
    board_view v;
    switch_zoom(v);
    const float inf = std::numeric_limits<float>::infinity();
    apply_pan(v, true, -inf, 0);
    // The ends truncate to INT_MIN and INT_MAX, whose difference does not fit an int, so it needs
    // wider arithmetic before the clamp.
    apply_pan(v, true, inf, 0);
    EXPECT_EQ(v.disp_off_x, INT_MAX);
    apply_pan(v, true, std::nanf(""), 0);
    EXPECT_EQ(v.old_press_x, 0);
    apply_pan(v, true, 0, std::nanf(""));  // NaN is on no band
    EXPECT_FALSE(v.old_press_on);
}

TEST(board_view, truncation_toward_zero_is_defined_everywhere)
{
    EXPECT_EQ(truncate_to_int(1.9f), 1);
    EXPECT_EQ(truncate_to_int(-1.9f), -1);
    EXPECT_EQ(truncate_to_int(2147483520.0f), 2147483520);  // the largest float below 2^31
    // Converting a float outside the int range is undefined behaviour in C++, so the limits must
    // be checked before the cast. 2^31 is the first float too large, while -2^31 is INT_MIN
    // itself.
    EXPECT_EQ(truncate_to_int(2147483648.0f), INT_MAX);
    EXPECT_EQ(truncate_to_int(-2147483648.0f), INT_MIN);
    EXPECT_EQ(truncate_to_int(-3e38f), INT_MIN);
    EXPECT_EQ(truncate_to_int(std::nanf("")), 0);
}

}  // namespace
}  // namespace quill::testing

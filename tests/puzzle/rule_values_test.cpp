// The rules over values: strokes and records of a caller's own share nothing with each other or
// with the game's, and the drawstate's memos give what the pure functions give after every
// change of stage or view.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "puzzle/quill_main.h"
#include "puzzle/rules/drawstate.h"
#include "puzzle/rules/load_stage_data.h"
#include "puzzle_fixture.h"

namespace quill::testing {
namespace {

void read_record(const std::string& text, stage_data& s) { ASSERT_EQ(read_stage(text, s), load_stage_data::result_ok); }

TEST(rule_values, strokes_and_records_of_their_own_leave_each_other_and_the_game_alone)
{
    // The worked example: 0-1 plain, 1->2 one-way, 2-3 plain, 3-0 doubled; the answer's
    // step 1 (1->2) is numbered.
    stage_data s;
    read_record(read_fixture("worked_example.txt"), s);
    EXPECT_FALSE(gamemain_state::stage_data_work.is_ok);

    stroke a, b;
    add_move(a, 0, 1);
    add_move(a, 1, 2);
    EXPECT_LT(ck_line_ok(s, a, 1, 2), 0);  // traced already in a
    add_move(b, 0, 1);
    EXPECT_EQ(ck_line_ok(s, b, 1, 2), 1);  // not in b
    EXPECT_EQ(undo_move(a), true);
    EXPECT_EQ(a.now_point, 1);
    EXPECT_EQ(b.play_num, 1);

    EXPECT_EQ(quill_main::play_num, 0);
    EXPECT_EQ(quill_main::now_point, -1);
    EXPECT_EQ(quill_main::game_stroke.play_line[0][1], 0);
}

// One change of the stage or the view after which the memos must not answer from before.
struct change_case {
    const char* name;
    std::function<void(stage_data&, board_view&)> apply;
};

TEST(rule_values, the_drawstate_answers_as_the_pure_functions_after_every_change)
{
    const std::string other = "#POINT\n100,100\n900,150\n500,900\n#END\n#LINE\n0,1,2\n1,2,0\n2,0,3\n#END\n"
                              "#ANSER\n0,1,2,0,1\n#QUEST\n0,0,0,0\n";
    const change_case changes[] = {
        {"first read", [](stage_data&, board_view&) {}},
        {"zoom in", [](stage_data&, board_view& v) {
             switch_zoom(v);
             zoom_up(v);
             zoom_up(v);
         }},
        {"pan sideways", [](stage_data&, board_view& v) {
             apply_pan(v, true, 10, 10);
             apply_pan(v, true, -30, 10);
         }},
        {"pan upwards", [](stage_data&, board_view& v) { apply_pan(v, true, -30, 57); }},
        {"zoom out", [](stage_data&, board_view& v) { zoom_down(v); }},
        {"another stage read into the same record", [&](stage_data& s, board_view&) { read_record(other, s); }},
        {"a point moved by hand", [](stage_data& s, board_view&) {
             s.point[1] = {320, 640};
             s.mark_changed();
         }},
        {"a line made doubled by hand", [](stage_data& s, board_view&) {
             s.line[1][2] = 2;
             s.mark_changed();
         }},
        {"view reset", [](stage_data&, board_view& v) { reset_view(v); }},
    };
    stage_data s;
    read_record(read_fixture("worked_example.txt"), s);
    board_view v;
    drawstate memo;
    stroke k;
    add_move(k, 0, 1);
    add_move(k, 1, 2);
    for (const change_case& c : changes) {
        SCOPED_TRACE(c.name);
        c.apply(s, v);
        for (int p = -1; p <= stage_data::max_point; ++p) {
            ASSERT_EQ(memo.get_disp_point_x(s, v, p), get_disp_point_x(s, v, p)) << "point " << p;
            ASSERT_EQ(memo.get_disp_point_y(s, v, p), get_disp_point_y(s, v, p)) << "point " << p;
        }
        for (int a = 0; a < 4; ++a)
            for (int b = 0; b < 4; ++b) ASSERT_EQ(memo.is_doubled_pair(s, a, b), find_doubled_line(s, a, b)) << a << "-" << b;
        for (int m = 0; m < k.play_num; ++m)
            ASSERT_EQ(memo.get_play_line_col_type(s, k, m), get_play_line_col_type(s, k, m)) << "move " << m;
    }
}

}  // namespace
}  // namespace quill::testing

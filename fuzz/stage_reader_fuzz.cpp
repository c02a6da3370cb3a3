// Fuzz target: the stage reader on any text, and then, on whatever it accepted, the stroke
// rules and the board view the play screen runs: a finger along the answer, undo to the
// start, a replay of the whole answer as a hint would, the zoom steps and a pan. A stage
// file is checked by the makers' tool, not by the reader, so nothing here may assume that
// the numbers in it make sense.
#include <cstdint>
#include <cstdlib>
#include <cstdio>
#include <string_view>

#include "puzzle/rules/drawstate.h"
#include "puzzle/rules/load_stage_data.h"
#include "puzzle/rules/stroke.h"
#include "shell/state/main.h"

namespace {

using quill::load_stage_data;
using quill::stage_data;

[[noreturn]] void fail(const char* what, int value)
{
    std::fprintf(stderr, "stage_reader: %s (%d)\n", what, value);
    std::abort();
}

bool is_known_result(int r)
{
    for (int known : {load_stage_data::result_ok, load_stage_data::result_no_point_tag, load_stage_data::result_no_point_end,
                      load_stage_data::result_few_points, load_stage_data::result_no_line_tag,
                      load_stage_data::result_no_line_end, load_stage_data::result_few_lines,
                      load_stage_data::result_no_anser_tag, load_stage_data::result_no_quest_tag})
        if (r == known) return true;
    return false;
}

// The stroke stays inside its table. (Its points are whatever the file says: the drawing
// skips a point number off the table, so they are not checked here.)
void check_stroke(const quill::stroke& k)
{
    if (k.play_num < 0 || k.play_num > quill::stroke::max_moves) fail("play_num", k.play_num);
}

// What the play screen does with a stage, without the screen, on values of its own: the
// stroke, the view and the drawing's memos.
void play_stage(const stage_data& s)
{
    quill::board_view view;
    quill::drawstate memo;
    quill::stroke k;
    auto get_board = [&] {
        return quill::touch_board{s, memo.get_positions(s, view), quill::main::touch_lv, quill::main::push_lock_time};
    };
    for (int i = 0; i < s.anser_num; ++i) {
        const int p = s.anser[static_cast<std::size_t>(i)];
        if (p < 0 || p >= s.point_num) continue;
        k.push_lock_wait = 0;
        quill::apply_touch_rule(get_board(), k, memo.get_disp_point_x(s, view, p), memo.get_disp_point_y(s, view, p));
        k.disp_play_num = k.play_num;
        quill::is_stroke_complete(s, k);
        check_stroke(k);
    }
    for (int m = 0; m < k.play_num; ++m) memo.get_play_line_col_type(s, k, m);
    while (quill::undo_move(k)) check_stroke(k);

    k.hint_play_num = s.anser_num - 1;
    quill::play_reset(k);
    quill::replay_answer(s, k);
    check_stroke(k);
    k.hint_play_num = 0;

    quill::switch_zoom(view);
    for (int i = 0; i < quill::board_view::zoom_steps; ++i) quill::zoom_up(view);
    quill::apply_pan(view, true, 0, 0);
    for (int p = 0; p < s.point_num; ++p)
        quill::apply_pan(view, true, memo.get_disp_point_x(s, view, p), memo.get_disp_point_y(s, view, p));
    quill::apply_pan(view, false, 0, 0);
    for (int i = 0; i < quill::board_view::zoom_steps; ++i) quill::zoom_down(view);
    quill::switch_zoom(view);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    static stage_data s;  // a record of the target's own, filled as the game fills its one
    s.reset();
    quill::stage_rows rows;
    const int r = load_stage_data::read_stage_text(text, s, &rows);
    if (!is_known_result(r)) fail("unknown result", r);

    std::size_t line_feeds = 0;
    for (char c : text) line_feeds += c == '\n';
    if (load_stage_data::rowLength != static_cast<int>(line_feeds + 1)) fail("rowLength", load_stage_data::rowLength);
    if (r != load_stage_data::result_ok) {
        if (s.is_ok) fail("is_ok after a failure", r);
        return 0;
    }
    if (!s.is_ok) fail("is_ok after success", r);
    if (s.point_num < 2 || s.point_num > stage_data::max_point) fail("point_num", s.point_num);
    if (s.line_num < 2 || s.line_num > stage_data::max_line) fail("line_num", s.line_num);
    if (s.anser_num < 0 || s.anser_num > stage_data::max_anser) fail("anser_num", s.anser_num);
    if (s.quest_num < 0 || s.quest_num > stage_data::max_quest) fail("quest_num", s.quest_num);
    play_stage(s);
    return 0;
}

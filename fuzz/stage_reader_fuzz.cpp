// Fuzz target: the stage reader on any text, and then, on whatever it accepted, the stroke
// rules and the board view the play screen runs: a finger along the answer, undo to the
// start, a replay of the whole answer as a hint would, the zoom steps and a pan. A stage
// file is checked by the makers' tool, not by the reader, so nothing here may assume that
// the numbers in it make sense.
#include <cstdint>
#include <cstdlib>
#include <cstdio>
#include <string_view>

#include "puzzle/rules/load_stage_data.h"
#include "puzzle/quill_main.h"
#include "screens/gamemain.h"

namespace {

using quill::gamemain_state;
using quill::load_stage_data;
using quill::quill_main;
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
void check_stroke()
{
    if (quill_main::play_num < 0 || quill_main::play_num > quill_main::play_line_rows) fail("play_num", quill_main::play_num);
}

// What the play screen does with a stage, without the screen.
void play_stage(const stage_data& s)
{
    quill_main::reset_view();
    quill_main::hint_play_num = 0;
    quill_main::play_reset();
    for (int k = 0; k < s.anser_num; ++k) {
        const int p = s.anser[static_cast<std::size_t>(k)];
        if (p < 0 || p >= s.point_num) continue;
        quill_main::push_lock_wait = 0;
        quill_main::apply_touch_rule(quill_main::get_disp_point_x(p), quill_main::get_disp_point_y(p));
        quill_main::disp_play_num = quill_main::play_num;
        quill_main::check_clear();
        check_stroke();
    }
    for (int k = 0; k < quill_main::play_num; ++k) quill_main::get_play_line_col_type(k);
    while (quill_main::undo_move()) check_stroke();

    quill_main::hint_play_num = s.anser_num - 1;
    quill_main::play_reset();
    quill_main::replay_answer();
    check_stroke();
    quill_main::hint_play_num = 0;

    quill_main::switch_zoom();
    for (int i = 0; i < quill_main::zoom_steps; ++i) quill_main::zoom_up();
    quill_main::apply_pan(true, 0, 0);
    for (int p = 0; p < s.point_num; ++p)
        quill_main::apply_pan(true, quill_main::get_disp_point_x(p), quill_main::get_disp_point_y(p));
    quill_main::apply_pan(false, 0, 0);
    for (int i = 0; i < quill_main::zoom_steps; ++i) quill_main::zoom_down();
    quill_main::switch_zoom();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    stage_data& s = gamemain_state::stage_data_work;
    s.reset();
    quill::stage_rows rows;
    const int r = load_stage_data::load_stage_text(text, &rows);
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

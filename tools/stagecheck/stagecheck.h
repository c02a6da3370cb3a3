// stagecheck: the stage designer's checker. It reads stage files with the game's own reader
// and puts them through the game's own stroke rules (quill_rules), so what it accepts is what
// the game can play. The checks share this small interface; main.cpp runs them per file.
#pragma once

#include <cstdint>
#include <ostream>
#include <string>

#include "puzzle/rules/board_view.h"
#include "puzzle/rules/load_stage_data.h"
#include "puzzle/rules/stroke.h"

namespace stagecheck {

// One stage file as read by the game's reader.
struct stage_file {
    std::string name;           // as given on the command line
    int result = 0;             // the reader's result code
    quill::stage_rows rows;     // where the entries came from
    quill::stage_data stage;    // the record read
};

// A game of a stage as the play screen begins one: the stroke empty, the view at 100 %.
struct play_state {
    quill::stroke stroke;               // the stroke drawn so far
    quill::board_view view;             // the view, never moved by the checks
    quill::board_positions positions;   // the stage's points under the view
};

// A new game of the stage of f.
play_state make_play_state(const stage_file& f);
// What the touch rule reads of the game of f besides the stroke.
quill::touch_board get_touch_board(const stage_file& f, const play_state& p);
// Writes a violation line "NAME: RULE: what".
void write_violation(std::ostream& out, const stage_file& f, const char* rule, const std::string& what);
// "step k (a->b)" with the answer's row when known.
std::string describe_step(const stage_file& f, int k);
// "line i (row R)".
std::string describe_line(const stage_file& f, int i);

// Checks what a stage file must keep beyond what the reader checks, then replays the answer
// through the touch rule; one line per violation. True when the file passes.
bool validate_stage(const stage_file& f, std::ostream& out);

// Limits of the stroke search.
struct solve_limits {
    std::uint64_t strokes = 1000000;    // counting stops here
    std::uint64_t states = 5000000;     // search states visited before it gives up (about 1 us each)
};

// Counts the complete strokes the rules allow and writes the difficulty figures.
void solve_stage(const stage_file& f, const solve_limits& limits, std::ostream& out);

// Slides a finger along the answer at speed units per frame under the touch rule; one line
// when it goes wrong. True when the moves made are exactly the answer's steps.
bool slide_stage(const stage_file& f, float speed, std::ostream& out);

}  // namespace stagecheck

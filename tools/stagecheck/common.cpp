// What the checks share: a fresh play state and the wording of stage places.
#include <string>

#include "shell/state/main.h"
#include "tools/stagecheck/stagecheck.h"

namespace stagecheck {

// Builds the play state and the touch board on which an answer is played, with point positions
// computed from the stage for a fresh view, and words the violation lines and stage places that
// reports print.
play_state make_play_state(const stage_file& f)
{
    play_state p;
    quill::compute_positions(f.stage, p.view, p.positions);
    return p;
}

quill::touch_board get_touch_board(const stage_file& f, const play_state& p)
{
    return {f.stage, p.positions, quill::main::touch_lv, quill::main::push_lock_time};
}

void write_violation(std::ostream& out, const stage_file& f, const char* rule, const std::string& what)
{
    out << f.name << ": " << rule << ": " << what << "\n";
}

// The answer must have an entry k + 1. Entries 3 and 7 with answer row 12 give "step 0 (3->7, row
// 12)" for k = 0; a negative row is left out.
std::string describe_step(const stage_file& f, int k)
{
    const quill::stage_data& s = f.stage;
    std::string text = "step " + std::to_string(k) + " (" + std::to_string(s.anser[static_cast<std::size_t>(k)]) +
                       "->" + std::to_string(s.anser[static_cast<std::size_t>(k + 1)]);
    if (f.rows.anser >= 0) text += ", row " + std::to_string(f.rows.anser);
    return text + ")";
}

std::string describe_line(const stage_file& f, int i)
{
    return "line " + std::to_string(i) + " (row " + std::to_string(f.rows.line[static_cast<std::size_t>(i)]) + ")";
}

}  // namespace stagecheck

// What the checks share: a fresh play state and the wording of stage places.
#include <string>

#include "puzzle/quill_main.h"
#include "screens/gamemain.h"
#include "tools/stagecheck/stagecheck.h"

namespace stagecheck {

using quill::quill_main;

void reset_play_state()
{
    quill_main::play_reset();
    quill_main::reset_view();
    quill_main::old_press_on = false;
    quill_main::hint_play_num = 0;
    quill_main::push_lock_wait = 0;
    quill::gamemain::is_clear = false;
}

void write_violation(std::ostream& out, const stage_file& f, const char* rule, const std::string& what)
{
    out << f.name << ": " << rule << ": " << what << "\n";
}

std::string describe_step(const stage_file& f, int k)
{
    const quill::stage_data& s = quill::gamemain::stage_data_work;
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

// Emptying the stage record between games.
#include "puzzle/rules/stage_data.h"

#include <atomic>

#include "shell/state/log.h"

namespace quill {

std::uint64_t stage_data::take_revision()
{
    // Records are made on the stage generator's threads too.
    static std::atomic<std::uint64_t> last{0};
    return ++last;
}

void stage_data::reset()
{
    log_line("STAGE DATA RESET");
    revision = take_revision();
    is_ok = false;
    anser_num = 0;
    quest_num = 0;
    point_num = 0;
    line_num = 0;
    // -1 marks a point slot that no stage row filled.
    for (auto& p : point) p = {-1, -1};
    for (auto& l : line) l = {0, 0, 0};
    anser.fill(0);
    quest.fill(0);
    log_line("STAGE DATA RESET OK");
}

}  // namespace quill

// The hint count: the two operations of main that change it. Hints are the game's only
// currency, so the count always stays within its bounds and a spent hint is saved at once.
#include "progress/hint_count.h"

#include "progress/player_data.h"
#include "shell/state/main.h"

namespace quill {

void main::get_hint_num(int get_num) { hint_num = hint_count::clamp_hint_num(std::int64_t{hint_num} + get_num); }

void main::use_hint_num()
{
    hint_num = hint_count::clamp_hint_num(std::int64_t{hint_num} - 1);
    player_data::save_all();
}

}  // namespace quill

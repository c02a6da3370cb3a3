// The two operations that change the hint count.
#include "progress/hint_count.h"

#include "progress/player_data.h"
#include "shell/state/main.h"

namespace quill::hint_count {

void get_hint_num(int get_num) { main::hint_num = clamp_hint_num(std::int64_t{main::hint_num} + get_num); }

void use_hint_num()
{
    main::hint_num = clamp_hint_num(std::int64_t{main::hint_num} - 1);
    player_data::save_all();
}

}  // namespace quill::hint_count

// Made-up progress for the makers' tools.
#include "tools/seed/progress_seed.h"

#include "engine/core/date_time.h"
#include "progress/player_data.h"
#include "shell/state/main.h"

namespace quill {

void load_as_startup()
{
    // These starting values go in before load_all, so that they are not written over what it
    // loads.
    main::stage_info.fill(0);
    main::nextdaylytime = engine::date_time::from_civil({2020, 1, 1, 1, 0, 0}, engine::time_kind::unspecified);
    player_data::choose_generation();
    player_data::vertioncheck();
    player_data::load_all();
}

void write_progress(int cleared)
{
    // Loading first lets save_all write back the values not changed below as the store held them.
    load_as_startup();
    main::stage_info.fill(0);
    // With cleared at 3, stages 1 to 3 get 2, stage 4 gets 1 and the rest stay 0. The bounds keep
    // both writes inside the array.
    for (int s = 1; s <= cleared && s < main::max_data_stage; ++s) main::stage_info[static_cast<std::size_t>(s)] = 2;
    if (cleared + 1 < main::max_data_stage) main::stage_info[static_cast<std::size_t>(cleared) + 1] = 1;
    for (int i = 0; i <= 5; ++i) main::disp_info[static_cast<std::size_t>(i)] = 1;  // the how-to panels
    main::disp_info[21] = 1;                                                         // the first launch
    player_data::save_all();
}

}  // namespace quill

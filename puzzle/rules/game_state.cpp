// The current game's shared state with its start values, beside the pure rules that link it.
#include "puzzle/rules/game_state.h"

namespace quill {

bool gamemain_state::is_clear = false;
bool gamemain_state::is_playend = false;
bool gamemain_state::is_result = false;
int gamemain_state::result_bonus_step = 0;
int gamemain_state::result_bonus_ctr = 0;
stage_data gamemain_state::stage_data_work;
int gamemain_state::anime_ctr = 0;

void gamemain_state::reset_state()
{
    is_clear = false;
    is_playend = false;
    is_result = false;
    result_bonus_step = 0;
    result_bonus_ctr = 0;
    stage_data_work = stage_data{};
    anime_ctr = 0;
}

}  // namespace quill

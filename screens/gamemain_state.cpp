// The current game's state with its start values. Kept apart from the game flow's operations
// so that the pure rules (and the tools built on them) can link it without the engine.
#include "screens/gamemain.h"

namespace quill {

std::string gamemain::game_step = "init";
int gamemain::stage_count = 0;
bool gamemain::is_clear = false;
bool gamemain::is_playend = false;
bool gamemain::is_result = false;
int gamemain::result_bonus_step = 0;
int gamemain::result_bonus_ctr = 0;
stage_data gamemain::stage_data_work;
int gamemain::anime_ctr = 0;
int gamemain::wait_ctr = 0;

}  // namespace quill

// The global state of main with its defaults. Kept apart from main's operations so that the
// pure rules (and the tools built on them) can link the state without the engine.
#include "shell/state/main.h"

#include "shell/state/host.h"

namespace quill {

std::string main::step = "boot_init";
bool main::is_tubutubu_on = true;
bool main::is_debugmode = false;
bool main::is_debugmode_allstage = false;
bool main::is_debugmode_reset_savedata = false;
bool main::is_debugmode_free_hint = false;
bool main::is_debugmode_free_dayly = false;

int main::max_stage = 250;
int main::max_disp_stage = 251;
float main::touch_lv = 100.0f;
int main::inter_movie_timng = 3;
int main::review_stage = 50;
int main::push_lock_time = 10;

bool main::press_on = false;
bool main::press_trg = false;
float main::press_x = 0;
float main::press_y = 0;
bool main::was_pointer_down = false;
bool main::is_press_swallowed = false;

bool main::fade_on = false;
int main::fade_time = 0;
bool main::is_fade_close = false;
bool main::is_one_more = false;
bool main::banner_on = false;
int main::banner_id = 0;
int main::inter_play_count = 0;
int main::inter_disp_type = 0;
int main::now_disp_info = -1;
int main::now_disp_info_time = 0;

int main::player_rank = 0;
int main::player_rank_exp = 0;
int main::stage_level = 1;
std::array<int, main::max_data_stage> main::stage_info{};
std::array<int, 32> main::disp_info{};
int main::hint_num = 0;
int main::clear_bonus_num = 0;
bool main::is_dayly_bonus_get_ok = false;
int main::dayly_bonus_next_sec = 12345;
engine::date_time main::nextdaylytime;
int main::area_tex_code = 0;
int main::bgm_off = 0;
int main::game_version = 1;

se_manager* main::se = nullptr;
se_manager* main::bgm = nullptr;

int main::title_next = 0;

engine::context* host::ctx = nullptr;

}  // namespace quill

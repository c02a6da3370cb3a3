// The play screen's state with its start values (before the first game). Kept apart from the
// screen's operations so that the pure rules and the tools can link it without the engine.
#include "puzzle/quill_main.h"

namespace quill {

std::string quill_main::quill_step = "non";
int quill_main::loop_count = 0;
int quill_main::turn = 0;
int quill_main::now_point = -1;
int quill_main::play_num = 0;
std::array<std::array<int, 3>, quill_main::play_line_rows> quill_main::play_line{};
int quill_main::disp_play_num = 0;
int quill_main::disp_play_ctr = 0;
bool quill_main::is_hint = false;
bool quill_main::is_zoom = false;
int quill_main::disp_scale = 100;
int quill_main::disp_scale_cursor = quill_main::normal_zoom_cursor;
const std::array<int, quill_main::zoom_steps> quill_main::sc_tb = {10, 20, 30, 50, 75, 100, 125, 150, 200, 250, 400};
int quill_main::disp_off_x = 0;
int quill_main::disp_off_y = 0;
int quill_main::old_press_x = 0;
int quill_main::old_press_y = 0;
bool quill_main::old_press_on = false;
int quill_main::anime_ctr = 0;
int quill_main::clear_wait = 0;
int quill_main::hint_play_num = 0;
int quill_main::push_lock_wait = 0;
int quill_main::restart_count = 0;
std::array<quill_button_data, quill_main::button_rows> quill_main::blist{};

}  // namespace quill

// The settings screen's controller: its rows and what a tap on each of them changes.
#include "screens/custom_setting.h"

#include "shell/state/main.h"

namespace quill {

namespace {

constexpr std::string_view custom_prefab = "custom_setting_obj";

}  // namespace

// ---- State ------------------------------------------------------------------------------

std::string custom_setting::custom_set_step{screen_step::none};
int custom_setting::loop_count = 0;
std::array<button_data, 20> custom_setting::blist{};

// ---- Shared mechanism -------------------------------------------------------------------

void custom_setting::set_button(int num, std::string_view name, int id, int sub_id, float x, float y, float w,
                                float h, bool is_button)
{
    set_button_row(blist, custom_prefab, loop_count, num, name, id, sub_id, x, y, w, h, is_button);
}

void custom_setting::prefab_load(std::string_view prefab_name, int set_id, int set_sub_id, int data_id, float x,
                                 float y)
{
    load_screen_prefab(prefab_name, set_id, set_sub_id, data_id, x, y, loop_count);
}

void custom_setting::step_generation() { loop_count = (loop_count + 1) % generation_count; }

// ---- Screen -----------------------------------------------------------------------------

void custom_setting::custom_init()
{
    custom_set_step = screen_step::init;
    // A new generation before anything is spawned: objects left over from an unfinished
    // visit retire at once.
    step_generation();
    reset_buttons(blist);
    set_button(1, "title", id_title, 0, 50, 700, 560, 420, false);
    set_button(2, "xbutton", id_back, 0, -350, 700, 100, 104, true);
    for (int code = 0; code < language_count; ++code)
        set_button(3 + code, "lbutton", id_language, code, -200, static_cast<float>(400 - 200 * code), 420, 170,
                   true);
    set_button(8, "sbutton", id_sound, 0, 280, 400, 170, 170, true);
}

bool custom_setting::custom_step()
{
    const int pressed = check_buttons(blist, main::press_on, 1);
    if (custom_set_step == screen_step::init) {
        custom_set_step = screen_step::step;
        return false;
    }
    if (custom_set_step == screen_step::end) return true;
    if (custom_set_step != screen_step::step || pressed <= 0) return false;

    const button_data& row = blist[static_cast<std::size_t>(pressed)];
    if (row.name == "xbutton") {
        custom_set_step = screen_step::end;
        main::se_cansel();
    } else if (row.name == "lbutton") {
        main::area_tex_code = row.sub_id;
        main::se_press();
    } else if (row.name == "sbutton") {
        // Silent both ways. Wider than int so a corrupt stored value cannot overflow.
        main::bgm_off = static_cast<int>((static_cast<long long>(main::bgm_off) + 1) % 2);
    }
    return false;
}

void custom_setting::custom_finish() { step_generation(); }

}  // namespace quill

// The settings screen's controller: its rows and what a tap on each of them changes.
#include "screens/custom_setting.h"

#include "screens/custom_setting_obj.h"
#include "shell/state/main.h"

namespace quill {

// ---- Screen -----------------------------------------------------------------------------

void custom_setting::custom_init()
{
    // A new generation before anything is spawned: objects left over from an unfinished
    // visit retire at once.
    screen.step_generation();
    screen.begin_build(screen_step::init);
    screen.set_button(1, "title", id_title, 0, 50, 700, 560, 420, false);
    screen.set_button(2, "xbutton", id_back, 0, -350, 700, 100, 104, true);
    for (int code = 0; code < language_count; ++code)
        screen.set_button(first_language_row + code, "lbutton", id_language, code, -200, static_cast<float>(400 - 200 * code), 420,
                          170, true);
    screen.set_button(8, "sbutton", id_sound, 0, 280, 400, 170, 170, true);
}

bool custom_setting::custom_step()
{
    return screen.run_plain_step(main::press_on, 1, [](const button_data& row) {
        if (row.name == "xbutton") {
            screen.set_step(screen_step::end);
            main::se_cansel();
        } else if (row.name == "lbutton") {
            main::area_tex_code = row.sub_id;
            main::se_press();
        } else if (row.name == "sbutton") {
            // Silent both ways. Wider than int so a corrupt stored value cannot overflow.
            main::bgm_off = static_cast<int>((static_cast<long long>(main::bgm_off) + 1) % 2);
        }
    });
}

void custom_setting::custom_finish() { screen.step_generation(); }

void custom_setting::reset_state()
{
    screen.reset_state();
    custom_setting_obj::forget_watch();
}

}  // namespace quill

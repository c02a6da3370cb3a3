// custom_setting: the settings screen. Five buttons choose the display language of the
// images that carry text, one switch silences every sound, and the back button leaves. The
// settings change the moment they are tapped; the way back to the title saves them.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "shell/state/main.h"
#include "shell/screen_object.h"

namespace quill {

class custom_setting {
public:
    static constexpr int language_count = main::area_count;
    static constexpr int generation_count = 256;  // loop_count wraps here

    // ---- Object ids (custom_setting_obj) -------------------------------------------------
    static constexpr int id_title = 1;     // the screen's title plate
    static constexpr int id_back = 2;      // the back button
    static constexpr int id_language = 3;  // a language button (sub id: its code)
    static constexpr int id_sound = 4;     // the sound switch

    // ---- State ---------------------------------------------------------------------------
    static std::string custom_set_step;        // "non" before the first visit; "init", "step", "end"
    static int loop_count;                     // generation of the screen's objects, 0 to 255
    static std::array<button_data, 20> blist;  // the button table

    // Builds the screen.
    static void custom_init();
    // One frame; true once the screen is finished.
    static bool custom_step();
    // Retires the screen's objects.
    static void custom_finish();

private:
    // Fills row num of blist and spawns its custom_setting_obj.
    static void set_button(int num, std::string_view name, int id, int sub_id, float x, float y, float w,
                           float h, bool is_button);
    // Spawns one custom_setting_obj of this generation.
    static void prefab_load(std::string_view prefab_name, int set_id, int set_sub_id, int data_id, float x,
                            float y);
    // The next generation, wrapping at 256.
    static void step_generation();
};

}  // namespace quill

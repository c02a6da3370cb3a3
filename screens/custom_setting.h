// custom_setting: the settings screen. Five buttons choose the display language of the
// images that carry text, one switch silences every sound, and the back button leaves. The
// settings change the moment they are tapped; the way back to the title saves them.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "shell/state/main.h"
#include "shell/screen_base.h"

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
    static constexpr int first_language_row = 3;  // button row of language 0; the others follow

    // ---- State ---------------------------------------------------------------------------
    static inline screen_base<20> screen{"custom_setting_obj", screen_step::none,
                                         generation_count};  // the screen's skeleton
    static inline std::string& custom_set_step = screen.step;  // "non" before the first visit; "init", "step", "end"
    static inline int& loop_count = screen.loop_count;         // generation of the screen's objects, 0 to 255
    static inline std::array<button_data, 20>& blist = screen.blist;  // the button table

    // Builds the screen.
    static void custom_init();
    // One frame; true once the screen is finished.
    static bool custom_step();
    // Retires the screen's objects.
    static void custom_finish();
    // Puts the screen's state back to what a new process starts with.
    static void reset_state();
};

}  // namespace quill

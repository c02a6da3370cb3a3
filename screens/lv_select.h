// lv_select: the stage select, pages of 20 stage plates.
#pragma once

namespace quill {

class lv_select {
public:
    // Builds the screen.
    static void lv_select_init();
    // One frame; true once the screen is finished.
    static bool lv_select_step();
    // Retires the screen's objects and stops the music.
    static void lv_select_finish();
};

}  // namespace quill

// custom_setting: the settings screen (display language and sound switch).
#pragma once

namespace quill {

class custom_setting {
public:
    // Builds the screen.
    static void custom_init();
    // One frame; true once the screen is finished.
    static bool custom_step();
    // Retires the screen's objects.
    static void custom_finish();
};

}  // namespace quill

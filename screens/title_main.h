// title_main: the title screen with its daily bonus, and the review request that shares its
// button table and object class.
#pragma once

namespace quill {

class title_main {
public:
    // Builds the title and starts the music.
    static void title_main_init();
    // One frame: 0 stay, 1 play, 2 settings, 3 stage select.
    static int title_main_step();
    // Retires the title's objects and stops the music.
    static void title_main_finish();
    // Builds the review request.
    static void title_rev_init();
    // One frame of the review request: greater than 0 once answered.
    static int title_rev_step();
    // Retires the review request.
    static void title_rev_finish();
};

}  // namespace quill

// gamemain: one game, from stage load through play to the result and the clear bonus.
#pragma once

namespace quill {

class gamemain {
public:
    // Starts one game.
    static void gamemain_init();
    // One frame; true once the game is over (the shutter is closed by then).
    static bool gamemain_step();
    // Winds the game up.
    static void gamemain_finish();
};

}  // namespace quill

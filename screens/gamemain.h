// gamemain: one game, from stage load through play to the result and the clear bonus.
// The state it shares with the play screen, the rules and the drawing (the stage record and
// the result's flags) is declared below, in puzzle/rules/game_state.h, and inherited here.
#pragma once

#include <string>

#include "puzzle/rules/game_state.h"

namespace quill {

class gamemain : public gamemain_state {
public:
    // ---- The current game ----------------------------------------------------------------
    static std::string game_step;          // sub-step of the game flow
    static int stage_count;                // games finished since launch; game_obj generation
    static int wait_ctr;                   // frames since the result began

    // ---- Operations ----------------------------------------------------------------------
    // Starts one game.
    static void gamemain_init();
    // One frame; true once the game is over (the shutter is closed by then).
    static bool gamemain_step();
    // Winds the game up.
    static void gamemain_finish();
};

}  // namespace quill

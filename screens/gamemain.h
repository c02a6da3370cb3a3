// gamemain: one game, from stage load through play to the result and the clear bonus.
// Its static fields are the current game's state that the play screen, the rules and the
// drawing share; their defaults live in gamemain_state.cpp so the pure rules can link them.
#pragma once

#include <string>

#include "puzzle/stage_data.h"

namespace quill {

class gamemain {
public:
    // ---- The current game ----------------------------------------------------------------
    static std::string game_step;          // sub-step of the game flow
    static int stage_count;                // games finished since launch; game_obj generation
    static bool is_clear;                  // the figure is complete
    static bool is_playend;                // play ended by completion
    static bool is_result;                 // the result overlay is shown
    static int result_bonus_step;          // phase of the clear-bonus animation, 0..6
    static int result_bonus_ctr;           // frames in the current bonus phase
    static stage_data stage_data_work;     // the one stage record, refilled every game
    static int anime_ctr;                  // counts every step, never reset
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

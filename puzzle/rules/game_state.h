// The current game's shared state: the one stage record and the flags and counters of the
// result that the rules, the play screen, its drawing and the game flow all read. It sits
// here, below the game flow that owns it, so that the puzzle needs nothing from above;
// gamemain (screens/) carries these fields as its own.
#pragma once

#include "puzzle/rules/stage_data.h"

namespace quill {

class gamemain_state {
public:
    static bool is_clear;                  // the figure is complete
    static bool is_playend;                // play ended by completion
    static bool is_result;                 // the result overlay is shown
    static int result_bonus_step;          // phase of the clear-bonus animation, 0..6
    static int result_bonus_ctr;           // frames in the current bonus phase
    static stage_data stage_data_work;     // the one stage record, refilled every game
    static int anime_ctr;                  // counts every step, never reset

    // Puts every field back to what a new process starts with (the game must not be running).
    static void reset_state();
};

}  // namespace quill

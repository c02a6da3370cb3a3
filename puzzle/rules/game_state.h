// The current game's shared state: the one stage record and the flags and counters of the
// result that the rules, the play screen, its drawing and the game flow all read. It sits
// here, below the game flow that owns it, so that the puzzle needs nothing from above;
// gamemain (screens/) carries these fields as its own.
#pragma once

#include "puzzle/rules/stage_data.h"

namespace quill {

// The fields of the current game's shared state, each with the default a new process starts
// with and gamemain_state::reset_state puts back.
struct game_result_state {
    bool is_clear = false;         // the figure is complete
    bool is_playend = false;       // play ended by completion
    bool is_result = false;        // the result overlay is shown
    int result_bonus_step = 0;     // phase of the clear-bonus animation, 0..6
    int result_bonus_ctr = 0;      // frames in the current bonus phase
    stage_data stage_data_work;    // the one stage record, refilled every game
    int anime_ctr = 0;             // counts every step, never reset
};

class gamemain_state {
public:
    static inline game_result_state state{};  // every field below lives here
    // Puts every field back to its default (the game must not be running).
    static void reset_state() { state = game_result_state{}; }

    static inline bool& is_clear = state.is_clear;                    // the figure is complete
    static inline bool& is_playend = state.is_playend;                // play ended by completion
    static inline bool& is_result = state.is_result;                  // the result overlay is shown
    static inline int& result_bonus_step = state.result_bonus_step;   // phase of the clear-bonus animation, 0..6
    static inline int& result_bonus_ctr = state.result_bonus_ctr;     // frames in the current bonus phase
    static inline stage_data& stage_data_work = state.stage_data_work;  // the one stage record, refilled every game
    static inline int& anime_ctr = state.anime_ctr;                   // counts every step, never reset
};

}  // namespace quill

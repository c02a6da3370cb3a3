// gamemain: one game, from stage load through play to the result and the clear bonus.
// The state it shares with the play screen, the rules and the drawing (the stage record and
// the result's flags) is declared below, in puzzle/rules/game_state.h, and inherited here.
#pragma once

#include <string>
#include <string_view>

#include "puzzle/rules/game_state.h"
#include "shell/screen_base.h"

namespace quill {

class gamemain : public gamemain_state {
public:
    // ---- The game flow's sub-steps (game_step) --------------------------------------------
    static constexpr std::string_view step_init = "init";                   // a game is to begin
    static constexpr std::string_view step_load = "load";                   // the stage is read
    static constexpr std::string_view step_play_init = "gameplay_init";     // the shutter opens on the board
    static constexpr std::string_view step_play = "gameplay_step";          // the play screen runs
    static constexpr std::string_view step_play_finish = "gameplay_finish"; // play is over
    static constexpr std::string_view step_result_init = "result_init";     // the result is built
    static constexpr std::string_view step_result = "result_step";          // the result shows
    static constexpr std::string_view step_result_bonus = "result_step_bonus1";  // the clear bonus box
    static constexpr std::string_view step_result_finish = "result_finish"; // OK pressed; the shutter closes
    static constexpr std::string_view step_end = "end";                     // the game is over

    // ---- The current game ----------------------------------------------------------------
    static inline screen_base<0> screen{"game_obj", step_init};  // the game flow's skeleton
    static inline std::string& game_step = screen.step;          // sub-step of the game flow
    static inline int& stage_count = screen.loop_count;          // games finished since launch; game_obj generation
    static int wait_ctr;                   // frames since the result began

    // ---- Operations ----------------------------------------------------------------------
    // Starts one game.
    static void gamemain_init();
    // One frame; true once the game is over (the shutter is closed by then).
    static bool gamemain_step();
    // Winds the game up.
    static void gamemain_finish();
    // Puts the game flow's own state back to what a new process starts with (the shared
    // result state is gamemain_state's own to reset).
    static void reset_state();
};

}  // namespace quill

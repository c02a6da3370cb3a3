// title_main: the title screen with its daily bonus, and the review request that shares its
// button table and object class. The title is the hub: the play button, the stage select and
// settings buttons, and a present box that gives hints every four hours (twice as many after
// a rewarded video). All state is static; the title's objects (title_obj) redraw themselves
// from it every frame.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "shell/screen_base.h"

namespace quill {

class title_main {
public:
    // ---- Daily-bonus panel states --------------------------------------------------------
    static constexpr int bonus_closed = 0;       // the title's buttons answer
    static constexpr int bonus_choice = 4;       // video button or take button
    static constexpr int bonus_start_video = 5;  // asking for a rewarded video
    static constexpr int bonus_video = 6;        // the video is on screen
    static constexpr int bonus_reward = 7;       // video watched; take the doubled reward
    static constexpr int retry_lock_frames = 120;  // the video button rests after a failure

    // ---- What title_main_step returns: the way out of the title ------------------------------
    static constexpr int result_stay = 0;          // the title goes on
    static constexpr int result_play = 1;          // the play button: a game of the current stage
    static constexpr int result_settings = 2;      // the settings button
    static constexpr int result_stage_select = 3;  // the stage select button

    // ---- Object ids (title_obj) ----------------------------------------------------------
    static constexpr int id_play = 3;             // the play button
    static constexpr int id_select = 4;           // the stage select button
    static constexpr int id_custom = 6;           // the settings button
    static constexpr int id_logo = 7;             // the logo
    static constexpr int id_logo_lang = 8;        // the second logo, in the player's language
    static constexpr int id_stage_digit = 100;    // a digit of the current stage
    static constexpr int id_present = 200;        // the present box
    static constexpr int id_countdown = 205;      // sub 0 the label, 1 to 6 the digits
    static constexpr int id_panel_dark = 220;     // darkening behind the bonus panel
    static constexpr int id_panel = 221;          // the bonus panel
    static constexpr int id_panel_rays = 222;     // rays behind the reward
    static constexpr int id_panel_video = 230;    // the video button
    static constexpr int id_panel_take = 231;     // the take button
    static constexpr int id_panel_reward = 232;   // the reward picture (2 or 4 hints)
    static constexpr int id_review_panel = 1021;  // the review request's panel
    static constexpr int id_review_yes = 1022;    // its yes button
    static constexpr int id_review_no = 1023;     // its no button

    // ---- State ---------------------------------------------------------------------------
    static inline screen_base<20> screen{"title_obj", screen_step::none};  // the title's skeleton
    static inline std::string& title_step = screen.step;         // sub-step; the title never changes it
    static inline int& loop_count = screen.loop_count;           // generation of the title's objects
    static inline std::array<button_data, 20>& blist = screen.blist;  // the button table (title and review)
    static int& dayly_bonus_step;                 // panel state: 0 closed; 4, 5, 6, 7 open
    static int& dayly_bonus_ctr;                  // frames in the current panel state
    static int& dayly_bonus_type;                 // 1 after a watched video: 4 hints
    static int& dayly_bonus_retry;                // 1 after a video failed: lock the button

    // Puts the title's state back to what a new process starts with.
    static void reset_state();

    // ---- Title ---------------------------------------------------------------------------
    // Builds the title and starts the music.
    static void title_main_init();
    // One frame: 0 stay, 1 play, 2 settings, 3 stage select.
    static int title_main_step();
    // Retires the title's objects and stops the music.
    static void title_main_finish();

    // ---- Review request ------------------------------------------------------------------
    // Builds the review request.
    static void title_rev_init();
    // One frame of the review request: greater than 0 once answered.
    static int title_rev_step();
    // Retires the review request.
    static void title_rev_finish();

private:
    // Runs one frame of the open bonus panel.
    static void run_bonus_state();
    // Takes the due bonus: the timer moves four hours ahead and the panel opens.
    static void open_bonus_panel();
};

}  // namespace quill

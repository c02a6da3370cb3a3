// main: the spine of the game. It owns the global state that every screen reads and writes,
// runs the start-up sequence, and once per frame samples the pointer, counts down to the
// daily bonus, handles the two global taps (house-ad banner, how-to panel), runs one step of
// the scene sequencer and moves the shutter. Every screen controller is called from here.
//
// The state is static (one game per process); one instance sits on the main object of the
// scene and receives the engine's calls.
#pragma once

#include <array>
#include <string>

#include "engine/core/date_time.h"
#include "engine/scene/scene.h"

namespace quill {

class se_manager;

class main : public engine::behaviour {
public:
    // ---- Sequencer and debug switches ----------------------------------------------------
    static std::string step;                      // current step of the scene sequencer
    static bool is_tubutubu_on;                   // spawn the rising squares at start-up
    static bool is_debugmode;                     // debug overlay; gates the four below
    static bool is_debugmode_allstage;            // any stage can be chosen
    static bool is_debugmode_reset_savedata;      // erase the store at start-up
    static bool is_debugmode_free_hint;           // hints cost nothing
    static bool is_debugmode_free_dayly;          // the daily bonus is always available

    // ---- Limits and tuning ---------------------------------------------------------------
    static int max_stage;                         // playable stages
    static int max_disp_stage;                    // stage slots shown by the stage select
    static constexpr int max_data_stage = 400;    // entries of stage_info kept in the save
    static constexpr int area_count = 5;          // display languages: area_tex_code 0 .. 4
    static constexpr int clear_bonus_every = 4;   // first clears per clear bonus: clear_bonus_num 0 .. 4
    static constexpr double dayly_bonus_hours = 4;  // the daily bonus returns this long after a take
    static float touch_lv;                        // touch radius in virtual units
    static int inter_movie_timng;                 // interstitial every n-th game; <= 0 never
    static int review_stage;                      // clearing it raises the review request
    static int push_lock_time;                    // frames the touch rule rests after a move

    // ---- Pointer (written by input_check) ------------------------------------------------
    static bool press_on;                         // pointer down this frame
    static bool press_trg;                        // pointer went down this frame
    static float press_x;                         // virtual x, kept after release
    static float press_y;                         // virtual y, kept after release
    static bool was_pointer_down;                 // the pointer's own state last frame (edge source)
    static bool is_press_swallowed;               // this press was taken by a panel; hidden until lifted

    // ---- Shutter, banner, how-to panel ---------------------------------------------------
    static bool fade_on;                          // shutter request: true = close
    static int fade_time;                         // 0 open .. 30 closed
    static bool is_fade_close;                    // closed for a whole frame
    static bool is_one_more;                      // next "init" goes straight into a game
    static bool banner_on;                        // house-ad banner shown and tappable
    static int banner_id;                         // which of the two banners
    static int inter_play_count;                  // games finished since launch
    static int inter_disp_type;                   // after this game: 0 none, 1 ad, 2 review
    static int now_disp_info;                     // how-to panel on screen, or -1
    static int now_disp_info_time;                // frames it has been up

    // ---- Progress (saved) ----------------------------------------------------------------
    static int player_rank;                       // saved; nothing reads it
    static int player_rank_exp;                   // saved; nothing reads it
    static int stage_level;                       // current stage, from 1
    static std::array<int, max_data_stage> stage_info;  // 0 locked, 1 open, 2 cleared
    static std::array<int, 32> disp_info;         // one-time flags (how-to seen, review, first launch)
    static int hint_num;                          // hints owned, 0..999
    static int clear_bonus_num;                   // first clears towards the next bonus
    static bool is_dayly_bonus_get_ok;            // the daily bonus can be taken now
    static int dayly_bonus_next_sec;              // whole seconds until it, never below 0
    static engine::date_time nextdaylytime;       // when the daily bonus is due
    static int area_tex_code;                     // display language 0..4
    static int bgm_off;                           // 1 = all sound off
    static int game_version;                      // written with the save

    // ---- Sound players -------------------------------------------------------------------
    static se_manager* se;                        // effects
    static se_manager* bgm;                       // music

    // ---- Engine calls --------------------------------------------------------------------
    // Start-up sequence.
    void on_start() override;
    // Frame routine.
    void on_frame() override;
    // Debug overlay.
    void on_gui(engine::gui& g) override;
    // Quit handler.
    void on_quit() override;

    // ---- Operations ----------------------------------------------------------------------
    // Samples the pointer into press_on, press_trg, press_x, press_y; a swallowed press
    // reads as up until it is lifted.
    static void input_check();
    // Spawns one overlay object ("common_obj" gets its ids; page id 0).
    static void prefab_load(const std::string& prefab_name, int set_id, int set_sub_id,
                            int data_id, float x, float y);
    // Opens the store page of the house-ad banner shown.
    static void move_hp();
    // Plays the press sound, through the table's play_se (shell/main_calls.h).
    static void se_press();
    // Plays the cancel sound, through the table's play_se.
    static void se_cansel();

    // Runs one step of the scene sequencer (the frame routine's step 5).
    void run_sequencer();
    // Moves the shutter one frame (the frame routine's step 6).
    static void move_shutter();
    // Asks the shutter to close (again each frame a screen waits); true once it has been
    // closed for a whole frame.
    static bool close_shutter();
    // Asks the shutter to open.
    static void open_shutter();
    // Recomputes the daily-bonus countdown from nextdaylytime and the clock.
    static void update_dayly_countdown();
    // Opens the banner's store page on a tap inside its box and swallows the tap.
    static void check_banner_tap();
    // Counts the how-to panel's frames, dismisses it on a late enough tap, and keeps the
    // pointer from every screen while it is up (and a press it saw, until that is lifted).
    static void check_howto_panel();

    int rev_check = 0;                            // 2 once the review request has started

private:
    friend struct main_test_access;               // tests set the title's result

    static int title_next;                        // the title's last result
};

}  // namespace quill

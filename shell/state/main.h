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

// Everything main keeps, each field with its default: what a new process starts with, and
// what main::reset_state puts back for a test or a tool that plays more than one game in a
// process. main names each field as a static of its own (main::step is state.step).
struct main_state {
    static constexpr int max_data_stage = 400;          // entries of stage_info kept in the save

    // ---- Sequencer and debug switches ----------------------------------------------------
    std::string step = "boot_init";                   // current step of the scene sequencer
    bool is_tubutubu_on = true;                       // spawn the rising squares at start-up
    bool is_debugmode = false;                        // debug overlay; gates the four below
    bool is_debugmode_allstage = false;               // any stage can be chosen
    bool is_debugmode_reset_savedata = false;         // erase the store at start-up
    bool is_debugmode_free_hint = false;              // hints cost nothing
    bool is_debugmode_free_dayly = false;             // the daily bonus is always available

    // ---- Limits and tuning ---------------------------------------------------------------
    int max_stage = 250;                              // playable stages
    int max_disp_stage = 251;                         // stage slots shown by the stage select
    float touch_lv = 100.0f;                          // touch radius in virtual units
    int inter_movie_timng = 3;                        // interstitial every n-th game; <= 0 never
    int review_stage = 50;                            // clearing it raises the review request
    int push_lock_time = 10;                          // frames the touch rule rests after a move

    // ---- Pointer (written by input_check) ------------------------------------------------
    bool press_on = false;                            // pointer down this frame
    bool press_trg = false;                           // pointer went down this frame
    float press_x = 0;                                // virtual x, kept after release
    float press_y = 0;                                // virtual y, kept after release
    bool was_pointer_down = false;                    // the pointer's own state last frame (edge source)
    bool is_press_swallowed = false;                  // this press was taken by a panel; hidden until lifted

    // ---- Shutter, banner, how-to panel ---------------------------------------------------
    bool fade_on = false;                             // shutter request: true = close
    int fade_time = 0;                                // 0 open .. 30 closed
    bool is_fade_close = false;                       // closed for a whole frame
    bool is_one_more = false;                         // next "init" goes straight into a game
    bool banner_on = false;                           // house-ad banner shown and tappable
    int banner_id = 0;                                // which of the two banners
    int inter_play_count = 0;                         // games finished since launch
    int inter_disp_type = 0;                          // after this game: 0 none, 1 ad, 2 review
    int now_disp_info = -1;                           // how-to panel on screen, or -1
    int now_disp_info_time = 0;                       // frames it has been up

    // ---- Progress (saved) ----------------------------------------------------------------
    int player_rank = 0;                              // saved; nothing reads it
    int player_rank_exp = 0;                          // saved; nothing reads it
    int stage_level = 1;                              // current stage, from 1
    std::array<int, max_data_stage> stage_info{};     // 0 locked, 1 open, 2 cleared
    std::array<int, 32> disp_info{};                  // one-time flags (how-to seen, review, first launch)
    int hint_num = 0;                                 // hints owned, 0..999
    int clear_bonus_num = 0;                          // first clears towards the next bonus
    bool is_dayly_bonus_get_ok = false;               // the daily bonus can be taken now
    int dayly_bonus_next_sec = 12345;                 // whole seconds until it, never below 0
    engine::date_time nextdaylytime;                  // when the daily bonus is due
    int area_tex_code = 0;                            // display language 0..4
    int bgm_off = 0;                                  // 1 = all sound off
    int game_version = 1;                             // written with the save

    // ---- Sound players -------------------------------------------------------------------
    se_manager* se = nullptr;                         // effects
    se_manager* bgm = nullptr;                        // music

    // ---- The sequencer's own -----------------------------------------------------------
    int title_next = 0;                               // the title's last result
};

class main : public engine::behaviour {
public:
    // ---- The state -----------------------------------------------------------------------
    static inline main_state state{};             // every field below lives here
    // Puts every field back to its default (the game must not be running).
    static void reset_state() { state = main_state{}; }

    // ---- Sequencer and debug switches ----------------------------------------------------
    static inline std::string& step = state.step;
    static inline bool& is_tubutubu_on = state.is_tubutubu_on;
    static inline bool& is_debugmode = state.is_debugmode;
    static inline bool& is_debugmode_allstage = state.is_debugmode_allstage;
    static inline bool& is_debugmode_reset_savedata = state.is_debugmode_reset_savedata;
    static inline bool& is_debugmode_free_hint = state.is_debugmode_free_hint;
    static inline bool& is_debugmode_free_dayly = state.is_debugmode_free_dayly;

    // ---- Limits and tuning ---------------------------------------------------------------
    static inline int& max_stage = state.max_stage;
    static inline int& max_disp_stage = state.max_disp_stage;
    static constexpr int max_data_stage = main_state::max_data_stage;  // entries of stage_info kept in the save
    static constexpr int area_count = 5;          // display languages: area_tex_code 0 .. 4
    static constexpr int clear_bonus_every = 4;   // first clears per clear bonus: clear_bonus_num 0 .. 4
    static constexpr double dayly_bonus_hours = 4;  // the daily bonus returns this long after a take
    static inline float& touch_lv = state.touch_lv;
    static inline int& inter_movie_timng = state.inter_movie_timng;
    static inline int& review_stage = state.review_stage;
    static inline int& push_lock_time = state.push_lock_time;

    // ---- Pointer (written by input_check) ------------------------------------------------
    static inline bool& press_on = state.press_on;
    static inline bool& press_trg = state.press_trg;
    static inline float& press_x = state.press_x;
    static inline float& press_y = state.press_y;
    static inline bool& was_pointer_down = state.was_pointer_down;
    static inline bool& is_press_swallowed = state.is_press_swallowed;

    // ---- Shutter, banner, how-to panel ---------------------------------------------------
    static inline bool& fade_on = state.fade_on;
    static inline int& fade_time = state.fade_time;
    static inline bool& is_fade_close = state.is_fade_close;
    static inline bool& is_one_more = state.is_one_more;
    static inline bool& banner_on = state.banner_on;
    static inline int& banner_id = state.banner_id;
    static inline int& inter_play_count = state.inter_play_count;
    static inline int& inter_disp_type = state.inter_disp_type;
    static inline int& now_disp_info = state.now_disp_info;
    static inline int& now_disp_info_time = state.now_disp_info_time;

    // ---- Progress (saved) ----------------------------------------------------------------
    static inline int& player_rank = state.player_rank;
    static inline int& player_rank_exp = state.player_rank_exp;
    static inline int& stage_level = state.stage_level;
    static inline std::array<int, max_data_stage>& stage_info = state.stage_info;
    static inline std::array<int, 32>& disp_info = state.disp_info;
    static inline int& hint_num = state.hint_num;
    static inline int& clear_bonus_num = state.clear_bonus_num;
    static inline bool& is_dayly_bonus_get_ok = state.is_dayly_bonus_get_ok;
    static inline int& dayly_bonus_next_sec = state.dayly_bonus_next_sec;
    static inline engine::date_time& nextdaylytime = state.nextdaylytime;
    static inline int& area_tex_code = state.area_tex_code;
    static inline int& bgm_off = state.bgm_off;
    static inline int& game_version = state.game_version;

    // ---- Sound players -------------------------------------------------------------------
    static inline se_manager*& se = state.se;
    static inline se_manager*& bgm = state.bgm;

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

    static inline int& title_next = state.title_next;
};

}  // namespace quill

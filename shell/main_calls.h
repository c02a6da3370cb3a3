// The calls main makes out of the shell: the start-up sequence's calls into progress, sound
// and the ads, and the screens the scene sequencer drives. The shell includes none of those
// folders; the roof (app/main_table.cpp) fills this table in once, before the main object
// starts, and it stays fixed for the run. A call left empty does nothing (a step then just
// moves on), so a test can drive the sequencer with only the calls it watches.
#pragma once

#include <array>
#include <functional>
#include <string>
#include <vector>

namespace quill {

class se_manager;

// A screen's three operations.
struct screen_calls {
    std::function<void()> init;    // spawns the screen
    std::function<int()> step;     // one frame; not 0 once the screen is done (title: its result)
    std::function<void()> finish;  // retires the screen's objects
};

// A screen entered through "NAME_init", driven by "NAME" and left through "NAME_end", which
// closes the shutter and goes on to "end".
struct plain_screen {
    std::string name;              // the steps' stem ("lv_select", "custom")
    screen_calls calls;            // its operations
};

// Where the title's result leads.
struct title_route {
    int result;                    // what title_main_step returned
    std::string screen;            // the stem of the next screen's "_init" step ("game")
};

struct main_calls {
    // ---- Start-up and quit ---------------------------------------------------------------
    std::function<void()> choose_generation;            // picks the store's generation to load
    std::function<void()> vertioncheck;                 // the store's version check
    std::function<void()> load_all;                     // fills main's saved fields
    std::function<void()> save_dummy;                   // writes the dummy keys
    std::function<void()> save_all;                     // writes every saved field
    std::function<se_manager*(int types)> SE_Add;       // makes a sound player (1 effects, 0 music)
    std::function<void(se_manager*)> se_off;            // stops a sound player
    std::function<void(int)> play_se;                   // plays an effect (a snd:: name) on main::se
    std::function<void()> koukoku_init;                 // sets up the advertising SDK
    std::function<void()> koukoku_finish;               // releases it

    // ---- Advertising between games ------------------------------------------------------
    std::function<int()> start_inter_disp;              // shows an interstitial
    std::function<bool()> now_inter_play;               // an interstitial is on screen
    std::function<std::array<int, 4>()> get_ad_status;  // movie status and error, inter status and error

    // ---- Screens ------------------------------------------------------------------------
    screen_calls title;                                 // "title_init", "title", "title_end"
    screen_calls review;                                // "revew_init", "revew_step", "revew_finish"
    screen_calls game;                                  // "game_init", "game", "game_end"
    std::vector<plain_screen> screens;                  // every other screen
    std::vector<title_route> title_routes;              // the title's results; others rebuild it
    std::string first_launch_screen;                    // the stem of the screen a fresh install opens first
};

// Puts the table in place for the rest of the run.
void set_main_calls(main_calls calls);
// The table in place (empty calls until set_main_calls).
const main_calls& get_main_calls();

}  // namespace quill

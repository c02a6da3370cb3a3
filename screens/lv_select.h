// lv_select: the stage select. Stages in pages of 20 plates that tell locked, opened and
// cleared apart; two arrows turn the pages, a tap on an opened plate chooses that stage and
// the game starts it as soon as the screen has closed. The page shown is kept from one visit
// to the next for as long as the app runs.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "shell/screen_base.h"

namespace quill {

class lv_select {
public:
    static constexpr int plates_per_page = 20;

    // ---- Object ids (lv_select_obj) ------------------------------------------------------
    static constexpr int id_title = 1;        // the screen's title plate
    static constexpr int id_back = 2;         // the back button
    static constexpr int id_left = 3;         // previous page
    static constexpr int id_right = 4;        // next page
    static constexpr int id_plate = 20;       // a stage plate (sub id: its slot on the page)
    static constexpr int id_digit = 21;       // a digit of a plate (sub id: 5 x slot + place)
    static constexpr int first_plate_row = 20;  // rows 20 to 39 hold the plates

    // ---- State ---------------------------------------------------------------------------
    static inline screen_base<40> screen{"lv_select_obj", screen_step::init};  // the screen's skeleton
    static inline std::string& step = screen.step;                 // "init", "step" or "end"
    static inline int& loop_count = screen.loop_count;             // generation of the screen's objects
    static int page;                           // page shown, from 0; kept across visits
    static int max_page;                       // last page, from main::max_disp_stage
    static inline std::array<button_data, 40>& blist = screen.blist;  // the button table

    // Builds the screen.
    static void lv_select_init();
    // One frame; true once the screen is finished.
    static bool lv_select_step();
    // Retires the screen's objects and stops the music.
    static void lv_select_finish();
    // Puts the screen's state back to what a new process starts with, the last page from the
    // current main::max_disp_stage.
    static void reset_state();

    // The stage number on plate slot i of the page shown.
    static int get_plate_stage(int slot);
    // The saved state of a stage (0 locked, 1 opened, 2 cleared); 0 outside the saved range.
    static int get_stage_state(int stage);

private:
    // Chooses the stage on a tapped plate, if it may be played.
    static void choose_stage(int slot);
};

}  // namespace quill

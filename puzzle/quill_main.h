// quill_main: the play screen. Its static fields are the stroke, the view and the screen's
// own bookkeeping; the drawing objects read them every frame.
//
// The rules of the stroke (stroke_rules.cpp) and of the board view (board_view.cpp) are pure:
// they never play a sound or touch the scene, so the stage tools and the rule tests run them
// without a window. Where a rule sounds in play, it tells its caller what happened and the
// play screen's step plays the effect on main::se at that very place:
//   apply_touch_rule  touch_result::start_taken -> effect 2 (se_start_point); a move is silent
//                     here, it sounds when its drawing starts
//   undo_move         true -> effect 5 (se_undo)
//   switch_zoom, zoom_up, zoom_down
//                     the effect number to play (0 or 1), or -1 for none
// The answer replay, the completion rule and play_reset are silent. quill_stage_start and
// quill_stage_end (quill_stage.cpp) start and stop the music on main::bgm themselves.
#pragma once

#include <array>
#include <climits>
#include <cmath>
#include <string>

#include "shell/screen_object.h"

namespace quill {

// The play screen's button record (the same record as every screen's).
using quill_button_data = button_data;

// What the touch rule did in one frame.
enum class touch_result {
    nothing,      // no point taken
    start_taken,  // the stroke's start point was taken; effect 2 sounds
    move_made,    // one move was added to the stroke (it sounds when its drawing starts)
};

// A screen coordinate truncated toward zero to whole units; values beyond the int range
// stop at its ends and a NaN counts as 0, so the conversion is always defined.
inline int truncate_to_int(float v)
{
    if (std::isnan(v)) return 0;
    if (v >= 2147483648.0f) return INT_MAX;
    if (v <= -2147483648.0f) return INT_MIN;
    return static_cast<int>(v);
}

class quill_main {
public:
    // ---- Sizes and constants -------------------------------------------------------------
    static constexpr int play_line_rows = 128;    // rows of play_line
    static constexpr int button_rows = 20;        // rows of blist
    static constexpr int zoom_steps = 11;         // entries of sc_tb
    static constexpr int normal_zoom_cursor = 5;  // sc_tb entry of 100 %
    static constexpr int last_touch_move = 98;    // the touch rule adds moves while play_num <= this
    static constexpr float board_top = 504;       // the board band: board_bottom < y < board_top
    static constexpr float board_bottom = -576;
    static constexpr int se_zoom_on = 0;          // effects of the rules' outcomes on main::se
    static constexpr int se_zoom_off = 1;
    static constexpr int se_zoom_step = 0;
    static constexpr int se_start_point = 2;
    static constexpr int se_undo = 5;

    // ---- Static state (declaration order of the screen) ----------------------------------
    static std::string quill_step;                // sub-step of the screen
    static int loop_count;                        // generation of the screen's objects
    static int turn;                              // number of the next move; play_num at frame end
    static int now_point;                         // head of the stroke; -1 before a start point
    static int play_num;                          // moves in the stroke
    static std::array<std::array<int, 3>, play_line_rows> play_line;  // move k: (from, to, 0)
    static int disp_play_num;                     // moves whose drawing has finished
    static int disp_play_ctr;                     // frames the move being drawn has grown, 0..29
    static bool is_hint;                          // a hint replay is being drawn
    static bool is_zoom;                          // pan-and-zoom mode on
    static int disp_scale;                        // board scale in percent, sc_tb[disp_scale_cursor]
    static int disp_scale_cursor;                 // zoom step, 0..10
    static const std::array<int, zoom_steps> sc_tb;  // zoom steps in percent
    static int disp_off_x;                        // pan offset, virtual units, unbounded
    static int disp_off_y;
    static int old_press_x;                       // pointer in the previous pan frame, truncated
    static int old_press_y;
    static bool old_press_on;                     // a pan drag is under way
    static int anime_ctr;                         // counts every step; drawing pulses
    static int clear_wait;                        // frames since completion
    static int hint_play_num;                     // answer moves revealed by hints this game
    static int push_lock_wait;                    // frames left in which the touch rule rests
    static int restart_count;                     // counted restarts since launch; never saved
    static std::array<quill_button_data, button_rows> blist;  // button table

    // ---- The screen (quill_main.cpp) -----------------------------------------------------
    // Builds the screen for one game.
    static void quill_main_init();
    // One frame of play; true in the frame in which play ends.
    static bool quill_main_step();
    // Retires every object of the screen.
    static void quill_main_finish();

    // ---- Stroke rules (stroke_rules.cpp) -------------------------------------------------
    // The first line along which the move pid1 -> pid2 is allowed now, or -1.
    static int ck_line_ok(int pid1, int pid2);
    // The point a touch at virtual (x, y) takes, or -1.
    static int get_press_point(int x, int y);
    // The search get_press_point makes when it does not remember the touch.
    static int find_press_point(int x, int y);
    // Empties the stroke and clears gamemain_state::is_clear.
    static void play_reset();
    // 1 for the first tracing of a doubled line by move num, else 0.
    static int get_play_line_col_type(int num);
    // The touch rule for a pointer down at (px, py) in a frame of play.
    static touch_result apply_touch_rule(float px, float py);
    // Undo; true when it sounds (effect 5).
    static bool undo_move();
    // Refills the stroke with the first hint_play_num answer steps (right after play_reset).
    static void replay_answer();
    // The completion rule: sets gamemain_state::is_clear when the stroke is as long as the answer
    // and drawn; returns gamemain_state::is_clear.
    static bool check_clear();

    // ---- Stage start and end (quill_stage.cpp) -------------------------------------------
    // Empties the stroke and starts the stage music.
    static void quill_stage_start();
    // Stops the stage music.
    static void quill_stage_end();

    // ---- Board view (board_view.cpp) -----------------------------------------------------
    // The virtual x of point pid under the current view.
    static float get_disp_point_x(int pid);
    // The virtual y of point pid under the current view.
    static float get_disp_point_y(int pid);
    // Whether a pointer at virtual y lies on the board band.
    static bool is_on_board(float y);
    // The zoom button: mode on or off; the effect to play.
    static int switch_zoom();
    // Zoom in (only in the mode); the effect to play or -1.
    static int zoom_up();
    // Zoom out (only in the mode); the effect to play or -1.
    static int zoom_down();
    // One frame of the pan with the pointer of this frame.
    static void apply_pan(bool press_on, float press_x, float press_y);
    // Puts the view back to 100 % and no offset, mode off (the start of a game).
    static void reset_view();
};

}  // namespace quill

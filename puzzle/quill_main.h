// quill_main: the play screen. It keeps the game's one stroke, board view and drawstate; the
// static fields of the play screen the game has always named (play_num, disp_scale ...)
// are names for parts of those values, and its rule operations (ck_line_ok, apply_touch_rule
// ...) are the pure rules of puzzle/rules/ applied to them. The drawing objects read them
// every frame.
//
// The rules (puzzle/rules/stroke.h, board_view.h) are pure: they never play a sound or touch
// the scene, so the stage tools and the rule tests run them on values of their own. Where a
// rule sounds in play, it tells its caller what happened and the play screen's step plays the
// effect on main::se at that very place:
//   apply_touch_rule  touch_result::start_taken -> effect 2 (se_start_point); a move is silent
//                     here, it sounds when its drawing starts
//   undo_move         true -> effect 5 (se_undo)
//   switch_zoom, zoom_up, zoom_down
//                     the effect number to play (0 or 1), or -1 for none
// The answer replay, the completion rule and play_reset are silent. quill_stage_start and
// quill_stage_end (quill_stage.cpp) start and stop the music on main::bgm themselves.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "puzzle/rules/board_view.h"
#include "puzzle/rules/drawstate.h"
#include "puzzle/rules/game_state.h"
#include "puzzle/rules/stroke.h"
#include "shell/screen_base.h"
#include "shell/sound_names.h"
#include "shell/state/main.h"

namespace quill {

class quill_main {
public:
    // ---- Sizes and constants -------------------------------------------------------------
    static constexpr int play_line_rows = stroke::max_moves;              // rows of play_line
    static constexpr int button_rows = 20;                                // rows of blist
    static constexpr int zoom_steps = board_view::zoom_steps;             // entries of sc_tb
    static constexpr int normal_zoom_cursor = board_view::normal_zoom_cursor;  // sc_tb entry of 100 %
    static constexpr int last_touch_move = stroke::last_touch_move;       // the touch rule adds moves while play_num <= this
    static constexpr float board_top = board_view::board_top;             // the board band: board_bottom < y < board_top
    static constexpr float board_bottom = board_view::board_bottom;
    static constexpr int se_zoom_on = board_view::se_zoom_on;             // effects of the rules' outcomes on main::se
    static constexpr int se_zoom_off = board_view::se_zoom_off;
    static constexpr int se_zoom_step = board_view::se_zoom_step;
    static constexpr int se_start_point = snd::point;
    static constexpr int se_undo = snd::undo;

    // ---- The game's values -----------------------------------------------------------------
    static inline stroke game_stroke{};        // the stroke of the game under way
    static inline board_view game_view{};      // its board view
    static inline drawstate game_drawstate{};  // what the drawing keeps between frames

    // ---- The screen's sub-steps (quill_step) -------------------------------------------------
    static constexpr std::string_view step_none = "non";                 // before the first game
    static constexpr std::string_view step_init = "init";                // built; play begins next frame
    static constexpr std::string_view step_play = "play";                // the player draws
    static constexpr std::string_view step_hint = "hint";                // a hint's moves are being drawn
    static constexpr std::string_view step_inter_init = "inter_koukoku_init";  // an interstitial is due
    static constexpr std::string_view step_inter = "inter_koukoku_step";       // it is on screen

    // ---- The screen's own state --------------------------------------------------------------
    static inline screen_base<button_rows> screen{"quill_obj", step_none};  // the screen's skeleton
    static inline std::string& quill_step = screen.step;  // sub-step of the screen
    static inline int& loop_count = screen.loop_count;     // generation of the screen's objects
    static inline int anime_ctr = 0;               // counts every step; drawing pulses
    static inline int clear_wait = 0;              // frames since completion
    static inline int restart_count = 0;           // counted restarts since launch; never saved
    static inline std::array<button_data, button_rows>& blist = screen.blist;  // button table

    // ---- The screen's names for parts of the game's values ---------------------------------
    static inline int& turn = game_stroke.turn;                      // number of the next move; play_num at frame end
    static inline int& now_point = game_stroke.now_point;            // head of the stroke; -1 before a start point
    static inline int& play_num = game_stroke.play_num;              // moves in the stroke
    static inline std::array<std::array<int, 3>, play_line_rows>& play_line = game_stroke.play_line;  // move k: (from, to, 0)
    static inline int& disp_play_num = game_stroke.disp_play_num;    // moves whose drawing has finished
    static inline int& disp_play_ctr = game_stroke.disp_play_ctr;    // frames the move being drawn has grown, 0..29
    static inline bool& is_hint = game_stroke.is_hint;               // a hint replay is being drawn
    static inline int& hint_play_num = game_stroke.hint_play_num;    // answer moves revealed by hints this game
    static inline int& push_lock_wait = game_stroke.push_lock_wait;  // frames left in which the touch rule rests
    static inline bool& is_zoom = game_view.is_zoom;                 // pan-and-zoom mode on
    static inline int& disp_scale = game_view.disp_scale;            // board scale in percent, sc_tb[disp_scale_cursor]
    static inline int& disp_scale_cursor = game_view.disp_scale_cursor;  // zoom step, 0..10
    static constexpr const std::array<int, zoom_steps>& sc_tb = board_view::sc_tb;  // zoom steps in percent
    static inline int& disp_off_x = game_view.disp_off_x;            // pan offset, virtual units, unbounded
    static inline int& disp_off_y = game_view.disp_off_y;
    static inline int& old_press_x = game_view.old_press_x;          // pointer in the previous pan frame, truncated
    static inline int& old_press_y = game_view.old_press_y;
    static inline bool& old_press_on = game_view.old_press_on;       // a pan drag is under way

    // ---- The screen (quill_main.cpp) -----------------------------------------------------
    // Builds the screen for one game.
    static void quill_main_init();
    // One frame of play; true in the frame in which play ends.
    static bool quill_main_step();
    // Retires every object of the screen.
    static void quill_main_finish();
    // Puts the game's values, the screen and its counters back to what a new process starts
    // with (the game must not be running).
    static void reset_state();

    // ---- Stroke rules over the game's stroke and stage record ----------------------------
    // The first line along which the move pid1 -> pid2 is allowed now, or -1.
    static int ck_line_ok(int pid1, int pid2) { return quill::ck_line_ok(get_stage(), game_stroke, pid1, pid2); }
    // The point a touch at virtual (x, y) takes, or -1 (the drawstate remembers the last one).
    static int get_press_point(int x, int y)
    {
        return game_drawstate.get_press_point(get_stage(), game_view, game_stroke, main::touch_lv, x, y);
    }
    // The search get_press_point makes when it does not remember the touch.
    static int find_press_point(int x, int y) { return quill::get_press_point(get_touch_board(), game_stroke, x, y); }
    // Empties the stroke and clears gamemain_state::is_clear.
    static void play_reset()
    {
        quill::play_reset(game_stroke);
        gamemain_state::is_clear = false;
    }
    // 1 for the first tracing of a doubled line by move num, else 0.
    static int get_play_line_col_type(int num)
    {
        return game_drawstate.get_play_line_col_type(get_stage(), game_stroke, num);
    }
    // The touch rule for a pointer down at (px, py) in a frame of play.
    static touch_result apply_touch_rule(float px, float py)
    {
        if (!is_touch_open(game_stroke, py)) return touch_result::nothing;
        return take_touch_point(game_stroke, get_press_point(truncate_to_int(px), truncate_to_int(py)), main::push_lock_time);
    }
    // Undo; true when it sounds (effect 5).
    static bool undo_move() { return quill::undo_move(game_stroke); }
    // Refills the stroke with the first hint_play_num answer steps (right after play_reset).
    static void replay_answer() { quill::replay_answer(get_stage(), game_stroke); }
    // The completion rule: sets gamemain_state::is_clear when the stroke is as long as the answer
    // and drawn; returns gamemain_state::is_clear.
    static bool check_clear()
    {
        if (is_stroke_complete(get_stage(), game_stroke)) gamemain_state::is_clear = true;
        return gamemain_state::is_clear;
    }

    // ---- Stage start and end (quill_stage.cpp) -------------------------------------------
    // Empties the stroke and starts the stage music.
    static void quill_stage_start();
    // Stops the stage music.
    static void quill_stage_end();

    // ---- Board view over the game's view -------------------------------------------------
    // The virtual x of point pid under the current view.
    static float get_disp_point_x(int pid) { return game_drawstate.get_disp_point_x(get_stage(), game_view, pid); }
    // The virtual y of point pid under the current view.
    static float get_disp_point_y(int pid) { return game_drawstate.get_disp_point_y(get_stage(), game_view, pid); }
    // Whether a pointer at virtual y lies on the board band.
    static bool is_on_board(float y) { return quill::is_on_board(y); }
    // The zoom button: mode on or off; the effect to play.
    static int switch_zoom() { return quill::switch_zoom(game_view); }
    // Zoom in (only in the mode); the effect to play or -1.
    static int zoom_up() { return quill::zoom_up(game_view); }
    // Zoom out (only in the mode); the effect to play or -1.
    static int zoom_down() { return quill::zoom_down(game_view); }
    // One frame of the pan with the pointer of this frame.
    static void apply_pan(bool press_on, float press_x, float press_y) { quill::apply_pan(game_view, press_on, press_x, press_y); }
    // Puts the view back to 100 % and no offset, mode off (the start of a game).
    static void reset_view() { quill::reset_view(game_view); }

private:
    // The game's one stage record.
    static const stage_data& get_stage() { return gamemain_state::stage_data_work; }
    // What the touch rule reads of the game besides the stroke.
    static touch_board get_touch_board()
    {
        return {get_stage(), game_drawstate.get_positions(get_stage(), game_view), main::touch_lv, main::push_lock_time};
    }
};

}  // namespace quill

// The board view as a value: the zoom step, the pan offset and the pan drag under way, with
// the pure functions over it (stage coordinates to the screen, the zoom mode and its two
// buttons, one frame of the pan). The play screen keeps the game's one view; the stage tools
// and the tests make their own.
//
// The point positions are computed in single precision in a fixed order, because the touch
// rule truncates them and the drawing places pictures by them: both must agree to the unit.
#pragma once

#include <array>
#include <climits>
#include <cmath>

#include "puzzle/rules/stage_data.h"
#include "shell/sound_names.h"

namespace quill {

// A screen coordinate truncated toward zero to whole units; values beyond the int range
// stop at its ends and a NaN counts as 0, so the conversion is always defined.
inline int truncate_to_int(float v)
{
    if (std::isnan(v)) return 0;
    if (v >= 2147483648.0f) return INT_MAX;
    if (v <= -2147483648.0f) return INT_MIN;
    return static_cast<int>(v);
}

struct board_view {
    static constexpr int zoom_steps = 11;         // entries of sc_tb
    static constexpr int normal_zoom_cursor = 5;  // sc_tb entry of 100 %
    static constexpr std::array<int, zoom_steps> sc_tb = {10, 20, 30, 50, 75, 100, 125, 150, 200, 250, 400};  // percent
    static constexpr float board_top = 504;       // the board band: board_bottom < y < board_top
    static constexpr float board_bottom = -576;
    static constexpr int se_zoom_on = snd::press;   // effects the zoom functions report
    static constexpr int se_zoom_off = snd::cancel;
    static constexpr int se_zoom_step = snd::press;

    bool is_zoom = false;                         // pan-and-zoom mode on
    int disp_scale = 100;                         // board scale in percent, sc_tb[disp_scale_cursor]
    int disp_scale_cursor = normal_zoom_cursor;   // zoom step, 0..10
    int disp_off_x = 0;                           // pan offset, virtual units, unbounded
    int disp_off_y = 0;
    int old_press_x = 0;                          // pointer in the previous pan frame, truncated
    int old_press_y = 0;
    bool old_press_on = false;                    // a pan drag is under way
};

// The screen positions of every point slot of a stage under one view.
struct board_positions {
    std::array<float, stage_data::max_point> x{};  // get_disp_point_x of every slot
    std::array<float, stage_data::max_point> y{};  // get_disp_point_y of every slot
};

// The virtual x of point pid of s under view v.
float get_disp_point_x(const stage_data& s, const board_view& v, int pid);
// The virtual y of point pid of s under view v.
float get_disp_point_y(const stage_data& s, const board_view& v, int pid);
// Fills out with the positions of every point slot of s under v.
void compute_positions(const stage_data& s, const board_view& v, board_positions& out);
// Whether a pointer at virtual y lies on the board band.
bool is_on_board(float y);
// The zoom button: mode on or off; the effect to play.
int switch_zoom(board_view& v);
// Zoom in (only in the mode); the effect to play or -1.
int zoom_up(board_view& v);
// Zoom out (only in the mode); the effect to play or -1.
int zoom_down(board_view& v);
// Puts the view back to 100 % and no offset, mode off (the start of a game); a drag under
// way stays as it was.
void reset_view(board_view& v);
// One frame of the pan with the pointer of this frame.
void apply_pan(board_view& v, bool press_on, float press_x, float press_y);

}  // namespace quill

// The drawstate: what the drawing and the touch rule work out from the stage record, the view
// and the stroke and keep between frames, because every frame asks for it again while it
// changes only with them. Each answer is the one the pure functions of board_view.h and
// stroke.h give; the drawstate only remembers it. The play screen owns the game's one
// drawstate; a tool or test that wants the memo makes its own.
#pragma once

#include <array>
#include <bitset>
#include <cstdint>

#include "puzzle/rules/board_view.h"
#include "puzzle/rules/stroke.h"

namespace quill {

class drawstate {
public:
    // The positions of every point slot of s under v (worked out again when either changed).
    const board_positions& get_positions(const stage_data& s, const board_view& v);
    // get_disp_point_x(s, v, pid), from the kept positions where pid is a slot.
    float get_disp_point_x(const stage_data& s, const board_view& v, int pid);
    // get_disp_point_y(s, v, pid), from the kept positions where pid is a slot.
    float get_disp_point_y(const stage_data& s, const board_view& v, int pid);
    // find_doubled_line(s, a, b), from a table of s's doubled pairs.
    bool is_doubled_pair(const stage_data& s, int a, int b);
    // get_play_line_col_type(s, k, num), with the table of doubled pairs.
    int get_play_line_col_type(const stage_data& s, const stroke& k, int num);
    // get_press_point for a touch at (x, y) on s under v after the stroke k, with a reach of
    // touch_lv: a finger held still over a stroke that has not changed gets the point of the
    // frame before without a search.
    int get_press_point(const stage_data& s, const board_view& v, const stroke& k, float touch_lv, int x, int y);
    // Forgets everything kept.
    void clear() { *this = drawstate{}; }

private:
    struct kept_positions {
        std::uint64_t revision = 0;  // of the stage record; 0: nothing kept yet
        int scale = 0;               // disp_scale they were computed at
        int off_x = 0;               // disp_off_x, disp_off_y
        int off_y = 0;
        board_positions at;          // the positions
    };
    struct kept_doubled_pairs {
        std::uint64_t revision = 0;  // of the stage record; 0: nothing kept yet
        std::array<std::bitset<stage_data::max_point>, stage_data::max_point> pairs{};  // [a][b]
    };

    // Everything the point a touch takes depends on, and that point.
    struct kept_press {
        bool is_set = false;         // a touch is kept
        int x = 0, y = 0;            // the touch, whole units
        std::uint64_t revision = 0;  // of the stage record
        int scale = 0, off_x = 0, off_y = 0;  // the view
        float touch_lv = 0;          // the reach
        int now_point = 0, play_num = 0, turn = 0;  // the stroke
        decltype(stroke::play_line) moves{};        // its moves (those before play_num count)
        int best = -1;               // the point taken
    };

    kept_positions positions_;       // a memo of the position functions, never a source of truth
    kept_doubled_pairs doubled_;     // a memo of find_doubled_line, never a source of truth
    kept_press press_;               // a memo of get_press_point, never a source of truth
};

}  // namespace quill

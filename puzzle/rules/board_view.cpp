// The board view's functions: stage coordinates to the screen under the zoom step and the
// pan offset, the zoom mode with its two scale buttons, and the pan by dragging. They read
// and write only the values they are handed.
#include "puzzle/rules/board_view.h"

#include <cstdint>
#include <limits>

namespace quill {

namespace {

// Stage point (500, 500) is the figure's centre; 1000 stage units span 980 virtual units at
// 100 %, and the board's centre sits 38 units below the screen's.
constexpr float stage_centre = 500.0f;
constexpr float units_per_1000 = 980.0f;
constexpr float board_centre_y = 38.0f;

// off + delta, stopping at the ends of the int range: the offset is unbounded by design, but
// it must never wrap round.
int add_saturated(int off, std::int64_t delta)
{
    const std::int64_t sum = std::int64_t{off} + delta;
    if (sum > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
    if (sum < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
    return static_cast<int>(sum);
}

// The stage coordinates of point pid. Stage files are not checked against their point
// count, so a damaged one can name a point beyond the table: such a point sits at the
// figure's centre rather than being read from outside the table.
float get_stage_coordinate(const stage_data& s, int pid, int axis)
{
    const auto& points = s.point;
    if (pid < 0 || static_cast<std::size_t>(pid) >= points.size()) return stage_centre;
    return static_cast<float>(points[static_cast<std::size_t>(pid)][static_cast<std::size_t>(axis)]);
}

}  // namespace

// ---- Positions --------------------------------------------------------------------------

float get_disp_point_x(const stage_data& s, const board_view& view, int pid)
{
    const float px = get_stage_coordinate(s, pid, 0);
    float v = px - stage_centre;
    v = v * units_per_1000;
    v = v / 1000.0f;
    v = v * static_cast<float>(view.disp_scale);
    v = v / 100.0f;
    return static_cast<float>(view.disp_off_x) + v;
}

float get_disp_point_y(const stage_data& s, const board_view& view, int pid)
{
    const float py = get_stage_coordinate(s, pid, 1);
    float v = py - stage_centre;
    v = v * -units_per_1000;
    v = v / 1000.0f;
    v = v * static_cast<float>(view.disp_scale);
    v = v / 100.0f;
    return (static_cast<float>(view.disp_off_y) - board_centre_y) + v;
}

void compute_positions(const stage_data& s, const board_view& v, board_positions& out)
{
    for (int p = 0; p < stage_data::max_point; ++p) {
        out.x[static_cast<std::size_t>(p)] = get_disp_point_x(s, v, p);
        out.y[static_cast<std::size_t>(p)] = get_disp_point_y(s, v, p);
    }
}

bool is_on_board(float y) { return board_view::board_bottom < y && y < board_view::board_top; }

// ---- Zoom -------------------------------------------------------------------------------

int switch_zoom(board_view& v)
{
    if (!v.is_zoom) {
        v.is_zoom = true;
        // A drag kept from before the mode must not move the figure.
        v.old_press_on = false;
        return board_view::se_zoom_on;
    }
    v.is_zoom = false;
    return board_view::se_zoom_off;
}

int zoom_up(board_view& v)
{
    if (!v.is_zoom) return -1;
    int se = -1;
    if (v.disp_scale_cursor < board_view::zoom_steps - 1) {
        ++v.disp_scale_cursor;
        se = board_view::se_zoom_step;
    }
    v.disp_scale = board_view::sc_tb[static_cast<std::size_t>(v.disp_scale_cursor)];
    return se;
}

int zoom_down(board_view& v)
{
    if (!v.is_zoom) return -1;
    int se = -1;
    if (v.disp_scale_cursor > 0) {
        --v.disp_scale_cursor;
        se = board_view::se_zoom_step;
    }
    v.disp_scale = board_view::sc_tb[static_cast<std::size_t>(v.disp_scale_cursor)];
    return se;
}

void reset_view(board_view& v)
{
    v.is_zoom = false;
    v.disp_scale_cursor = board_view::normal_zoom_cursor;
    v.disp_scale = board_view::sc_tb[board_view::normal_zoom_cursor];
    v.disp_off_x = 0;
    v.disp_off_y = 0;
}

// ---- Pan --------------------------------------------------------------------------------

void apply_pan(board_view& v, bool press_on, float press_x, float press_y)
{
    const int px = truncate_to_int(press_x);
    const int py = truncate_to_int(press_y);
    if (is_on_board(press_y) && press_on) {
        if (v.old_press_on) {
            v.disp_off_x = add_saturated(v.disp_off_x, std::int64_t{px} - v.old_press_x);
            v.disp_off_y = add_saturated(v.disp_off_y, std::int64_t{py} - v.old_press_y);
        }
        v.old_press_on = true;
    } else {
        v.old_press_on = false;
    }
    v.old_press_x = px;
    v.old_press_y = py;
}

}  // namespace quill

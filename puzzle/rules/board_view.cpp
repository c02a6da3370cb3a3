// The board view: stage coordinates to the screen under the zoom step and the pan offset,
// the zoom mode with its two scale buttons, and the pan by dragging. The point positions are
// computed in single precision in a fixed order, because the touch rule truncates them and
// the drawing places pictures by them: both must agree to the unit.
//
// Every frame asks for the positions hundreds of times (each line, arrow and move number
// asks for both of its ends, the touch rule for every point), while they change only with
// the stage, the scale or the pan. So the positions of all the stage's points are computed
// together, by the same expressions, whenever one of those has changed, and kept.
#include <array>
#include <cstdint>
#include <limits>

#include "puzzle/quill_main.h"
#include "puzzle/rules/game_state.h"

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

float compute_disp_x(int pid)
{
    const float px = get_stage_coordinate(gamemain_state::stage_data_work, pid, 0);
    float v = px - stage_centre;
    v = v * units_per_1000;
    v = v / 1000.0f;
    v = v * static_cast<float>(quill_main::disp_scale);
    v = v / 100.0f;
    return static_cast<float>(quill_main::disp_off_x) + v;
}

float compute_disp_y(int pid)
{
    const float py = get_stage_coordinate(gamemain_state::stage_data_work, pid, 1);
    float v = py - stage_centre;
    v = v * -units_per_1000;
    v = v / 1000.0f;
    v = v * static_cast<float>(quill_main::disp_scale);
    v = v / 100.0f;
    return (static_cast<float>(quill_main::disp_off_y) - board_centre_y) + v;
}

// The positions of every point slot under one view of one stage record.
struct kept_positions {
    std::uint64_t revision = 0;  // of the stage record; 0: nothing kept yet
    int scale = 0;               // disp_scale they were computed at
    int off_x = 0;               // disp_off_x, disp_off_y
    int off_y = 0;
    std::array<float, stage_data::max_point> x{};  // get_disp_point_x of every slot
    std::array<float, stage_data::max_point> y{};  // get_disp_point_y of every slot
};

kept_positions kept;  // a memo of the two functions below, never a source of truth

// The kept positions, computed afresh when the stage record or the view has changed.
const kept_positions& get_kept_positions()
{
    const stage_data& s = gamemain_state::stage_data_work;
    if (kept.revision != s.revision || kept.scale != quill_main::disp_scale || kept.off_x != quill_main::disp_off_x ||
        kept.off_y != quill_main::disp_off_y) {
        for (int p = 0; p < stage_data::max_point; ++p) {
            kept.x[static_cast<std::size_t>(p)] = compute_disp_x(p);
            kept.y[static_cast<std::size_t>(p)] = compute_disp_y(p);
        }
        kept.revision = s.revision;
        kept.scale = quill_main::disp_scale;
        kept.off_x = quill_main::disp_off_x;
        kept.off_y = quill_main::disp_off_y;
    }
    return kept;
}

bool is_slot(int pid) { return pid >= 0 && pid < stage_data::max_point; }

}  // namespace

// ---- Positions --------------------------------------------------------------------------

float quill_main::get_disp_point_x(int pid)
{
    return is_slot(pid) ? get_kept_positions().x[static_cast<std::size_t>(pid)] : compute_disp_x(pid);
}

float quill_main::get_disp_point_y(int pid)
{
    return is_slot(pid) ? get_kept_positions().y[static_cast<std::size_t>(pid)] : compute_disp_y(pid);
}

bool quill_main::is_on_board(float y) { return board_bottom < y && y < board_top; }

// ---- Zoom -------------------------------------------------------------------------------

int quill_main::switch_zoom()
{
    if (!is_zoom) {
        is_zoom = true;
        // A drag kept from before the mode must not move the figure.
        old_press_on = false;
        return se_zoom_on;
    }
    is_zoom = false;
    return se_zoom_off;
}

int quill_main::zoom_up()
{
    if (!is_zoom) return -1;
    int se = -1;
    if (disp_scale_cursor < zoom_steps - 1) {
        ++disp_scale_cursor;
        se = se_zoom_step;
    }
    disp_scale = sc_tb[static_cast<std::size_t>(disp_scale_cursor)];
    return se;
}

int quill_main::zoom_down()
{
    if (!is_zoom) return -1;
    int se = -1;
    if (disp_scale_cursor > 0) {
        --disp_scale_cursor;
        se = se_zoom_step;
    }
    disp_scale = sc_tb[static_cast<std::size_t>(disp_scale_cursor)];
    return se;
}

void quill_main::reset_view()
{
    is_zoom = false;
    disp_scale_cursor = normal_zoom_cursor;
    disp_scale = sc_tb[normal_zoom_cursor];
    disp_off_x = 0;
    disp_off_y = 0;
}

// ---- Pan --------------------------------------------------------------------------------

void quill_main::apply_pan(bool press_on, float press_x, float press_y)
{
    const int px = truncate_to_int(press_x);
    const int py = truncate_to_int(press_y);
    if (is_on_board(press_y) && press_on) {
        if (old_press_on) {
            disp_off_x = add_saturated(disp_off_x, std::int64_t{px} - old_press_x);
            disp_off_y = add_saturated(disp_off_y, std::int64_t{py} - old_press_y);
        }
        old_press_on = true;
    } else {
        old_press_on = false;
    }
    old_press_x = px;
    old_press_y = py;
}

}  // namespace quill

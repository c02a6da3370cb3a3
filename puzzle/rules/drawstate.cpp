// The drawstate's memos: each worked out afresh when the revision of the stage record or the
// view differs from the one it was worked out for.
#include "puzzle/rules/drawstate.h"

#include <algorithm>
#include <cstring>
#include <type_traits>

namespace quill {

namespace {

bool is_point_slot(int p) { return p >= 0 && p < stage_data::max_point; }

}  // namespace

const board_positions& drawstate::get_positions(const stage_data& s, const board_view& v)
{
    kept_positions& kept = positions_;
    if (kept.revision != s.revision || kept.scale != v.disp_scale || kept.off_x != v.disp_off_x ||
        kept.off_y != v.disp_off_y) {
        compute_positions(s, v, kept.at);
        kept.revision = s.revision;
        kept.scale = v.disp_scale;
        kept.off_x = v.disp_off_x;
        kept.off_y = v.disp_off_y;
    }
    return kept.at;
}

float drawstate::get_disp_point_x(const stage_data& s, const board_view& v, int pid)
{
    return is_point_slot(pid) ? get_positions(s, v).x[static_cast<std::size_t>(pid)] : quill::get_disp_point_x(s, v, pid);
}

float drawstate::get_disp_point_y(const stage_data& s, const board_view& v, int pid)
{
    return is_point_slot(pid) ? get_positions(s, v).y[static_cast<std::size_t>(pid)] : quill::get_disp_point_y(s, v, pid);
}

bool drawstate::is_doubled_pair(const stage_data& s, int a, int b)
{
    // A damaged stage may name points beyond the table; those are looked for directly.
    if (!is_point_slot(a) || !is_point_slot(b)) return find_doubled_line(s, a, b);
    if (doubled_.revision != s.revision) {
        for (auto& row : doubled_.pairs) row.reset();
        for (int i = 0; i < s.line_num; ++i) {
            const auto& l = s.line[static_cast<std::size_t>(i)];
            if (!is_doubled_line(l[2]) || !is_point_slot(l[0]) || !is_point_slot(l[1])) continue;
            doubled_.pairs[static_cast<std::size_t>(l[0])].set(static_cast<std::size_t>(l[1]));
            doubled_.pairs[static_cast<std::size_t>(l[1])].set(static_cast<std::size_t>(l[0]));
        }
        doubled_.revision = s.revision;
    }
    return doubled_.pairs[static_cast<std::size_t>(a)].test(static_cast<std::size_t>(b));
}

int drawstate::get_play_line_col_type(const stage_data& s, const stroke& k, int num)
{
    const auto& m = k.play_line[static_cast<std::size_t>(num)];
    return is_doubled_pair(s, m[0], m[1]) && count_moves_between(k, m[0], m[1], num) == 0 ? 1 : 0;
}

// The moves are compared byte for byte.
static_assert(std::has_unique_object_representations_v<decltype(stroke::play_line)>);

int drawstate::get_press_point(const stage_data& s, const board_view& v, const stroke& k, float touch_lv, int x, int y)
{
    kept_press& m = press_;
    bool is_same = m.is_set && m.x == x && m.y == y && m.revision == s.revision && m.scale == v.disp_scale &&
                   m.off_x == v.disp_off_x && m.off_y == v.disp_off_y && m.touch_lv == touch_lv &&
                   m.now_point == k.now_point && m.play_num == k.play_num && m.turn == k.turn;
    const auto rows = static_cast<std::size_t>(std::clamp(k.play_num, 0, stroke::max_moves));
    // The rows are plain ints side by side: one comparison, whatever the number of moves.
    is_same = is_same && std::memcmp(m.moves.data(), k.play_line.data(), rows * sizeof(k.play_line[0])) == 0;
    if (is_same) return m.best;
    const int best = quill::get_press_point({s, get_positions(s, v), touch_lv, 0}, k, x, y);
    m = {true, x, y, s.revision, v.disp_scale, v.disp_off_x, v.disp_off_y, touch_lv, k.now_point, k.play_num, k.turn,
         k.play_line, best};
    return best;
}

}  // namespace quill

// The drawstate's memos: each worked out afresh when the revision of the stage record or the
// view differs from the one it was worked out for.
#include "puzzle/rules/drawstate.h"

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

}  // namespace quill

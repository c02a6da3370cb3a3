// One-way lines and numbered moves on an answer. Both follow the answer: a one-way line
// points the way the answer walks it (a doubled line only when both of its tracings go the
// same way), and a numbered move lies on a line traced once. Their numbers are kept clear of
// the points, of the other lines, of one another and of every arrow, and the arrows of a
// one-way line clear of every other line and of the other lines' arrows, so that each can be
// read on the board.
#include <algorithm>
#include <array>
#include <cmath>

#include "tools/stagegen/stagegen.h"

namespace stagegen {

namespace {

constexpr double min_number_gap = 110;       // stage units between two move numbers
constexpr double min_number_point_gap = 55;  // from a move number to any point

// On the board at the normal zoom, in virtual units (the glyphs are about 50 tall and 60 wide).
constexpr float min_number_line_gap = 40;         // from a number to a line other than its step's
constexpr float min_number_other_point_gap = 60;  // from a number to a point other than its step's ends
constexpr float min_arrow_line_gap = 44;          // from an arrow to any other line, sharing an end or not
constexpr float min_arrow_arrow_gap = 80;         // between the arrows of two lines (each about 64 across)
constexpr float min_arrow_number_gap = 68;        // from an arrow to a one-digit move number's centre
constexpr float min_arrow_wide_number_gap = 86;   // ... and to a two-digit one's
constexpr float arrow_places[] = {0.35f, 0.65f};  // where the board draws the two arrows of a line

struct board_xy {
    float x = 0;  // virtual x
    float y = 0;  // virtual y
};

float get_gap_to_segment(board_xy p, board_xy a, board_xy b)
{
    const float vx = b.x - a.x, vy = b.y - a.y, wx = p.x - a.x, wy = p.y - a.y;
    const float len2 = vx * vx + vy * vy;
    const float t = len2 > 0 ? std::clamp((wx * vx + wy * vy) / len2, 0.0f, 1.0f) : 0.0f;
    return std::hypot(wx - t * vx, wy - t * vy);
}

// Whether every line but skip keeps at least gap from p.
bool is_clear_of_lines(const stage& s, const std::vector<board_xy>& at, board_xy p, int skip, float gap)
{
    for (std::size_t i = 0; i < s.lines.size(); ++i) {
        if (static_cast<int>(i) == skip) continue;
        const auto& l = s.lines[i];
        if (get_gap_to_segment(p, at[static_cast<std::size_t>(l[0])], at[static_cast<std::size_t>(l[1])]) < gap) return false;
    }
    return true;
}

}  // namespace

stage decorate(const stage& base, const std::vector<int>& anser, int one_way, int numbered, random_source& rng)
{
    stage s = base;
    s.anser = anser;
    const board_points bp = get_board_points(base);
    std::vector<board_xy> at;
    for (std::size_t p = 0; p < bp.x.size(); ++p) at.push_back({bp.x[p], bp.y[p]});
    const int steps = static_cast<int>(anser.size()) - 1;
    s.quest.assign(static_cast<std::size_t>(steps), 0);
    // Which way the answer walks each line, and whether it always walks it the same way.
    std::vector<int> first_dir(s.lines.size(), 0);  // +1 first->second, -1 the other way
    std::vector<char> same_way(s.lines.size(), 1);
    std::vector<int> step_line(static_cast<std::size_t>(steps), -1);
    for (int k = 0; k < steps; ++k) {
        const int a = anser[static_cast<std::size_t>(k)], b = anser[static_cast<std::size_t>(k + 1)];
        for (std::size_t i = 0; i < s.lines.size(); ++i) {
            if (!is_same_pair(s.lines[i][0], s.lines[i][1], a, b)) continue;
            step_line[static_cast<std::size_t>(k)] = static_cast<int>(i);
            const int dir = s.lines[i][0] == a ? 1 : -1;
            if (first_dir[i] == 0) first_dir[i] = dir;
            else if (first_dir[i] != dir) same_way[i] = 0;
        }
    }
    // A line can turn one-way when the answer walks it one way and its arrows stand clear of
    // the other lines and of the arrows already placed.
    auto get_arrows = [&](std::size_t i) {
        const board_xy a = at[static_cast<std::size_t>(s.lines[i][0])], b = at[static_cast<std::size_t>(s.lines[i][1])];
        std::array<board_xy, 2> out;
        for (std::size_t j = 0; j < out.size(); ++j) out[j] = {a.x + (b.x - a.x) * arrow_places[j], a.y + (b.y - a.y) * arrow_places[j]};
        return out;
    };
    std::vector<board_xy> arrows;
    auto has_clear_arrows = [&](std::size_t i) {
        for (const board_xy& p : get_arrows(i)) {
            if (!is_clear_of_lines(s, at, p, static_cast<int>(i), min_arrow_line_gap)) return false;
            for (const board_xy& q : arrows)
                if (std::hypot(p.x - q.x, p.y - q.y) < min_arrow_arrow_gap) return false;
        }
        return true;
    };
    std::vector<int> can_turn;
    for (std::size_t i = 0; i < s.lines.size(); ++i)
        if (same_way[i] && has_clear_arrows(i)) can_turn.push_back(static_cast<int>(i));
    for (int j = 0; j < one_way && !can_turn.empty(); ++j) {
        const int pick = rng.get_below(static_cast<int>(can_turn.size()));
        const int i = can_turn[static_cast<std::size_t>(pick)];
        can_turn.erase(can_turn.begin() + pick);
        if (!has_clear_arrows(static_cast<std::size_t>(i))) {
            --j;
            continue;
        }
        for (const board_xy& p : get_arrows(static_cast<std::size_t>(i))) arrows.push_back(p);
        auto& l = s.lines[static_cast<std::size_t>(i)];
        if (first_dir[static_cast<std::size_t>(i)] < 0) std::swap(l[0], l[1]);
        l[2] = l[2] == type_doubled ? type_doubled_one_way : type_one_way;
    }
    std::vector<int> can_number;
    for (int k = 0; k < steps; ++k)
        if (s.lines[static_cast<std::size_t>(step_line[static_cast<std::size_t>(k)])][2] < type_doubled) can_number.push_back(k);
    // A number sits at its segment's midpoint: keep it clear of the points and of the other
    // numbers, so that each can be read.
    auto get_mid = [&](int k) {
        const auto& a = s.points[static_cast<std::size_t>(anser[static_cast<std::size_t>(k)])];
        const auto& b = s.points[static_cast<std::size_t>(anser[static_cast<std::size_t>(k + 1)])];
        return std::array<double, 2>{(a[0] + b[0]) / 2.0, (a[1] + b[1]) / 2.0};
    };
    auto is_clear = [&](int k) {
        const int a = anser[static_cast<std::size_t>(k)], b = anser[static_cast<std::size_t>(k + 1)];
        const board_xy pa = at[static_cast<std::size_t>(a)], pb = at[static_cast<std::size_t>(b)];
        const board_xy mid{(pa.x + pb.x) / 2, (pa.y + pb.y) / 2};
        if (!is_clear_of_lines(s, at, mid, step_line[static_cast<std::size_t>(k)], min_number_line_gap)) return false;
        for (std::size_t p = 0; p < at.size(); ++p)
            if (static_cast<int>(p) != a && static_cast<int>(p) != b &&
                std::hypot(mid.x - at[p].x, mid.y - at[p].y) < min_number_other_point_gap)
                return false;
        // Two digits stand side by side, so they reach further along the line.
        const float arrow_gap = k + 1 > 9 ? min_arrow_wide_number_gap : min_arrow_number_gap;
        for (const board_xy& q : arrows)
            if (std::hypot(mid.x - q.x, mid.y - q.y) < arrow_gap) return false;
        const auto m = get_mid(k);
        for (const auto& p : s.points)
            if (std::hypot(m[0] - p[0], m[1] - p[1]) < min_number_point_gap) return false;
        for (int j = 0; j < steps; ++j)
            if (s.quest[static_cast<std::size_t>(j)] == 1) {
                const auto o = get_mid(j);
                if (std::hypot(m[0] - o[0], m[1] - o[1]) < min_number_gap) return false;
            }
        return true;
    };
    for (int j = 0; j < numbered && !can_number.empty(); ++j) {
        const int pick = rng.get_below(static_cast<int>(can_number.size()));
        const int k = can_number[static_cast<std::size_t>(pick)];
        can_number.erase(can_number.begin() + pick);
        if (is_clear(k)) s.quest[static_cast<std::size_t>(k)] = 1;
        else --j;
    }
    return s;
}

}  // namespace stagegen

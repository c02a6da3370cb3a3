// The rules of the stroke over its value and the stage record. Every test recounts the
// stroke, which is small (at most 128 moves). The touch tests a move's legality only for a
// point near enough to win, which changes no result.
#include "puzzle/rules/stroke.h"

#include <cstdint>

namespace quill {

namespace {

bool is_same_pair(int a, int b, int p, int q) { return (a == p && b == q) || (a == q && b == p); }

// Whether the pair is the segment of a numbered move of s other than the move now due (turn).
bool is_numbered_elsewhere(const stage_data& s, int turn, int pid1, int pid2)
{
    for (int k = 0; k < s.quest_num; ++k) {
        if (s.quest[static_cast<std::size_t>(k)] != 1) continue;
        // The last flag has no answer point after it, so it has no segment to block.
        if (k + 1 >= stage_data::max_anser) continue;
        if (!is_same_pair(s.anser[static_cast<std::size_t>(k)], s.anser[static_cast<std::size_t>(k + 1)], pid1, pid2))
            continue;
        if (k != turn) return true;
    }
    return false;
}

}  // namespace

// ---- Moves ------------------------------------------------------------------------------

int count_moves_between(const stroke& k, int a, int b, int before)
{
    int n = 0;
    for (int i = 0; i < before; ++i) {
        const auto& m = k.play_line[static_cast<std::size_t>(i)];
        if (is_same_pair(m[0], m[1], a, b)) ++n;
    }
    return n;
}

bool find_doubled_line(const stage_data& s, int a, int b)
{
    for (int i = 0; i < s.line_num; ++i) {
        const auto& l = s.line[static_cast<std::size_t>(i)];
        if (is_same_pair(l[0], l[1], a, b) && is_doubled_line(l[2])) return true;
    }
    return false;
}

int ck_line_ok(const stage_data& s, const stroke& k, int pid1, int pid2)
{
    for (int i = 0; i < s.line_num; ++i) {
        const auto& l = s.line[static_cast<std::size_t>(i)];
        const int a = l[0];
        const int b = l[1];
        const int t = l[2];
        const bool forwards = a == pid1 && b == pid2;
        const bool backwards = a == pid2 && b == pid1 && is_two_way_line(t);
        if (!forwards && !backwards) continue;
        const int n = count_moves_between(k, pid1, pid2, k.play_num);
        const bool has_room = is_doubled_line(t) ? n < 2 : n < 1;
        if (!has_room) continue;
        if (is_numbered_elsewhere(s, k.turn, pid1, pid2)) continue;
        return i;
    }
    return -1;
}

int get_press_point(const touch_board& board, const stroke& k, int x, int y)
{
    const stage_data& s = board.stage;
    int best = -1;
    // Squared in 64 bits: the pan is unbounded, so a point far off the board would overflow
    // 32 bits and could wrap round to look near. Differences are capped first; anything that
    // far is out of the running anyway (the first candidate must be nearer than 1000 units).
    constexpr std::int64_t far_away = std::int64_t{1} << 30;
    std::int64_t best_distance = 1000000;
    const float reach = board.touch_lv * board.touch_lv;
    for (int p = 0; p < s.point_num; ++p) {
        if (k.now_point >= 0 && p == k.now_point) continue;
        // The stage's points fill the table from its start, so p is always a slot.
        std::int64_t dx = std::int64_t{x} - truncate_to_int(board.positions.x[static_cast<std::size_t>(p)]);
        std::int64_t dy = std::int64_t{y} - truncate_to_int(board.positions.y[static_cast<std::size_t>(p)]);
        if (dx > far_away || dx < -far_away) dx = far_away;
        if (dy > far_away || dy < -far_away) dy = far_away;
        const std::int64_t d = dx * dx + dy * dy;
        // The winner is the nearest allowed point, taken only within reach; so a point out of
        // reach, or no nearer than the best so far, can be passed over without asking
        // whether its move is allowed, and the answer is the same.
        if (d >= best_distance || static_cast<float>(d) > reach) continue;
        if (k.now_point >= 0 && ck_line_ok(s, k, k.now_point, p) < 0) continue;
        best = p;
        best_distance = d;
    }
    return best;
}

// ---- The stroke -------------------------------------------------------------------------

void play_reset(stroke& k)
{
    k.is_hint = false;
    k.now_point = -1;
    k.play_num = 0;
    k.disp_play_num = 0;
    k.disp_play_ctr = 0;
    k.turn = 0;
    for (auto& row : k.play_line) row = {0, 0, 0};
}

int get_play_line_col_type(const stage_data& s, const stroke& k, int num)
{
    const auto& m = k.play_line[static_cast<std::size_t>(num)];
    return find_doubled_line(s, m[0], m[1]) && count_moves_between(k, m[0], m[1], num) == 0 ? 1 : 0;
}

bool is_touch_open(const stroke& k, float py)
{
    return k.play_num <= stroke::last_touch_move && is_on_board(py) && k.push_lock_wait == 0;
}

touch_result apply_touch_rule(const touch_board& board, stroke& k, float px, float py)
{
    if (!is_touch_open(k, py)) return touch_result::nothing;
    return take_touch_point(k, get_press_point(board, k, truncate_to_int(px), truncate_to_int(py)), board.push_lock_time);
}

touch_result take_touch_point(stroke& k, int q, int push_lock_time)
{
    if (q < 0) return touch_result::nothing;
    touch_result what = touch_result::start_taken;
    if (k.now_point >= 0) {
        auto& m = k.play_line[static_cast<std::size_t>(k.play_num)];
        m[0] = k.now_point;
        m[1] = q;
        ++k.play_num;
        k.push_lock_wait = push_lock_time;
        what = touch_result::move_made;
    }
    k.now_point = q;
    return what;
}

bool undo_move(stroke& k)
{
    if (k.now_point < 0) return false;
    if (k.play_num < 1) {
        k.now_point = -1;
        return true;
    }
    // Moves revealed by a hint stay.
    if (k.hint_play_num >= 1 && k.play_num <= k.hint_play_num) return false;
    --k.play_num;
    k.now_point = k.play_line[static_cast<std::size_t>(k.play_num)][0];
    return true;
}

void replay_answer(const stage_data& s, stroke& k)
{
    const int h = k.hint_play_num;
    if (h >= 1) k.now_point = s.anser[0];
    // The callers keep h within the answer; the bounds only keep a stray count off the tables.
    for (int i = 0; i < h && i + 1 < stage_data::max_anser && k.play_num < stroke::max_moves; ++i) {
        auto& m = k.play_line[static_cast<std::size_t>(k.play_num)];
        m[0] = k.now_point;
        m[1] = s.anser[static_cast<std::size_t>(i + 1)];
        k.now_point = m[1];
        ++k.play_num;
    }
}

bool is_stroke_complete(const stage_data& s, const stroke& k)
{
    return k.play_num + 1 >= s.anser_num && k.disp_play_num == k.play_num;
}

}  // namespace quill

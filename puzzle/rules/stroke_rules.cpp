// The rules of the stroke: which moves a line allows now, which point a touch takes, the
// touch rule, undo, the answer replay, completion and the colour class of a drawn move.
// Every test recounts the stroke, which is small (at most 128 moves). Two things are spared
// because they are asked for every frame: the touch tests a move's legality only for a
// point near enough to win, and which point pairs are joined by a doubled line is kept per
// stage record rather than looked for among all the lines again; and a finger held still
// over a stroke that has not changed gets the point of the frame before without a search.
// None of them changes a result.
// The rules never sound; they tell the play screen what happened (see quill_main.h).
#include <algorithm>
#include <array>
#include <bitset>
#include <cstdint>

#include "puzzle/quill_main.h"
#include "puzzle/rules/game_state.h"
#include "shell/state/main.h"

namespace quill {

namespace {

// ---- Helpers ----------------------------------------------------------------------------
// They read only what they are handed; the operations of quill_main below hand them the
// stroke and the stage record.

using stroke_moves = decltype(quill_main::play_line);

bool is_same_pair(int a, int b, int p, int q) { return (a == p && b == q) || (a == q && b == p); }

// Moves of the stroke before move `before` that join a and b, either way. Moves are counted
// by their end points, whatever line they were made along.
int count_moves_between(const stroke_moves& moves, int a, int b, int before)
{
    int n = 0;
    for (int k = 0; k < before; ++k) {
        const auto& m = moves[static_cast<std::size_t>(k)];
        if (is_same_pair(m[0], m[1], a, b)) ++n;
    }
    return n;
}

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

// Whether a line type is traced twice.
bool is_doubled_type(int t) { return t == 2 || t == 3; }

// Whether some line of the stage joins a and b (either way) and is traced twice, looked for
// among the lines.
bool find_doubled_line(const stage_data& s, int a, int b)
{
    for (int i = 0; i < s.line_num; ++i) {
        const auto& l = s.line[static_cast<std::size_t>(i)];
        if (is_same_pair(l[0], l[1], a, b) && is_doubled_type(l[2])) return true;
    }
    return false;
}

// The point pairs joined by a doubled line, for one stage record.
struct kept_doubled_pairs {
    std::uint64_t revision = 0;  // of the stage record; 0: nothing kept yet
    std::array<std::bitset<stage_data::max_point>, stage_data::max_point> pairs{};  // [a][b]
};

kept_doubled_pairs kept_pairs;  // a memo of find_doubled_line, never a source of truth

bool is_point_slot(int p) { return p >= 0 && p < stage_data::max_point; }

// find_doubled_line, from the table of the stage record (made when the record is new).
bool is_doubled_pair(const stage_data& s, int a, int b)
{
    // A damaged stage may name points beyond the table; those are looked for directly.
    if (!is_point_slot(a) || !is_point_slot(b)) return find_doubled_line(s, a, b);
    if (kept_pairs.revision != s.revision) {
        for (auto& row : kept_pairs.pairs) row.reset();
        for (int i = 0; i < s.line_num; ++i) {
            const auto& l = s.line[static_cast<std::size_t>(i)];
            if (!is_doubled_type(l[2]) || !is_point_slot(l[0]) || !is_point_slot(l[1])) continue;
            kept_pairs.pairs[static_cast<std::size_t>(l[0])].set(static_cast<std::size_t>(l[1]));
            kept_pairs.pairs[static_cast<std::size_t>(l[1])].set(static_cast<std::size_t>(l[0]));
        }
        kept_pairs.revision = s.revision;
    }
    return kept_pairs.pairs[static_cast<std::size_t>(a)].test(static_cast<std::size_t>(b));
}

}  // namespace

// ---- Moves ------------------------------------------------------------------------------

int quill_main::ck_line_ok(int pid1, int pid2)
{
    const stage_data& s = gamemain_state::stage_data_work;
    for (int i = 0; i < s.line_num; ++i) {
        const auto& l = s.line[static_cast<std::size_t>(i)];
        const int a = l[0];
        const int b = l[1];
        const int t = l[2];
        const bool forwards = a == pid1 && b == pid2;
        const bool backwards = a == pid2 && b == pid1 && (t == 0 || t == 2);
        if (!forwards && !backwards) continue;
        const int n = count_moves_between(play_line, pid1, pid2, play_num);
        const bool has_room = is_doubled_type(t) ? n < 2 : n < 1;
        if (!has_room) continue;
        if (is_numbered_elsewhere(s, turn, pid1, pid2)) continue;
        return i;
    }
    return -1;
}

namespace {

// Everything the point a touch takes depends on, and that point: a memo, never a source of
// truth.
struct press_memo {
    bool is_set = false;
    int x = 0, y = 0;              // the touch, whole units
    std::uint64_t revision = 0;    // of the stage record
    int scale = 0, off_x = 0, off_y = 0;
    float touch_lv = 0;
    int now_point = 0, play_num = 0, turn = 0;
    stroke_moves moves{};          // the stroke's moves before play_num
    int best = -1;                 // the point taken
};

press_memo press;

// Whether the memo holds the touch at (x, y) over the stroke as it stands now.
bool is_press_remembered(int x, int y)
{
    const press_memo& m = press;
    if (!m.is_set || m.x != x || m.y != y || m.revision != gamemain_state::stage_data_work.revision ||
        m.scale != quill_main::disp_scale || m.off_x != quill_main::disp_off_x || m.off_y != quill_main::disp_off_y ||
        m.touch_lv != main::touch_lv || m.now_point != quill_main::now_point || m.play_num != quill_main::play_num ||
        m.turn != quill_main::turn)
        return false;
    const auto rows = static_cast<std::size_t>(std::clamp(quill_main::play_num, 0, quill_main::play_line_rows));
    for (std::size_t k = 0; k < rows; ++k)
        if (m.moves[k] != quill_main::play_line[k]) return false;
    return true;
}

void remember_press(int x, int y, int best)
{
    press_memo& m = press;
    m = {true, x, y, gamemain_state::stage_data_work.revision, quill_main::disp_scale, quill_main::disp_off_x,
         quill_main::disp_off_y, main::touch_lv, quill_main::now_point, quill_main::play_num, quill_main::turn,
         quill_main::play_line, best};
}

}  // namespace

int quill_main::get_press_point(int x, int y)
{
    if (is_press_remembered(x, y)) return press.best;
    const int best = find_press_point(x, y);
    remember_press(x, y, best);
    return best;
}

int quill_main::find_press_point(int x, int y)
{
    const stage_data& s = gamemain_state::stage_data_work;
    int best = -1;
    // Squared in 64 bits: the pan is unbounded, so a point far off the board would overflow
    // 32 bits and could wrap round to look near. Differences are capped first; anything that
    // far is out of the running anyway (the first candidate must be nearer than 1000 units).
    constexpr std::int64_t far_away = std::int64_t{1} << 30;
    std::int64_t best_distance = 1000000;
    const float reach = main::touch_lv * main::touch_lv;
    for (int p = 0; p < s.point_num; ++p) {
        if (now_point >= 0 && p == now_point) continue;
        std::int64_t dx = std::int64_t{x} - truncate_to_int(get_disp_point_x(p));
        std::int64_t dy = std::int64_t{y} - truncate_to_int(get_disp_point_y(p));
        if (dx > far_away || dx < -far_away) dx = far_away;
        if (dy > far_away || dy < -far_away) dy = far_away;
        const std::int64_t d = dx * dx + dy * dy;
        // The winner is the nearest allowed point, taken only within reach; so a point out of
        // reach, or no nearer than the best so far, can be passed over without asking
        // whether its move is allowed, and the answer is the same.
        if (d >= best_distance || static_cast<float>(d) > reach) continue;
        if (now_point >= 0 && ck_line_ok(now_point, p) < 0) continue;
        best = p;
        best_distance = d;
    }
    return best;
}

// ---- The stroke -------------------------------------------------------------------------

void quill_main::play_reset()
{
    is_hint = false;
    now_point = -1;
    play_num = 0;
    disp_play_num = 0;
    disp_play_ctr = 0;
    turn = 0;
    for (auto& row : play_line) row = {0, 0, 0};
    gamemain_state::is_clear = false;
}

int quill_main::get_play_line_col_type(int num)
{
    const auto& m = play_line[static_cast<std::size_t>(num)];
    return is_doubled_pair(gamemain_state::stage_data_work, m[0], m[1]) && count_moves_between(play_line, m[0], m[1], num) == 0
               ? 1
               : 0;
}

touch_result quill_main::apply_touch_rule(float px, float py)
{
    if (play_num > last_touch_move || !is_on_board(py) || push_lock_wait != 0) return touch_result::nothing;
    const int q = get_press_point(truncate_to_int(px), truncate_to_int(py));
    if (q < 0) return touch_result::nothing;
    touch_result what = touch_result::start_taken;
    if (now_point >= 0) {
        auto& m = play_line[static_cast<std::size_t>(play_num)];
        m[0] = now_point;
        m[1] = q;
        ++play_num;
        push_lock_wait = main::push_lock_time;
        what = touch_result::move_made;
    }
    now_point = q;
    return what;
}

bool quill_main::undo_move()
{
    if (now_point < 0) return false;
    if (play_num < 1) {
        now_point = -1;
        return true;
    }
    // Moves revealed by a hint stay.
    if (hint_play_num >= 1 && play_num <= hint_play_num) return false;
    --play_num;
    now_point = play_line[static_cast<std::size_t>(play_num)][0];
    return true;
}

void quill_main::replay_answer()
{
    const stage_data& s = gamemain_state::stage_data_work;
    const int h = hint_play_num;
    if (h >= 1) now_point = s.anser[0];
    // The callers keep h within the answer; the bounds only keep a stray count off the tables.
    for (int i = 0; i < h && i + 1 < stage_data::max_anser && play_num < play_line_rows; ++i) {
        auto& m = play_line[static_cast<std::size_t>(play_num)];
        m[0] = now_point;
        m[1] = s.anser[static_cast<std::size_t>(i + 1)];
        now_point = m[1];
        ++play_num;
    }
}

bool quill_main::check_clear()
{
    if (play_num + 1 >= gamemain_state::stage_data_work.anser_num && disp_play_num == play_num) gamemain_state::is_clear = true;
    return gamemain_state::is_clear;
}

}  // namespace quill

// --validate: the invariants a stage file must keep that the reader leaves to its author,
// then the answer replayed by touch through the real stroke rules, the way a player would
// draw it: a touch on each answer point in turn, with turn following the stroke as the play
// screen keeps it. Each violation is one line; the replay stops at its first failure.
#include <string>

#include "tools/stagecheck/stagecheck.h"

namespace stagecheck {

namespace {

using quill::board_view;
using quill::stage_data;

constexpr int max_moves_by_touch = quill::stroke::last_touch_move + 1;

std::string to_text(int v) { return std::to_string(v); }

std::string describe_times(int n)
{
    if (n == 0) return "never";
    if (n == 1) return "once";
    if (n == 2) return "twice";
    return to_text(n) + " times";
}

bool is_same_pair(int a, int b, int p, int q) { return (a == p && b == q) || (a == q && b == p); }

const auto& get_line(const stage_data& s, int i) { return s.line[static_cast<std::size_t>(i)]; }
int get_anser(const stage_data& s, int k) { return s.anser[static_cast<std::size_t>(k)]; }

// The first line joining a and b either way, or -1.
int find_line_between(const stage_data& s, int a, int b)
{
    for (int i = 0; i < s.line_num; ++i)
        if (is_same_pair(get_line(s, i)[0], get_line(s, i)[1], a, b)) return i;
    return -1;
}

// ---- Static rules -----------------------------------------------------------------------

// Point numbers of the lines and the answer; false when any is out of range.
bool check_point_range(const stage_file& f, std::ostream& out)
{
    const stage_data& s = f.stage;
    bool ok = true;
    auto is_point = [&](int p) { return p >= 0 && p < s.point_num; };
    for (int i = 0; i < s.line_num; ++i) {
        for (int end = 0; end < 2; ++end) {
            if (is_point(get_line(s, i)[end])) continue;
            write_violation(out, f, "point-range",
                            describe_line(f, i) + " joins point " + to_text(get_line(s, i)[end]) + ", the figure has " +
                                to_text(s.point_num) + " points");
            ok = false;
        }
    }
    for (int k = 0; k < s.anser_num; ++k) {
        if (is_point(get_anser(s, k))) continue;
        write_violation(out, f, "point-range",
                        "answer entry " + to_text(k) + " (row " + to_text(f.rows.anser) + ") is point " +
                            to_text(get_anser(s, k)) + ", the figure has " + to_text(s.point_num) + " points");
        ok = false;
    }
    return ok;
}

void check_line_types(const stage_file& f, std::ostream& out, bool& ok)
{
    const stage_data& s = f.stage;
    for (int i = 0; i < s.line_num; ++i) {
        const int t = get_line(s, i)[2];
        if (t >= 0 && t <= 3) continue;
        write_violation(out, f, "line-type", describe_line(f, i) + " has type " + to_text(t) + ", types are 0 to 3");
        ok = false;
    }
}

void check_duplicate_lines(const stage_file& f, std::ostream& out, bool& ok)
{
    const stage_data& s = f.stage;
    for (int j = 1; j < s.line_num; ++j) {
        for (int i = 0; i < j; ++i) {
            if (!is_same_pair(get_line(s, i)[0], get_line(s, i)[1], get_line(s, j)[0], get_line(s, j)[1])) continue;
            write_violation(out, f, "duplicate-line",
                            describe_line(f, j) + " joins points " + to_text(get_line(s, j)[0]) + " and " +
                                to_text(get_line(s, j)[1]) + " as " + describe_line(f, i) +
                                " does; a connection traced twice is one line of type 2 or 3");
            ok = false;
            break;
        }
    }
}

void check_steps_on_lines(const stage_file& f, std::ostream& out, bool& ok)
{
    const stage_data& s = f.stage;
    for (int k = 0; k + 1 < s.anser_num; ++k) {
        const int a = get_anser(s, k);
        const int b = get_anser(s, k + 1);
        int against = -1;
        bool allowed = false;
        for (int i = 0; i < s.line_num && !allowed; ++i) {
            const auto& l = get_line(s, i);
            if (l[0] == a && l[1] == b) allowed = true;
            else if (l[0] == b && l[1] == a) {
                if (quill::is_two_way_line(l[2])) allowed = true;
                else if (against < 0) against = i;
            }
        }
        if (allowed) continue;
        if (against >= 0)
            write_violation(out, f, "step-line",
                            describe_step(f, k) + " goes against one-way " + describe_line(f, against) + " (" +
                                to_text(get_line(s, against)[0]) + "->" + to_text(get_line(s, against)[1]) + ")");
        else
            write_violation(out, f, "step-line", describe_step(f, k) + " joins two points that no line joins");
        ok = false;
    }
}

void check_line_use(const stage_file& f, std::ostream& out, bool& ok)
{
    const stage_data& s = f.stage;
    for (int i = 0; i < s.line_num; ++i) {
        const auto& l = get_line(s, i);
        int uses = 0;
        for (int k = 0; k + 1 < s.anser_num; ++k)
            if (is_same_pair(get_anser(s, k), get_anser(s, k + 1), l[0], l[1])) ++uses;
        const int needs = quill::is_doubled_line(l[2]) ? 2 : 1;
        if (uses == needs) continue;
        write_violation(out, f, "line-use",
                        describe_line(f, i) + " of type " + to_text(l[2]) + " is traced " + describe_times(uses) +
                            " by the answer; it needs " + describe_times(needs));
        ok = false;
    }
}

void check_numbered_moves(const stage_file& f, std::ostream& out, bool& ok)
{
    const stage_data& s = f.stage;
    const int steps = s.anser_num > 0 ? s.anser_num - 1 : 0;
    if (s.quest_num > steps) {
        write_violation(out, f, "quest-num",
                        "the numbered-move row (row " + to_text(f.rows.quest) + ") has " + to_text(s.quest_num) +
                            " entries, the answer only " + to_text(steps) + " steps");
        ok = false;
    }
    for (int k = 0; k < s.quest_num && k < steps; ++k) {
        if (s.quest[static_cast<std::size_t>(k)] != 1) continue;
        const int i = find_line_between(s, get_anser(s, k), get_anser(s, k + 1));
        if (i < 0 || !quill::is_doubled_line(get_line(s, i)[2])) continue;
        write_violation(out, f, "quest-line",
                        "numbered " + describe_step(f, k) + " lies on " + describe_line(f, i) + " of type " +
                            to_text(get_line(s, i)[2]) + "; its second tracing could never be made");
        ok = false;
    }
}

void check_move_count(const stage_file& f, std::ostream& out, bool& ok)
{
    const int moves = f.stage.anser_num - 1;
    if (moves <= max_moves_by_touch) return;
    write_violation(out, f, "move-count",
                    "the answer (row " + to_text(f.rows.anser) + ") has " + to_text(moves) + " moves; at most " +
                        to_text(max_moves_by_touch) + " can be drawn");
    ok = false;
}

// ---- Replay -----------------------------------------------------------------------------

// Touches point p where the board shows it, as the play screen would in a frame of play; a
// point beyond the board band is touched at the nearest place on the band instead, which still
// takes it when it lies within the touch radius.
quill::touch_result touch_point(const stage_file& f, play_state& play, int p)
{
    float y = play.positions.y[static_cast<std::size_t>(p)];
    if (!quill::is_on_board(y)) y = y >= board_view::board_top ? board_view::board_top - 1 : board_view::board_bottom + 1;
    return quill::apply_touch_rule(get_touch_board(f, play), play.stroke, play.positions.x[static_cast<std::size_t>(p)], y);
}

// Why a touch on point p took no point.
std::string describe_no_take(const play_state& play, int p)
{
    if (quill::is_on_board(play.positions.y[static_cast<std::size_t>(p)])) return "a touch on point " + to_text(p) + " takes no point";
    return "point " + to_text(p) + " lies off the board band, out of a touch's reach";
}

void check_replay(const stage_file& f, std::ostream& out, bool& ok)
{
    const stage_data& s = f.stage;
    play_state play = make_play_state(f);
    quill::stroke& drawn = play.stroke;
    auto fail = [&](const std::string& what) {
        write_violation(out, f, "replay", what);
        ok = false;
    };

    if (s.anser_num >= 1) {
        const int a = get_anser(s, 0);
        if (touch_point(f, play, a) != quill::touch_result::start_taken) return fail("start: " + describe_no_take(play, a));
        if (drawn.now_point != a)
            return fail("start: a touch on point " + to_text(a) + " takes point " + to_text(drawn.now_point));
    }
    for (int k = 0; k + 1 < s.anser_num; ++k) {
        const int a = get_anser(s, k);
        const int b = get_anser(s, k + 1);
        // As many frames pass as the lock needs; the play screen copies play_num into turn.
        drawn.push_lock_wait = 0;
        drawn.turn = drawn.play_num;
        if (drawn.play_num > quill::stroke::last_touch_move)
            return fail(describe_step(f, k) + ": the touch rule takes no more than " + to_text(max_moves_by_touch) +
                        " moves");
        if (quill::ck_line_ok(s, drawn, a, b) < 0)
            return fail(describe_step(f, k) + ": the rules refuse the move as move " + to_text(k + 1));
        if (touch_point(f, play, b) != quill::touch_result::move_made)
            return fail(describe_step(f, k) + ": " + describe_no_take(play, b));
        if (drawn.now_point != b)
            return fail(describe_step(f, k) + ": a touch on point " + to_text(b) + " takes point " +
                        to_text(drawn.now_point));
        drawn.turn = drawn.play_num;
    }
    // Every move drawn to the end: the completion rule must hold now.
    drawn.disp_play_num = drawn.play_num;
    if (!quill::is_stroke_complete(s, drawn))
        fail("the figure is not complete after " + to_text(drawn.play_num) + " moves");
}

}  // namespace

bool validate_stage(const stage_file& f, std::ostream& out)
{
    if (f.result != quill::load_stage_data::result_ok) {
        write_violation(out, f, "load", "the reader refused the file with result " + to_text(f.result));
        return false;
    }
    bool ok = true;
    check_line_types(f, out, ok);
    const bool points_ok = check_point_range(f, out);
    ok = ok && points_ok;
    check_duplicate_lines(f, out, ok);
    check_steps_on_lines(f, out, ok);
    check_line_use(f, out, ok);
    check_numbered_moves(f, out, ok);
    check_move_count(f, out, ok);
    // The replay places the answer's points on the board, which needs them in range.
    if (points_ok) check_replay(f, out, ok);
    return ok;
}

}  // namespace stagecheck

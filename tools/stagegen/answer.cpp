// The answer search: an Euler trail of the figure that a finger sliding along it draws
// exactly. A finger slides at constant speed through the answer's points; every frame the
// touch rule takes the nearest allowed point within reach, and after each move it rests for
// the lock. A trail is kept only while the slide takes its points in its order, so the search
// runs the slide along with the trail as it grows and backs off as soon as the finger would
// take a wrong point, or fall so far behind that it passes a point out of reach.
//
// The slide here is a fast copy of the game's touch rule for figures whose lines are all
// two-way (types 0 and 2), which is what the search sees: one-way lines and numbered moves,
// chosen afterwards in the answer's direction, only take candidates away from a touch and so
// cannot spoil a slide that works without them. The finished stage is slid once more through
// the game's own rules (slide_with_game_rules).
#include <algorithm>
#include <cmath>

#include "puzzle/rules/board_view.h"
#include "puzzle/rules/stroke.h"
#include "shell/state/main.h"
#include "tools/stagegen/stagegen.h"

namespace stagegen {

namespace {

constexpr int hold_frames = 20;  // the finger rests on the last point this long

// ---- The figure as the slide sees it -----------------------------------------------------

struct neighbour {
    int point;  // the other end
    int line;   // the line joining them
};

struct slide_figure {
    std::vector<int> disp_x, disp_y;              // truncated board positions
    std::vector<float> fx, fy;                    // board positions
    std::vector<std::vector<neighbour>> around;   // lines at each point
    std::vector<int> capacity;                    // tracings each line takes
};

slide_figure make_slide_figure(const stage& s)
{
    slide_figure f;
    const board_points bp = get_board_points(s);
    f.fx = bp.x;
    f.fy = bp.y;
    for (std::size_t i = 0; i < bp.x.size(); ++i) {
        f.disp_x.push_back(quill::truncate_to_int(bp.x[i]));
        f.disp_y.push_back(quill::truncate_to_int(bp.y[i]));
    }
    f.around.resize(s.points.size());
    for (std::size_t i = 0; i < s.lines.size(); ++i) {
        const auto& l = s.lines[i];
        f.around[static_cast<std::size_t>(l[0])].push_back({l[1], static_cast<int>(i)});
        f.around[static_cast<std::size_t>(l[1])].push_back({l[0], static_cast<int>(i)});
        f.capacity.push_back(l[2] == type_doubled || l[2] == type_doubled_one_way ? 2 : 1);
    }
    return f;
}

// ---- One finger ------------------------------------------------------------------------------

enum class slide_status {
    going,     // everything taken so far was right
    needs_more,  // the finger has reached the end of the known trail
    forced,    // the finger took a point beyond the known trail: the trail must go there
    failed,    // a wrong point was taken, or a point was never taken
    done,      // the whole answer was taken
};

struct finger {
    float speed = 25;        // virtual units per frame
    int frame = 0;           // next frame to run
    int taken = -1;          // index in the trail of the stroke's head; -1 before the start
    int lock = 0;            // push_lock_wait
    int forced_point = -1;   // with slide_status::forced
    std::vector<int> used;   // tracings made along each line
};

// The point a touch at (x, y) takes with the stroke's head at head, as the game's
// get_press_point chooses it.
int get_touched(const slide_figure& f, const finger& g, int head, int x, int y)
{
    int best = -1;
    long long best_d = 1000000;
    auto consider = [&](int p) {
        const long long dx = x - f.disp_x[static_cast<std::size_t>(p)];
        const long long dy = y - f.disp_y[static_cast<std::size_t>(p)];
        const long long d = dx * dx + dy * dy;
        if (d < best_d || (d == best_d && p < best)) {
            best = p;
            best_d = d;
        }
    };
    if (head < 0) {
        for (std::size_t p = 0; p < f.disp_x.size(); ++p) consider(static_cast<int>(p));
    } else {
        for (const neighbour& nb : f.around[static_cast<std::size_t>(head)])
            if (g.used[static_cast<std::size_t>(nb.line)] < f.capacity[static_cast<std::size_t>(nb.line)]) consider(nb.point);
    }
    const float r = quill::main::touch_lv;
    return static_cast<float>(best_d) <= r * r ? best : -1;
}

int find_line_between(const slide_figure& f, int a, int b)
{
    for (const neighbour& nb : f.around[static_cast<std::size_t>(a)])
        if (nb.point == b) return nb.line;
    return -1;
}

// Runs the finger along the trail known so far (cum: arc length at each trail point);
// complete says the trail is the whole answer.
slide_status run_finger(const slide_figure& f, finger& g, const std::vector<int>& trail,
                        const std::vector<float>& cum, bool complete)
{
    const int last = static_cast<int>(trail.size()) - 1;
    for (;;) {
        float s = static_cast<float>(g.frame) * g.speed;
        if (s > cum.back()) {
            if (!complete) return slide_status::needs_more;
            const float end_frame = std::ceil(cum.back() / g.speed);
            if (static_cast<float>(g.frame) > end_frame + hold_frames)
                return g.taken == last ? slide_status::done : slide_status::failed;
            s = cum.back();
        }
        // Where the finger is: on the trail segment that holds arc length s.
        int seg = 0;
        while (seg + 1 < last && cum[static_cast<std::size_t>(seg + 1)] < s) ++seg;
        float x = f.fx[static_cast<std::size_t>(trail[0])], y = f.fy[static_cast<std::size_t>(trail[0])];
        if (last > 0) {
            const int a = trail[static_cast<std::size_t>(seg)], b = trail[static_cast<std::size_t>(seg + 1)];
            const float len = cum[static_cast<std::size_t>(seg + 1)] - cum[static_cast<std::size_t>(seg)];
            const float t = len > 0 ? std::clamp((s - cum[static_cast<std::size_t>(seg)]) / len, 0.0f, 1.0f) : 0.0f;
            x = f.fx[static_cast<std::size_t>(a)] + (f.fx[static_cast<std::size_t>(b)] - f.fx[static_cast<std::size_t>(a)]) * t;
            y = f.fy[static_cast<std::size_t>(a)] + (f.fy[static_cast<std::size_t>(b)] - f.fy[static_cast<std::size_t>(a)]) * t;
        }
        if (g.lock > 0) --g.lock;
        if (g.lock == 0) {
            const int head = g.taken < 0 ? -1 : trail[static_cast<std::size_t>(g.taken)];
            const int q = get_touched(f, g, head, quill::truncate_to_int(x), quill::truncate_to_int(y));
            if (q >= 0) {
                if (g.taken < 0) {
                    if (q != trail[0]) return slide_status::failed;
                    g.taken = 0;
                } else if (g.taken == last) {
                    if (complete) return slide_status::failed;
                    g.forced_point = q;
                    return slide_status::forced;  // the frame runs again once the trail goes on
                } else {
                    if (q != trail[static_cast<std::size_t>(g.taken + 1)]) return slide_status::failed;
                    ++g.used[static_cast<std::size_t>(find_line_between(f, head, q))];
                    ++g.taken;
                    g.lock = quill::main::push_lock_time;
                }
            }
        }
        ++g.frame;
        // A point the finger has passed by more than the touch radius can no longer be taken
        // in order: the slide has fallen behind for good.
        if (g.taken >= 0 && g.taken < last) {
            const float behind = s - cum[static_cast<std::size_t>(g.taken + 1)];
            if (behind > quill::main::touch_lv + g.speed) return slide_status::failed;
        }
    }
}

// ---- The search --------------------------------------------------------------------------

class trail_search {
public:
    trail_search(const stage& s, const search_options& opt) : s_(s), opt_(opt), f_(make_slide_figure(s)), rng_(opt.seed)
    {
        remaining_ = f_.capacity;
        for (int c : remaining_) total_ += c;
    }

    std::vector<int> run()
    {
        const int n = static_cast<int>(s_.points.size());
        std::vector<int> tracings(static_cast<std::size_t>(n), 0);
        for (std::size_t i = 0; i < s_.lines.size(); ++i) {
            tracings[static_cast<std::size_t>(s_.lines[i][0])] += f_.capacity[i];
            tracings[static_cast<std::size_t>(s_.lines[i][1])] += f_.capacity[i];
        }
        std::vector<int> starts;
        for (int p = 0; p < n; ++p)
            if (tracings[static_cast<std::size_t>(p)] % 2) starts.push_back(p);
        if (starts.size() != 0 && starts.size() != 2) return {};
        if (starts.empty())
            for (int p = 0; p < n; ++p)
                if (tracings[static_cast<std::size_t>(p)] > 0) starts.push_back(p);
        shuffle(starts);
        for (int start : starts) {
            nodes_ = 0;
            trail_ = {start};
            cum_ = {0.0f};
            fingers_.clear();
            for (float speed : opt_.speeds) {
                finger g;
                g.speed = speed;
                g.used.assign(s_.lines.size(), 0);
                fingers_.push_back(g);
            }
            if (!advance_fingers(false)) continue;
            if (search()) return trail_;
        }
        return {};
    }

private:
    const stage& s_;              // the figure
    search_options opt_;          // seed, speeds, budget
    slide_figure f_;              // the figure as the touch rule sees it
    random_source rng_;           // orders the moves tried
    std::vector<int> remaining_;  // tracings left on each line
    int total_ = 0;               // tracings in all
    std::vector<int> trail_;      // the trail so far, by point
    std::vector<float> cum_;      // arc length of the trail at each of its points
    std::vector<finger> fingers_; // one sliding finger per speed
    std::uint64_t nodes_ = 0;     // search nodes spent from this start

    void shuffle(std::vector<int>& v)
    {
        for (int i = static_cast<int>(v.size()) - 1; i > 0; --i) std::swap(v[static_cast<std::size_t>(i)], v[static_cast<std::size_t>(rng_.get_below(i + 1))]);
    }

    // Runs every finger over the trail so far; false when one of them fails.
    bool advance_fingers(bool complete)
    {
        for (finger& g : fingers_) {
            g.forced_point = -1;
            const slide_status st = run_finger(f_, g, trail_, cum_, complete);
            if (st == slide_status::failed) return false;
            if (complete && st != slide_status::done) return false;
        }
        return true;
    }

    // Whether every line with tracings left can still be reached from point from.
    bool is_connected_from(int from) const
    {
        std::vector<char> seen(s_.points.size(), 0);
        std::vector<int> stack{from};
        seen[static_cast<std::size_t>(from)] = 1;
        int reached = 0;
        std::vector<char> line_seen(s_.lines.size(), 0);
        while (!stack.empty()) {
            const int u = stack.back();
            stack.pop_back();
            for (const neighbour& nb : f_.around[static_cast<std::size_t>(u)]) {
                if (remaining_[static_cast<std::size_t>(nb.line)] == 0) continue;
                if (!line_seen[static_cast<std::size_t>(nb.line)]) {
                    line_seen[static_cast<std::size_t>(nb.line)] = 1;
                    reached += remaining_[static_cast<std::size_t>(nb.line)];
                }
                if (!seen[static_cast<std::size_t>(nb.point)]) {
                    seen[static_cast<std::size_t>(nb.point)] = 1;
                    stack.push_back(nb.point);
                }
            }
        }
        int left = 0;
        for (int r : remaining_) left += r;
        return reached == left;
    }

    bool search()
    {
        if (++nodes_ > opt_.budget) return false;
        const int done = static_cast<int>(trail_.size()) - 1;
        if (done == total_) return true;
        const int head = trail_.back();
        int forced = -1;
        for (const finger& g : fingers_) {
            if (g.forced_point < 0) continue;
            if (forced >= 0 && forced != g.forced_point) return false;
            forced = g.forced_point;
        }
        std::vector<int> options;  // indices into around[head]
        const auto& around = f_.around[static_cast<std::size_t>(head)];
        for (std::size_t i = 0; i < around.size(); ++i) {
            if (remaining_[static_cast<std::size_t>(around[i].line)] == 0) continue;
            if (forced >= 0 && around[i].point != forced) continue;
            options.push_back(static_cast<int>(i));
        }
        shuffle(options);
        for (int i : options) {
            const neighbour nb = around[static_cast<std::size_t>(i)];
            --remaining_[static_cast<std::size_t>(nb.line)];
            if (is_connected_from(nb.point)) {
                const std::vector<finger> saved = fingers_;
                const float len = std::hypot(f_.fx[static_cast<std::size_t>(nb.point)] - f_.fx[static_cast<std::size_t>(head)],
                                             f_.fy[static_cast<std::size_t>(nb.point)] - f_.fy[static_cast<std::size_t>(head)]);
                trail_.push_back(nb.point);
                cum_.push_back(cum_.back() + len);
                const bool complete = done + 1 == total_;
                if (advance_fingers(complete) && search()) return true;
                trail_.pop_back();
                cum_.pop_back();
                fingers_ = saved;
            }
            ++remaining_[static_cast<std::size_t>(nb.line)];
            if (nodes_ > opt_.budget) return false;
        }
        return false;
    }
};

}  // namespace

// ---- Board positions ----------------------------------------------------------------------

std::unique_lock<std::recursive_mutex> lock_game_rules()
{
    static std::recursive_mutex m;
    return std::unique_lock<std::recursive_mutex>(m);
}

quill::stage_data get_stage_record(const stage& s)
{
    quill::stage_data d;
    d.point_num = static_cast<int>(s.points.size());
    d.line_num = static_cast<int>(s.lines.size());
    d.anser_num = static_cast<int>(s.anser.size());
    d.quest_num = static_cast<int>(s.quest.size());
    for (std::size_t i = 0; i < s.points.size(); ++i) d.point[i] = s.points[i];
    for (std::size_t i = 0; i < s.lines.size(); ++i) d.line[i] = s.lines[i];
    for (std::size_t i = 0; i < s.anser.size(); ++i) d.anser[i] = s.anser[i];
    for (std::size_t i = 0; i < s.quest.size(); ++i) d.quest[i] = s.quest[i];
    d.is_ok = true;
    return d;
}

board_points get_board_points(const stage& s)
{
    const quill::stage_data d = get_stage_record(s);
    const quill::board_view normal_zoom;
    board_points bp;
    for (std::size_t p = 0; p < s.points.size(); ++p) {
        bp.x.push_back(quill::get_disp_point_x(d, normal_zoom, static_cast<int>(p)));
        bp.y.push_back(quill::get_disp_point_y(d, normal_zoom, static_cast<int>(p)));
    }
    return bp;
}

quill::touch_board get_touch_board(const quill::stage_data& d, quill::board_positions& at_normal_zoom)
{
    quill::compute_positions(d, quill::board_view{}, at_normal_zoom);
    return {d, at_normal_zoom, quill::main::touch_lv, quill::main::push_lock_time};
}

std::vector<int> find_answer(const stage& s, const search_options& opt)
{
    trail_search search(s, opt);
    return search.run();
}

// ---- The slide through the game's rules -----------------------------------------------------

std::string slide_with_game_rules(const stage& s, float speed)
{
    if (s.anser.empty()) return "no answer";
    const board_points bp = get_board_points(s);
    const quill::stage_data d = get_stage_record(s);
    quill::board_positions positions;
    const quill::touch_board board = get_touch_board(d, positions);
    quill::stroke k;
    std::vector<float> cum{0.0f};
    for (std::size_t k = 1; k < s.anser.size(); ++k) {
        const auto a = static_cast<std::size_t>(s.anser[k - 1]), b = static_cast<std::size_t>(s.anser[k]);
        cum.push_back(cum.back() + std::hypot(bp.x[b] - bp.x[a], bp.y[b] - bp.y[a]));
    }
    const int end_frame = static_cast<int>(std::ceil(cum.back() / speed)) + hold_frames;
    for (int frame = 0; frame <= end_frame; ++frame) {
        const float s_at = std::min(static_cast<float>(frame) * speed, cum.back());
        std::size_t seg = 0;
        while (seg + 2 < s.anser.size() && cum[seg + 1] < s_at) ++seg;
        float x = bp.x[static_cast<std::size_t>(s.anser[0])], y = bp.y[static_cast<std::size_t>(s.anser[0])];
        if (s.anser.size() > 1) {
            const auto a = static_cast<std::size_t>(s.anser[seg]), b = static_cast<std::size_t>(s.anser[seg + 1]);
            const float len = cum[seg + 1] - cum[seg];
            const float t = len > 0 ? std::clamp((s_at - cum[seg]) / len, 0.0f, 1.0f) : 0.0f;
            x = bp.x[a] + (bp.x[b] - bp.x[a]) * t;
            y = bp.y[a] + (bp.y[b] - bp.y[a]) * t;
        }
        if (k.push_lock_wait > 0) --k.push_lock_wait;
        const int before = k.play_num;
        quill::apply_touch_rule(board, k, x, y);
        if (k.play_num != before) {
            const auto& m = k.play_line[static_cast<std::size_t>(before)];
            if (before + 1 >= static_cast<int>(s.anser.size()) || m[0] != s.anser[static_cast<std::size_t>(before)] ||
                m[1] != s.anser[static_cast<std::size_t>(before + 1)])
                return "move " + std::to_string(before + 1) + " went " + std::to_string(m[0]) + "->" +
                       std::to_string(m[1]) + " at frame " + std::to_string(frame);
        } else if (frame == 0 && k.now_point != s.anser[0]) {
            return "the start point was not taken";
        }
        k.turn = k.play_num;
    }
    if (k.play_num + 1 != static_cast<int>(s.anser.size()))
        return "only " + std::to_string(k.play_num) + " of " + std::to_string(s.anser.size() - 1) + " moves made";
    return {};
}

// ---- random_source ----------------------------------------------------------------------------

std::uint64_t random_source::get_next()
{
    std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

int random_source::get_below(int n) { return n <= 1 ? 0 : static_cast<int>(get_next() % static_cast<std::uint64_t>(n)); }

double random_source::get_unit() { return static_cast<double>(get_next() >> 11) / 9007199254740992.0; }

}  // namespace stagegen

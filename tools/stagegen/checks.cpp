// What a generated stage must keep before it is written: the figure can be read and touched
// on the board at the normal zoom (geometry), the answer keeps the rules of the stage text and
// replays through the game's own stroke rules (validate_with_game_rules), and how hard the
// stage is for a player who tries moves at random (estimate_difficulty).
#include <algorithm>
#include <cmath>
#include <numbers>

#include "puzzle/rules/stroke.h"
#include "tools/stagegen/stagegen.h"

namespace stagegen {

namespace {

constexpr double min_point_gap = 90;    // stage units between any two points
// From a point to a line it is not an end of: 60 virtual units at the normal zoom, so the
// point's dot never seems to sit on the line.
constexpr double min_line_gap = 60 / 0.98;
constexpr double min_angle_deg = 19.5;  // between two lines at a shared point
constexpr int max_moves = 99;           // moves the touch rule can make
// The widest a figure may be: at the normal zoom every point stays within 450 virtual units of
// the board's middle, 90 from a 9:16 phone's sides, where the system's back gesture takes a touch.
constexpr double max_side_reach = 450;  // virtual units
constexpr double virtual_per_stage = 0.98;

double get_distance(std::array<int, 2> a, std::array<int, 2> b) { return std::hypot(a[0] - b[0], a[1] - b[1]); }

double get_distance_to_segment(std::array<int, 2> p, std::array<int, 2> a, std::array<int, 2> b)
{
    const double vx = b[0] - a[0], vy = b[1] - a[1];
    const double wx = p[0] - a[0], wy = p[1] - a[1];
    const double len2 = vx * vx + vy * vy;
    const double t = len2 > 0 ? std::clamp((wx * vx + wy * vy) / len2, 0.0, 1.0) : 0.0;
    return std::hypot(wx - t * vx, wy - t * vy);
}

std::string describe_pair(int a, int b) { return std::to_string(a) + "-" + std::to_string(b); }

}  // namespace

// ---- Geometry -------------------------------------------------------------------------------

std::vector<std::string> check_geometry(const stage& s)
{
    std::vector<std::string> faults;
    const auto& pts = s.points;
    if (pts.size() > 64) faults.push_back(std::to_string(pts.size()) + " points, the game holds 64");
    if (s.lines.size() > 128) faults.push_back(std::to_string(s.lines.size()) + " lines, the game holds 128");
    for (std::size_t i = 0; i < pts.size(); ++i) {
        if (pts[i][0] < 0 || pts[i][0] > 1000 || pts[i][1] < 0 || pts[i][1] > 1000)
            faults.push_back("point " + std::to_string(i) + " (" + std::to_string(pts[i][0]) + "," + std::to_string(pts[i][1]) +
                             ") lies off the board");
        else if (std::fabs((pts[i][0] - 500) * virtual_per_stage) > max_side_reach)
            faults.push_back("point " + std::to_string(i) + " (" + std::to_string(pts[i][0]) + "," + std::to_string(pts[i][1]) +
                             ") lies too near the side of the screen");
        for (std::size_t j = i + 1; j < pts.size(); ++j)
            if (get_distance(pts[i], pts[j]) < min_point_gap)
                faults.push_back("points " + describe_pair(static_cast<int>(i), static_cast<int>(j)) + " are " +
                                 std::to_string(static_cast<int>(get_distance(pts[i], pts[j]))) + " apart");
    }
    for (std::size_t i = 0; i < s.lines.size(); ++i) {
        const auto& l = s.lines[i];
        for (std::size_t p = 0; p < pts.size(); ++p) {
            if (static_cast<int>(p) == l[0] || static_cast<int>(p) == l[1]) continue;
            const double d = get_distance_to_segment(pts[p], pts[static_cast<std::size_t>(l[0])], pts[static_cast<std::size_t>(l[1])]);
            if (d < min_line_gap)
                faults.push_back("point " + std::to_string(p) + " is " + std::to_string(static_cast<int>(d)) + " from line " +
                                 describe_pair(l[0], l[1]));
        }
        for (std::size_t j = i + 1; j < s.lines.size(); ++j) {
            const auto& m = s.lines[j];
            if (is_same_pair(l[0], l[1], m[0], m[1])) {
                faults.push_back("two lines join " + describe_pair(l[0], l[1]));
                continue;
            }
            // Lines that share a point must leave it at angles a player can tell apart.
            int shared = -1, u = -1, v = -1;
            if (l[0] == m[0]) shared = l[0], u = l[1], v = m[1];
            else if (l[0] == m[1]) shared = l[0], u = l[1], v = m[0];
            else if (l[1] == m[0]) shared = l[1], u = l[0], v = m[1];
            else if (l[1] == m[1]) shared = l[1], u = l[0], v = m[0];
            if (shared < 0) continue;
            const auto c = pts[static_cast<std::size_t>(shared)];
            const double a1 = std::atan2(pts[static_cast<std::size_t>(u)][1] - c[1], pts[static_cast<std::size_t>(u)][0] - c[0]);
            const double a2 = std::atan2(pts[static_cast<std::size_t>(v)][1] - c[1], pts[static_cast<std::size_t>(v)][0] - c[0]);
            double diff = std::fabs(a1 - a2) * 180.0 / std::numbers::pi;
            if (diff > 180) diff = 360 - diff;
            if (diff < min_angle_deg)
                faults.push_back("lines " + describe_pair(l[0], l[1]) + " and " + describe_pair(m[0], m[1]) + " meet at " +
                                 std::to_string(static_cast<int>(diff)) + " degrees");
        }
    }
    return faults;
}

// ---- The stage rules and the replay ------------------------------------------------------------

std::vector<std::string> validate_with_game_rules(const stage& s)
{
    std::vector<std::string> faults;
    const int steps = static_cast<int>(s.anser.size()) - 1;
    if (steps < 1) return {"no answer"};
    if (steps > max_moves) faults.push_back(std::to_string(steps) + " moves, the touch rule makes " + std::to_string(max_moves));
    if (static_cast<int>(s.quest.size()) > steps) faults.push_back("more numbered-move entries than answer steps");
    const int n = static_cast<int>(s.points.size());
    for (const auto& l : s.lines)
        if (l[0] < 0 || l[0] >= n || l[1] < 0 || l[1] >= n || l[2] < 0 || l[2] > 3) faults.push_back("a line is out of range");
    std::vector<int> uses(s.lines.size(), 0);
    for (int k = 0; k < steps; ++k) {
        const int a = s.anser[static_cast<std::size_t>(k)], b = s.anser[static_cast<std::size_t>(k + 1)];
        int found = -1;
        for (std::size_t i = 0; i < s.lines.size(); ++i)
            if (is_same_pair(s.lines[i][0], s.lines[i][1], a, b)) found = static_cast<int>(i);
        if (found < 0) {
            faults.push_back("step " + std::to_string(k) + " joins no line");
            continue;
        }
        const auto& l = s.lines[static_cast<std::size_t>(found)];
        ++uses[static_cast<std::size_t>(found)];
        if ((l[2] == type_one_way || l[2] == type_doubled_one_way) && l[0] != a)
            faults.push_back("step " + std::to_string(k) + " goes against its one-way line");
        if (k < static_cast<int>(s.quest.size()) && s.quest[static_cast<std::size_t>(k)] == 1 && l[2] >= type_doubled)
            faults.push_back("numbered step " + std::to_string(k) + " lies on a doubled line");
    }
    for (std::size_t i = 0; i < s.lines.size(); ++i) {
        const int needs = s.lines[i][2] >= type_doubled ? 2 : 1;
        if (uses[i] != needs) faults.push_back("line " + describe_pair(s.lines[i][0], s.lines[i][1]) + " traced " + std::to_string(uses[i]) + " times");
    }
    if (!faults.empty()) return faults;

    // Replay by touch: a touch on each answer point in turn, with the lock run out between.
    const quill::stage_data d = get_stage_record(s);
    quill::board_positions positions;
    const quill::touch_board board = get_touch_board(d, positions);
    quill::stroke stroke;
    for (int k = 0; k <= steps; ++k) {
        const int p = s.anser[static_cast<std::size_t>(k)];
        stroke.push_lock_wait = 0;
        stroke.turn = stroke.play_num;
        quill::apply_touch_rule(board, stroke, positions.x[static_cast<std::size_t>(p)], positions.y[static_cast<std::size_t>(p)]);
        if (stroke.now_point != p || stroke.play_num != k) {
            faults.push_back("replay: a touch on point " + std::to_string(p) + " at step " + std::to_string(k) + " failed");
            return faults;
        }
    }
    stroke.turn = stroke.play_num;
    stroke.disp_play_num = stroke.play_num;
    if (!quill::is_stroke_complete(d, stroke)) faults.push_back("replay: the figure is not complete after the answer");
    return faults;
}

// ---- Difficulty -----------------------------------------------------------------------------

namespace {

// The stroke rules for a walk of random moves, counted by lines (a stage has no two lines on
// the same pair of points, so counting by lines is counting by end points, as the game does).
class walker {
public:
    explicit walker(const stage& s) : s_(s)
    {
        around_.resize(s.points.size());
        links_.resize(s.points.size());
        numbered_at_.assign(s.lines.size(), -1);
        for (std::size_t i = 0; i < s.lines.size(); ++i) {
            const auto& l = s.lines[i];
            const bool two_way = l[2] == type_plain || l[2] == type_doubled;
            links_[static_cast<std::size_t>(l[0])].push_back({l[1], static_cast<int>(i)});
            links_[static_cast<std::size_t>(l[1])].push_back({l[0], static_cast<int>(i)});
            around_[static_cast<std::size_t>(l[0])].push_back({l[1], static_cast<int>(i)});
            if (two_way) around_[static_cast<std::size_t>(l[1])].push_back({l[0], static_cast<int>(i)});
            capacity_.push_back(l[2] >= type_doubled ? 2 : 1);
        }
        for (std::size_t k = 0; k < s.quest.size() && k + 1 < s.anser.size(); ++k) {
            if (s.quest[k] != 1) continue;
            for (std::size_t i = 0; i < s.lines.size(); ++i)
                if (is_same_pair(s.lines[i][0], s.lines[i][1], s.anser[k], s.anser[k + 1])) numbered_at_[i] = static_cast<int>(k);
        }
        for (int c : capacity_) total_ += c;
    }

    // Allowed moves (line numbers) from head at move number turn with tracings used.
    void get_moves(int head, int turn, const std::vector<int>& used, std::vector<std::pair<int, int>>& out) const
    {
        out.clear();
        for (const auto& [q, line] : around_[static_cast<std::size_t>(head)]) {
            if (used[static_cast<std::size_t>(line)] >= capacity_[static_cast<std::size_t>(line)]) continue;
            const int k = numbered_at_[static_cast<std::size_t>(line)];
            if (k >= 0 && k != turn) continue;
            out.push_back({q, line});
        }
    }

    // Whether the walk can plainly not be completed any more: a numbered move whose turn has
    // passed or that the head can no longer reach in time, or lines left that the head
    // cannot reach.
    bool is_hopeless(int head, int turn, const std::vector<int>& used) const
    {
        for (std::size_t i = 0; i < numbered_at_.size(); ++i)
            if (numbered_at_[i] >= 0 && numbered_at_[i] < turn && used[i] == 0) return true;
        std::vector<int> hops(s_.points.size(), -1);
        std::vector<int> queue{head};
        hops[static_cast<std::size_t>(head)] = 0;
        for (std::size_t qi = 0; qi < queue.size(); ++qi) {
            const int u = queue[qi];
            for (const auto& [v, i] : links_[static_cast<std::size_t>(u)]) {
                if (used[static_cast<std::size_t>(i)] >= capacity_[static_cast<std::size_t>(i)]) continue;
                if (hops[static_cast<std::size_t>(v)] < 0) {
                    hops[static_cast<std::size_t>(v)] = hops[static_cast<std::size_t>(u)] + 1;
                    queue.push_back(v);
                }
            }
        }
        for (std::size_t i = 0; i < s_.lines.size(); ++i) {
            if (used[i] >= capacity_[i]) continue;
            const int ha = hops[static_cast<std::size_t>(s_.lines[i][0])], hb = hops[static_cast<std::size_t>(s_.lines[i][1])];
            if (ha < 0) return true;
            // The head must stand at one end of a numbered line when its move comes.
            if (numbered_at_[i] >= 0 && std::min(ha, hb) > numbered_at_[i] - turn) return true;
        }
        return false;
    }

    int get_total() const { return total_; }

private:
    const stage& s_;
    std::vector<std::vector<std::pair<int, int>>> around_;  // (other point, line) walkable from each point
    std::vector<std::vector<std::pair<int, int>>> links_;   // (other point, line) at each point, any direction
    std::vector<int> capacity_;
    std::vector<int> numbered_at_;  // the answer step a line is numbered at, or -1
    int total_ = 0;
};

}  // namespace

difficulty estimate_difficulty(const stage& s, std::uint64_t seed, int samples_per_start)
{
    difficulty out;
    const walker w(s);
    random_source rng(seed);
    std::vector<std::pair<int, int>> moves, hopeful;
    std::vector<int> used(s.lines.size());
    // The player's chance: a start point at random, then one allowed move at random each
    // time. Sampled with moves that leave the figure plainly completable, each walk weighed
    // by how much of the player's choice it kept, so the estimate reaches very small chances.
    double sum = 0;
    const int n = static_cast<int>(s.points.size());
    // Rare successes need more walks: the count grows until some walks succeed.
    int walks = 0;
    for (int round = 0; round < 3 && sum == 0; ++round, samples_per_start *= 4)
    for (int start = 0; start < n; ++start) {
        for (int k = 0; k < samples_per_start; ++k) {
            ++walks;
            std::fill(used.begin(), used.end(), 0);
            int head = start;
            double weight = 1;
            int turn = 0;
            for (; turn < w.get_total(); ++turn) {
                w.get_moves(head, turn, used, moves);
                hopeful.clear();
                for (const auto& m : moves) {
                    ++used[static_cast<std::size_t>(m.second)];
                    if (!w.is_hopeless(m.first, turn + 1, used)) hopeful.push_back(m);
                    --used[static_cast<std::size_t>(m.second)];
                }
                if (hopeful.empty()) break;
                weight *= static_cast<double>(hopeful.size()) / static_cast<double>(moves.size());
                const auto& m = hopeful[static_cast<std::size_t>(rng.get_below(static_cast<int>(hopeful.size())))];
                ++used[static_cast<std::size_t>(m.second)];
                head = m.first;
            }
            if (turn == w.get_total()) sum += weight;
        }
    }
    const double chance = sum / static_cast<double>(walks);
    out.score = chance > 0 ? -std::log10(chance) : 99;
    // Branching along the answer.
    std::fill(used.begin(), used.end(), 0);
    double branch_sum = 0;
    for (std::size_t k = 0; k + 1 < s.anser.size(); ++k) {
        w.get_moves(s.anser[k], static_cast<int>(k), used, moves);
        branch_sum += static_cast<double>(moves.size());
        out.max_branch = std::max(out.max_branch, static_cast<int>(moves.size()));
        for (const auto& m : moves)
            if (m.first == s.anser[k + 1]) {
                ++used[static_cast<std::size_t>(m.second)];
                break;
            }
    }
    out.mean_branch = s.anser.size() > 1 ? branch_sum / static_cast<double>(s.anser.size() - 1) : 0;
    return out;
}

difficulty measure_difficulty(const stage& s) { return estimate_difficulty(s, 7, 96); }

}  // namespace stagegen

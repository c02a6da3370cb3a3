// --solve: how many complete strokes the rules allow, and how hard the stage feels. A depth-
// first search over the moves that the real ck_line_ok allows, from every start point, with
// turn following the stroke as the play screen keeps it. What ck_line_ok decides depends only
// on the head, the number of tracings of each pair of points and the move number (the sum of
// those), so results are remembered per such state: stages with many interchangeable orders
// are counted without walking every stroke.
#include <array>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "tools/stagecheck/stagecheck.h"

namespace stagecheck {

namespace {

using quill::stage_data;

constexpr std::size_t memo_cap = std::size_t{1} << 20;  // remembered states, about 100 MB at most

// Strokes and dead ends below a state, counted as strokes (paths), not as states.
struct figures {
    std::uint64_t strokes = 0;    // complete strokes
    std::uint64_t dead_ends = 0;  // strokes that stop short with no allowed move
};

// The head and the tracings of every pair, two bits a pair (a pair is traced at most twice).
struct state_key {
    std::array<std::uint64_t, 4> counts{};
    int head = 0;
    bool operator==(const state_key&) const = default;
};

struct state_key_hash {
    std::size_t operator()(const state_key& k) const
    {
        std::uint64_t h = static_cast<std::uint64_t>(k.head) * 0x9e3779b97f4a7c15ull;
        for (std::uint64_t w : k.counts) h = (h ^ w) * 0x100000001b3ull + (h >> 29);
        return static_cast<std::size_t>(h);
    }
};

class stroke_search {
public:
    stroke_search(const stage_data& s, const solve_limits& limits) : stage_(s), limits_(limits)
    {
        moves_ = s.anser_num - 1;
        neighbours_.resize(static_cast<std::size_t>(s.point_num));
        pair_id_.assign(static_cast<std::size_t>(s.point_num) * static_cast<std::size_t>(s.point_num), -1);
        int pairs = 0;
        for (int i = 0; i < s.line_num; ++i) {
            const int a = s.line[static_cast<std::size_t>(i)][0];
            const int b = s.line[static_cast<std::size_t>(i)][1];
            // The touch rule offers only the figure's points, and never the head itself.
            if (a == b || a < 0 || b < 0 || a >= s.point_num || b >= s.point_num) continue;
            if (get_pair_id(a, b) >= 0) continue;
            pair_id_[index_of(a, b)] = pairs;
            pair_id_[index_of(b, a)] = pairs;
            ++pairs;
            neighbours_[static_cast<std::size_t>(a)].push_back(b);
            neighbours_[static_cast<std::size_t>(b)].push_back(a);
        }
    }

    // Counts from start point p (the stroke empty).
    figures search_from(int p)
    {
        quill::play_reset(stroke_);
        key_ = state_key{};
        return search(p, 0);
    }

    // The allowed moves from the head after the stroke k.
    int count_moves(quill::stroke k, int head) const
    {
        k.turn = k.play_num;
        int n = 0;
        for (int q : neighbours_[static_cast<std::size_t>(head)])
            if (quill::ck_line_ok(stage_, k, head, q) >= 0) ++n;
        return n;
    }

    bool is_stopped() const { return stopped_; }
    std::uint64_t get_states() const { return states_; }

private:
    std::size_t index_of(int a, int b) const
    {
        return static_cast<std::size_t>(a) * neighbours_.size() + static_cast<std::size_t>(b);
    }
    int get_pair_id(int a, int b) const { return pair_id_[index_of(a, b)]; }

    std::uint64_t add_capped(std::uint64_t a, std::uint64_t b) const
    {
        return a + b >= limits_.strokes || a + b < a ? limits_.strokes : a + b;
    }

    void add_tracing(int pair, int delta)
    {
        const int word = pair / 32;
        const int shift = (pair % 32) * 2;
        auto& w = key_.counts[static_cast<std::size_t>(word)];
        const std::uint64_t n = ((w >> shift) & 3u) + static_cast<std::uint64_t>(static_cast<std::int64_t>(delta));
        w = (w & ~(std::uint64_t{3} << shift)) | ((n & 3u) << shift);
    }

    figures search(int head, int depth)
    {
        // The completion rule counts moves: play_num + 1 >= anser_num.
        if (depth >= moves_) return {1, 0};
        key_.head = head;
        if (auto it = memo_.find(key_); it != memo_.end()) return it->second;
        if (++states_ > limits_.states) {
            stopped_ = true;
            return {};
        }
        const state_key here = key_;
        figures f;
        bool any = false;
        for (int q : neighbours_[static_cast<std::size_t>(head)]) {
            stroke_.play_num = depth;
            stroke_.turn = depth;
            if (quill::ck_line_ok(stage_, stroke_, head, q) < 0) continue;
            any = true;
            auto& m = stroke_.play_line[static_cast<std::size_t>(depth)];
            m[0] = head;
            m[1] = q;
            stroke_.play_num = depth + 1;
            const int pair = get_pair_id(head, q);
            add_tracing(pair, 1);
            const figures below = search(q, depth + 1);
            add_tracing(pair, -1);
            key_.head = head;
            f.strokes = add_capped(f.strokes, below.strokes);
            f.dead_ends = add_capped(f.dead_ends, below.dead_ends);
            // Nothing more is learnt once the count is capped; a stopped search is not remembered.
            if (stopped_ || f.strokes >= limits_.strokes) {
                stopped_ = stopped_ || f.strokes >= limits_.strokes;
                return f;
            }
        }
        stroke_.play_num = depth;
        if (!any) f.dead_ends = 1;
        if (memo_.size() < memo_cap) memo_.emplace(here, f);
        return f;
    }

    const stage_data& stage_;
    solve_limits limits_;
    quill::stroke stroke_;                      // the stroke being searched
    int moves_ = 0;
    std::vector<std::vector<int>> neighbours_;  // per point: points a line joins it to
    std::vector<int> pair_id_;                  // per ordered pair of points: its pair, or -1
    state_key key_;                             // the state being searched
    std::unordered_map<state_key, figures, state_key_hash> memo_;
    std::uint64_t states_ = 0;
    bool stopped_ = false;
};

std::string capped(std::uint64_t v, bool is_lower_bound) { return std::to_string(v) + (is_lower_bound ? "+" : ""); }

}  // namespace

void solve_stage(const stage_file& f, const solve_limits& limits, std::ostream& out)
{
    const stage_data& s = f.stage;
    if (f.result != quill::load_stage_data::result_ok) {
        out << f.name << ": solve: the stage did not load (result " << f.result << ")\n";
        return;
    }
    stroke_search search(s, limits);

    // Along the answer: the choices a player following it has at each step.
    std::string branching;
    std::string answer_note;
    const int moves = s.anser_num - 1;
    auto is_point = [&](int p) { return p >= 0 && p < s.point_num; };
    quill::stroke along;
    for (int k = 0; k < moves; ++k) {
        const int a = s.anser[static_cast<std::size_t>(k)];
        const int b = s.anser[static_cast<std::size_t>(k + 1)];
        if (!is_point(a) || !is_point(b)) {
            answer_note = " (answer point out of range at step " + std::to_string(k) + ")";
            break;
        }
        if (k) branching += ',';
        branching += std::to_string(search.count_moves(along, a));
        along.turn = along.play_num;
        if (quill::ck_line_ok(s, along, a, b) < 0) {
            answer_note = " (the rules refuse the answer at step " + std::to_string(k) + ")";
            break;
        }
        auto& m = along.play_line[static_cast<std::size_t>(along.play_num)];
        m[0] = a;
        m[1] = b;
        ++along.play_num;
    }

    figures total;
    int starts = 0;
    for (int p = 0; p < s.point_num && !search.is_stopped(); ++p) {
        const figures from_p = search.search_from(p);
        total.strokes = total.strokes + from_p.strokes >= limits.strokes ? limits.strokes : total.strokes + from_p.strokes;
        total.dead_ends =
            total.dead_ends + from_p.dead_ends >= limits.strokes ? limits.strokes : total.dead_ends + from_p.dead_ends;
        if (from_p.strokes > 0) ++starts;
        if (total.strokes >= limits.strokes) break;
    }
    const bool limit_reached = total.strokes >= limits.strokes;
    const bool incomplete = limit_reached || search.is_stopped();

    out << f.name << ": solve moves=" << (moves > 0 ? moves : 0) << " strokes=" << capped(total.strokes, incomplete)
        << " starts=" << capped(static_cast<std::uint64_t>(starts), incomplete)
        << " dead_ends=" << capped(total.dead_ends, incomplete || total.dead_ends >= limits.strokes)
        << " branching=" << (branching.empty() ? "-" : branching) << answer_note << "\n";
    if (limit_reached)
        out << f.name << ": solve: limit of " << limits.strokes << " strokes reached; the figures are lower bounds\n";
    else if (search.is_stopped())
        out << f.name << ": solve: gave up after " << limits.states << " states; the figures are lower bounds\n";
}

}  // namespace stagecheck

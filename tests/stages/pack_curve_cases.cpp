// The pack as a player climbs it: each page of 20 at least as hard as the one before, by the
// generator's difficulty estimate and by moves, the last page the hardest and the last stage a
// finale; and from the third page on, real choices along the answer rather than a path the
// markings dictate. Built into the generator's tests, whose difficulty estimate it uses.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "puzzle/rules/load_stage_data.h"
#include "screens/gamemain.h"
#include "tools/stagegen/stagegen.h"

namespace {

constexpr int stage_count = 250;
constexpr int page_size = 20;

struct measured_stage {
    int moves = 0;             // answer steps
    stagegen::difficulty d;    // the pack's measure, as the difficulty table reports it
};

stagegen::stage read_pack_stage(int n)
{
    char name[32];
    std::snprintf(name, sizeof name, "/Text/%03d.txt", n);
    std::ifstream in(std::string(STAGEGEN_RESOURCES) + name, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    stagegen::stage s;
    const auto lock = stagegen::lock_game_rules();
    quill::gamemain::stage_data_work = quill::stage_data{};
    const quill::stage_data& d = quill::gamemain::stage_data_work;
    if (quill::load_stage_data::load_stage_text(text.str()) != quill::load_stage_data::result_ok) return s;
    for (int i = 0; i < d.point_num; ++i) s.points.push_back(d.point[static_cast<std::size_t>(i)]);
    for (int i = 0; i < d.line_num; ++i) s.lines.push_back(d.line[static_cast<std::size_t>(i)]);
    for (int i = 0; i < d.anser_num; ++i) s.anser.push_back(d.anser[static_cast<std::size_t>(i)]);
    for (int i = 0; i < d.quest_num; ++i) s.quest.push_back(d.quest[static_cast<std::size_t>(i)]);
    return s;
}

// Every stage measured once for all the tests of this file.
const std::vector<measured_stage>& get_measured_pack()
{
    static const std::vector<measured_stage> pack = [] {
        std::vector<measured_stage> out;
        for (int n = 1; n <= stage_count; ++n) {
            const stagegen::stage s = read_pack_stage(n);
            measured_stage m;
            m.moves = static_cast<int>(s.anser.size()) - 1;
            if (m.moves > 0) m.d = stagegen::measure_difficulty(s);
            out.push_back(m);
        }
        return out;
    }();
    return pack;
}

double get_median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    const std::size_t h = v.size() / 2;
    return v.size() % 2 ? v[h] : (v[h - 1] + v[h]) / 2;
}

// Median difficulty and moves of each page.
struct page_medians {
    std::vector<double> difficulty;  // one per page
    std::vector<double> moves;       // one per page
};

page_medians get_page_medians()
{
    const std::vector<measured_stage>& pack = get_measured_pack();
    page_medians out;
    for (int first = 0; first < stage_count; first += page_size) {
        std::vector<double> d, m;
        for (int n = first; n < std::min(stage_count, first + page_size); ++n) {
            d.push_back(std::max(0.0, pack[static_cast<std::size_t>(n)].d.score));
            m.push_back(pack[static_cast<std::size_t>(n)].moves);
        }
        out.difficulty.push_back(get_median(d));
        out.moves.push_back(get_median(m));
    }
    return out;
}

}  // namespace

TEST(pack_curve, every_page_is_at_least_as_hard_as_the_one_before)
{
    const page_medians p = get_page_medians();
    for (std::size_t i = 1; i < p.difficulty.size(); ++i) {
        EXPECT_GE(p.difficulty[i], p.difficulty[i - 1]) << "median difficulty of page " << i + 1;
        EXPECT_GE(p.moves[i], p.moves[i - 1]) << "median moves of page " << i + 1;
    }
    for (std::size_t i = 0; i + 1 < p.difficulty.size(); ++i)
        EXPECT_GT(p.difficulty.back(), p.difficulty[i]) << "the last page is no harder than page " << i + 1;
}

TEST(pack_curve, the_last_stage_is_the_largest_and_hardest)
{
    const std::vector<measured_stage>& pack = get_measured_pack();
    const measured_stage& last = pack.back();
    for (int n = 1; n < stage_count; ++n) {
        const measured_stage& m = pack[static_cast<std::size_t>(n - 1)];
        EXPECT_GT(last.moves, m.moves) << "stage " << n;
        EXPECT_GT(last.d.score, m.d.score) << "stage " << n;
    }
}

TEST(pack_curve, from_the_third_page_on_no_stage_plays_itself)
{
    const std::vector<measured_stage>& pack = get_measured_pack();
    for (int n = 2 * page_size + 1; n <= stage_count; ++n)
        EXPECT_GT(pack[static_cast<std::size_t>(n - 1)].d.mean_branch, 1.5) << "stage " << n << ": moves allowed a step along the answer";
}

// The stage generator's parts on small figures: the recipe reader, the figure families and
// their edits, the parity fix, the geometry rules, the answer search against the game's own
// slide, the one-way lines and numbered moves, the difficulty estimate and the stage text.
// Built beside the generator (tools/stagegen/CMakeLists.txt), whose library it links.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "puzzle/rules/load_stage_data.h"
#include "screens/gamemain.h"
#include "tools/stagegen/stagegen.h"

namespace {

using namespace stagegen;

// The figure of a one-row recipe (with the given figure blocks before it).
figure build_row(const std::string& row, const std::string& blocks = "")
{
    std::string error;
    const recipe r = parse_recipe(blocks + "stage 1 " + row + "\n", error);
    EXPECT_EQ(error, "");
    std::optional<figure> f = build_figure(r.stages.at(0), r, error);
    EXPECT_TRUE(f.has_value()) << error;
    return f ? *f : figure{};
}

// The figure as a stage without answer: whole coordinates, types 0 and 2.
stage to_stage(const figure& f)
{
    stage s;
    for (const vec2& v : f.points) s.points.push_back({static_cast<int>(std::lround(v.x)), static_cast<int>(std::lround(v.y))});
    for (const figure_line& l : f.lines) s.lines.push_back({l.a, l.b, l.doubled ? type_doubled : type_plain});
    return s;
}

int count_odd_points(const figure& f)
{
    std::vector<int> tracings(f.points.size(), 0);
    for (const figure_line& l : f.lines) {
        tracings[static_cast<std::size_t>(l.a)] += l.doubled ? 2 : 1;
        tracings[static_cast<std::size_t>(l.b)] += l.doubled ? 2 : 1;
    }
    return static_cast<int>(std::count_if(tracings.begin(), tracings.end(), [](int t) { return t % 2; }));
}

// A stage with its answer, as the generator makes it.
stage make_answered(const std::string& row, std::uint64_t seed = 1)
{
    stage s = to_stage(build_row(row));
    search_options opt;
    opt.seed = seed;
    opt.speeds = {25.0f, 23.0f, 27.0f};
    s.anser = find_answer(s, opt);
    s.quest.assign(s.anser.empty() ? 0 : s.anser.size() - 1, 0);
    return s;
}

}  // namespace

// ---- Recipe ------------------------------------------------------------------------------------

TEST(recipe_reader, reads_figure_blocks_and_stage_rows)
{
    std::string error;
    const recipe r = parse_recipe(
        "# a comment\n"
        "figure roof\n"
        "title  gable  roof   # as a player names it\n"
        "point 100,800 900,800 500,200   # three corners\n"
        "path 0,1,2,0\n"
        "end\n"
        "stage 1 draw name=roof scale=0.5\n"
        "stage 2 poly n=5 r=400 skips=2 oneway=1\n",
        error);
    ASSERT_EQ(error, "");
    ASSERT_EQ(r.stages.size(), 2u);
    EXPECT_EQ(r.stages[1].family, "poly");
    EXPECT_EQ(r.stages[1].args.get_num("n", 0), 5);
    EXPECT_EQ(r.stages[1].args.get_list("skips"), std::vector<double>{2});
    EXPECT_EQ(r.stages[0].args.get_text("name", ""), "roof");
    ASSERT_EQ(r.drawings.count("roof"), 1u);
    EXPECT_EQ(r.drawings.at("roof").points.size(), 3u);
    EXPECT_EQ(r.drawings.at("roof").lines.size(), 3u);
    EXPECT_EQ(r.drawings.at("roof").title, "gable roof");
}

TEST(recipe_reader, names_the_row_of_a_fault)
{
    const struct {
        const char* text;
        const char* error;
    } cases[] = {
        {"stage 2 poly n=3\n", "recipe row 1: stage 2 out of order"},
        {"stage 1 poly n\n", "recipe row 1: 'n' is not key=value"},
        {"\nbogus 1\n", "recipe row 2: unknown row 'bogus'"},
        {"point 1,2\n", "recipe row 1: point outside a figure block"},
        {"figure a\npoint 1,2,3\n", "recipe row 2: a point is x,y"},
        {"title top hat\n", "recipe row 1: title WORDS inside a figure block"},
        {"figure a\ntitle\n", "recipe row 2: title WORDS inside a figure block"},
    };
    for (const auto& c : cases) {
        std::string error;
        const recipe r = parse_recipe(c.text, error);
        EXPECT_EQ(error, c.error) << c.text;
        EXPECT_TRUE(r.stages.empty());
    }
}

// ---- Figures -------------------------------------------------------------------------------------

TEST(figure_families, lay_out_the_designs_they_name)
{
    const struct {
        const char* row;
        std::size_t points, lines;
    } cases[] = {
        {"poly n=5 r=400 skips=2 parity=0", 5, 10},        // pentagon with its pentagram
        {"poly n=6 r=400 hub=1 parity=0", 7, 12},          // wheel
        {"star n=5 r=450 inner=0.4 parity=0", 10, 10},     // star outline
        {"crown n=6 r=460 r2=230 parity=0", 12, 24},       // two rings, each inner point to two outer
        {"crown n=6 r=460 r2=230 links=0,2 inring=0 parity=0", 12, 18},
        {"grid cols=3 rows=3 w=800 diag=x parity=0", 9, 20},
        {"web n=6 rings=250,480 parity=0", 13, 24},
        {"trigrid n=1 len=400 parity=0", 7, 12},
        {"flower n=4 r1=480 w=12 tip=0 parity=0", 9, 12},
        {"nested n=4 levels=2 r=600 rot=45 parity=0", 8, 12},
    };
    for (const auto& c : cases) {
        const figure f = build_row(c.row);
        EXPECT_EQ(f.points.size(), c.points) << c.row;
        EXPECT_EQ(f.lines.size(), c.lines) << c.row;
    }
}

TEST(figure_families, edits_scale_about_the_centre_and_drop_unused_points)
{
    const figure f = build_row("poly n=4 r=400 hub=1 drop=0-4;1-4;2-4;3-4 scale=0.5 parity=0");
    ASSERT_EQ(f.points.size(), 4u);  // the centre has lost all its lines
    EXPECT_NEAR(f.points[0].x, 500, 1e-6);
    EXPECT_NEAR(f.points[0].y, 300, 1e-6);  // 400 up from the centre, halved
    std::string error;
    const recipe r = parse_recipe("stage 1 poly n=4 drop=0-2\n", error);
    EXPECT_FALSE(build_figure(r.stages[0], r, error).has_value());
    EXPECT_EQ(error, "drop=0-2: no such line");
}

TEST(figure_families, shrink_a_figure_that_reaches_the_screen_sides_and_keep_its_shape)
{
    // A square of corners 480 from the centre: 470 virtual units, inside a phone's back-gesture
    // margin. Shrunk alike in x and y until its widest point is 450 from the middle.
    const figure f = build_row("poly n=4 r=480 rot=90 parity=0");
    ASSERT_EQ(f.points.size(), 4u);
    double widest = 0;
    for (const vec2& v : f.points) widest = std::max(widest, std::fabs(v.x - 500));
    EXPECT_LE(widest * 0.98, 450.0);
    EXPECT_GE(widest * 0.98, 449.0);
    EXPECT_NEAR(500 - f.points[3].y, f.points[0].x - 500, 1e-6);  // still a square: the top as far out as the right
    // A figure inside the margin is left as drawn.
    const figure small = build_row("poly n=4 r=400 rot=90 parity=0");
    EXPECT_NEAR(small.points[0].x, 900, 1e-6);
}

TEST(parity_fix, leaves_at_most_the_odd_points_asked_for)
{
    for (const char* row : {"poly n=6 r=400 hub=1", "grid cols=4 rows=4 w=900 diag=x", "web n=8 rings=480", "draw name=k4"}) {
        const std::string k4 = "figure k4\npoint 500,100 120,850 880,850 560,640\npath 0,1,2,0\nline 0,3 1,3 2,3\nend\n";
        const figure two = build_row(row, k4);
        EXPECT_LE(count_odd_points(two), 2) << row;
        const figure none = build_row(std::string(row) + " keepodd=0", k4);
        EXPECT_EQ(count_odd_points(none), 0) << row;
    }
    // The wheel's six odd rim points pair up along the rim: three rim lines doubled, no spoke.
    const figure wheel = build_row("poly n=6 r=400 hub=1 keepodd=0");
    int rim = 0, spokes = 0;
    for (const figure_line& l : wheel.lines)
        if (l.doubled) (l.a == 6 || l.b == 6 ? spokes : rim)++;
    EXPECT_EQ(rim, 3);
    EXPECT_EQ(spokes, 0);
}

// ---- Geometry ------------------------------------------------------------------------------------

TEST(geometry, names_what_a_finger_could_not_tell_apart)
{
    const struct {
        std::vector<std::array<int, 2>> points;
        std::vector<std::array<int, 3>> lines;
        const char* fault;  // start of the first fault, or "" for none
    } cases[] = {
        {{{100, 100}, {900, 100}, {500, 800}}, {{0, 1, 0}, {1, 2, 0}, {2, 0, 0}}, ""},
        {{{100, 100}, {1010, 100}, {500, 800}}, {{0, 1, 0}, {1, 2, 0}, {2, 0, 0}}, "point 1 (1010,100) lies off the board"},
        {{{40, 100}, {900, 100}, {500, 800}}, {{0, 1, 0}, {1, 2, 0}, {2, 0, 0}}, "point 0 (40,100) lies too near the side of the screen"},
        {{{41, 100}, {959, 100}, {500, 800}}, {{0, 1, 0}, {1, 2, 0}, {2, 0, 0}}, ""},
        {{{100, 100}, {180, 100}, {500, 800}}, {{0, 1, 0}, {1, 2, 0}, {2, 0, 0}}, "points 0-1 are 80 apart"},
        {{{100, 100}, {900, 100}, {500, 130}}, {{0, 1, 0}, {1, 2, 0}}, "point 2 is 30 from line 0-1"},
        // 56 stage units is 55 on the board at the normal zoom: the dot seems to touch the line.
        {{{100, 100}, {900, 100}, {500, 156}, {500, 900}}, {{0, 1, 0}, {2, 3, 0}}, "point 2 is 56 from line 0-1"},
        {{{100, 100}, {900, 100}, {500, 163}, {500, 900}}, {{0, 1, 0}, {2, 3, 0}}, ""},
        {{{100, 100}, {900, 100}, {900, 300}}, {{0, 1, 0}, {0, 2, 0}}, "lines 0-1 and 0-2 meet at 14 degrees"},
        {{{100, 100}, {900, 100}, {500, 800}}, {{0, 1, 0}, {1, 0, 2}}, "two lines join 0-1"},
    };
    for (const auto& c : cases) {
        stage s;
        s.points = c.points;
        s.lines = c.lines;
        const std::vector<std::string> faults = check_geometry(s);
        if (std::string(c.fault).empty()) {
            EXPECT_TRUE(faults.empty()) << faults.front();
        } else {
            ASSERT_FALSE(faults.empty()) << c.fault;
            EXPECT_EQ(faults.front(), c.fault);
        }
    }
}

// ---- Answers -------------------------------------------------------------------------------------

TEST(answer_search, finds_trails_the_game_slides_through)
{
    for (const char* row : {"poly n=5 r=480 skips=2", "grid cols=4 rows=4 w=960 diag=x", "crown n=6 r=480 r2=260",
                            "poly n=6 r=480 hub=1 keepodd=0"}) {
        const stage s = make_answered(row);
        ASSERT_FALSE(s.anser.empty()) << row;
        EXPECT_TRUE(validate_with_game_rules(s).empty()) << row << ": " << validate_with_game_rules(s).front();
        for (float speed : {23.0f, 25.0f, 27.0f}) EXPECT_EQ(slide_with_game_rules(s, speed), "") << row << " at " << speed;
    }
}

TEST(answer_search, gives_up_where_a_finger_falls_behind)
{
    // 200-unit lines all round: every move leaves the finger 50 units further behind.
    EXPECT_TRUE(make_answered("trigrid n=2 len=200").anser.empty());
}

TEST(game_slide, catches_a_finger_taking_a_wrong_point)
{
    // A triangle drawn 0 -> 1 -> 2 -> 0. With its top far above the base the finger slides
    // through; with the top 60 units above the base, the finger passing under it on the way
    // to point 1 takes it first.
    stage s;
    s.points = {{100, 500}, {900, 500}, {500, 150}};
    s.lines = {{0, 1, 0}, {1, 2, 0}, {2, 0, 0}};
    s.anser = {0, 1, 2, 0};
    s.quest = {0, 0, 0};
    ASSERT_TRUE(validate_with_game_rules(s).empty());
    EXPECT_EQ(slide_with_game_rules(s, 25.0f), "");
    s.points[2] = {400, 440};
    ASSERT_TRUE(validate_with_game_rules(s).empty());
    EXPECT_EQ(slide_with_game_rules(s, 25.0f).rfind("move 1 went 0->2", 0), 0u) << slide_with_game_rules(s, 25.0f);
}

// ---- One-way lines and numbered moves ----------------------------------------------------------

TEST(decorate, follows_the_answer)
{
    const stage base = make_answered("crown n=6 r=480 r2=250 hub=1 keepodd=0");
    ASSERT_FALSE(base.anser.empty());
    random_source rng(7);
    for (int round = 0; round < 20; ++round) {
        const stage s = decorate(base, base.anser, 4, 3, rng);
        EXPECT_TRUE(validate_with_game_rules(s).empty()) << validate_with_game_rules(s).front();
        int one_way = 0, numbered = 0;
        for (const auto& l : s.lines) one_way += l[2] == type_one_way || l[2] == type_doubled_one_way;
        for (int q : s.quest) numbered += q;
        EXPECT_EQ(one_way, 4);
        EXPECT_LE(numbered, 3);
        // Numbers stay apart on the board.
        for (std::size_t j = 0; j < s.quest.size(); ++j)
            for (std::size_t k = j + 1; k < s.quest.size(); ++k) {
                if (!s.quest[j] || !s.quest[k]) continue;
                auto mid = [&](std::size_t i, int c) {
                    return (s.points[static_cast<std::size_t>(s.anser[i])][static_cast<std::size_t>(c)] +
                            s.points[static_cast<std::size_t>(s.anser[i + 1])][static_cast<std::size_t>(c)]) / 2.0;
                };
                EXPECT_GE(std::hypot(mid(j, 0) - mid(k, 0), mid(j, 1) - mid(k, 1)), 110.0);
            }
    }
}

TEST(decorate, keeps_numbers_and_arrows_clear_of_other_lines)
{
    // A wheel: every rim line meets two spokes at 30 degrees, so its arrows and numbers would
    // sit close to the spokes when the wheel is small; on a full-size wheel they stand clear.
    for (const char* row : {"poly n=6 r=300 hub=1 keepodd=0", "poly n=6 r=459 hub=1 keepodd=0"}) {
        const stage base = make_answered(row);
        ASSERT_FALSE(base.anser.empty()) << row;
        const board_points bp = get_board_points(base);
        auto gap = [&](float px, float py, const std::array<int, 3>& l) {
            const float ax = bp.x[static_cast<std::size_t>(l[0])], ay = bp.y[static_cast<std::size_t>(l[0])];
            const float vx = bp.x[static_cast<std::size_t>(l[1])] - ax, vy = bp.y[static_cast<std::size_t>(l[1])] - ay;
            const float t = std::clamp(((px - ax) * vx + (py - ay) * vy) / (vx * vx + vy * vy), 0.0f, 1.0f);
            return std::hypot(px - ax - t * vx, py - ay - t * vy);
        };
        random_source rng(3);
        for (int round = 0; round < 10; ++round) {
            const stage s = decorate(base, base.anser, 6, 4, rng);
            for (std::size_t i = 0; i < s.lines.size(); ++i) {
                if (s.lines[i][2] != type_one_way && s.lines[i][2] != type_doubled_one_way) continue;
                const auto& l = s.lines[i];
                for (float t : {0.35f, 0.65f}) {
                    const float px = bp.x[static_cast<std::size_t>(l[0])] + (bp.x[static_cast<std::size_t>(l[1])] - bp.x[static_cast<std::size_t>(l[0])]) * t;
                    const float py = bp.y[static_cast<std::size_t>(l[0])] + (bp.y[static_cast<std::size_t>(l[1])] - bp.y[static_cast<std::size_t>(l[0])]) * t;
                    for (std::size_t j = 0; j < s.lines.size(); ++j)
                        if (j != i) {
                            EXPECT_GE(gap(px, py, s.lines[j]), 30.0f) << row << ": arrow of line " << i;
                        }
                }
            }
            for (std::size_t k = 0; k < s.quest.size(); ++k) {
                if (!s.quest[k]) continue;
                const int a = s.anser[k], b = s.anser[k + 1];
                const float mx = (bp.x[static_cast<std::size_t>(a)] + bp.x[static_cast<std::size_t>(b)]) / 2;
                const float my = (bp.y[static_cast<std::size_t>(a)] + bp.y[static_cast<std::size_t>(b)]) / 2;
                for (const auto& l : s.lines)
                    if (!is_same_pair(l[0], l[1], a, b)) {
                        EXPECT_GE(gap(mx, my, l), 40.0f) << row << ": move " << k + 1;
                    }
                for (std::size_t p = 0; p < bp.x.size(); ++p)
                    if (static_cast<int>(p) != a && static_cast<int>(p) != b) {
                        EXPECT_GE(std::hypot(mx - bp.x[p], my - bp.y[p]), 60.0f) << row << ": move " << k + 1;
                    }
            }
        }
    }
}

// ---- The pack's mix of families ------------------------------------------------------------------

namespace {

// A recipe of the given families, one stage each in order ("draw:kind" for a drawing of a kind).
recipe make_family_recipe(const std::vector<std::string>& families)
{
    std::string text;
    for (const char* kind : {"animal", "object"})
        text += std::string("figure a_") + kind + " " + kind + "\npoint 100,100 900,100 500,800\npath 0,1,2,0\nend\n";
    for (std::size_t i = 0; i < families.size(); ++i) {
        const std::string& f = families[i];
        text += "stage " + std::to_string(i + 1) + " " + (f.rfind("draw:", 0) == 0 ? "draw name=a_" + f.substr(5) : f) + "\n";
    }
    std::string error;
    recipe r = parse_recipe(text, error);
    EXPECT_EQ(error, "");
    return r;
}

}  // namespace

TEST(pack_variety, names_neighbours_of_one_family_and_pages_without_pictures)
{
    // Three pages: pictures from the third on, a new family on every page.
    std::vector<std::string> good;
    for (int i = 0; i < 40; ++i) good.push_back(i % 2 ? "poly" : i < 20 ? "star" : "draw:object");
    const std::vector<std::string> geometric_page3 = {"grid", "web"};
    for (int i = 0; i < 20; ++i) good.push_back(i % 2 ? "draw:animal" : geometric_page3[static_cast<std::size_t>(i / 2 % 2)]);
    EXPECT_EQ(check_variety(make_family_recipe(good)), std::vector<std::string>{});

    std::vector<std::string> bad = good;
    bad[4] = "poly";  // beside stage 4, a poly too
    for (int i = 41; i < 60; i += 2) bad[static_cast<std::size_t>(i)] = "crown";  // page 3 loses its pictures
    const std::vector<std::string> faults = check_variety(make_family_recipe(bad));
    ASSERT_GE(faults.size(), 2u);
    EXPECT_EQ(faults[0], "stages 4 and 5 are both poly");
    EXPECT_NE(std::find(faults.begin(), faults.end(), "page 3 has 0 pictures"), faults.end());

    std::vector<std::string> stale = good;
    for (int i = 40; i < 60; ++i) stale[static_cast<std::size_t>(i)] = i % 2 ? "poly" : "draw:object";
    EXPECT_EQ(check_variety(make_family_recipe(stale)), std::vector<std::string>{"page 3 brings no family of its own"});
}

TEST(pack_variety, holds_for_the_game_s_recipe)
{
    std::ifstream in(STAGEGEN_RECIPE, std::ios::binary);
    ASSERT_TRUE(in) << STAGEGEN_RECIPE;
    std::stringstream text;
    text << in.rdbuf();
    std::string error;
    const recipe r = parse_recipe(text.str(), error);
    ASSERT_EQ(error, "");
    ASSERT_EQ(r.stages.size(), 250u);
    const std::vector<std::string> faults = check_variety(r);
    EXPECT_TRUE(faults.empty()) << faults.size() << " faults, the first: " << faults.front();
}

// ---- Difficulty ---------------------------------------------------------------------------------

TEST(difficulty, is_nil_for_a_triangle_and_repeats_with_its_seed)
{
    const stage tri = make_answered("poly n=3 r=300");
    EXPECT_NEAR(estimate_difficulty(tri, 1, 24).score, 0.0, 1e-9);
    const stage grid = make_answered("grid cols=4 rows=4 w=960 diag=x");
    const double a = estimate_difficulty(grid, 5, 24).score;
    EXPECT_EQ(a, estimate_difficulty(grid, 5, 24).score);
    EXPECT_GT(a, 0.5);
    // A numbered move late in the stroke can only be met by planning for it: harder.
    stage numbered = grid;
    numbered.quest[numbered.quest.size() - 10] = 1;
    EXPECT_GT(estimate_difficulty(numbered, 5, 24).score, a);
}

// ---- Stage text ---------------------------------------------------------------------------------

TEST(stage_text, is_read_back_by_the_game_as_written)
{
    stage s;
    s.points = {{200, 800}, {800, 800}, {800, 200}, {200, 200}};
    s.lines = {{0, 1, 0}, {1, 2, 1}, {2, 3, 0}, {3, 0, 2}};
    s.anser = {0, 1, 2, 3, 0, 3};
    s.quest = {0, 1, 0, 0, 0};
    const std::string text = format_stage(s);
    EXPECT_EQ(text,
              "#POINT\n200, 800\n800, 800\n800, 200\n200, 200\n#END\n#LINE\n0,1,0\n1,2,1\n2,3,0\n3,0,2\n#END\n"
              "#ANSER\n0, 1, 2, 3, 0, 3\n#QUEST\n0, 1, 0, 0, 0\n");
    ASSERT_EQ(quill::load_stage_data::load_stage_text(text), quill::load_stage_data::result_ok);
    const quill::stage_data& d = quill::gamemain_state::stage_data_work;
    EXPECT_EQ(d.point_num, 4);
    EXPECT_EQ(d.line_num, 4);
    EXPECT_EQ(d.anser_num, 6);
    EXPECT_EQ(d.quest_num, 5);
    EXPECT_EQ(d.line[1][2], 1);
    EXPECT_EQ(d.quest[1], 1);
}

// The stage pack as shipped (resources/Text/001.txt to 250.txt): every stage reads, keeps the
// rules of a stage text, passes the stage checker's replay and finger slide, fits the board and
// can be touched at the normal zoom, keeps its move numbers and arrows clear of other lines, of
// each other and of the points, and its points clear of a phone's sides; the first stages
// teach one thing at a time, and no figure comes back in another stage.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <numbers>
#include <sstream>
#include <string>
#include <vector>

#include "puzzle/rules/load_stage_data.h"
#include "screens/gamemain.h"

namespace {

constexpr int stage_count = 250;

// One stage as the game reads it.
struct read_stage {
    int result = -1;
    std::vector<std::array<int, 2>> points;
    std::vector<std::array<int, 3>> lines;
    std::vector<int> anser;
    std::vector<int> quest;

    int get_moves() const { return static_cast<int>(anser.size()) - 1; }
    bool has_type(int a, int b) const
    {
        return std::any_of(lines.begin(), lines.end(), [&](const auto& l) { return l[2] == a || l[2] == b; });
    }
    bool has_numbered() const { return std::count(quest.begin(), quest.end(), 1) > 0; }
    int get_span() const
    {
        int lo = 1000000, hi = -1000000;
        for (const auto& p : points) {
            lo = std::min({lo, p[0], p[1]});
            hi = std::max({hi, p[0], p[1]});
        }
        return hi - lo;
    }
};

std::string get_stage_file(int n)
{
    char name[32];
    std::snprintf(name, sizeof name, "/Text/%03d.txt", n);
    return std::string(QUILL_RESOURCES) + name;
}

read_stage read_stage_file(int n)
{
    read_stage out;
    std::ifstream in(get_stage_file(n), std::ios::binary);
    if (!in) return out;
    std::stringstream text;
    text << in.rdbuf();
    const quill::stage_data& s = quill::gamemain_state::stage_data_work;
    quill::gamemain_state::stage_data_work = quill::stage_data{};
    out.result = quill::load_stage_data::load_stage_text(text.str());
    for (int i = 0; i < s.point_num; ++i) out.points.push_back(s.point[static_cast<std::size_t>(i)]);
    for (int i = 0; i < s.line_num; ++i) out.lines.push_back(s.line[static_cast<std::size_t>(i)]);
    for (int i = 0; i < s.anser_num; ++i) out.anser.push_back(s.anser[static_cast<std::size_t>(i)]);
    for (int i = 0; i < s.quest_num; ++i) out.quest.push_back(s.quest[static_cast<std::size_t>(i)]);
    return out;
}

std::vector<read_stage> read_pack()
{
    std::vector<read_stage> pack;
    for (int n = 1; n <= stage_count; ++n) pack.push_back(read_stage_file(n));
    return pack;
}

double get_segment_gap(std::array<int, 2> p, std::array<int, 2> a, std::array<int, 2> b)
{
    const double vx = b[0] - a[0], vy = b[1] - a[1], wx = p[0] - a[0], wy = p[1] - a[1];
    const double t = std::clamp((wx * vx + wy * vy) / (vx * vx + vy * vy), 0.0, 1.0);
    return std::hypot(wx - t * vx, wy - t * vy);
}

// Runs the stage checker on the whole pack with the given options; its output and status.
int run_stagecheck(const std::string& options, std::string& output)
{
    std::string command = std::string(QUILL_BUILD_DIR) + "/tools/stagecheck/stagecheck " + options;
    for (int n = 1; n <= stage_count; ++n) command += " '" + get_stage_file(n) + "'";
    command += " 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return -1;
    char buf[4096];
    while (std::fgets(buf, sizeof buf, pipe)) output += buf;
    return pclose(pipe);
}

// Output lines of the checker other than the load line of each file.
std::vector<std::string> get_complaints(const std::string& output)
{
    std::vector<std::string> out;
    std::istringstream in(output);
    std::string line;
    while (std::getline(in, line))
        if (line.find(": result=0 ") == std::string::npos) out.push_back(line);
    return out;
}

}  // namespace

// ---- The checker's verdict ---------------------------------------------------------------------

TEST(stage_pack, every_stage_passes_validate_and_slide)
{
    std::string output;
    const int status = run_stagecheck("--validate --slide", output);
    const std::vector<std::string> complaints = get_complaints(output);
    EXPECT_TRUE(complaints.empty()) << complaints.size() << " complaints, the first: " << complaints.front();
    EXPECT_EQ(status, 0);
}

TEST(stage_pack, slides_at_a_slightly_slower_and_quicker_finger)
{
    for (const char* speed : {"23", "27"}) {
        std::string output;
        const int status = run_stagecheck(std::string("--slide --speed ") + speed, output);
        const std::vector<std::string> complaints = get_complaints(output);
        EXPECT_TRUE(complaints.empty()) << "speed " << speed << ": " << complaints.front();
        EXPECT_EQ(status, 0) << "speed " << speed;
    }
}

// ---- Board and touch ----------------------------------------------------------------------------

TEST(stage_pack, every_stage_fits_the_board_and_can_be_touched)
{
    const std::vector<read_stage> pack = read_pack();
    for (int n = 1; n <= stage_count; ++n) {
        const read_stage& s = pack[static_cast<std::size_t>(n - 1)];
        SCOPED_TRACE("stage " + std::to_string(n));
        ASSERT_EQ(s.result, quill::load_stage_data::result_ok);
        ASSERT_GE(s.get_moves(), 3);
        EXPECT_LE(s.get_moves(), 99);
        EXPECT_EQ(static_cast<int>(s.quest.size()), s.get_moves());
        for (std::size_t i = 0; i < s.points.size(); ++i) {
            EXPECT_TRUE(s.points[i][0] >= 0 && s.points[i][0] <= 1000 && s.points[i][1] >= 0 && s.points[i][1] <= 1000)
                << "point " << i;
            for (std::size_t j = i + 1; j < s.points.size(); ++j)
                EXPECT_GE(std::hypot(s.points[i][0] - s.points[j][0], s.points[i][1] - s.points[j][1]), 90.0)
                    << "points " << i << " and " << j;
        }
        // 60 virtual units at the normal zoom: a dot that near a line seems to lie on it.
        for (const auto& l : s.lines) {
            for (std::size_t p = 0; p < s.points.size(); ++p) {
                if (static_cast<int>(p) == l[0] || static_cast<int>(p) == l[1]) continue;
                EXPECT_GE(get_segment_gap(s.points[p], s.points[static_cast<std::size_t>(l[0])], s.points[static_cast<std::size_t>(l[1])]) * 0.98, 60.0)
                    << "point " << p << " by line " << l[0] << "-" << l[1];
            }
        }
    }
}

namespace {

// A point of the figure where the board shows it at the normal zoom, in virtual units.
struct board_xy {
    double x = 0, y = 0;
};

board_xy get_board_xy(std::array<int, 2> p) { return {(p[0] - 500) * 0.98, -38 - (p[1] - 500) * 0.98}; }

double get_board_gap(board_xy p, board_xy a, board_xy b)
{
    const double vx = b.x - a.x, vy = b.y - a.y, wx = p.x - a.x, wy = p.y - a.y;
    const double t = std::clamp((wx * vx + wy * vy) / (vx * vx + vy * vy), 0.0, 1.0);
    return std::hypot(wx - t * vx, wy - t * vy);
}

// Clearances of the board's markings, in virtual units at the normal zoom.
constexpr double max_side_reach = 450;       // a point from the middle: 90 from a 9:16 phone's sides
constexpr double min_number_line_gap = 40;   // a move number from a line other than its step's
constexpr double min_number_point_gap = 60;  // a move number from a point other than its step's ends
constexpr double min_arrow_line_gap = 44;    // an arrow's centre from any other line, sharing an end or not
constexpr double min_arrow_arrow_gap = 80;   // an arrow's centre from another line's arrows (each about 64 across)
constexpr double min_arrow_number_gap = 68;  // an arrow's centre from a one-digit move number's centre
constexpr double min_arrow_wide_number_gap = 86;  // ... and from a two-digit one's

}  // namespace

TEST(stage_pack, markings_stay_clear_of_the_screen_sides_and_of_other_lines)
{
    const std::vector<read_stage> pack = read_pack();
    for (int n = 1; n <= stage_count; ++n) {
        const read_stage& s = pack[static_cast<std::size_t>(n - 1)];
        SCOPED_TRACE("stage " + std::to_string(n));
        std::vector<board_xy> at;
        for (const auto& p : s.points) at.push_back(get_board_xy(p));
        for (std::size_t i = 0; i < at.size(); ++i) EXPECT_LE(std::fabs(at[i].x), max_side_reach) << "point " << i;
        auto line_of = [&](int a, int b) {
            for (std::size_t i = 0; i < s.lines.size(); ++i)
                if ((s.lines[i][0] == a && s.lines[i][1] == b) || (s.lines[i][0] == b && s.lines[i][1] == a)) return static_cast<int>(i);
            return -1;
        };
        // Move numbers sit at the midpoint of their answer step.
        for (std::size_t k = 0; k < s.quest.size() && k + 1 < s.anser.size(); ++k) {
            if (s.quest[k] != 1) continue;
            const int a = s.anser[k], b = s.anser[k + 1], own = line_of(a, b);
            const board_xy mid{(at[static_cast<std::size_t>(a)].x + at[static_cast<std::size_t>(b)].x) / 2,
                               (at[static_cast<std::size_t>(a)].y + at[static_cast<std::size_t>(b)].y) / 2};
            for (std::size_t i = 0; i < s.lines.size(); ++i) {
                if (static_cast<int>(i) == own) continue;
                EXPECT_GE(get_board_gap(mid, at[static_cast<std::size_t>(s.lines[i][0])], at[static_cast<std::size_t>(s.lines[i][1])]),
                          min_number_line_gap)
                    << "move " << k + 1 << " by line " << s.lines[i][0] << "-" << s.lines[i][1];
            }
            for (std::size_t p = 0; p < at.size(); ++p) {
                if (static_cast<int>(p) == a || static_cast<int>(p) == b) continue;
                EXPECT_GE(std::hypot(mid.x - at[p].x, mid.y - at[p].y), min_number_point_gap) << "move " << k + 1 << " by point " << p;
            }
        }
        // The arrows of a one-way line sit at 35 % and 65 % of it.
        struct arrow_at {
            std::size_t line;  // its line
            board_xy at;       // its centre
        };
        std::vector<arrow_at> arrows;
        for (std::size_t i = 0; i < s.lines.size(); ++i) {
            if (s.lines[i][2] != 1 && s.lines[i][2] != 3) continue;
            const board_xy a = at[static_cast<std::size_t>(s.lines[i][0])], b = at[static_cast<std::size_t>(s.lines[i][1])];
            for (double t : {0.35, 0.65}) {
                const board_xy arrow{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t};
                arrows.push_back({i, arrow});
                for (std::size_t j = 0; j < s.lines.size(); ++j) {
                    if (j == i) continue;
                    EXPECT_GE(get_board_gap(arrow, at[static_cast<std::size_t>(s.lines[j][0])], at[static_cast<std::size_t>(s.lines[j][1])]),
                              min_arrow_line_gap)
                        << "arrow of line " << i << " at " << t << " by line " << j;
                }
            }
        }
        for (std::size_t i = 0; i < arrows.size(); ++i)
            for (std::size_t j = i + 1; j < arrows.size(); ++j) {
                if (arrows[i].line == arrows[j].line) continue;
                EXPECT_GE(std::hypot(arrows[i].at.x - arrows[j].at.x, arrows[i].at.y - arrows[j].at.y), min_arrow_arrow_gap)
                    << "arrows of lines " << arrows[i].line << " and " << arrows[j].line;
            }
        // No arrow on a move number, its own line's included.
        for (std::size_t k = 0; k < s.quest.size() && k + 1 < s.anser.size(); ++k) {
            if (s.quest[k] != 1) continue;
            const board_xy pa = at[static_cast<std::size_t>(s.anser[k])], pb = at[static_cast<std::size_t>(s.anser[k + 1])];
            const board_xy mid{(pa.x + pb.x) / 2, (pa.y + pb.y) / 2};
            const double gap = k + 1 > 9 ? min_arrow_wide_number_gap : min_arrow_number_gap;
            for (const arrow_at& arrow : arrows)
                EXPECT_GE(std::hypot(mid.x - arrow.at.x, mid.y - arrow.at.y), gap) << "move " << k + 1 << " by an arrow of line " << arrow.line;
        }
    }
}

TEST(stage_pack, lines_meet_at_angles_a_player_can_tell_apart)
{
    const std::vector<read_stage> pack = read_pack();
    for (int n = 1; n <= stage_count; ++n) {
        const read_stage& s = pack[static_cast<std::size_t>(n - 1)];
        for (std::size_t p = 0; p < s.points.size(); ++p) {
            std::vector<double> angles;
            for (const auto& l : s.lines) {
                if (l[0] != static_cast<int>(p) && l[1] != static_cast<int>(p)) continue;
                const auto& q = s.points[static_cast<std::size_t>(l[0] == static_cast<int>(p) ? l[1] : l[0])];
                angles.push_back(std::atan2(q[1] - s.points[p][1], q[0] - s.points[p][0]) * 180 / std::numbers::pi);
            }
            std::sort(angles.begin(), angles.end());
            for (std::size_t i = 0; i < angles.size(); ++i) {
                const double next = i + 1 < angles.size() ? angles[i + 1] : angles[0] + 360;
                EXPECT_GE(next - angles[i], 19.5) << "stage " << n << " point " << p;
            }
        }
    }
}

// ---- What the first stages teach ---------------------------------------------------------------

TEST(stage_pack, first_stages_bring_in_one_thing_at_a_time)
{
    const std::vector<read_stage> pack = read_pack();
    auto first = [&](auto has) {
        for (int n = 1; n <= stage_count; ++n)
            if (has(pack[static_cast<std::size_t>(n - 1)])) return n;
        return 0;
    };
    EXPECT_EQ(first([](const read_stage& s) { return s.has_type(1, 3); }), 3) << "first one-way line";
    EXPECT_EQ(first([](const read_stage& s) { return s.has_type(2, 3); }), 4) << "first doubled line";
    EXPECT_EQ(first([](const read_stage& s) { return s.has_numbered(); }), 5) << "first numbered move";
    for (int n : {1, 2}) {
        EXPECT_GE(pack[static_cast<std::size_t>(n - 1)].get_moves(), 3) << "stage " << n;
        EXPECT_LE(pack[static_cast<std::size_t>(n - 1)].get_moves(), 6) << "stage " << n;
    }
    // Stage 6 is the first figure that fills the board; the ones before are small.
    for (int n = 1; n <= 5; ++n) EXPECT_LE(pack[static_cast<std::size_t>(n - 1)].get_span(), 600) << "stage " << n;
    EXPECT_GE(pack[5].get_span(), 900);
    // ... and is no spike after the small ones: a few moves more than stage 5, not twice as many.
    EXPECT_LE(pack[5].get_moves(), 11);
}

TEST(stage_pack, figures_grow_through_the_pack_and_each_page_ends_bigger_than_it_starts)
{
    const std::vector<read_stage> pack = read_pack();
    for (int page = 0; page * 20 < stage_count; ++page) {
        const int first = page * 20, last = std::min(stage_count, first + 20) - 1;
        EXPECT_GT(pack[static_cast<std::size_t>(last)].get_moves(), pack[static_cast<std::size_t>(first)].get_moves())
            << "page " << page + 1;
    }
    int most = 0;
    for (int n = stage_count - 20; n < stage_count; ++n) most = std::max(most, pack[static_cast<std::size_t>(n)].get_moves());
    EXPECT_GE(most, 60);
    for (int n = 0; n < 20; ++n) EXPECT_LE(pack[static_cast<std::size_t>(n)].get_moves(), 20) << "stage " << n + 1;
}

namespace {

// What stays of a figure when it is turned, mirrored, moved or scaled: its points' number,
// the number of lines at each point, and the lengths of its lines and of the distances
// between all its points, as parts of the longest distance (to 1/200, for the rounding of
// the coordinates).
struct figure_shape {
    std::vector<int> degrees;          // sorted
    std::vector<int> line_lengths;     // sorted, in 1/200 of the figure's span
    std::vector<int> point_distances;  // sorted, likewise
};

figure_shape get_shape(const read_stage& s)
{
    figure_shape out;
    double span = 1;
    for (std::size_t i = 0; i < s.points.size(); ++i)
        for (std::size_t j = i + 1; j < s.points.size(); ++j)
            span = std::max(span, std::hypot(s.points[i][0] - s.points[j][0], s.points[i][1] - s.points[j][1]));
    auto scaled = [&](std::array<int, 2> a, std::array<int, 2> b) {
        return static_cast<int>(std::lround(std::hypot(a[0] - b[0], a[1] - b[1]) / span * 200));
    };
    out.degrees.assign(s.points.size(), 0);
    for (const auto& l : s.lines) {
        ++out.degrees[static_cast<std::size_t>(l[0])];
        ++out.degrees[static_cast<std::size_t>(l[1])];
        out.line_lengths.push_back(scaled(s.points[static_cast<std::size_t>(l[0])], s.points[static_cast<std::size_t>(l[1])]));
    }
    for (std::size_t i = 0; i < s.points.size(); ++i)
        for (std::size_t j = i + 1; j < s.points.size(); ++j) out.point_distances.push_back(scaled(s.points[i], s.points[j]));
    std::sort(out.degrees.begin(), out.degrees.end());
    std::sort(out.line_lengths.begin(), out.line_lengths.end());
    std::sort(out.point_distances.begin(), out.point_distances.end());
    return out;
}

bool is_near(const std::vector<int>& a, const std::vector<int>& b)
{
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::abs(a[i] - b[i]) > 2) return false;
    return true;
}

bool is_same_shape(const figure_shape& a, const figure_shape& b)
{
    return a.degrees == b.degrees && is_near(a.line_lengths, b.line_lengths) && is_near(a.point_distances, b.point_distances);
}

}  // namespace

// A figure drawn again turned, mirrored, moved or scaled, or with other lines doubled, is the
// same figure to a player.
TEST(stage_pack, no_figure_comes_back_turned_mirrored_moved_or_scaled)
{
    const std::vector<read_stage> pack = read_pack();
    std::vector<figure_shape> shapes;
    for (const read_stage& s : pack) shapes.push_back(get_shape(s));
    for (std::size_t i = 0; i < shapes.size(); ++i)
        for (std::size_t j = i + 1; j < shapes.size(); ++j)
            EXPECT_FALSE(is_same_shape(shapes[i], shapes[j])) << "stages " << i + 1 << " and " << j + 1 << " draw one figure";
}

// The measure above tells a figure from its own copies, and not from a figure that differs.
TEST(stage_pack, figure_shapes_match_copies_and_only_copies)
{
    auto make = [](std::vector<std::array<int, 2>> points, std::vector<std::array<int, 3>> lines) {
        read_stage s;
        s.points = std::move(points);
        s.lines = std::move(lines);
        return get_shape(s);
    };
    const std::vector<std::array<int, 3>> roof{{0, 1, 0}, {1, 2, 0}, {2, 0, 0}, {2, 3, 2}};
    const figure_shape house = make({{100, 900}, {900, 900}, {500, 300}, {500, 100}}, roof);
    // Moved and halved; mirrored and turned a quarter (x,y -> y,x); one line doubled.
    EXPECT_TRUE(is_same_shape(house, make({{300, 700}, {700, 700}, {500, 400}, {500, 300}}, roof)));
    EXPECT_TRUE(is_same_shape(house, make({{900, 100}, {900, 900}, {300, 500}, {100, 500}}, roof)));
    EXPECT_TRUE(is_same_shape(house, make({{100, 900}, {900, 900}, {500, 300}, {500, 100}}, {{0, 1, 2}, {1, 2, 0}, {2, 0, 0}, {2, 3, 0}})));
    // Stretched one way only, or with one line moved to other points: another figure.
    EXPECT_FALSE(is_same_shape(house, make({{100, 900}, {900, 900}, {500, 500}, {500, 400}}, roof)));
    EXPECT_FALSE(is_same_shape(house, make({{100, 900}, {900, 900}, {500, 300}, {500, 100}}, {{0, 1, 0}, {1, 2, 0}, {2, 0, 0}, {1, 3, 0}})));
}

TEST(stage_pack, every_figure_differs_from_every_other)
{
    const std::vector<read_stage> pack = read_pack();
    std::vector<std::vector<std::array<int, 5>>> shapes;
    for (const read_stage& s : pack) {
        std::vector<std::array<int, 5>> shape;
        for (const auto& l : s.lines) {
            auto a = s.points[static_cast<std::size_t>(l[0])], b = s.points[static_cast<std::size_t>(l[1])];
            if (b < a) std::swap(a, b);
            shape.push_back({a[0], a[1], b[0], b[1], l[2] >= 2});
        }
        std::sort(shape.begin(), shape.end());
        shapes.push_back(shape);
    }
    for (std::size_t i = 0; i < shapes.size(); ++i)
        for (std::size_t j = i + 1; j < shapes.size(); ++j)
            EXPECT_NE(shapes[i], shapes[j]) << "stages " << i + 1 << " and " << j + 1 << " draw the same figure";
}

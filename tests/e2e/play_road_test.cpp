// End to end: one whole game as a player meets it. From a fresh store the player leaves the
// first-launch settings screen, presses play, dismisses the first how-to panel, draws stage 1
// by its answer, waits for the result and presses OK; and, with three first clears already
// counted, the same clear opens the bonus box. Stage 1 is read from the game's own resources
// (QUILL_E2E_RESOURCES names another resource folder to try a stage that is not in yet).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "progress/player_data.h"
#include "puzzle/rules/load_stage_data.h"
#include "screens/gamemain.h"
#include "support/headless_run.h"

namespace quill {
namespace {

using testing::headless_run;

using testing::get_answer_taps;
using testing::get_e2e_resource_dir;
using testing::xy;

// The frames of an event in the trace ("se 3").
std::vector<long> get_trace_frames(const headless_run& r, const std::string& event)
{
    std::vector<long> frames;
    for (const std::string& l : r.get_trace()) {
        const auto space = l.find(' ');
        if (space != std::string::npos && l.substr(space + 1) == event) frames.push_back(std::stol(l.substr(0, space)));
    }
    return frames;
}

// Entry i of a comma-separated array of the state dump.
std::string get_entry(const std::string& list, int i)
{
    std::istringstream in(list);
    std::string v;
    for (int k = 0; k <= i && std::getline(in, v, ','); ++k) {
    }
    return v;
}

bool is_png(const std::string& path) { return std::filesystem::exists(path) && std::filesystem::file_size(path) > 100; }

// Frames after the last answer tap L: the drawing of the last move ends at L + 29, play ends
// 60 frames later, the result shows 30 frames into it and counts the clear at 60.
constexpr long move_gap = 40;
constexpr long result_shown = 121;
constexpr long clear_counted = 151;

// From a first launch to stage 1 drawn by its answer's taps; the frame of the last tap.
long add_first_game(headless_run& r, const std::vector<xy>& taps)
{
    r.add_tap(80, -350, 700, 1);  // leave the first-launch settings screen
    r.add_tap(160, 0, -100, 1);   // play
    r.add_tap(280, 0, 0, 1);      // dismiss how-to panel 0
    long f = 300;
    for (const xy& t : taps) {
        r.add_tap(f, t.x, t.y, 1);
        f += move_gap;
    }
    return f - move_gap;
}

TEST(play_road, a_fresh_store_plays_stage_1_from_the_title_to_the_next_title)
{
    const auto taps = get_answer_taps(1);
    if (!taps) GTEST_SKIP() << "stage 1 is not in " << get_e2e_resource_dir() << " yet";
    ASSERT_GE(taps->size(), 2u);
    const long moves = static_cast<long>(taps->size()) - 1;

    headless_run r;
    const long last = add_first_game(r, *taps);
    r.add_input(std::to_string(last + 5) + " down 0 450");  // a finger beside the figure
    r.add_input(std::to_string(last + 25) + " up");
    const long ok = last + clear_counted + 20;
    r.add_tap(ok, 0, -223, 1);
    const std::string half = r.add_shot(last + 15, "half_drawn.png");
    const std::string done = r.add_shot(last + 29 + 35, "complete.png");
    const std::string result = r.add_shot(last + result_shown + 40, "result.png");
    ASSERT_EQ(r.run(ok + 90, {"--resources", get_e2e_resource_dir()}), 0);

    // The log: the stage loaded, the clear counted as a first clear.
    const int loaded = r.find_log("LOAD RESULT:0");
    ASSERT_GE(loaded, 0);
    EXPECT_GT(r.find_log("CLAERTrue  1", loaded), loaded);

    // The trace: the start point and every move but the last sound effect 2, the last one 3,
    // each in the frame of its tap; the result sounds 6.
    std::vector<long> want_2;
    for (long i = 0; i < moves; ++i) want_2.push_back(300 + move_gap * i);
    std::vector<long> got_2;
    for (long fr : get_trace_frames(r, "se 2"))
        if (fr >= 300) got_2.push_back(fr);
    EXPECT_EQ(got_2, want_2);
    EXPECT_EQ(get_trace_frames(r, "se 3"), std::vector<long>{last});
    EXPECT_EQ(get_trace_frames(r, "se 6"), std::vector<long>{last + result_shown});

    // The state: stage 1 cleared, stage 2 open and current, back on the title.
    EXPECT_EQ(r.get_value("main.step"), "title");
    EXPECT_EQ(r.get_value("main.stage_level"), "2");
    EXPECT_EQ(get_entry(r.get_value("main.stage_info"), 1), "2");
    EXPECT_EQ(get_entry(r.get_value("main.stage_info"), 2), "1");
    EXPECT_EQ(get_entry(r.get_value("main.disp_info"), 0), "1");
    EXPECT_EQ(r.get_value("main.clear_bonus_num"), "1");
    EXPECT_EQ(r.get_value("gamemain.game_step"), "end");
    EXPECT_EQ(r.get_value("gamemain.stage_count"), "1");
    EXPECT_EQ(r.get_value("quill_main.play_num"), std::to_string(moves));

    EXPECT_TRUE(is_png(half));
    EXPECT_TRUE(is_png(done));
    EXPECT_TRUE(is_png(result));
}

TEST(play_road, the_fourth_first_clear_opens_the_bonus_box_and_grants_a_hint)
{
    const auto taps = get_answer_taps(1);
    if (!taps) GTEST_SKIP() << "stage 1 is not in " << get_e2e_resource_dir() << " yet";

    headless_run r;
    {
        // A store that has seen the first launch and how-to panel 0, with three first clears
        // counted towards the box.
        std::ofstream store(r.get_data_folder() + "/preferences.tsv");
        store << "soft_version\tint\t1\n";
        store << "disp_info\tint\t" << ((1 << 0) | (1 << 21)) << "\n";
        store << "tmp016\tint\t" << player_data::bonus_disguise - 3 << "\n";
    }
    r.add_tap(60, 0, -100, 1);  // play
    long f = 140;
    for (const xy& t : *taps) {
        r.add_tap(f, t.x, t.y, 1);
        f += move_gap;
    }
    const long last = f - move_gap;
    const long box = last + clear_counted + 1;  // phase 0; the phases last 1, 41, 41, 26, 91, 31
    const std::string lid = r.add_shot(box + 1 + 41 + 20, "bonus_lid.png");
    const std::string shown = r.add_shot(box + 1 + 41 + 41 + 26 + 40, "bonus_shown.png");
    const std::string flying = r.add_shot(box + 1 + 41 + 41 + 26 + 91 + 15, "bonus_flying.png");
    ASSERT_EQ(r.run(box + 240, {"--resources", get_e2e_resource_dir()}), 0);

    EXPECT_TRUE(r.has_log("CLAERTrue  1"));
    EXPECT_EQ(get_trace_frames(r, "se 7"), std::vector<long>{box + 1 + 41 + 41 + 26 - 1});
    EXPECT_EQ(r.get_value("main.hint_num"), "1");
    EXPECT_EQ(r.get_value("main.clear_bonus_num"), "0");
    EXPECT_EQ(r.get_value("gamemain.game_step"), "result_step");
    EXPECT_TRUE(is_png(lid));
    EXPECT_TRUE(is_png(shown));
    EXPECT_TRUE(is_png(flying));
}

TEST(play_road, a_game_closed_on_the_result_after_a_first_clear_keeps_the_clear)
{
    const auto taps = get_answer_taps(1);
    if (!taps) GTEST_SKIP() << "stage 1 is not in " << get_e2e_resource_dir() << " yet";

    headless_run r;
    const long last = add_first_game(r, *taps);
    // The run ends on the result a few frames after the clear is counted, before its OK.
    ASSERT_EQ(r.run(last + clear_counted + 5, {"--resources", get_e2e_resource_dir()}), 0);
    EXPECT_EQ(r.get_value("gamemain.game_step"), "result_step");
    EXPECT_EQ(r.get_value("player_data.save_count"), "3");  // "init" twice, then the clear

    ASSERT_EQ(r.run(10, {"--resources", get_e2e_resource_dir()}), 0);
    EXPECT_EQ(get_entry(r.get_value("main.stage_info"), 1), "2");
    EXPECT_EQ(get_entry(r.get_value("main.stage_info"), 2), "1");
    EXPECT_EQ(r.get_value("main.stage_level"), "2");
    EXPECT_EQ(r.get_value("main.clear_bonus_num"), "1");
}

}  // namespace
}  // namespace quill

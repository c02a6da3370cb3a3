// End to end: progress that survives a restart, a first launch on an empty store, and the
// game running on with every advertising stand-in mode, as `quill --headless` shows them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/headless_run.h"

namespace quill {
namespace {

using testing::headless_run;

// Whether some trace line equals text.
bool has_trace(const headless_run& r, const std::string& text)
{
    for (const std::string& l : r.get_trace())
        if (l == text) return true;
    return false;
}

TEST(progress_e2e, a_fresh_store_logs_every_missing_entry_then_saves_at_init)
{
    headless_run r;
    ASSERT_EQ(r.run(30), 0);
    std::vector<std::string> expected = {"LOAD VERSION 0", "LOAD ALL RESET", "NO INT:"};
    for (int b = 0; b < 20; ++b)
        expected.push_back("NO LOAD STAGEINFO NULL : tmp1" + std::string(b < 10 ? "0" : "") + std::to_string(b));
    expected.push_back("LOAD");
    ASSERT_GE(r.get_log().size(), expected.size());
    const auto log_begin = r.get_log().begin();
    EXPECT_EQ(std::vector<std::string>(log_begin, log_begin + static_cast<long>(expected.size())), expected);
    EXPECT_GT(r.find_log("SAVE VERTION 1"), static_cast<int>(expected.size()) - 1);
    EXPECT_EQ(r.get_value("main.hint_num"), "0");
    EXPECT_EQ(r.get_value("player_data.save_count"), "1");
}

TEST(progress_e2e, settings_chosen_at_the_first_launch_are_there_at_the_next)
{
    headless_run r;
    r.add_tap(40, -200, -200);  // the fourth language
    r.add_tap(60, 280, 400);    // sound off
    r.add_tap(80, -350, 700);   // back: "end", then "init" saves and the title opens
    ASSERT_EQ(r.run(200), 0);
    EXPECT_EQ(r.get_value("main.area_tex_code"), "3");
    EXPECT_EQ(r.get_value("main.bgm_off"), "1");
    EXPECT_EQ(r.get_value("main.step"), "title");
    EXPECT_EQ(r.get_value("player_data.save_count"), "2");

    ASSERT_EQ(r.run(60), 0);
    EXPECT_EQ(r.get_log().at(0), "LOAD VERSION 1");
    EXPECT_FALSE(r.has_log("LOAD ALL RESET"));
    EXPECT_FALSE(r.has_log("NO INT:"));
    int passed = 0;
    for (const std::string& l : r.get_log()) passed += l.starts_with("sum ok :");
    EXPECT_EQ(passed, 20);
    EXPECT_EQ(r.get_value("main.area_tex_code"), "3");
    EXPECT_EQ(r.get_value("main.bgm_off"), "1");
    EXPECT_EQ(r.get_value("main.disp_info").substr(0, 1), "0");
    // The first-launch settings screen was seen: straight to the title this time.
    EXPECT_EQ(r.get_value("main.step"), "title");
    EXPECT_EQ(r.get_value("player_data.save_count"), "3");
}

TEST(progress_e2e, the_game_runs_on_in_every_advertising_mode)
{
    struct mode_case {
        const char* mode;
        std::vector<std::string> logged;     // advertising log lines
        std::vector<std::string> traced;     // some of the trace
        std::vector<std::string> untraced;   // never in the trace
        const char* movie_status;
    };
    const mode_case cases[] = {
        {"missing", {"NULL  inkwell reword", "NULL  inkwell inter"}, {}, {"0 ad reward init", "0 ad inter init"}, "-100"},
        {"ready",
         {},
         {"0 ad reward init", "0 ad reward load", "60 ad reward prepared", "60 ad inter prepared", "119 ad inter dispose"},
         {},
         "1"},
        {"never", {}, {"0 ad inter load", "119 ad reward dispose"}, {"60 ad reward prepared"}, "0"},
    };
    for (const mode_case& c : cases) {
        headless_run r;
        ASSERT_EQ(r.run(120, {"--ads", c.mode}), 0) << c.mode;
        for (const std::string& l : c.logged) EXPECT_TRUE(r.has_log(l)) << c.mode << ": " << l;
        if (c.logged.empty()) {
            EXPECT_EQ(r.find_log("NULL  inkwell reword"), -1) << c.mode;
        }
        for (const std::string& l : c.traced) EXPECT_TRUE(has_trace(r, l)) << c.mode << ": " << l;
        for (const std::string& l : c.untraced) EXPECT_FALSE(has_trace(r, l)) << c.mode << ": " << l;
        EXPECT_EQ(r.get_value("koukoku.movie_status"), c.movie_status) << c.mode;
        EXPECT_EQ(r.get_value("main.step"), "custom") << c.mode;  // the first launch went on
    }
}

// The frame of the first trace line at or after frame from whose event is text, or -1.
long find_trace_frame(const headless_run& r, const std::string& text, long from = 0)
{
    for (const std::string& l : r.get_trace()) {
        const std::size_t space = l.find(' ');
        if (space == std::string::npos || l.substr(space + 1) != text) continue;
        const long frame = std::stol(l.substr(0, space));
        if (frame >= from) return frame;
    }
    return -1;
}

TEST(progress_e2e, a_daily_bonus_video_doubles_the_hints_only_when_it_plays)
{
    struct mode_case {
        const char* mode;
        int hints;                   // after the bonus is taken
        std::vector<std::pair<long, std::string>> after_play;  // frames after the play call
        std::vector<std::string> never;
    };
    const mode_case cases[] = {
        {"ready", 4, {{1, "ad reward start"}, {300, "ad reward finish"}, {301, "ad reward close"}, {361, "ad reward prepared"}},
         {"ad reward fail"}},
        {"fail", 2, {{1, "ad reward start"}, {30, "ad reward fail"}, {90, "ad reward prepared"}}, {"ad reward close"}},
        {"never", 2, {}, {"ad reward play", "ad reward prepared"}},
    };
    for (const mode_case& c : cases) {
        headless_run r;
        r.add_tap(80, -350, 700);   // leave the first-launch settings screen for the title
        r.add_tap(160, 382, -34);   // the present box: the bonus is due on a new store
        r.add_tap(200, 0, -136);    // watch a video
        r.add_tap(560, 0, -366);    // take the hints
        ASSERT_EQ(r.run(620, {"--ads", c.mode}), 0) << c.mode;
        EXPECT_EQ(r.get_value("main.hint_num"), std::to_string(c.hints)) << c.mode;
        EXPECT_EQ(r.get_value("title_main.dayly_bonus_step"), "0") << c.mode;
        const long play = find_trace_frame(r, "ad reward play");
        if (!c.after_play.empty()) {
            ASSERT_GT(play, 200) << c.mode;
        }
        for (const auto& [after, event] : c.after_play)
            EXPECT_EQ(find_trace_frame(r, event, play), play + after) << c.mode << ": " << event;
        for (const std::string& event : c.never) EXPECT_EQ(find_trace_frame(r, event), -1) << c.mode << ": " << event;
    }
}

}  // namespace
}  // namespace quill

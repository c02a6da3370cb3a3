// End to end: progress that survives a restart, a first launch on an empty store, and the
// game running on with every advertising stand-in mode, as `quill --headless` shows them.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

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

// Runs quill with args, its stderr into err_file; returns the process id.
pid_t start_quill(std::vector<std::string> args, const std::string& err_file)
{
    args.insert(args.begin(), QUILL_BINARY);
    const pid_t pid = fork();
    if (pid == 0) {
        const int fd = open(err_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (fd >= 0) dup2(fd, 2);
        std::vector<char*> argv;
        for (std::string& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        _exit(127);
    }
    return pid;
}

// Whether some process holds the data folder's lock.
bool is_folder_locked(const std::string& folder)
{
    const int fd = open((folder + "/preferences.lock").c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    const bool held = flock(fd, LOCK_EX | LOCK_NB) != 0;
    close(fd);
    return held;
}

std::string read_all(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

TEST(progress_e2e, a_second_game_on_the_same_data_folder_is_refused_and_touches_nothing)
{
    headless_run first;
    const std::string data = first.get_data_folder();
    const pid_t running = start_quill({"--headless", "--frames", "100000000", "--data", data}, first.get_folder() + "/err1");
    for (int i = 0; i < 500 && !is_folder_locked(data); ++i) usleep(10000);
    ASSERT_TRUE(is_folder_locked(data));
    // Its saves at start-up and at "init" come when the machine lets them: wait until the
    // backup exists (the second flush made it) and both files hold still.
    std::string store, backup;
    for (int i = 0; i < 1000; ++i) {
        const std::string now_store = read_all(data + "/preferences.tsv");
        const std::string now_backup = read_all(data + "/preferences.tsv.bak");
        if (!now_backup.empty() && now_store == store && now_backup == backup) break;
        store = now_store;
        backup = now_backup;
        usleep(100000);
    }
    ASSERT_FALSE(backup.empty());
    ASSERT_FALSE(store.empty());

    const std::string state = first.get_folder() + "/second_state.txt";
    const pid_t second = start_quill({"--headless", "--frames", "60", "--data", data, "--state-out", state},
                                     first.get_folder() + "/err2");
    int status = 0;
    waitpid(second, &status, 0);
    kill(running, SIGKILL);
    int first_status = 0;
    waitpid(running, &first_status, 0);

    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1);
    EXPECT_EQ(read_all(first.get_folder() + "/err2"), "quill: " + data + " is in use by another Quill\n");
    EXPECT_EQ(read_all(data + "/preferences.tsv"), store);
    EXPECT_EQ(read_all(data + "/preferences.tsv.bak"), backup);
    EXPECT_FALSE(std::filesystem::exists(state));
}

}  // namespace
}  // namespace quill

// Whole processes, measured from outside: the game's start-up, its peak memory over a
// played stage, and the stage checker over the pack. The played stage is a pointer script
// that quill_bench records in a fresh process of its own (--record-play) on the same start
// state, clock and seed as the game's run, so the game replays exactly that play.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "bench/bench_game.h"
#include "bench/benchmarks.h"
#include "puzzle/quill_main.h"
#include "screens/gamemain.h"
#include "screens/title_main.h"
#include "shell/state/main.h"
#include "harness/scratch_dir.h"
#include "progress/progress_seed.h"

extern char** environ;

namespace quill::bench {

namespace {

constexpr const char* run_start = "2026-01-15T10:00:00";  // the clock of the recorded and replayed play
constexpr int play_frames = 600;

struct process_result {
    int status = -1;           // exit status, or -1 when it did not exit normally
    long peak_rss_kib = 0;     // its largest resident set
};

// Runs argv[0] with its arguments, output to /dev/null; waits for it.
process_result run_process(const std::vector<std::string>& args)
{
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    process_result r;
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) == 0) {
        int status = 0;
        rusage usage{};
        if (wait4(pid, &status, 0, &usage) == pid) {
            r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            r.peak_rss_kib = usage.ru_maxrss;
        }
    }
    posix_spawn_file_actions_destroy(&actions);
    return r;
}

std::string get_own_path()
{
    std::error_code ec;
    return std::filesystem::read_symlink("/proc/self/exe", ec).string();
}

// The state dump of a run as name to value.
std::map<std::string, std::string> read_state(const std::string& path)
{
    std::map<std::string, std::string> out;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line))
        if (const auto eq = line.find('='); eq != std::string::npos) out[line.substr(0, eq)] = line.substr(eq + 1);
    return out;
}

// A virtual coordinate as the pointer script writes it.
std::string format_coordinate(float v)
{
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.3f", static_cast<double>(v));
    return buf;
}

}  // namespace

// ---- Start-up ---------------------------------------------------------------------------

void measure_startup(benchmark::State& state)
{
    const std::vector<std::string> args = {QUILL_BINARY, "--headless", "--frames", "1"};
    for (auto _ : state) {
        if (run_process(args).status != 0) {
            state.SkipWithError("quill --headless --frames 1 failed");
            return;
        }
    }
}

// ---- Peak memory over a played stage ----------------------------------------------------

int record_play_script(const std::string& start_dir, const std::string& script_file, int frames)
{
    harness::world_options o;
    o.data_dir = start_dir + "/record";
    o.seed = 1;
    o.start = *engine::date_time::parse_iso(run_start, engine::time_kind::local);
    game_boot game;
    harness::headless_world w(o, game);
    w.set_as_host();
    write_progress(0);
    std::error_code ec;
    std::filesystem::copy_file(o.data_dir + "/" + engine::file_prefs::file_name,
                               start_dir + "/" + engine::file_prefs::file_name,
                               std::filesystem::copy_options::overwrite_existing, ec);
    if (ec) return 2;
    w.begin();

    std::ofstream script(script_file);
    int hold = 0;        // frames the pointer stays down
    int rest = 0;        // frames it then stays up
    float x = 0;
    float y = 0;
    bool was_down = false;
    for (int f = 0; f < frames; ++f) {
        if (hold == 0 && rest == 0) {
            const stage_data& s = gamemain::stage_data_work;
            const bool playing = main::step == "game" && gamemain::game_step == "gameplay_step" &&
                                 quill_main::quill_step == "play" && s.is_ok && !gamemain::is_clear;
            const int next = quill_main::now_point < 0 ? 0 : quill_main::play_num + 1;
            if (main::step == "title" && main::fade_time == 0) {
                for (const button_data& row : title_main::blist)
                    if (row.id >= 0 && row.name == "start") {
                        x = row.x;
                        y = row.y;
                        hold = 2;
                        rest = 3;
                    }
            } else if (playing && quill_main::push_lock_wait == 0 && next < s.anser_num) {
                const int p = s.anser[static_cast<std::size_t>(next)];
                x = quill_main::get_disp_point_x(p);
                y = quill_main::get_disp_point_y(p);
                hold = 2;
                rest = 2;
            } else if (gamemain::is_result && gamemain::wait_ctr > 60) {
                x = 0;
                y = -223;
                hold = 2;
                rest = 3;
            }
        }
        const bool down = hold > 0;
        if (hold > 0) --hold;
        else if (rest > 0) --rest;
        if (down) script << w.frame_now << " down " << format_coordinate(x) << ' ' << format_coordinate(y) << '\n';
        else if (was_down) script << w.frame_now << " up\n";
        was_down = down;
        w.set_pointer(down, x, y);
        w.run_frame();
    }
    return script ? 0 : 2;
}

void measure_play_memory(benchmark::State& state)
{
    static harness::scratch_dir scratch;
    static const std::string start_dir = scratch.make("quill_bench_play");
    static const std::string script = start_dir + "/play.txt";
    static const int recorded =
        run_process({get_own_path(), "--record-play", start_dir, script, std::to_string(play_frames)}).status;
    if (start_dir.empty() || recorded != 0) {
        state.SkipWithError("could not record the play script");
        return;
    }
    long peak_kib = 0;
    std::map<std::string, std::string> dump;
    for (auto _ : state) {
        const std::string run_dir = scratch.make("quill_bench_run");
        std::error_code ec;
        std::filesystem::copy_file(start_dir + "/" + engine::file_prefs::file_name,
                                   run_dir + "/" + engine::file_prefs::file_name, ec);
        const std::string state_file = run_dir + "/state.txt";
        const process_result r = run_process({QUILL_BINARY, "--headless", "--frames", std::to_string(play_frames),
                                              "--input", script, "--data", run_dir, "--now", run_start, "--seed", "1",
                                              "--state-out", state_file});
        if (r.status != 0) {
            state.SkipWithError("quill --headless --frames 600 failed");
            return;
        }
        peak_kib = std::max(peak_kib, r.peak_rss_kib);
        dump = read_state(state_file);
    }
    // The replay must have played, or the figure is not the one asked for.
    const double moves = dump.count("quill_main.play_num") ? std::stod(dump["quill_main.play_num"]) : -1;
    if (moves <= 0 && dump["gamemain.stage_count"] == "0") {
        state.SkipWithError("the replay drew no move on stage 1");
        return;
    }
    state.counters["peak_rss_mb"] = static_cast<double>(peak_kib) / 1024.0;
    state.counters["moves_drawn"] = moves;
}

// ---- The stage checker over the pack ----------------------------------------------------

void measure_pack_check(benchmark::State& state)
{
    std::vector<std::string> files;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(harness::get_default_resource_dir() + "/Text", ec))
        if (entry.path().extension() == ".txt") files.push_back(entry.path().string());
    std::sort(files.begin(), files.end());
    if (files.empty()) {
        state.SkipWithError("no stage texts in resources/Text");
        return;
    }
    std::vector<std::string> args = {QUILL_STAGECHECK, "--validate", "--slide"};
    args.insert(args.end(), files.begin(), files.end());
    int status = 0;
    for (auto _ : state) status = run_process(args).status;
    state.counters["stages"] = static_cast<double>(files.size());
    state.counters["exit_status"] = status;
}

// ---- A text of a million empty rows ----------------------------------------------------

void measure_empty_rows_memory(benchmark::State& state)
{
    // 999,999 line feeds: just under a mebibyte, so a size cap on stage texts lets it through
    // to the reader, which must hold about what the rows have (one empty field each).
    static harness::scratch_dir scratch;
    static const std::string file = scratch.make("quill_bench_rows") + "/empty_rows.txt";
    std::ofstream(file, std::ios::binary) << std::string(999999, '\n');
    long peak_kib = 0;
    int status = 0;
    for (auto _ : state) {
        const process_result r = run_process({QUILL_STAGECHECK, "--log", file});
        status = r.status;
        peak_kib = std::max(peak_kib, r.peak_rss_kib);
    }
    state.counters["peak_rss_mb"] = static_cast<double>(peak_kib) / 1024.0;
    state.counters["exit_status"] = status;
}

}  // namespace quill::bench

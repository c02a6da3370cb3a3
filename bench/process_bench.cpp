// Whole processes, measured from outside: the game's start-up, its peak memory over a
// played stage, and the stage checker over the pack. The played stage is a pointer script
// that quill_bench records in a fresh process of its own (--record-play) on the same start
// state, clock and seed as the game's run, so the game replays exactly that play.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <vector>

#include <csignal>
#include <iterator>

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
#include "tools/seed/progress_seed.h"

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

int record_play_script(const std::string& start_dir, const std::string& script_file, int frames,
                       const std::string& kind, const std::string& resource_dir)
{
    const bool keep_start = kind == "hold";  // stage 1: the start point taken and the finger kept on it
    const bool largest = kind == "largest";  // eight moves by touch, then the finger kept on the head
    const bool select = kind == "select";    // the stage select opened from the title, then left alone
    const bool settings = kind == "settings";  // the settings screen opened from the title, then left alone
    const char* title_button = select ? "select_lv" : settings ? "custom" : "start";
    bool has_left_title = false;
    harness::world_options o;
    o.resource_dir = resource_dir;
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
    int hold_frames = 0; // the pointer stays down from here on
    int hold = 0;        // frames the pointer stays down
    int rest = 0;        // frames it then stays up
    float x = 0;
    float y = 0;
    bool was_down = false;
    for (int f = 0; f < frames; ++f) {
        if (hold == 0 && rest == 0) {
            const stage_data& s = gamemain_state::stage_data_work;
            const bool playing = main::step == "game" && gamemain::game_step == "gameplay_step" &&
                                 quill_main::quill_step == "play" && s.is_ok && !gamemain::is_clear;
            const int next = quill_main::now_point < 0 ? 0 : quill_main::play_num + 1;
            const bool holding = (keep_start && quill_main::now_point >= 0) || (largest && quill_main::play_num >= lean_moves);
            if (playing && holding) {
                x = quill_main::get_disp_point_x(quill_main::now_point);
                y = quill_main::get_disp_point_y(quill_main::now_point);
                hold_frames = 1;
            } else if (playing && largest && quill_main::push_lock_wait == 0) {
                // The first allowed point from the head; the answer of the largest stage is
                // made for measuring and cannot be drawn as it stands.
                int p = quill_main::now_point < 0 ? s.anser[0] : -1;
                for (int q = 0; q < s.point_num && p < 0; ++q)
                    if (q != quill_main::now_point && quill_main::ck_line_ok(quill_main::now_point, q) >= 0) p = q;
                if (p < 0) return 3;
                x = quill_main::get_disp_point_x(p);
                y = quill_main::get_disp_point_y(p);
                hold = 2;
                rest = 2;
            } else if (main::step == "title" && main::fade_time == 0 && !((select || settings) && has_left_title)) {
                has_left_title = true;
                for (const button_data& row : title_main::blist)
                    if (row.id >= 0 && row.name == title_button) {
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
        if (hold_frames > 0) hold = 1;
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
        // The last frame is drawn: pictures are read when first shown, so a run that draws
        // nothing would hold none.
        const process_result r = run_process({QUILL_BINARY, "--headless", "--frames", std::to_string(play_frames),
                                              "--input", script, "--data", run_dir, "--now", run_start, "--seed", "1",
                                              "--state-out", state_file, "--shot",
                                              std::to_string(play_frames - 1) + ":" + run_dir + "/last.png"});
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

// ---- The lean figures ------------------------------------------------------------------
// A cheap phone's budget: peak memory over 1500 frames of the title and of stage 1 with the
// finger held, the instructions of one logic frame of the busiest play screen (callgrind
// counts them exactly, so the figure is the same on every machine), and the CPU of the
// window without a GPU.

namespace {

constexpr int lean_frames = 1500;
constexpr int callgrind_long = 1700;   // frames of the two callgrind runs; their difference is
constexpr int callgrind_short = 1100;  // 600 steady frames, start-up and loading cancelled out

// The file named in PATH, or "" when there is none.
std::string find_in_path(const std::string& name)
{
    const char* path = std::getenv("PATH");
    std::istringstream dirs(path ? path : "");
    std::string dir;
    while (std::getline(dirs, dir, ':')) {
        const std::string file = dir + "/" + name;
        if (!dir.empty() && access(file.c_str(), X_OK) == 0) return file;
    }
    return "";
}

// A resource folder whose stage 1 is the largest stage: the source tree's images, templates
// and sounds, linked; "" when it cannot be made.
std::string make_largest_resources(harness::scratch_dir& scratch)
{
    const std::string dir = scratch.make("quill_bench_largest");
    if (dir.empty()) return "";
    std::error_code ec;
    const std::string source = harness::get_default_resource_dir();
    for (const char* sub : {"image", "prefab", "sound"}) std::filesystem::create_directory_symlink(source + "/" + sub, dir + "/" + sub, ec);
    std::filesystem::create_directories(dir + "/Text", ec);
    std::ofstream(dir + "/Text/001.txt", std::ios::binary) << read_bench_fixture("largest_stage.txt");
    return ec ? "" : dir;
}

// A recorded start: the store and the pointer script of a play of one kind.
struct recorded_play {
    std::string dir;     // holds the store; "" when the recording failed
    std::string script;  // the pointer script
};

recorded_play record_play(harness::scratch_dir& scratch, const std::string& kind, int frames,
                          const std::string& resource_dir)
{
    recorded_play r{scratch.make("quill_bench_" + kind), ""};
    r.script = r.dir + "/play.txt";
    const int status = run_process({get_own_path(), "--record-play", r.dir, r.script, std::to_string(frames), kind,
                                    resource_dir.empty() ? harness::get_default_resource_dir() : resource_dir})
                           .status;
    if (r.dir.empty() || status != 0) r.dir.clear();
    return r;
}

// The largest stage as stage 1 and a play of it recorded for frames; false (the benchmark
// skipped with the reason) when either cannot be made.
bool prepare_largest_play(benchmark::State& state, harness::scratch_dir& scratch, int frames, std::string& resources,
                          recorded_play& play)
{
    resources = make_largest_resources(scratch);
    play = record_play(scratch, "largest", frames, resources);
    if (!resources.empty() && !play.dir.empty()) return true;
    state.SkipWithError("could not record the play of the largest stage");
    return false;
}

// The arguments of a headless run from a copy of the recorded store.
std::vector<std::string> get_run_args(harness::scratch_dir& scratch, const recorded_play& play, bool with_input,
                                      int frames)
{
    const std::string run_dir = scratch.make("quill_bench_run");
    std::error_code ec;
    std::filesystem::copy_file(play.dir + "/" + engine::file_prefs::file_name, run_dir + "/" + engine::file_prefs::file_name, ec);
    std::vector<std::string> args = {QUILL_BINARY, "--headless", "--frames", std::to_string(frames), "--data", run_dir,
                                     "--now", run_start, "--seed", "1", "--state-out", run_dir + "/state.txt"};
    if (with_input) args.insert(args.end(), {"--input", play.script});
    return args;
}

// Peak memory of lean_frames frames from a recorded start; the last frame is drawn, so that
// every picture on the screen has been read.
void measure_lean_memory(benchmark::State& state, const std::string& kind, bool with_input)
{
    harness::scratch_dir scratch;
    const recorded_play play = record_play(scratch, kind, lean_frames, "");
    if (play.dir.empty()) {
        state.SkipWithError("could not record the play script");
        return;
    }
    long peak_kib = 0;
    for (auto _ : state) {
        std::vector<std::string> args = get_run_args(scratch, play, with_input, lean_frames);
        args.insert(args.end(), {"--shot", std::to_string(lean_frames - 1) + ":" + scratch.make("quill_bench_shot") + "/last.png"});
        const process_result r = run_process(args);
        if (r.status != 0) {
            state.SkipWithError("the headless run failed");
            return;
        }
        peak_kib = std::max(peak_kib, r.peak_rss_kib);
    }
    state.counters["peak_rss_mb"] = static_cast<double>(peak_kib) / 1024.0;
}

// The instructions callgrind counts for a whole run, or -1; only within the function
// collect names (and what it calls), when one is named.
double count_instructions(const std::string& valgrind, std::vector<std::string> args, const std::string& out_file,
                          const std::string& collect = "")
{
    args.insert(args.begin(), {valgrind, "--tool=callgrind", "--callgrind-out-file=" + out_file});
    if (!collect.empty()) args.insert(args.begin() + 3, "--toggle-collect=" + collect);
    if (run_process(args).status != 0) return -1;
    std::ifstream in(out_file);
    std::string line;
    double total = -1;
    while (std::getline(in, line))
        if (line.rfind("totals:", 0) == 0 || line.rfind("summary:", 0) == 0) total = std::stod(line.substr(line.find(':') + 1));
    return total;
}

// Starts argv[0] with its arguments and extra environment, output to /dev/null; its pid, or
// -1.
pid_t start_process(const std::vector<std::string>& args, const std::vector<std::string>& extra_env)
{
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    std::vector<std::string> env_text(extra_env);
    for (char** e = environ; *e; ++e) env_text.emplace_back(*e);
    std::vector<char*> env;
    for (std::string& e : env_text) env.push_back(e.data());
    env.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), env.data()) != 0) pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

// Clock ticks of CPU the process has used (user and system), or -1.
long read_cpu_ticks(pid_t pid)
{
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::size_t close = text.rfind(')');
    if (close == std::string::npos) return -1;
    std::istringstream fields(text.substr(close + 2));
    std::string f;
    long utime = -1, stime = -1;
    // After the name: state is field 3; utime and stime are fields 14 and 15.
    for (int i = 3; i <= 15 && fields >> f; ++i) {
        if (i == 14) utime = std::stol(f);
        if (i == 15) stime = std::stol(f);
    }
    return utime < 0 || stime < 0 ? -1 : utime + stime;
}

}  // namespace

void measure_title_memory(benchmark::State& state) { measure_lean_memory(state, "play", false); }

void measure_hold_memory(benchmark::State& state) { measure_lean_memory(state, "hold", true); }

namespace {

// Instructions of one steady logic frame of a recorded play (with its input, or without),
// from the difference of two callgrind runs; -1 when callgrind did not run the game. dump
// gets the shorter run's state dump.
double count_frame_instructions(const std::string& valgrind, harness::scratch_dir& scratch, const recorded_play& play,
                                bool with_input, const std::string& resources, std::map<std::string, std::string>& dump)
{
    double counts[2] = {0, 0};
    const int frames[2] = {callgrind_long, callgrind_short};
    for (int i = 0; i < 2; ++i) {
        std::vector<std::string> args = get_run_args(scratch, play, with_input, frames[i]);
        if (!resources.empty()) args.insert(args.end(), {"--resources", resources});
        counts[i] = count_instructions(valgrind, args, scratch.make("quill_bench_cg") + "/callgrind.out");
        if (i == 1) dump = read_state(*(std::find(args.begin(), args.end(), "--state-out") + 1));
    }
    if (counts[0] < 0 || counts[1] < 0) return -1;
    return (counts[0] - counts[1]) / (callgrind_long - callgrind_short);
}

// valgrind's path, or "" with the benchmark skipped.
std::string find_valgrind(benchmark::State& state)
{
    const std::string valgrind = find_in_path("valgrind");
    if (valgrind.empty()) state.SkipWithError("valgrind is not installed");
    return valgrind;
}

// The largest stage's play frame; -1 with the benchmark skipped when it cannot be measured.
double count_largest_frame(benchmark::State& state, const std::string& valgrind, harness::scratch_dir& scratch)
{
    std::string resources;
    recorded_play play;
    if (!prepare_largest_play(state, scratch, callgrind_long, resources, play)) return -1;
    std::map<std::string, std::string> dump;
    const double per_frame = count_frame_instructions(valgrind, scratch, play, true, resources, dump);
    if (per_frame < 0) {
        state.SkipWithError("callgrind did not run the game");
        return -1;
    }
    // The play must have drawn its moves, or the figure is not the one asked for.
    if (dump["quill_main.play_num"] != std::to_string(lean_moves)) {
        state.SkipWithError("the play of the largest stage did not draw its moves");
        return -1;
    }
    return per_frame;
}

}  // namespace

void measure_play_instructions(benchmark::State& state)
{
    const std::string valgrind = find_valgrind(state);
    if (valgrind.empty()) return;
    harness::scratch_dir scratch;
    double per_frame = -1;
    for (auto _ : state) per_frame = count_largest_frame(state, valgrind, scratch);
    if (per_frame >= 0) state.counters["instructions_per_frame"] = per_frame;
}

void measure_drawn_frame_instructions(benchmark::State& state)
{
    const std::string valgrind = find_valgrind(state);
    if (valgrind.empty()) return;
    harness::scratch_dir scratch;
    std::string resources;
    recorded_play play;
    if (!prepare_largest_play(state, scratch, callgrind_short, resources, play)) return;
    double drawn = -1;
    std::map<std::string, std::string> dump;
    for (auto _ : state) {
        // The last frame drawn and nothing else: reading its pictures and writing the PNG
        // are outside the drawer.
        std::vector<std::string> args = get_run_args(scratch, play, true, callgrind_short);
        const std::string shot = scratch.make("quill_bench_shot") + "/last.png";
        args.insert(args.end(), {"--resources", resources, "--shot", std::to_string(callgrind_short - 1) + ":" + shot});
        drawn = count_instructions(valgrind, args, scratch.make("quill_bench_cg") + "/callgrind.out",
                                   "engine::sprite_drawer::draw(*");
        dump = read_state(*(std::find(args.begin(), args.end(), "--state-out") + 1));
    }
    if (drawn <= 0) {
        state.SkipWithError("callgrind did not run the game");
        return;
    }
    if (dump["quill_main.play_num"] != std::to_string(lean_moves)) {
        state.SkipWithError("the play of the largest stage did not draw its moves");
        return;
    }
    state.counters["instructions"] = drawn;
}

void measure_small_play_instructions(benchmark::State& state)
{
    const std::string valgrind = find_valgrind(state);
    if (valgrind.empty()) return;
    harness::scratch_dir scratch;
    double per_frame = -1, largest = -1;
    for (auto _ : state) {
        // Stage 1 of the pack: three points and three lines, the start point held.
        const recorded_play play = record_play(scratch, "hold", callgrind_long, "");
        if (play.dir.empty()) {
            state.SkipWithError("could not record the play of stage 1");
            return;
        }
        std::map<std::string, std::string> dump;
        per_frame = count_frame_instructions(valgrind, scratch, play, true, "", dump);
        if (per_frame < 0 || dump["main.step"] != "game") {
            state.SkipWithError("the play of stage 1 did not run");
            return;
        }
        largest = count_largest_frame(state, valgrind, scratch);
        if (largest <= 0) return;
    }
    state.counters["instructions_per_frame"] = per_frame;
    // What the largest stage's frame costs beyond the 3-line one's: the part that grows with
    // the stage. The share is printed for comparison with the rounds before.
    state.counters["stage_dependent"] = largest - per_frame;
    state.counters["share_of_largest"] = per_frame / largest;
}

namespace {

// A screen left alone, reached by a recorded start of kind (no input: the title).
void measure_screen_instructions(benchmark::State& state, const std::string& kind, bool with_input,
                                 const std::string& step)
{
    const std::string valgrind = find_valgrind(state);
    if (valgrind.empty()) return;
    harness::scratch_dir scratch;
    double per_frame = -1;
    for (auto _ : state) {
        const recorded_play play = record_play(scratch, kind, callgrind_long, "");
        if (play.dir.empty()) {
            state.SkipWithError("could not record the start");
            return;
        }
        std::map<std::string, std::string> dump;
        per_frame = count_frame_instructions(valgrind, scratch, play, with_input, "", dump);
        if (per_frame < 0 || dump["main.step"] != step) {
            state.SkipWithError("the game did not stand on the screen it was led to");
            return;
        }
    }
    state.counters["instructions_per_frame"] = per_frame;
}

}  // namespace

void measure_title_instructions(benchmark::State& state) { measure_screen_instructions(state, "play", false, "title"); }

void measure_stage_select_instructions(benchmark::State& state)
{
    measure_screen_instructions(state, "select", true, "lv_select");
}

void measure_settings_instructions(benchmark::State& state)
{
    measure_screen_instructions(state, "settings", true, "custom");
}

namespace {

// An X server of the benchmark's own (Xvfb), on a display number nothing else uses, so that
// nothing else's screen is measured; stopped when it goes.
class own_display {
public:
    explicit own_display(benchmark::State& state)
    {
        const std::string xvfb = find_in_path("Xvfb");
        if (xvfb.empty()) {
            state.SkipWithError("Xvfb is not installed");
            return;
        }
        const std::string number = std::to_string(90 + getpid() % 800);
        name_ = std::string(":").append(number);
        server_ = start_process({xvfb, name_, "-screen", "0", "1280x1024x24", "-nolisten", "tcp"}, {});
        if (server_ < 0) {
            state.SkipWithError("Xvfb did not start");
            return;
        }
        const std::string socket = std::string("/tmp/.X11-unix/X").append(number);
        for (int i = 0; i < 100 && access(socket.c_str(), F_OK) != 0; ++i) usleep(50000);
    }
    ~own_display()
    {
        if (server_ < 0) return;
        kill(server_, SIGTERM);
        int status = 0;
        waitpid(server_, &status, 0);
    }
    own_display(const own_display&) = delete;
    own_display& operator=(const own_display&) = delete;

    // Whether the server runs.
    bool is_up() const { return server_ >= 0; }
    // The environment a windowed game on it needs.
    std::vector<std::string> get_env() const
    {
        return {"DISPLAY=" + name_, "SDL_VIDEODRIVER=x11", "SDL_AUDIODRIVER=dummy"};
    }

private:
    std::string name_;
    pid_t server_ = -1;
};

// The arguments of a windowed run from a copy of the recorded store.
std::vector<std::string> get_window_args(harness::scratch_dir& scratch, const recorded_play& play, bool with_input,
                                         int frames)
{
    std::vector<std::string> args = get_run_args(scratch, play, with_input, frames);
    args.erase(args.begin() + 1);  // windowed
    return args;
}

// Runs argv with the extra environment; its peak resident set in KiB, or -1.
long get_peak_rss(const std::vector<std::string>& args, const std::vector<std::string>& env)
{
    const pid_t pid = start_process(args, env);
    if (pid < 0) return -1;
    int status = 0;
    rusage usage{};
    if (wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1;
    return usage.ru_maxrss;
}

// The instructions callgrind counts for the main process of a run with the extra
// environment: a windowed start forks a short helper, which writes a count of its own.
double count_main_instructions(const std::string& valgrind, std::vector<std::string> args,
                               const std::vector<std::string>& env, const std::string& dir)
{
    args.insert(args.begin(), {valgrind, "--tool=callgrind", "--callgrind-out-file=" + dir + "/cg.%p"});
    const pid_t pid = start_process(args, env);
    int status = 0;
    if (pid < 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1;
    std::ifstream in(dir + "/cg." + std::to_string(pid));
    std::string line;
    double total = -1;
    while (std::getline(in, line))
        if (line.rfind("totals:", 0) == 0 || line.rfind("summary:", 0) == 0) total = std::stod(line.substr(line.find(':') + 1));
    return total;
}

}  // namespace

void measure_window_cpu(benchmark::State& state)
{
    harness::scratch_dir scratch;
    std::string resources;
    recorded_play play;
    if (!prepare_largest_play(state, scratch, lean_frames, resources, play)) return;
    const own_display display(state);
    if (!display.is_up()) return;
    double percent = -1;
    for (auto _ : state) {
        std::vector<std::string> args = get_window_args(scratch, play, true, lean_frames);
        args.insert(args.end(), {"--resources", resources});
        const pid_t game = start_process(args, display.get_env());
        if (game < 0) break;
        // From 7 s in, when the eight moves are drawn and the finger is held, for 10 s.
        sleep(7);
        const long before = read_cpu_ticks(game);
        sleep(10);
        const long after = read_cpu_ticks(game);
        int status = 0;
        waitpid(game, &status, 0);
        if (before >= 0 && after >= before)
            percent = 100.0 * static_cast<double>(after - before) / (10.0 * static_cast<double>(sysconf(_SC_CLK_TCK)));
    }
    if (percent < 0) {
        state.SkipWithError("the windowed game did not run under Xvfb");
        return;
    }
    state.counters["cpu_percent"] = percent;
}

void measure_window_memory(benchmark::State& state)
{
    const std::string valgrind = find_valgrind(state);
    if (valgrind.empty()) return;
    harness::scratch_dir scratch;
    const recorded_play title = record_play(scratch, "play", lean_frames, "");
    const recorded_play hold = record_play(scratch, "hold", lean_frames, "");
    if (title.dir.empty() || hold.dir.empty()) {
        state.SkipWithError("could not record the play scripts");
        return;
    }
    const own_display display(state);
    if (!display.is_up()) return;
    long title_kib = -1, hold_kib = -1;
    double start = -1;
    for (auto _ : state) {
        title_kib = get_peak_rss(get_window_args(scratch, title, false, lean_frames), display.get_env());
        hold_kib = get_peak_rss(get_window_args(scratch, hold, true, lean_frames), display.get_env());
        start = count_main_instructions(valgrind, get_window_args(scratch, title, false, 1), display.get_env(),
                                        scratch.make("quill_bench_cg"));
    }
    if (title_kib < 0 || hold_kib < 0 || start < 0) {
        state.SkipWithError("the windowed game did not run under Xvfb");
        return;
    }
    state.counters["title_peak_mb"] = static_cast<double>(title_kib) / 1024.0;
    state.counters["hold_peak_mb"] = static_cast<double>(hold_kib) / 1024.0;
    state.counters["start_instructions"] = start;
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

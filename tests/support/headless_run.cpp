// Running the game headless from a test.
#include "support/headless_run.h"

#include "puzzle/rules/load_stage_data.h"
#include "puzzle/quill_main.h"
#include "screens/gamemain.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <sys/wait.h>
#include <unistd.h>

namespace quill::testing {

namespace {

// Returns the file's lines without their newlines. A file that cannot be opened gives an empty
// list, the same as an empty file.
std::vector<std::string> read_lines(const std::string& path)
{
    std::vector<std::string> lines;
    std::ifstream in(path);
    for (std::string l; std::getline(in, l);) lines.push_back(l);
    return lines;
}

}  // namespace

headless_run::headless_run()
{
    // mkdtemp writes the chosen name over the six X's, so the template has to be a writable array.
    char tmpl[] = "/tmp/quill-e2e-XXXXXX";
    const char* dir = mkdtemp(tmpl);
    folder_ = dir ? dir : "/tmp/quill-e2e";
    std::filesystem::create_directories(folder_ + "/data");
}

headless_run::~headless_run()
{
    // Any value of QUILL_KEEP_E2E, even an empty one, keeps the folder for a look afterwards. The
    // error_code overload keeps a failed removal from throwing out of the destructor.
    if (!std::getenv("QUILL_KEEP_E2E")) {
        std::error_code ec;
        std::filesystem::remove_all(folder_, ec);
    }
}

void headless_run::add_input(const std::string& line) { input_.push_back(line); }

// Stores two script lines: frame 12 at (0, -100) with hold 2 gives "12 down 0 -100" and "14 up".
// Lines stay in the order of the calls; nothing here sorts them by frame.
void headless_run::add_tap(long frame, float x, float y, long hold)
{
    std::ostringstream down;
    down << frame << " down " << x << " " << y;
    input_.push_back(down.str());
    input_.push_back(std::to_string(frame + hold) + " up");
}

// Only notes the request: run() turns it into a --shot option, so the path names a picture only
// after that.
std::string headless_run::add_shot(long frame, const std::string& name)
{
    const std::string path = folder_ + "/" + name;
    shots_.emplace_back(frame, path);
    return path;
}

int headless_run::run(long frames, const std::vector<std::string>& extra)
{
    {
        // The inner block closes the stream, which flushes the script to disk before the child
        // process starts.
        std::ofstream in(folder_ + "/input.txt");
        for (const std::string& l : input_) in << l << "\n";
    }
    std::vector<std::string> args = {QUILL_BINARY,
                                     "--headless",
                                     "--frames",
                                     std::to_string(frames),
                                     "--input",
                                     folder_ + "/input.txt",
                                     "--data",
                                     get_data_folder(),
                                     "--log",
                                     folder_ + "/log.txt",
                                     "--trace",
                                     folder_ + "/trace.txt",
                                     "--state-out",
                                     folder_ + "/state.txt",
                                     "--now",
                                     "2026-03-02T10:00:00"};
    for (const auto& [f, path] : shots_) {
        args.push_back("--shot");
        args.push_back(std::to_string(f) + ":" + path);
    }
    // Later options win, so a test may override --now and the others.
    args.insert(args.end(), extra.begin(), extra.end());

    const pid_t pid = fork();
    if (pid == 0) {
        std::vector<char*> argv;
        // The pointers lead into the strings of args, so args must stay unchanged until execv,
        // which also needs the closing null.
        for (std::string& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        // Reached only when execv fails. _exit ends the child without running the exit handlers
        // and stream flushes it inherited from the test process; run() then returns 127.
        _exit(127);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    input_.clear();
    shots_.clear();

    log_ = read_lines(folder_ + "/log.txt");
    trace_ = read_lines(folder_ + "/trace.txt");
    // Emptied first, so that a name missing from this run's dump does not keep its value from the
    // run before.
    state_.clear();
    for (const std::string& l : read_lines(folder_ + "/state.txt")) {
        const auto eq = l.find('=');
        // Splits at the first '=', so "a=b=c" stores "b=c" under "a"; a line without '=' is
        // skipped.
        if (eq != std::string::npos) state_[l.substr(0, eq)] = l.substr(eq + 1);
    }
    // A game ended by a signal has no exit status of its own and is reported as 128.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128;
}

std::string headless_run::get_value(const std::string& name) const
{
    auto it = state_.find(name);
    return it == state_.end() ? "" : it->second;
}

bool headless_run::has_log(const std::string& text) const { return find_log(text) >= 0; }

int headless_run::find_log(const std::string& text, int from) const
{
    // A negative from counts as 0, and one past the end finds nothing. To find the next match,
    // pass the last index plus one.
    for (std::size_t i = static_cast<std::size_t>(from < 0 ? 0 : from); i < log_.size(); ++i)
        if (log_[i] == text) return static_cast<int>(i);
    return -1;
}

std::string get_e2e_resource_dir()
{
    const char* dir = std::getenv("QUILL_E2E_RESOURCES");
    // A variable that is set but empty counts as unset.
    return dir && *dir ? dir : QUILL_RESOURCES;
}

std::optional<std::vector<xy>> get_answer_taps(int stage)
{
    char name[32];
    // The number is padded to three digits: stage 7 reads /Text/007.txt.
    std::snprintf(name, sizeof name, "/Text/%03d.txt", stage);
    std::ifstream in(get_e2e_resource_dir() + name, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream text;
    text << in.rdbuf();
    // The stage is loaded into the game's global state in the test's own process, so whatever
    // stage was there is lost, even when the load fails.
    gamemain_state::stage_data_work.reset();
    if (load_stage_data::load_stage_text(text.str()) != load_stage_data::result_ok) return std::nullopt;
    // The points below depend on the current view, so it goes back to its start before they are
    // computed.
    quill_main::reset_view();
    const stage_data& s = gamemain_state::stage_data_work;
    std::vector<xy> taps;
    for (int i = 0; i < s.anser_num; ++i) {
        const int p = s.anser[static_cast<std::size_t>(i)];
        taps.push_back({quill_main::get_disp_point_x(p), quill_main::get_disp_point_y(p)});
    }
    return taps;
}

}  // namespace quill::testing

// stagecheck's command line: reads each stage file with the game's reader, prints its load
// line and runs the checks asked for. See usage_text for the options.
#include <charconv>
#include <cmath>
#include <fstream>
#include <iostream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/file_text.h"
#include "engine/services/services.h"
#include "engine/core/text_escape.h"
#include "shell/state/log.h"
#include "tools/stagecheck/stagecheck.h"

namespace {

// Reads the whole command line first, then takes the files one by one in the order given. Each
// file is loaded into a new record, gets its load line on standard output even when it could not
// be read, and is then handed to the checks asked for, which write to the same stream. Failures of
// --validate and --slide are gathered in one flag that decides between exit status 0 and 1. A
// wrong command line returns 2 before a file is opened.
constexpr const char* usage_text =
    "usage: stagecheck [options] FILE...\n"
    "\n"
    "Reads each stage file with the game's stage reader and prints one line per file:\n"
    "  FILE: result=R points=P lines=L anser=A quest=Q\n"
    "R is the reader's result (0 read; -1 unreadable file; -12/-13/-14 points, -22/-23/-25\n"
    "lines, -32 answer, -42 numbered moves missing), then the four counts.\n"
    "\n"
    "options (they combine; the checks run in this order for every file):\n"
    "  --validate     check what the reader does not: every answer step on a line and in a\n"
    "                 direction its type allows (step-line), every line traced as often as its\n"
    "                 type asks (line-use), point numbers in range (point-range), no two lines\n"
    "                 on the same two points (duplicate-line), numbered moves only on type 0/1\n"
    "                 lines (quest-line) and no more flags than answer steps (quest-num), line\n"
    "                 types 0..3 (line-type), at most 99 moves (move-count); then replay the\n"
    "                 answer by touch through the game's stroke rules (replay). One line\n"
    "                 'FILE: RULE: what' per violation; nothing more when the file passes.\n"
    "  --solve        count the distinct complete strokes the rules allow from any start point\n"
    "                 (a stroke and its reverse count twice) and print difficulty figures:\n"
    "                 moves, strokes, start points that lead to a complete stroke, dead ends\n"
    "                 (strokes that stop short with no move left) and the branching along the\n"
    "                 answer (allowed moves at each of its steps).\n"
    "  --limit N      stop counting strokes (and dead ends) at N (default 1000000); the\n"
    "                 figures then end in + and a second line says so\n"
    "  --max-states N give up the search after N states (default 5000000, a few seconds)\n"
    "  --slide        slide a finger along the answer at the normal zoom under the game's touch\n"
    "                 rule (radius main::touch_lv, lock main::push_lock_time frames after a\n"
    "                 move), one sample per frame, then hold it on the last point 20 frames.\n"
    "                 Passes when the moves made are exactly the answer's steps; otherwise one\n"
    "                 line 'FILE: slide: ...' names the step where it went wrong.\n"
    "  --speed N      finger speed of --slide in virtual units per frame (default 25)\n"
    "  --log          write the game's log lines (the reader's trace) to standard error\n"
    "  --help         this text\n"
    "\n"
    "exit status: 0, or 1 when a file fails --validate or --slide; 2 on a wrong command line.\n";

// The game's log lines, to standard error.
class stderr_log : public engine::log_sink {
public:
    // The newline is added here, after escaping, so it ends the line as it stands.
    void write_line(std::string_view line) override { std::cerr << engine::get_escaped_text(line) << '\n'; }
};

// Succeeds only when the whole text is the number: from_chars stops at the first character it
// cannot use, and the test on r.ptr then refuses "25x". Empty text, a leading space or plus sign,
// and a number too large for T fail too, and in these cases from_chars leaves value as it was.
template <class T>
bool parse_number(std::string_view text, T& value)
{
    const char* end = text.data() + text.size();
    auto r = std::from_chars(text.data(), end, value);
    return r.ec == std::errc() && r.ptr == end;
}

// Returns the exit status for a wrong command line, so that main can report and leave in one
// statement.
int fail_usage(const std::string& message)
{
    std::cerr << "stagecheck: " << engine::get_escaped_text(message) << "\n" << "try 'stagecheck --help'\n";
    return 2;
}

}  // namespace

int main(int argc, char** argv)
{
    bool do_validate = false;
    bool do_solve = false;
    bool do_slide = false;
    // The help text quotes this default as a literal of its own, so the two have to be changed
    // together.
    float speed = 25.0f;
    stagecheck::solve_limits limits;
    // Declared outside the option loop because --log hands out its address and the reader logs
    // later, while the files are loaded; it has to live as long as that goes on.
    stderr_log log_sink;
    std::vector<std::string> files;

    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        // Advances i to the value it returns, so the loop does not see it again as an option or a
        // file. At the end of the arguments i stays put and the caller reports the missing value.
        auto next_value = [&]() -> std::optional<std::string_view> {
            if (i + 1 >= argc) return std::nullopt;
            return std::string_view(argv[++i]);
        };
        if (arg == "--help" || arg == "-h") {
            std::cout << usage_text;
            return 0;
        } else if (arg == "--validate") {
            do_validate = true;
        } else if (arg == "--solve") {
            do_solve = true;
        } else if (arg == "--slide") {
            do_slide = true;
        } else if (arg == "--log") {
            quill::set_log_sink(&log_sink);
        } else if (arg == "--speed") {
            auto v = next_value();
            // from_chars also accepts "inf" and "nan", hence the isfinite test. Zero has to be
            // refused because the slide divides path lengths by the speed to get its frame count.
            if (!v || !parse_number(*v, speed) || !std::isfinite(speed) || speed <= 0)
                return fail_usage("--speed needs a positive number");
        } else if (arg == "--limit") {
            auto v = next_value();
            if (!v || !parse_number(*v, limits.strokes) || limits.strokes == 0)
                return fail_usage("--limit needs a positive whole number");
        } else if (arg == "--max-states") {
            auto v = next_value();
            if (!v || !parse_number(*v, limits.states) || limits.states == 0)
                return fail_usage("--max-states needs a positive whole number");
        } else if (arg == "--") {
            // Takes the rest as file names even when they start with a dash. It leaves i at argc,
            // which ends the outer loop as well.
            for (++i; i < argc; ++i) files.emplace_back(argv[i]);
        } else if (arg.size() > 1 && arg[0] == '-') {
            // The size test lets a lone "-" through to the next branch, where it counts as a file
            // name.
            return fail_usage("unknown option " + std::string(arg));
        } else {
            files.emplace_back(arg);
        }
    }
    if (files.empty()) return fail_usage("no stage file given");

    bool all_pass = true;
    for (const std::string& name : files) {
        // Made anew for each file, so that the result, rows and counts of one stage cannot show up
        // in the next one's report.
        stagecheck::stage_file f;
        f.name = name;
        // As the game begins a game: the record is emptied and marked unread, then loaded.
        quill::stage_data& stage = f.stage;
        stage.reset();
        stage.is_ok = false;
        std::optional<std::string> text = engine::read_file_text(name, engine::max_text_bytes);
        if (text) {
            f.result = quill::load_stage_data::read_stage_text(*text, stage, &f.rows);
        } else {
            std::cerr << "stagecheck: cannot read " << engine::get_escaped_text(name) << "\n";
            // The run goes on with the emptied record, so the load line still appears and the
            // checks asked for are still called. slide_stage refuses a result other than
            // result_ok, so under --slide such a file counts as failed.
            f.result = quill::load_stage_data::result_no_text;
        }
        std::cout << name << ": result=" << f.result << " points=" << stage.point_num
                  << " lines=" << stage.line_num << " anser=" << stage.anser_num
                  << " quest=" << stage.quest_num << "\n";

        // The option is tested first and all_pass is not consulted, so a failure in one file or
        // check does not keep the later ones from running and reporting.
        if (do_validate && !stagecheck::validate_stage(f, std::cout)) all_pass = false;
        if (do_solve) stagecheck::solve_stage(f, limits, std::cout);
        if (do_slide && !stagecheck::slide_stage(f, speed, std::cout)) all_pass = false;
    }
    std::cout.flush();
    // --solve has no say in the status, and neither has a failed load by itself: with no
    // --validate or --slide the run ends with 0 even if a file could not be read.
    return all_pass ? 0 : 1;
}

// quill_soak: the monkey soak and the crash test of the save, for CI and for long runs.
//
//   quill_soak [--seed N] [--frames N] [--ads MODE] [--progress N] [--stages DIR] [--data DIR] [--warmup N] [--quiet]
//   quill_soak --crash-test [--kills N] [--seed N] [--max-delay-us N] [--data DIR] [--in-place-store] [--quiet]
//
// Exit status 0 when every check held, 1 when one broke (the report on stderr says which, at
// which frame, and how to replay it), 2 on a wrong command line.
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

#include "engine/core/number_text.h"
#include "engine/core/text_escape.h"
#include "tools/soak/soak.h"

namespace {

// Turns the command line into the options of one of two runs, the monkey soak or the crash test,
// and returns that run's result as the exit status. Both option sets are filled side by side while
// the arguments are read left to right, and the choice between them is made after the last one, so
// --crash-test may stand anywhere. An argument that is unknown, malformed or out of range ends the
// program with 2 before a run starts.
constexpr const char* usage =
    "usage: quill_soak [--seed N] [--frames N] [--ads ready|never|fail|missing] [--progress N]\n"
    "                  [--stages DIR] [--data DIR] [--warmup N] [--quiet]\n"
    "       quill_soak --crash-test [--kills N] [--seed N] [--max-delay-us N] [--data DIR]\n"
    "                  [--in-place-store] [--quiet]\n"
    "  --seed N          the monkey's and the game's random numbers (default 1)\n"
    "  --frames N        frames the monkey plays (default 50000)\n"
    "  --ads MODE        the advertising stand-in's mode (default ready)\n"
    "  --progress N      stages already cleared when the game starts (default 0: a fresh install)\n"
    "  --stages DIR      stage texts (*.txt) played in place of the pack's, in turn (damaged ones too)\n"
    "  --data DIR        the preference store's folder (default: a fresh temporary folder)\n"
    "  --warmup N        frames before the heap must stay flat (default: a fifth of the run)\n"
    "  --crash-test      kill a saver at random instants and check every reloaded store\n"
    "  --kills N         savers to kill (default 1000)\n"
    "  --max-delay-us N  longest life of a saver before its kill, microseconds (default 20000)\n"
    "  --in-place-store  savers rewrite the store in place, as a careless store would: the crash\n"
    "                    test must then fail (it shows that the test catches torn writes)\n";

}  // namespace

int main(int argc, char** argv)
{
    quill::soak::soak_options soak;
    quill::soak::crash_options crash;
    bool crash_test = false;

    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        const char* value = i + 1 < argc ? argv[i + 1] : nullptr;
        // Moves i past the number only when it parses, so the loop's own ++i then lands on the
        // next option; a missing value fails the same way as a malformed one.
        auto take_number = [&](auto& out) {
            if (!value || !engine::parse_number(value, out)) return false;
            ++i;
            return true;
        };
        bool ok = true;
        if (arg == "--help") {
            std::fputs(usage, stdout);
            return 0;
        } else if (arg == "--crash-test") {
            crash_test = true;
        } else if (arg == "--in-place-store") {
            crash.in_place_store = true;
        } else if (arg == "--quiet") {
            soak.quiet = crash.quiet = true;
        } else if (arg == "--seed") {
            ok = take_number(soak.seed);
            crash.seed = soak.seed;
        } else if (arg == "--frames") {
            ok = take_number(soak.frames) && soak.frames >= 0;
        } else if (arg == "--progress") {
            ok = take_number(soak.progress) && soak.progress >= 0 && soak.progress < 400;
        } else if (arg == "--warmup") {
            // A negative number is let through: run_soak then takes a fifth of the frames, so
            // 50000 frames get a warm-up of 10000.
            ok = take_number(soak.warmup);
        } else if (arg == "--kills") {
            ok = take_number(crash.kills) && crash.kills >= 0;
        } else if (arg == "--max-delay-us") {
            // With nothing after it, the option fails the test on value and drops to the last
            // else, so a bare --ads is refused. Whatever does follow is taken as the value: --data
            // --quiet names a folder called --quiet.
            ok = take_number(crash.max_delay_us) && crash.max_delay_us >= 0;
        } else if (arg == "--ads" && value) {
            soak.ads = value;
            ok = soak.ads == "ready" || soak.ads == "never" || soak.ads == "fail" || soak.ads == "missing";
            ++i;
        } else if (arg == "--stages" && value) {
            soak.stage_dir = value;
            ++i;
        } else if (arg == "--data" && value) {
            soak.data_dir = crash.data_dir = value;
            ++i;
        } else {
            ok = false;
        }
        // When a value was read but refused, i already stands on it, so --progress 400 is reported
        // as 400, while a --progress with no number is reported by its own name.
        if (!ok) {
            std::fprintf(stderr, "quill_soak: bad option %s\n%s", engine::get_escaped_text(argv[i]).c_str(), usage);
            return 2;
        }
    }
    // Options of the run not chosen are parsed and range-checked all the same, then ignored, as
    // --frames is with --crash-test.
    return crash_test ? quill::soak::run_crash_test(crash) : quill::soak::run_soak(soak);
}

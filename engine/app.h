// The application loop: the command line, the window (or the headless harness), the services
// and the frame loop that drives the scene. The game plugs in through game_hooks and never
// sees SDL. Windowed, the logic steps at a fixed rate on an accumulator; headless, it runs as
// fast as it can, with the clock, the pointer and the random numbers fixed by the options.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/context.h"
#include "engine/date_time.h"

namespace engine {

// ---- Options ----------------------------------------------------------------------------

struct app_options {
    bool headless = false;                           // --headless: no window, no sound device
    long frames = -1;                                // --frames N; -1: until the window closes
    std::string input_file;                          // --input FILE: pointer script
    int screen_w = 1080;                             // --screen WxH, pixels (headless)
    int screen_h = 1920;
    std::vector<std::pair<long, std::string>> shots; // --shot F:FILE, in the order given
    std::string data_dir;                            // --data DIR; empty: the default folder
    std::optional<date_time> now;                    // --now T: local time at frame 0
    std::uint64_t seed = 1;                          // --seed N
    bool has_seed = false;                           // --seed was given (windowed: else random)
    std::string ads = "ready";                       // --ads ready|never|fail|missing
    std::string log_file;                            // --log FILE
    std::string trace_file;                          // --trace FILE
    std::string state_out;                           // --state-out FILE
    std::string resources_dir;                       // --resources DIR; empty: found
    bool keep_images = false;                        // --keep-images: pictures stay in memory
    bool help = false;                               // --help
    bool version = false;                            // --version
};

// Reads the command line; on a wrong option returns nothing and sets a one-line message.
std::optional<app_options> parse_app_options(int argc, char** argv, std::string& error);
// The --help text, one line per option.
std::string get_app_usage();
// Writes "quill: " and the message to stderr, on one line, with its input bytes escaped.
void print_error(std::string_view message);
// The version of the build ("1.0.0").
const char* get_app_version();

// ---- The game's side --------------------------------------------------------------------

// How the game calls itself in what the engine tells the player.
struct game_names {
    std::string program;  // the command's name, leading each message ("quill")
    std::string title;    // the game's own name ("Quill")
};

// What the app loop asks of the game.
class game_hooks {
public:
    virtual ~game_hooks() = default;
    // The game's names.
    virtual game_names get_names() const = 0;
    // Registers behaviours and spawns the start scene (the main object first).
    virtual void begin_game(context& ctx, const app_options& options) = 0;
    // Writes the --state-out dump.
    virtual void write_state(std::ostream& out) = 0;
    // After the quit handlers and the state dump, before the engine goes away.
    virtual void end_game() {}
};

// ---- Running ----------------------------------------------------------------------------

// Runs the game until it quits (windowed) or for options.frames frames (headless); returns
// the process's exit status: 0; 1 when another game holds the data folder (with the message
// "PROGRAM: DIR is in use by another TITLE"); 2 when a file could not be read or written.
int run_app(const app_options& options, game_hooks& game);

}  // namespace engine

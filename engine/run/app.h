// The application: the command line, the game's hooks and running. The game plugs in through
// game_hooks and never sees SDL; the engine never names the game: its name, title, version,
// its own options and its help lines all come through the hooks. The loops beside this file
// (headless_loop.cpp, window_loop.cpp) drive the frames; app_options.cpp reads the command line.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/scene/context.h"
#include "engine/core/date_time.h"

namespace engine {

// ---- Options ----------------------------------------------------------------------------

// An option the game adds to the engine's: "--NAME VALUE" with a fixed set of values.
struct game_option {
    std::string name;                  // "--ads"
    std::string value_name;            // "MODE", shown in the help line
    std::string help;                  // the help line's text
    std::string default_value;         // the value when the option is not given
    std::vector<std::string> choices;  // the values allowed
};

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
    std::string log_file;                            // --log FILE
    std::string trace_file;                          // --trace FILE
    std::string state_out;                           // --state-out FILE
    std::string resources_dir;                       // --resources DIR; empty: found
    bool keep_images = false;                        // --keep-images: pictures stay in memory
    bool help = false;                               // --help
    bool version = false;                            // --version
    std::vector<std::pair<std::string, std::string>> game_values;  // the game's options: name, value

    // The value of one of the game's options ("" when the game has no such option).
    std::string get_game_value(std::string_view name) const;
    // Sets the value of one of the game's options.
    void set_game_value(std::string_view name, std::string value);
};

// ---- The game's side --------------------------------------------------------------------

// How the game calls itself in what the engine tells the player.
struct game_names {
    std::string program;  // the command's name: each message, the usage line, the preference and resource folders
    std::string title;    // the game's own name: the window's title, "in use by another TITLE"
};

// What the engine asks of the game.
class game_hooks {
public:
    virtual ~game_hooks() = default;
    // The game's names.
    virtual game_names get_names() const = 0;
    // The version of the build ("1.0.0").
    virtual std::string get_version() const { return "0.0.0"; }
    // The game's own options, shown in the help after the engine's input options.
    virtual std::vector<game_option> get_options() const { return {}; }
    // Takes the engine (its scene, services and template library) without building a scene:
    // behaviour classes registered, shared state pointed at ctx.
    virtual void attach_game(context& ctx) = 0;
    // Builds the start scene (the main object first).
    virtual void begin_game(context& ctx, const app_options& options) = 0;
    // Writes the --state-out dump.
    virtual void write_state(std::ostream& out) = 0;
    // After the quit handlers and the state dump, before the engine goes away.
    virtual void end_game() {}
    // Lets go of the engine ctx (the last call for it); another context the game was handed
    // since stays its own.
    virtual void detach_game(context& ctx) { (void)ctx; }
};

// ---- Command line -----------------------------------------------------------------------

// Reads the command line; on a wrong option returns nothing and sets a one-line message.
std::optional<app_options> parse_app_options(int argc, char** argv, const std::vector<game_option>& game_options,
                                             std::string& error);
// The --help text, one line per option.
std::string get_app_usage(std::string_view name, const std::vector<game_option>& game_options);

// ---- Running ----------------------------------------------------------------------------

// Runs the game until it quits (windowed) or for options.frames frames (headless); returns
// the process's exit status: 0; 1 when another game holds the data folder (with the message
// "PROGRAM: DIR is in use by another TITLE"); 2 when a file could not be read or written.
int run_app(const app_options& options, game_hooks& game);
// The whole program: reads the command line (help, version and wrong options answered here,
// a wrong one with exit status 2), then runs the game.
int run_main(int argc, char** argv, game_hooks& game);

}  // namespace engine

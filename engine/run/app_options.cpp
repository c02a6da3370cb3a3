// The option reader. CLI11 knows the options, matches the arguments to them and splits off
// their values; the help text comes from its formatter hook, and the checks and messages are
// our own, so that every message names the option and what it needs in one line. Arguments
// are taken in the order given: the first wrong one is the one reported. A value may follow
// its option as the next argument or after '=' ("--frames 60", "--frames=60"); a next
// argument is the value even when it starts with "--", as a player typing a file name means.
#include "engine/run/app.h"

#include <algorithm>
#include <charconv>
#include <memory>

#include <CLI/CLI.hpp>

namespace engine {

namespace {

// ---- Values -----------------------------------------------------------------------------

constexpr int max_screen_side = 16384;  // pixels; keeps the offscreen surface allocatable
constexpr int help_name_width = 20;     // the help's first column: "  --state-out FILE    "

template <class T>
bool parse_whole(std::string_view text, T& out)
{
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, out);
    return !text.empty() && ec == std::errc() && ptr == end;
}

bool parse_screen(std::string_view text, int& w, int& h)
{
    const std::size_t x = text.find('x');
    if (x == std::string_view::npos) return false;
    return parse_whole(text.substr(0, x), w) && parse_whole(text.substr(x + 1), h) && w > 0 && h > 0 &&
           w <= max_screen_side && h <= max_screen_side;
}

// "a, b or c".
std::string join_choices(const std::vector<std::string>& choices)
{
    std::string out;
    for (std::size_t i = 0; i < choices.size(); ++i) {
        if (i > 0) out += i + 1 == choices.size() ? " or " : ", ";
        out += choices[i];
    }
    return out;
}

// ---- The options ------------------------------------------------------------------------

// One option as the help shows it.
struct option_line {
    const char* name;        // "--frames"
    const char* value_name;  // "N"; "" for a switch
    const char* help;        // the help text
};

// The engine's options before the game's (what the run reads) and after them (what it writes).
constexpr option_line input_options[] = {
    {"--headless", "", "run without a window or sound device (needs --frames)"},
    {"--frames", "N", "run N frames, then quit"},
    {"--input", "FILE", "pointer script: 'F down X Y' and 'F up' lines, virtual coordinates"},
    {"--screen", "WxH", "screen size in pixels (default 1080x1920; the window is half of it)"},
    {"--shot", "F:FILE", "write a PNG of what frame F shows (repeatable)"},
    {"--data", "DIR", "folder of the preference store, created if missing"},
    {"--now", "T", "local time at frame 0, YYYY-MM-DDTHH:MM:SS (default: now)"},
    {"--seed", "N", "seed of the random numbers (default 1)"},
};
constexpr option_line output_options[] = {
    {"--log", "FILE", "write every log line to FILE"},
    {"--trace", "FILE", "write sounds, music, opened addresses and ads, by frame, to FILE"},
    {"--state-out", "FILE", "write the state dump to FILE after the last frame"},
    {"--resources", "DIR", "use the resource folder DIR"},
    {"--keep-images", "", "never give back the memory of pictures no longer shown"},
    {"--help", "", "show this text"},
    {"--version", "", "show the version"},
};

// The help: the usage line, then one line per option in the order they were added, its value
// named after it.
class help_formatter : public CLI::FormatterBase {
public:
    std::string make_help(const CLI::App* app, std::string name, CLI::AppFormatMode) const override
    {
        // CLI11 hands over "NAME " followed by the (empty) name of the command.
        while (!name.empty() && name.back() == ' ') name.pop_back();
        std::string out = "usage: " + name + " [options]\n";
        for (const CLI::Option* o : app->get_options()) {
            std::string left = o->get_name();
            if (o->get_expected_max() != 0) left += " " + o->get_type_name();
            left.resize(std::max<std::size_t>(left.size() + 1, help_name_width), ' ');
            out += "  " + left + o->get_description() + "\n";
        }
        return out;
    }
};

// A failure of CLI11's own as our one line (without its "run with --help" advice).
std::string get_failure_line(const CLI::App*, const CLI::Error& e) { return e.what(); }

// The command line's options on CLI11: every switch a flag, every other option a text value
// that may be given again; values are checked afterwards, in the order given.
struct option_reader {
    // The engine's options with the game's between its input and its output options.
    explicit option_reader(const std::vector<game_option>& game)
    {
        app.set_help_flag();
        app.allow_extras();
        app.formatter(std::make_shared<help_formatter>());
        app.failure_message(get_failure_line);
        for (const option_line& o : input_options) add(o.name, o.value_name, o.help);
        for (const game_option& o : game) add(o.name, o.value_name, o.help);
        for (const option_line& o : output_options) add(o.name, o.value_name, o.help);
    }

    // Adds one option: a switch when it names no value.
    void add(const std::string& name, const std::string& value_name, const std::string& help)
    {
        if (value_name.empty()) {
            switches.push_back(app.add_flag(name)->description(help));
            return;
        }
        app.add_option(name)
            ->description(help)
            ->type_name(value_name)
            ->expected(0, 1)
            ->allow_extra_args(false)
            ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
    }

    // The option an argument names ("--frames" for "--frames=60"), or none.
    const CLI::Option* find(std::string_view arg) const
    {
        if (!arg.starts_with("--")) return nullptr;
        const std::string name(arg.substr(0, arg.find('=')));
        for (const CLI::Option* o : app.get_options())
            if (o->get_name() == name) return o;
        return nullptr;
    }

    // Whether the option takes no value.
    bool is_switch(const CLI::Option* o) const { return std::find(switches.begin(), switches.end(), o) != switches.end(); }

    CLI::App app;                              // the options, in the help's order
    std::vector<const CLI::Option*> switches;  // the options without a value
};

// One argument as the reader met it.
struct argument {
    std::string text;                  // as given (for an option and its next argument: joined)
    const CLI::Option* option;         // the option it names, or none
    bool has_value;                    // "--name=value" or a value taken from the next argument
};

// Checks one option's value and stores it; false with the message.
bool take_value(app_options& o, const std::vector<game_option>& game, const std::string& name, const std::string& text,
                std::string& error)
{
    const std::string_view value = text;
    auto fail = [&](const std::string& message) {
        error = message;
        return false;
    };
    if (name == "--frames") {
        if (!parse_whole(value, o.frames) || o.frames < 0) return fail("--frames needs a whole number >= 0, not '" + text + "'");
    } else if (name == "--input") {
        o.input_file = text;
    } else if (name == "--screen") {
        if (!parse_screen(value, o.screen_w, o.screen_h))
            return fail("--screen needs WxH with sides from 1 to " + std::to_string(max_screen_side) + ", not '" + text + "'");
    } else if (name == "--shot") {
        const std::size_t colon = value.find(':');
        long frame = 0;
        if (colon == std::string_view::npos || !parse_whole(value.substr(0, colon), frame) || frame < 0 ||
            colon + 1 == value.size())
            return fail("--shot needs F:FILE, not '" + text + "'");
        o.shots.emplace_back(frame, std::string(value.substr(colon + 1)));
    } else if (name == "--data") {
        if (text.empty()) return fail("--data needs a folder");
        o.data_dir = text;
    } else if (name == "--now") {
        o.now = date_time::parse_iso(value, time_kind::local);
        if (!o.now) return fail("--now needs YYYY-MM-DDTHH:MM:SS, not '" + text + "'");
    } else if (name == "--seed") {
        if (!parse_whole(value, o.seed)) return fail("--seed needs a whole number >= 0, not '" + text + "'");
        o.has_seed = true;
    } else if (name == "--log") {
        o.log_file = text;
    } else if (name == "--trace") {
        o.trace_file = text;
    } else if (name == "--state-out") {
        o.state_out = text;
    } else if (name == "--resources") {
        o.resources_dir = text;
    } else {
        for (const game_option& g : game) {
            if (g.name != name) continue;
            if (std::find(g.choices.begin(), g.choices.end(), text) == g.choices.end())
                return fail(name + " needs " + join_choices(g.choices) + ", not '" + text + "'");
            o.set_game_value(name, text);
        }
    }
    return true;
}

// What the options ask of one another once all are read.
bool check_together(const app_options& o, std::string& error)
{
    if (o.help || o.version) return true;
    if (o.headless && o.frames < 0) {
        error = "--headless needs --frames N";
        return false;
    }
    for (const auto& [frame, path] : o.shots) {
        if (o.frames >= 0 && frame >= o.frames) {
            error = "--shot frame " + std::to_string(frame) + " is not among the " + std::to_string(o.frames) +
                    " frames run";
            return false;
        }
    }
    return true;
}

}  // namespace

// ---- Reading ----------------------------------------------------------------------------

std::optional<app_options> parse_app_options(int argc, char** argv, const std::vector<game_option>& game_options,
                                             std::string& error)
{
    option_reader reader(game_options);
    // An option and its value as one argument, so that a value starting with "--" stays a value.
    std::vector<argument> args;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        const CLI::Option* o = reader.find(arg);
        const bool has_equals = arg.find('=') != std::string_view::npos;
        if (o && !reader.is_switch(o) && !has_equals && i + 1 < argc) {
            args.push_back({std::string(arg) + "=" + argv[++i], o, true});
            continue;
        }
        args.push_back({std::string(arg), o, o && has_equals});
    }

    // A switch given a value is refused below, in its turn; CLI11 never sees it.
    std::vector<std::string> tokens;
    for (auto it = args.rbegin(); it != args.rend(); ++it)
        if (!(it->option && reader.is_switch(it->option) && it->has_value)) tokens.push_back(it->text);
    try {
        reader.app.parse(tokens);
    } catch (const CLI::ParseError& e) {
        error = get_failure_line(&reader.app, e);
        return std::nullopt;
    }

    app_options o;
    for (const game_option& g : game_options) o.set_game_value(g.name, g.default_value);
    std::map<const CLI::Option*, std::size_t> taken;  // values used so far, per option
    for (const argument& a : args) {
        if (!a.option) {
            error = "unknown option '" + a.text + "' (see --help)";
            return std::nullopt;
        }
        const std::string name = a.option->get_name();
        if (reader.is_switch(a.option)) {
            if (a.has_value) {
                error = name + " takes no value";
                return std::nullopt;
            }
            if (name == "--headless") o.headless = true;
            else if (name == "--keep-images") o.keep_images = true;
            else if (name == "--help") o.help = true;
            else o.version = true;
            continue;
        }
        if (!a.has_value) {
            error = name + " needs a value";
            return std::nullopt;
        }
        const std::vector<std::string>& values = a.option->results();
        const std::size_t n = taken[a.option]++;
        if (n >= values.size() || !take_value(o, game_options, name, values[n], error)) {
            if (n >= values.size()) error = name + " needs a value";
            return std::nullopt;
        }
    }
    if (!check_together(o, error)) return std::nullopt;
    return o;
}

std::string get_app_usage(std::string_view name, const std::vector<game_option>& game_options)
{
    option_reader reader(game_options);
    return reader.app.help(std::string(name));
}

std::string app_options::get_game_value(std::string_view name) const
{
    for (const auto& [n, v] : game_values)
        if (n == name) return v;
    return "";
}

void app_options::set_game_value(std::string_view name, std::string value)
{
    for (auto& [n, v] : game_values) {
        if (n != name) continue;
        v = std::move(value);
        return;
    }
    game_values.emplace_back(std::string(name), std::move(value));
}

}  // namespace engine

// Running: start-up reads every input file and checks the resource folder before the game
// starts, so that a wrong option or an unusable file costs nothing but a one-line message and
// exit status 2; then the headless loop, the window loop or, in a browser, the web loop takes
// over.
#include "engine/run/app.h"

#include <cstdio>
#include <filesystem>

#include "engine/core/file_text.h"
#include "engine/run/run_parts.h"

namespace engine {

int run_app(const app_options& opt, game_hooks& game)
{
    std::optional<pointer_player> script;
    if (!opt.input_file.empty()) {
        const std::optional<std::string> text = read_file_text(opt.input_file, max_script_bytes);
        if (!text) {
            print_error(game, "cannot read " + opt.input_file);
            return 2;
        }
        std::string error;
        auto events = parse_pointer_script(*text, error);
        if (!events) {
            print_error(game, opt.input_file + ": " + error);
            return 2;
        }
        script.emplace(std::move(*events));
    }
    const std::string resource_root = find_resource_folder(opt.resources_dir, game.get_names().program);
    std::error_code ec;
    if (!opt.resources_dir.empty() && !std::filesystem::is_directory(opt.resources_dir, ec)) {
        print_error(game, "no resource folder " + opt.resources_dir);
        return 2;
    }
#ifdef __EMSCRIPTEN__
    if (!opt.headless) return run_web(opt, game, resource_root, script);
#endif
    return opt.headless ? run_headless(opt, game, resource_root, script) : run_windowed(opt, game, resource_root, script);
}

int run_main(int argc, char** argv, game_hooks& game)
{
    const std::vector<game_option> game_options = game.get_options();
    std::string error;
    const auto options = parse_app_options(argc, argv, game_options, error);
    if (!options) {
        print_error(game, error);
        return 2;
    }
    if (options->help) {
        std::fputs(get_app_usage(game.get_names().program, game_options).c_str(), stdout);
        return 0;
    }
    if (options->version) {
        std::printf("%s %s\n", game.get_names().program.c_str(), game.get_version().c_str());
        return 0;
    }
    return run_app(*options, game);
}

}  // namespace engine

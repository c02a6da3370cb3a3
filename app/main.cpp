// Quill's entry point: reads the options and hands over to the engine's app loop with the
// game's start-up glue.
#include <cstdio>

#include "engine/app.h"
#include "shell/boot.h"

int main(int argc, char** argv)
{
    std::string error;
    const auto options = engine::parse_app_options(argc, argv, error);
    if (!options) {
        engine::print_error(error);
        return 2;
    }
    if (options->help) {
        std::fputs(engine::get_app_usage().c_str(), stdout);
        return 0;
    }
    if (options->version) {
        std::printf("quill %s\n", engine::get_app_version());
        return 0;
    }
    quill::game_boot game;
    return engine::run_app(*options, game);
}

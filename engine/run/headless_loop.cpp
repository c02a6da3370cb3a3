// The headless loop: frames run back to back on the stepped clock, with no window and no
// sound device, and only the frames with a screenshot are drawn, onto an offscreen surface.
#include <SDL.h>
#include <SDL_render.h>

#include "engine/run/run_parts.h"
#include "engine/run/screenshot.h"

namespace engine {

int run_headless(const app_options& opt, game_hooks& game, resources& files,
                 std::optional<pointer_player>& script)
{
    sdl_libraries sdl(0);
    if (!sdl.is_ok()) {
        print_error(game, std::string("SDL failed: ") + SDL_GetError());
        return 2;
    }
    surface_ptr surface(SDL_CreateRGBSurfaceWithFormat(0, opt.screen_w, opt.screen_h, 32, SDL_PIXELFORMAT_ARGB8888));
    renderer_ptr renderer(surface ? SDL_CreateSoftwareRenderer(surface.get()) : nullptr);
    if (!renderer) {
        print_error(game, std::string("offscreen renderer failed: ") + SDL_GetError());
        return 2;
    }

    std::optional<temp_folder> own_data;
    const std::string data_folder = choose_data_folder(opt.data_dir, "", game.get_names().program, own_data);
    if (data_folder.empty()) {
        print_error(game, "cannot make a temporary data folder");
        return 2;
    }
    folder_lock lock;
    if (!lock_data_folder(data_folder, game, lock)) return status_folder_in_use;
    // Only screenshot frames are drawn, each different: scaled copies would not pay.
    run_core core(opt, files, data_folder, {renderer.get(), SDL_PIXELFORMAT_ARGB8888, false, sound_device::silent, {}});
    core.game_session.view.set_screen_size(opt.screen_w, opt.screen_h);
    std::string error;
    if (!core.begin(opt, game, error)) {
        print_error(game, error);
        return 2;
    }

    bool ok = true;
    for (long f = 0; f < opt.frames && ok; ++f) {
        const pointer_state p = script ? script->get_pointer(f, core.game_session.view) : pointer_state{};
        core.run_frame(f, p);
        if (!has_shot_at(opt, f)) continue;
        core.draw(renderer.get());
        SDL_RenderFlush(renderer.get());
        ok = write_shots_of_frame(opt, f, surface.get(), error);
    }
    return finish_run(opt, core, game, ok, error);
}

}  // namespace engine

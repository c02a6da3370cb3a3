// The window loop. Frames are stepped at a fixed rate on the fixed-step clock, drawing once per
// loop (every other frame when the renderer draws on the CPU) and sleeping to the next frame
// while nothing is due; a minimised or backgrounded app neither steps nor draws. The window's
// renderer is the GPU's when there is one; events give the one pointer (mouse button 0 or the
// first finger).
#include <algorithm>
#include <cctype>
#include <chrono>
#include <string_view>
#include <thread>

#include <SDL.h>
#include <SDL_opengl.h>

#include "engine/run/run_parts.h"
#include "engine/run/window_loop.h"
#include "engine/run/screenshot.h"

namespace engine {

namespace {

// Logic frames per picture on a renderer that draws on the CPU: without a GPU, drawing is
// nearly all the work, and a picture every other frame halves it while logic keeps its rate.
constexpr long cpu_frames_per_picture = 2;

// Reads back what the renderer shows (before present) and writes it.
// renderers leave their context current once made.
std::string get_gl_driver_name(SDL_Renderer* renderer)
{
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(renderer, &info) != 0 || !info.name) return "";
    const std::string_view name = info.name;
    if (name != "opengl" && name != "opengles2" && name != "opengles") return "";
    using get_string_fn = const GLubyte*(APIENTRY*)(GLenum);
    const auto get_string = reinterpret_cast<get_string_fn>(SDL_GL_GetProcAddress("glGetString"));
    const GLubyte* text = get_string ? get_string(GL_RENDERER) : nullptr;
    return text ? reinterpret_cast<const char*>(text) : "";
}

// Whether a GL driver of that name rasterises on the CPU (Mesa's llvmpipe, softpipe and
// swrast, Apple's software renderer, Windows' GDI fallback, WARP under WSL).
bool is_cpu_gl_driver(std::string driver)
{
    for (char& c : driver) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    static constexpr std::string_view words[] = {"llvmpipe", "softpipe", "swrast", "software", "gdi generic",
                                                 "basic render driver"};
    return std::any_of(std::begin(words), std::end(words),
                       [&](std::string_view w) { return driver.find(w) != std::string::npos; });
}

// Whether this machine may have a GPU at all. Only Linux names its GPUs in a folder; other
// systems are asked through their GL driver.
bool may_have_gpu()
{
#ifdef __linux__
    return is_gpu_device_present("/dev");
#else
    return true;
#endif
}

// The window's renderer: the GPU's, with vsync, when there is a GPU. A GL driver that
// rasterises on the CPU (a machine or VM without a GPU) does these copies dearer than SDL's
// own software renderer, on a dozen threads, so then the software renderer draws. That one
// hands its frame to the window through shared memory, not through yet another GL texture.
// Where there is plainly no GPU, GL is not even tried: a CPU driver, once loaded to be asked
// its name, stays loaded for the whole run (Mesa's llvmpipe brings 44 MB of LLVM and its
// threads). A driver named in SDL_RENDER_DRIVER is used as it is.
renderer_ptr create_window_renderer(SDL_Window* window)
{
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    const char* asked = SDL_GetHint(SDL_HINT_RENDER_DRIVER);
    const bool is_asked = asked && *asked;
    renderer_ptr renderer;
    if (is_asked || may_have_gpu())
        renderer.reset(SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC));
    else
        SDL_Log("no GPU on this machine; drawing with SDL's software renderer");
    if (renderer && !is_asked) {
        const std::string gl = get_gl_driver_name(renderer.get());
        if (is_cpu_gl_driver(gl)) {
            SDL_Log("the GL driver (%s) draws on the CPU; drawing with SDL's software renderer", gl.c_str());
            renderer.reset();
        }
    }
    if (!renderer) renderer.reset(SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE));
    return renderer;
}

}  // namespace

int run_windowed(const app_options& opt, game_hooks& game, resources& files,
                 std::optional<pointer_player>& script)
{
    SDL_SetHint(SDL_HINT_ORIENTATIONS, "Portrait PortraitUpsideDown");
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1");
    sdl_libraries sdl(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_TIMER);
    if (!sdl.is_ok()) {
        print_error(game, std::string("SDL failed: ") + SDL_GetError());
        return 2;
    }
    // A second game on the folder is turned away before it opens a window.
    const game_names names = game.get_names();
    std::optional<temp_folder> fallback_data;
    const std::string data_folder =
        choose_data_folder(opt.data_dir, get_default_data_folder(names.program), names.program, fallback_data);
    // Said where the player sees it: every clear of this run is gone once the game quits.
    if (opt.data_dir.empty() && fallback_data)
        print_error(game, "no folder to keep progress in (HOME and the account's home directory give none); "
                          "progress lasts until the game quits");
    folder_lock lock;
    if (!lock_data_folder(data_folder, game, lock)) return status_folder_in_use;

    // Half the design size in points, so the whole portrait fits a desktop screen.
    window_ptr window(SDL_CreateWindow(names.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, opt.screen_w / 2,
                                       opt.screen_h / 2,
                                       SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_SHOWN));
    if (!window) {
        print_error(game, std::string("window failed: ") + SDL_GetError());
        return 2;
    }
    renderer_ptr renderer = create_window_renderer(window.get());
    if (!renderer) {
        print_error(game, std::string("renderer failed: ") + SDL_GetError());
        return 2;
    }
    const bool on_cpu = is_software_renderer(renderer.get());

    run_core core(opt, files, data_folder,
                  {renderer.get(), SDL_GetWindowPixelFormat(window.get()), on_cpu, sound_device::window, {}});
    window_loop loop(window.get(), renderer.get(), core);
    auto fit_screen = [&] {
        int w = 0, h = 0;
        SDL_GetRendererOutputSize(renderer.get(), &w, &h);
        core.game_session.view.set_screen_size(w, h);
    };
    fit_screen();
    std::string error;
    if (!core.begin(opt, game, error)) {
        print_error(game, error);
        return 2;
    }

    const double ticks_per_second = static_cast<double>(SDL_GetPerformanceFrequency());
    Uint64 last = SDL_GetPerformanceCounter();
    frame_clock steps;
    long next_frame = 0;
    long next_shot_frame = 0;  // shots of earlier frames have been taken
    const long frames_per_picture = on_cpu ? cpu_frames_per_picture : 1;
    long frames_at_picture = -frames_per_picture;  // frames run when the picture was last drawn
    bool ok = true;

    while (ok && loop.drain_events() && (opt.frames < 0 || next_frame < opt.frames)) {
        const Uint64 now = SDL_GetPerformanceCounter();
        if (loop.is_in_background()) {
            // Nothing steps while the player cannot see it.
            SDL_WaitEventTimeout(nullptr, 100);
            last = SDL_GetPerformanceCounter();
            steps.forget_time_away();
            continue;
        }
        steps.begin_refresh(static_cast<double>(now - last) / ticks_per_second, get_frame_step(core));
        last = now;
        while (steps.is_frame_due() && (opt.frames < 0 || next_frame < opt.frames)) {
            fit_screen();
            const pointer_state p = script ? script->get_pointer(next_frame, core.game_session.view) : loop.get_pointer().get_state();
            core.run_frame(next_frame++, p);
            steps.take_frame();
        }
        if (steps.end_refresh() == 0) {
            // To the next frame exactly: a whole-millisecond sleep would leave a remainder
            // that could only be spun away.
            std::this_thread::sleep_for(std::chrono::duration<double>(steps.get_time_to_next_frame()));
            continue;
        }
        // A frame with a shot to take is always drawn, so that the shot shows that frame.
        if (next_frame - frames_at_picture < frames_per_picture && !has_shot_at(opt, next_frame - 1)) continue;
        frames_at_picture = next_frame;
        core.draw(renderer.get());
        for (; next_shot_frame < next_frame && ok; ++next_shot_frame)
            for (const auto& [frame, path] : opt.shots)
                if (frame == next_shot_frame && !save_window_shot(renderer.get(), path, error)) ok = false;
        SDL_RenderPresent(renderer.get());
    }

    return finish_run(opt, core, game, ok, error);
}

}  // namespace engine

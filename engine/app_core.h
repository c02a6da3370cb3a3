// The parts of a run that the app's loops share: the data folder, SDL and its libraries, the
// engine of one run (everything the game is handed), and, for the live loops (the window and
// the browser page), the one pointer, the window's events and the renderer. Internal to the
// engine's loops; the game never includes it.
#pragma once

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_opengl.h>
#include <SDL_ttf.h>

#include "engine/app.h"
#include "engine/clocks.h"
#include "engine/context.h"
#include "engine/platform_services.h"
#include "engine/pointer_script.h"
#include "engine/prefs_store.h"
#include "engine/random.h"
#include "engine/sdl_audio.h"
#include "engine/sdl_video.h"
#include "engine/text_escape.h"

namespace engine {

// ---- Files ------------------------------------------------------------------------------


// A folder made for this run only and removed with everything in it at the end.
class temp_folder {
public:
    temp_folder()
    {
        std::error_code ec;
        std::string pattern = (std::filesystem::temp_directory_path(ec) / "quill-XXXXXX").string();
        if (ec) pattern = "/tmp/quill-XXXXXX";
        if (char* made = mkdtemp(pattern.data())) path_ = made;
    }
    ~temp_folder()
    {
        std::error_code ec;
        if (!path_.empty()) std::filesystem::remove_all(path_, ec);
    }
    temp_folder(const temp_folder&) = delete;
    temp_folder& operator=(const temp_folder&) = delete;
    const std::string& get_path() const { return path_; }

private:
    std::string path_;
};

inline std::string get_default_data_folder()
{
    std::string folder;
    if (char* pref = SDL_GetPrefPath("quill", "quill")) {
        folder = pref;
        SDL_free(pref);
        while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    }
    return folder;
}

// The store's folder: the one given, else the platform's default (none: ""), else a folder
// made for this run only (kept alive by temp). It exists from the start; when it cannot be
// made, the store says so at its first flush and the game goes on.
inline std::string choose_data_folder(const std::string& given, const std::string& platform_default,
                               std::optional<temp_folder>& temp)
{
    std::string folder = !given.empty() ? given : platform_default;
    if (folder.empty()) {
        temp.emplace();
        folder = temp->get_path();
    }
    std::string error;
    if (!folder.empty()) make_folder_durable(folder, error);
    return folder;
}

// Takes the data folder's lock for the run; false, with the message printed, when another
// game holds it. A folder that cannot be locked at all (read-only, say) is played on: its
// store reports its own trouble at the first flush.
inline bool lock_data_folder(const std::string& folder, const game_hooks& game, folder_lock& lock)
{
    std::string error;
    if (lock.lock_folder(folder, error) != folder_lock::result::in_use) return true;
    const game_names names = game.get_names();
    const std::string safe_folder = get_escaped_text(folder);  // as given with --data
    std::fprintf(stderr, "%s: %s is in use by another %s\n", names.program.c_str(), safe_folder.c_str(),
                 names.title.c_str());
    return false;
}

// The exit status of a game refused because another one holds its data folder.
constexpr int status_folder_in_use = 1;

// ---- SDL libraries ----------------------------------------------------------------------

// SDL and its image and font libraries for the length of the run.
class sdl_libraries {
public:
    explicit sdl_libraries(Uint32 subsystems) { ok_ = SDL_Init(subsystems) == 0; if (ok_) { IMG_Init(IMG_INIT_PNG); TTF_Init(); } }
    ~sdl_libraries()
    {
        if (!ok_) return;
        if (TTF_WasInit()) TTF_Quit();
        IMG_Quit();
        SDL_Quit();
    }
    sdl_libraries(const sdl_libraries&) = delete;
    sdl_libraries& operator=(const sdl_libraries&) = delete;
    bool is_ok() const { return ok_; }

private:
    bool ok_ = false;
};

struct renderer_deleter {
    void operator()(SDL_Renderer* r) const { SDL_DestroyRenderer(r); }
};
struct window_deleter {
    void operator()(SDL_Window* w) const { SDL_DestroyWindow(w); }
};
struct surface_deleter {
    void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using renderer_ptr = std::unique_ptr<SDL_Renderer, renderer_deleter>;
using window_ptr = std::unique_ptr<SDL_Window, window_deleter>;
using surface_ptr = std::unique_ptr<SDL_Surface, surface_deleter>;

// ---- The engine of one run --------------------------------------------------------------

// Everything the game is handed, in the order it must be built; destruction runs backwards,
// so objects (and their audio sources) go before the clips and the device, and textures go
// before the renderer that the caller keeps. Windowed, log lines also go to SDL's log; a
// headless run keeps its stderr for errors and writes the log only to a --log file.
struct engine_core {
    engine_core(const app_options& opt, const std::string& resource_root, const std::string& data_folder,
                SDL_Renderer* renderer, bool keep_scaled_copies, std::unique_ptr<audio_backend> device,
                std::uint64_t seed)
        : log(!opt.headless),
          trace(frame_now),
          time(opt.headless || opt.now ? std::unique_ptr<clock>(std::make_unique<stepped_clock>(
                                             opt.now ? *opt.now : real_clock().get_now_local(), frame_now))
                                       : std::make_unique<real_clock>()),
          random(seed),
          store(data_folder, log),
          os(trace, !opt.headless),
          files(resource_root),
          images(std::make_unique<sdl_image_loader>(renderer, resource_root + "/image", &log)),
          sprites(images.get()),
          audio(std::move(device)),
          sounds(audio.get()),
          prefabs(resource_root + "/prefab", sprites),
          world(prefabs, audio.get()),
          ctx{world, prefabs, sprites, sounds, view, pointer, log, *time, random, store, os, trace, files},
          labels(renderer),
          drawer(renderer, keep_scaled_copies)
    {
    }

    // Opens the output files, loads the store and lets the game build its start scene; false
    // with a message when an output file cannot be written.
    bool begin(const app_options& opt, game_hooks& game, std::string& error)
    {
        if (!opt.log_file.empty() && !log.open_file(opt.log_file, error)) return false;
        if (!opt.trace_file.empty() && !trace.open_file(opt.trace_file, error)) return false;
        if (!opt.state_out.empty()) {
            state.open(opt.state_out, std::ios::binary | std::ios::trunc);
            if (!state) {
                error = "cannot write " + opt.state_out;
                return false;
            }
        }
        store.load();
        game.begin_game(ctx, opt);
        return true;
    }

    // Quit handlers, the state dump (unless the run failed), the game's goodbye, files
    // closed; false with a message when something could not be written.
    bool end(const app_options& opt, game_hooks& game, bool write_state, std::string& error)
    {
        world.run_quit();
        bool ok = true;
        if (state.is_open()) {
            if (write_state) game.write_state(state);
            state.close();
            if (!state) {
                error = "cannot write " + opt.state_out;
                ok = false;
            }
        }
        game.end_game();
        std::string file_error;
        if (!log.close_file(file_error) && ok) {
            error = file_error;
            ok = false;
        }
        if (!trace.close_file(file_error) && ok) {
            error = file_error;
            ok = false;
        }
        return ok;
    }

    // Runs frame number f with the pointer p.
    void run_frame(long f, const pointer_state& p)
    {
        frame_now = f;
        ctx.frame = f;
        pointer = p;
        world.run_frame();
    }

    // Draws what the scene shows now: the sorted sprites, then the GUI pass.
    void draw(SDL_Renderer* renderer)
    {
        SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
        SDL_RenderClear(renderer);
        build_draw_list(world, view, draw_list);
        drawer.draw(draw_list);
        world.run_gui(labels);
    }

    std::int64_t frame_now = 0;
    app_log log;
    frame_tracer trace;
    std::unique_ptr<clock> time;
    seeded_rng random;
    file_prefs store;
    system_platform os;
    folder_resources files;
    std::unique_ptr<image_loader> images;
    sprite_cache sprites;
    std::unique_ptr<audio_backend> audio;
    audio_library sounds;
    prefab_library prefabs;
    scene world;
    camera view;
    pointer_state pointer;
    context ctx;
    sdl_gui labels;
    sprite_drawer drawer;
    std::vector<draw_item> draw_list;
    std::ofstream state;  // --state-out, written at the end
};

// Ends the run (see engine_core::end) and gives its exit status; ok is false when the run
// already failed with the message in error.
inline int finish_run(const app_options& opt, engine_core& core, game_hooks& game, bool ok, std::string& error)
{
    const bool ended = core.end(opt, game, ok, error);
    if (ok && ended) return 0;
    print_error(error);
    return 2;
}

// ---- The live loops (window, browser) --------------------------------------------------

constexpr int max_catch_up_frames = 4;  // logic frames per loop at most, after a stall
// Logic frames per picture on a renderer that draws on the CPU: without a GPU, drawing is
// nearly all the work, and a picture every other frame halves it while logic keeps its rate.
constexpr long cpu_frames_per_picture = 2;

// The one pointer of the window: mouse button 0, or the first finger on the glass.
struct live_pointer {
    bool mouse_down = false;
    bool finger_down = false;
    SDL_FingerID finger = 0;  // the finger that is the pointer while finger_down
    float x = 0;              // renderer output pixels
    float y = 0;

    pointer_state get_state() const { return {mouse_down || finger_down, x, y}; }
    void release()
    {
        mouse_down = false;
        finger_down = false;
    }
};

// Window points to renderer output pixels (they differ on high-density displays).
inline void get_point_scale(SDL_Window* window, SDL_Renderer* renderer, float& sx, float& sy)
{
    int ww = 0, wh = 0, ow = 0, oh = 0;
    SDL_GetWindowSize(window, &ww, &wh);
    SDL_GetRendererOutputSize(renderer, &ow, &oh);
    sx = ww > 0 ? static_cast<float>(ow) / static_cast<float>(ww) : 1.0f;
    sy = wh > 0 ? static_cast<float>(oh) / static_cast<float>(wh) : 1.0f;
}

class window_loop {
public:
    window_loop(SDL_Window* window, SDL_Renderer* renderer, engine_core& core)
        : window_(window), renderer_(renderer), core_(core)
    {
    }

    // Handles every waiting event; false once the app is to quit.
    bool drain_events()
    {
        SDL_Event e;
        while (SDL_PollEvent(&e)) handle_event(e);
        return !quit_;
    }

    bool is_in_background() const { return background_; }
    const live_pointer& get_pointer() const { return pointer_; }

private:
    void set_background(bool on)
    {
        if (background_ == on) return;
        background_ = on;
        pointer_.release();
        if (core_.audio) core_.audio->set_paused(on);
    }

    void handle_event(const SDL_Event& e)
    {
        float sx = 1, sy = 1;
        int ow = 0, oh = 0;
        switch (e.type) {
        case SDL_QUIT:
        case SDL_APP_TERMINATING: quit_ = true; break;
        case SDL_APP_WILLENTERBACKGROUND:
        case SDL_APP_DIDENTERBACKGROUND: set_background(true); break;
        case SDL_APP_WILLENTERFOREGROUND:
        case SDL_APP_DIDENTERFOREGROUND: set_background(false); break;
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_MINIMIZED || e.window.event == SDL_WINDOWEVENT_HIDDEN)
                set_background(true);
            else if (e.window.event == SDL_WINDOWEVENT_RESTORED || e.window.event == SDL_WINDOWEVENT_SHOWN ||
                     e.window.event == SDL_WINDOWEVENT_MAXIMIZED)
                set_background(false);
            break;
        case SDL_KEYDOWN:
            if (e.key.keysym.sym == SDLK_F11 && e.key.repeat == 0) {
                const bool full = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
                SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
            }
            break;
        // Touches also arrive as emulated mouse events; the finger events stand for them.
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
            get_point_scale(window_, renderer_, sx, sy);
            pointer_.mouse_down = e.type == SDL_MOUSEBUTTONDOWN;
            pointer_.x = static_cast<float>(e.button.x) * sx;
            pointer_.y = static_cast<float>(e.button.y) * sy;
            break;
        case SDL_MOUSEMOTION:
            if (e.motion.which == SDL_TOUCH_MOUSEID || pointer_.finger_down) break;
            get_point_scale(window_, renderer_, sx, sy);
            pointer_.x = static_cast<float>(e.motion.x) * sx;
            pointer_.y = static_cast<float>(e.motion.y) * sy;
            break;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP:
            if (e.type == SDL_FINGERDOWN && !pointer_.finger_down) {
                pointer_.finger_down = true;
                pointer_.finger = e.tfinger.fingerId;
            }
            if (!pointer_.finger_down || e.tfinger.fingerId != pointer_.finger) break;  // a further finger
            SDL_GetRendererOutputSize(renderer_, &ow, &oh);
            pointer_.x = e.tfinger.x * static_cast<float>(ow);
            pointer_.y = e.tfinger.y * static_cast<float>(oh);
            if (e.type == SDL_FINGERUP) pointer_.finger_down = false;
            break;
        default: break;
        }
    }

    SDL_Window* window_;
    SDL_Renderer* renderer_;
    engine_core& core_;
    live_pointer pointer_;
    bool quit_ = false;
    bool background_ = false;
};

// The name of the GL driver a renderer draws through, or "" when it does not use GL. SDL's GL
// renderers leave their context current once made.
inline std::string get_gl_driver_name(SDL_Renderer* renderer)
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
inline bool is_cpu_gl_driver(std::string driver)
{
    for (char& c : driver) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    static constexpr std::string_view words[] = {"llvmpipe", "softpipe", "swrast", "software", "gdi generic",
                                                 "basic render driver"};
    return std::any_of(std::begin(words), std::end(words),
                       [&](std::string_view w) { return driver.find(w) != std::string::npos; });
}

// Whether the renderer fills its pixels on the CPU (SDL's software renderer).
inline bool is_software_renderer(SDL_Renderer* renderer)
{
    SDL_RendererInfo info{};
    return SDL_GetRendererInfo(renderer, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
}

// The window's renderer: the GPU's, with vsync, when there is a GPU. A GL driver that
// rasterises on the CPU (a machine or VM without a GPU) does these copies dearer than SDL's
// own software renderer, on a dozen threads, so then the software renderer draws. That one
// hands its frame to the window through shared memory, not through yet another GL texture.
// A driver named in SDL_RENDER_DRIVER is used as it is.
inline renderer_ptr create_window_renderer(SDL_Window* window)
{
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    const char* asked = SDL_GetHint(SDL_HINT_RENDER_DRIVER);
    renderer_ptr renderer(SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC));
    if (renderer && !(asked && *asked)) {
        const std::string gl = get_gl_driver_name(renderer.get());
        if (is_cpu_gl_driver(gl)) {
            SDL_Log("the GL driver (%s) draws on the CPU; drawing with SDL's software renderer", gl.c_str());
            renderer.reset();
        }
    }
    if (!renderer) renderer.reset(SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE));
    return renderer;
}

// ---- The browser loop -------------------------------------------------------------------

// Runs the game in the page (engine/web_loop.cpp): it returns once the page's own frame loop
// has taken over, which then runs until the page goes away.
int run_web(const app_options& options, game_hooks& game, const std::string& resource_root,
            std::optional<pointer_player>& script);

}  // namespace engine

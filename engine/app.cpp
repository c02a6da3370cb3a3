// The app loop. Start-up reads the command line and every input file and opens every output
// file before the game starts, so that a wrong option or an unusable file costs nothing but a
// one-line message and exit status 2. Then the engine is built (SDL, the services, the scene),
// the game puts its start scene in, and frames run:
//
//   events and pointer -> scene frame (starts, frame routines, removals) -> drawing
//
// Windowed, frames are stepped at a fixed rate on an accumulator, drawing once per loop (every
// other frame when the renderer draws on the CPU) and sleeping to the next frame while nothing
// is due; a minimised or backgrounded app neither steps nor draws.
// Headless, frames run back to back on the stepped clock, and only screenshot frames are drawn.
#include "engine/app.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string_view>
#include <thread>

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_opengl.h>
#include <SDL_ttf.h>

#include "engine/clocks.h"
#include "engine/context.h"
#include "engine/file_text.h"
#include "engine/pointer_script.h"
#include "engine/platform_services.h"
#include "engine/prefs_store.h"
#include "engine/random.h"
#include "engine/sdl_audio.h"
#include "engine/sdl_video.h"
#include "engine/text_escape.h"

#ifndef QUILL_VERSION
#define QUILL_VERSION "0.0.0"
#endif

namespace engine {

namespace {

// ---- Option parsing ---------------------------------------------------------------------

constexpr int max_screen_side = 16384;  // pixels; keeps the offscreen surface allocatable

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

bool is_ads_mode(std::string_view mode)
{
    return mode == "ready" || mode == "never" || mode == "fail" || mode == "missing";
}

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

std::string get_default_data_folder()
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
std::string choose_data_folder(const std::string& given, const std::string& platform_default,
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
bool lock_data_folder(const std::string& folder, const game_hooks& game, folder_lock& lock)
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
                SDL_Renderer* renderer, std::uint32_t screen_format, bool keep_scaled_copies,
                std::unique_ptr<audio_backend> device, std::uint64_t seed)
        : log(!opt.headless),
          trace(frame_now),
          time(opt.headless || opt.now ? std::unique_ptr<clock>(std::make_unique<stepped_clock>(
                                             opt.now ? *opt.now : real_clock().get_now_local(), frame_now))
                                       : std::make_unique<real_clock>()),
          random(seed),
          store(data_folder, log),
          os(trace, !opt.headless),
          files(resource_root),
          images(std::make_unique<sdl_image_loader>(renderer, resource_root + "/image", &log, screen_format)),
          sprites(images.get()),
          audio(std::move(device)),
          sounds(audio.get()),
          prefabs(resource_root + "/prefab", sprites),
          world(prefabs, audio.get()),
          ctx{world, prefabs, sprites, sounds, view, pointer, log, *time, random, store, os, trace, files},
          labels(renderer),
          drawer(renderer, keep_scaled_copies),
          keep_images(opt.keep_images)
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
        // Objects going means a screen went: the pictures only it showed give their memory
        // back. Copies made from them go first, being keyed by their textures.
        if (!keep_images && world.get_removed_count() > 0 && sprites.release_unused(world) > 0) drawer.forget_copies();
    }

    // Draws what the scene shows now: the sorted sprites, then the GUI pass.
    void draw(SDL_Renderer* renderer)
    {
        SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
        SDL_RenderClear(renderer);
        build_draw_list(world, view, draw_list);
        // An image reads its pixels when it is first shown.
        for (const draw_item& item : draw_list) sprites.load_pixels(item.image);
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
    bool keep_images;     // --keep-images: pictures never give their memory back
    std::ofstream state;  // --state-out, written at the end
};

// Ends the run (see engine_core::end) and gives its exit status; ok is false when the run
// already failed with the message in error.
int finish_run(const app_options& opt, engine_core& core, game_hooks& game, bool ok, std::string& error)
{
    const bool ended = core.end(opt, game, ok, error);
    if (ok && ended) return 0;
    print_error(error);
    return 2;
}

// Writes a PNG of a surface; false with a message when it cannot.
bool save_png(SDL_Surface* surface, const std::string& path, std::string& error)
{
    if (IMG_SavePNG(surface, path.c_str()) == 0) return true;
    error = "cannot write " + path;
    return false;
}

// Writes the shots of frame f; false with a message when one fails.
bool write_shots_of_frame(const app_options& opt, long f, SDL_Surface* surface, std::string& error)
{
    for (const auto& [frame, path] : opt.shots)
        if (frame == f && !save_png(surface, path, error)) return false;
    return true;
}

bool has_shot_at(const app_options& opt, long f)
{
    for (const auto& shot : opt.shots)
        if (shot.first == f) return true;
    return false;
}

// ---- Headless run -----------------------------------------------------------------------

int run_headless(const app_options& opt, game_hooks& game, const std::string& resource_root,
                 std::optional<pointer_player>& script)
{
    sdl_libraries sdl(0);
    if (!sdl.is_ok()) {
        print_error(std::string("SDL failed: ") + SDL_GetError());
        return 2;
    }
    surface_ptr surface(SDL_CreateRGBSurfaceWithFormat(0, opt.screen_w, opt.screen_h, 32, SDL_PIXELFORMAT_ARGB8888));
    renderer_ptr renderer(surface ? SDL_CreateSoftwareRenderer(surface.get()) : nullptr);
    if (!renderer) {
        print_error(std::string("offscreen renderer failed: ") + SDL_GetError());
        return 2;
    }

    std::optional<temp_folder> own_data;
    const std::string data_folder = choose_data_folder(opt.data_dir, "", own_data);
    if (data_folder.empty()) {
        print_error("cannot make a temporary data folder");
        return 2;
    }
    folder_lock lock;
    if (!lock_data_folder(data_folder, game, lock)) return status_folder_in_use;
    // Only screenshot frames are drawn, each different: scaled copies would not pay.
    engine_core core(opt, resource_root, data_folder, renderer.get(), SDL_PIXELFORMAT_ARGB8888, false,
                     std::make_unique<silent_audio_backend>(resource_root + "/sound"), opt.seed);
    core.view.set_screen_size(opt.screen_w, opt.screen_h);
    std::string error;
    if (!core.begin(opt, game, error)) {
        print_error(error);
        return 2;
    }

    bool ok = true;
    for (long f = 0; f < opt.frames && ok; ++f) {
        const pointer_state p = script ? script->get_pointer(f, core.view) : pointer_state{};
        core.run_frame(f, p);
        if (!has_shot_at(opt, f)) continue;
        core.draw(renderer.get());
        SDL_RenderFlush(renderer.get());
        ok = write_shots_of_frame(opt, f, surface.get(), error);
    }
    return finish_run(opt, core, game, ok, error);
}

// ---- Windowed run -----------------------------------------------------------------------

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
void get_point_scale(SDL_Window* window, SDL_Renderer* renderer, float& sx, float& sy)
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

// Reads back what the renderer shows (before present) and writes it.
bool save_window_shot(SDL_Renderer* renderer, const std::string& path, std::string& error)
{
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer, &w, &h);
    surface_ptr shot(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888));
    if (!shot || SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, shot->pixels, shot->pitch) != 0) {
        error = "cannot read the window for " + path;
        return false;
    }
    return save_png(shot.get(), path, error);
}

// The name of the GL driver a renderer draws through, or "" when it does not use GL. SDL's GL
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

// Whether the renderer fills its pixels on the CPU (SDL's software renderer).
bool is_software_renderer(SDL_Renderer* renderer)
{
    SDL_RendererInfo info{};
    return SDL_GetRendererInfo(renderer, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
}

// The window's renderer: the GPU's, with vsync, when there is a GPU. A GL driver that
// rasterises on the CPU (a machine or VM without a GPU) does these copies dearer than SDL's
// own software renderer, on a dozen threads, so then the software renderer draws. That one
// hands its frame to the window through shared memory, not through yet another GL texture.
// A driver named in SDL_RENDER_DRIVER is used as it is.
renderer_ptr create_window_renderer(SDL_Window* window)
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

int run_windowed(const app_options& opt, game_hooks& game, const std::string& resource_root,
                 std::optional<pointer_player>& script)
{
    SDL_SetHint(SDL_HINT_ORIENTATIONS, "Portrait PortraitUpsideDown");
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1");
    sdl_libraries sdl(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_TIMER);
    if (!sdl.is_ok()) {
        print_error(std::string("SDL failed: ") + SDL_GetError());
        return 2;
    }
    // A second game on the folder is turned away before it opens a window.
    std::optional<temp_folder> fallback_data;
    const std::string data_folder = choose_data_folder(opt.data_dir, get_default_data_folder(), fallback_data);
    if (opt.data_dir.empty() && fallback_data) SDL_Log("no preference folder; progress lasts until the game quits");
    folder_lock lock;
    if (!lock_data_folder(data_folder, game, lock)) return status_folder_in_use;

    // Half the design size in points, so the whole portrait fits a desktop screen.
    window_ptr window(SDL_CreateWindow("Quill", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, opt.screen_w / 2,
                                       opt.screen_h / 2,
                                       SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_SHOWN));
    if (!window) {
        print_error(std::string("window failed: ") + SDL_GetError());
        return 2;
    }
    renderer_ptr renderer = create_window_renderer(window.get());
    if (!renderer) {
        print_error(std::string("renderer failed: ") + SDL_GetError());
        return 2;
    }
    const bool on_cpu = is_software_renderer(renderer.get());

    std::string sound_error;
    std::unique_ptr<audio_backend> device = mixer_audio_backend::open(resource_root + "/sound", sound_error);
    if (!device) {
        SDL_Log("no sound device (%s); playing silently", sound_error.c_str());
        device = std::make_unique<silent_audio_backend>(resource_root + "/sound");
    }

    const std::uint64_t seed = opt.has_seed ? opt.seed : static_cast<std::uint64_t>(std::time(nullptr)) ^ SDL_GetPerformanceCounter();
    engine_core core(opt, resource_root, data_folder, renderer.get(), SDL_GetWindowPixelFormat(window.get()), on_cpu,
                     std::move(device), seed);
    window_loop loop(window.get(), renderer.get(), core);
    auto fit_screen = [&] {
        int w = 0, h = 0;
        SDL_GetRendererOutputSize(renderer.get(), &w, &h);
        core.view.set_screen_size(w, h);
    };
    fit_screen();
    std::string error;
    if (!core.begin(opt, game, error)) {
        print_error(error);
        return 2;
    }

    const double ticks_per_second = static_cast<double>(SDL_GetPerformanceFrequency());
    Uint64 last = SDL_GetPerformanceCounter();
    double step = 1.0 / 60;
    double behind = step;  // seconds of logic due; frame 0 is due at once
    long next_frame = 0;
    long next_shot_frame = 0;  // shots of earlier frames have been taken
    const long frames_per_picture = on_cpu ? cpu_frames_per_picture : 1;
    long frames_at_picture = -frames_per_picture;  // frames run when the picture was last drawn
    bool ok = true;

    while (ok && loop.drain_events() && (opt.frames < 0 || next_frame < opt.frames)) {
        const Uint64 now = SDL_GetPerformanceCounter();
        if (loop.is_in_background()) {
            // Nothing steps while the player cannot see it; the time away is not caught up.
            SDL_WaitEventTimeout(nullptr, 100);
            last = SDL_GetPerformanceCounter();
            behind = 0;
            continue;
        }
        behind += static_cast<double>(now - last) / ticks_per_second;
        last = now;
        step = 1.0 / std::clamp(core.ctx.target_frame_rate, 1, 1000);

        int stepped = 0;
        while (behind >= step && stepped < max_catch_up_frames && (opt.frames < 0 || next_frame < opt.frames)) {
            fit_screen();
            const pointer_state p = script ? script->get_pointer(next_frame, core.view) : loop.get_pointer().get_state();
            core.run_frame(next_frame++, p);
            behind -= step;
            ++stepped;
        }
        if (behind >= step) behind = std::fmod(behind, step);  // a stall: drop what cannot be caught up

        if (stepped == 0) {
            // To the next frame exactly: a whole-millisecond sleep would leave a remainder
            // that could only be spun away.
            std::this_thread::sleep_for(std::chrono::duration<double>(step - behind));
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

}  // namespace

// ---- Options ----------------------------------------------------------------------------

std::string get_app_usage()
{
    return "usage: quill [options]\n"
           "  --headless          run without a window or sound device (needs --frames)\n"
           "  --frames N          run N frames, then quit\n"
           "  --input FILE        pointer script: 'F down X Y' and 'F up' lines, virtual coordinates\n"
           "  --screen WxH        screen size in pixels (default 1080x1920; the window is half of it)\n"
           "  --shot F:FILE       write a PNG of what frame F shows (repeatable)\n"
           "  --data DIR          folder of the preference store, created if missing\n"
           "  --now T             local time at frame 0, YYYY-MM-DDTHH:MM:SS (default: now)\n"
           "  --seed N            seed of the random numbers (default 1)\n"
           "  --ads MODE          advertising stand-in: ready, never, fail or missing (default ready)\n"
           "  --log FILE          write every log line to FILE\n"
           "  --trace FILE        write sounds, music, opened addresses and ads, by frame, to FILE\n"
           "  --state-out FILE    write the state dump to FILE after the last frame\n"
           "  --resources DIR     use the resource folder DIR\n"
           "  --keep-images       never give back the memory of pictures no longer shown\n"
           "  --help              show this text\n"
           "  --version           show the version\n";
}

const char* get_app_version() { return QUILL_VERSION; }

std::optional<app_options> parse_app_options(int argc, char** argv, std::string& error)
{
    app_options o;
    auto fail = [&error](std::string message) {
        error = std::move(message);
        return std::nullopt;
    };
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        std::string_view name = arg;
        std::optional<std::string_view> inline_value;
        if (const std::size_t eq = arg.find('='); arg.starts_with("--") && eq != std::string_view::npos) {
            name = arg.substr(0, eq);
            inline_value = arg.substr(eq + 1);
        }
        auto is_flag = [&](std::string_view flag) { return name == flag; };
        // The option's value: after '=' or the next argument.
        std::string_view value;
        auto take_value = [&]() {
            if (inline_value) {
                value = *inline_value;
                return true;
            }
            if (i + 1 >= argc) return false;
            value = argv[++i];
            return true;
        };

        if (is_flag("--headless") || is_flag("--help") || is_flag("--version") || is_flag("--keep-images")) {
            if (inline_value) return fail(std::string(name) + " takes no value");
            if (name == "--headless") o.headless = true;
            else if (name == "--keep-images") o.keep_images = true;
            else if (name == "--help") o.help = true;
            else o.version = true;
            continue;
        }
        static constexpr std::string_view with_value[] = {"--frames", "--input",  "--screen",    "--shot",
                                                          "--data",   "--now",    "--seed",      "--ads",
                                                          "--log",    "--trace",  "--state-out", "--resources"};
        if (std::find(std::begin(with_value), std::end(with_value), name) == std::end(with_value))
            return fail("unknown option '" + std::string(arg) + "' (see --help)");
        if (!take_value()) return fail(std::string(name) + " needs a value");
        const std::string text(value);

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
        } else if (name == "--ads") {
            if (!is_ads_mode(value)) return fail("--ads needs ready, never, fail or missing, not '" + text + "'");
            o.ads = text;
        } else if (name == "--log") {
            o.log_file = text;
        } else if (name == "--trace") {
            o.trace_file = text;
        } else if (name == "--state-out") {
            o.state_out = text;
        } else if (name == "--resources") {
            o.resources_dir = text;
        }
    }
    if (o.help || o.version) return o;
    if (o.headless && o.frames < 0) return fail("--headless needs --frames N");
    for (const auto& [frame, path] : o.shots) {
        if (o.frames >= 0 && frame >= o.frames)
            return fail("--shot frame " + std::to_string(frame) + " is not among the " + std::to_string(o.frames) + " frames run");
    }
    return o;
}

// ---- Messages ---------------------------------------------------------------------------

void print_error(std::string_view message)
{
    // Messages name files, options and script words as they were given.
    const std::string safe = get_escaped_text(message);
    std::fprintf(stderr, "quill: %s\n", safe.c_str());
}

// ---- Running ----------------------------------------------------------------------------

int run_app(const app_options& opt, game_hooks& game)
{
    std::optional<pointer_player> script;
    if (!opt.input_file.empty()) {
        const std::optional<std::string> text = read_file_text(opt.input_file, max_script_bytes);
        if (!text) {
            print_error("cannot read " + opt.input_file);
            return 2;
        }
        std::string error;
        auto events = parse_pointer_script(*text, error);
        if (!events) {
            print_error(opt.input_file + ": " + error);
            return 2;
        }
        script.emplace(std::move(*events));
    }
    const std::string resource_root = find_resource_folder(opt.resources_dir);
    std::error_code ec;
    if (!opt.resources_dir.empty() && !std::filesystem::is_directory(opt.resources_dir, ec)) {
        print_error("no resource folder " + opt.resources_dir);
        return 2;
    }
    return opt.headless ? run_headless(opt, game, resource_root, script) : run_windowed(opt, game, resource_root, script);
}

}  // namespace engine

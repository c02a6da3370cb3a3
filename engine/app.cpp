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
#include "engine/app_core.h"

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
    engine_core core(opt, resource_root, data_folder, renderer.get(), false,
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
    engine_core core(opt, resource_root, data_folder, renderer.get(), on_cpu, std::move(device), seed);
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

        if (is_flag("--headless") || is_flag("--help") || is_flag("--version")) {
            if (inline_value) return fail(std::string(name) + " takes no value");
            if (name == "--headless") o.headless = true;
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
#ifdef __EMSCRIPTEN__
    if (!opt.headless) return run_web(opt, game, resource_root, script);
#endif
    return opt.headless ? run_headless(opt, game, resource_root, script) : run_windowed(opt, game, resource_root, script);
}

}  // namespace engine

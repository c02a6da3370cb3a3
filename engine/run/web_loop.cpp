// The browser loop: the game in a web page, built with emscripten. The page's own refresh
// (requestAnimationFrame, through emscripten_set_main_loop) calls one loop iteration at a
// time, and nothing may block in it, so there is no sleeping and no ASYNCIFY: each iteration
// steps the logic on the window's fixed-step clock (engine/core/frame_clock.h), draws
// when it stepped, and hands control back to the browser. SDL's browser back end turns the
// page's touches, mouse, resizes and visibility into the window's own events, so the window's
// event handling serves here unchanged: the first finger is the pointer, a hidden page
// neither steps nor plays sound.
//
// What only the page can do is left to the page (web/page.js): filling the store's folder
// from IndexedDB before main() and copying it back after every flush, the one-tab lock,
// opening an address inside the player's tap, unlocking sound on the first touch, telling
// the phone it runs on, fetching the pictures left out of the first download. The page
// reaches the run through the functions exported at the end of this file, given the handle
// that engine_started hands it.
#include <sstream>

#include <emscripten.h>
#include <emscripten/html5.h>

#include "engine/run/run_parts.h"
#include "engine/run/window_loop.h"
#include "engine/scene/late_sounds.h"
#include "engine/sdl/sdl_audio.h"

namespace engine {

// ---- One run in the page ------------------------------------------------------------------

// Everything a run keeps between iterations. Made once and never freed: the page ends the
// run by going away. The options and the game live on main()'s stack, which stays as it is
// (run_web leaves main() through emscripten_exit_with_live_runtime, never by returning).
struct web_run {
    web_run(const app_options& options, game_hooks& hooks) : opt(options), game(hooks) {}

    const app_options& opt;
    game_hooks& game;
    std::optional<pointer_player> script;  // --input, when given in the page's address
    std::unique_ptr<sdl_libraries> sdl;
    window_ptr window;
    renderer_ptr renderer;
    std::unique_ptr<run_core> core;
    std::unique_ptr<window_loop> events;
    late_sound_backend* sounds = nullptr;  // the run's sound device, which takes sounds that come late
    double last = 0;        // seconds on the page's clock at the last iteration
    frame_clock steps;      // the logic frames due
    long next_frame = 0;    // the next logic frame to run
    bool started = false;   // the game has its start scene
    bool drawn = false;     // a picture has been drawn
    std::string state_text; // the last state dump handed to the page
};

namespace {

// The canvas's buffer follows the page: SDL's back end resizes it to the CSS size times the
// device pixel ratio, and the camera fits whatever it is now.
void fit_screen(web_run& r)
{
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(r.renderer.get(), &w, &h);
    if (w > 0 && h > 0) r.core->game_session.view.set_screen_size(w, h);
}

// One refresh of the page: events, the logic frames due, the picture.
void run_iteration(void* arg)
{
    web_run& r = *static_cast<web_run*>(arg);
    if (!r.started) return;
    r.events->drain_events();  // a page is never quit from inside; it is closed
    const double now = emscripten_get_now() / 1000.0;
    if (r.events->is_in_background()) {
        // Nothing steps while the page is hidden; the time away is not caught up.
        r.last = now;
        r.steps.forget_time_away();
        return;
    }
    r.steps.begin_refresh(now - r.last, get_frame_step(*r.core));
    r.last = now;
    while (r.steps.is_frame_due()) {
        fit_screen(r);
        const pointer_state p =
            r.script ? r.script->get_pointer(r.next_frame, r.core->game_session.view) : r.events->get_pointer().get_state();
        r.core->run_frame(r.next_frame++, p);
        r.steps.take_frame();
    }
    if (r.steps.end_refresh() == 0) return;
    r.core->draw(r.renderer.get());
    SDL_RenderPresent(r.renderer.get());
    if (!r.drawn) {
        r.drawn = true;
        EM_ASM({ if (Module.engine_first_frame) Module.engine_first_frame(); });
    }
}

// The page fetches the pack of a file that is not in the first download (see scripts/web.sh),
// puts its files into the resource folder and has the game look for them again.
void tell_page_image_missing(std::string_view name)
{
    const std::string text(name);
    EM_ASM({ if (Module.engine_file_missing) Module.engine_file_missing(UTF8ToString($0)); }, text.c_str());
}

// Whether the sound NAME comes in one of the page's packs. The game asks for every sound at
// its start, so they come in the packs' order behind the first frame, not at once.
bool ask_page_for_sound(std::string_view name)
{
    const std::string path = "sound/" + std::string(name);
    return EM_ASM_INT({ return Module.engine_is_file_coming ? Module.engine_is_file_coming(UTF8ToString($0)) : 0; },
                      path.c_str()) != 0;
}

// The page copies the store's folder to IndexedDB.
void tell_page_store_flushed() { EM_ASM({ if (Module.engine_store_flushed) Module.engine_store_flushed(); }); }

// The page keeps the address and opens it in the release of the tap that asked for it: the
// game reads the pointer once a frame, after the page's own handlers, and pop-up blockers let
// through only what a user gesture's handler opens.
void queue_url_for_page(const std::string& address)
{
    EM_ASM({ if (Module.engine_queue_url) Module.engine_queue_url(UTF8ToString($0)); }, address.c_str());
}

// The phone the page runs on, as the browser tells it (SDL only knows it is in a browser).
platform_kind ask_page_platform_kind()
{
    const int kind = EM_ASM_INT({ return Module.engine_platform_kind ? Module.engine_platform_kind() : 0; });
    if (kind == 1) return platform_kind::iphone;
    if (kind == 2) return platform_kind::android;
    return platform_kind::other;
}

}  // namespace

// ---- Start --------------------------------------------------------------------------------

int run_web(const app_options& opt, game_hooks& game, resources& files,
            std::optional<pointer_player>& script)
{
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1");
    auto* r = new web_run(opt, game);
    r->script = std::move(script);
    // The loop exists before the renderer: SDL sets its timing while making the renderer.
    // It idles until the start scene is in.
    emscripten_set_main_loop_arg(run_iteration, r, 0, 0);
    auto fail = [&game](const std::string& message) {
        emscripten_cancel_main_loop();
        print_error(game, message);
        return 2;
    };
    const game_names names = game.get_names();
    r->sdl = std::make_unique<sdl_libraries>(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_TIMER);
    if (!r->sdl->is_ok()) return fail(std::string("SDL failed: ") + SDL_GetError());
    // The window is the canvas at its CSS size; with high density allowed, its buffer has
    // the device's pixels, and as the page lays the canvas out (the whole viewport), SDL
    // keeps the buffer at that size through resizes and turns of the phone.
    // The renderer draws sprites in order and never tests depth: a canvas without a depth
    // buffer leaves a phone's GPU (and the page's compositing) a whole buffer less per frame.
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
    double css_w = 360, css_h = 640;
    emscripten_get_element_css_size("#canvas", &css_w, &css_h);
    r->window.reset(SDL_CreateWindow(names.title.c_str(), SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED,
                                     std::max(1, static_cast<int>(css_w)), std::max(1, static_cast<int>(css_h)),
                                     SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_SHOWN));
    if (!r->window) return fail(std::string("window failed: ") + SDL_GetError());
    // No vsync flag: the page's refresh paces the loop already.
    r->renderer.reset(SDL_CreateRenderer(r->window.get(), -1, SDL_RENDERER_ACCELERATED));
    if (!r->renderer) r->renderer.reset(SDL_CreateRenderer(r->window.get(), -1, SDL_RENDERER_SOFTWARE));
    if (!r->renderer) return fail(std::string("renderer failed: ") + SDL_GetError());
    // The renderer asked for no swap interval, which SDL turns into a timer-driven loop; the
    // loop goes back to the page's refresh.
    emscripten_set_main_loop_timing(EM_TIMING_RAF, 1);
    const bool on_cpu = is_software_renderer(r->renderer.get());

    // The page has filled SDL's preference folder from IndexedDB before main() ran. The
    // folder's lock file means nothing to a browser's tabs, which share one IndexedDB; the
    // page's Web Lock keeps a second tab from saving instead.
    std::optional<temp_folder> no_folder;
    const std::string data_folder =
        choose_data_folder(opt.data_dir, get_default_data_folder(names.program), names.program, no_folder);
    run_setup setup{r->renderer.get(), SDL_GetWindowPixelFormat(r->window.get()), on_cpu, sound_device::page, {}};
    // The sounds stream in after the first frame (web/page.js).
    setup.is_sound_coming = ask_page_for_sound;
    r->core = std::make_unique<run_core>(opt, files, data_folder, setup);
    r->sounds = r->core->late_sounds;
    // A slow phone decodes a new screen's pictures for longer than a frame lasts: spread over
    // a few frames, they keep the page answering its touches meanwhile.
    r->core->pixel_budget_ms = 12;
    r->core->store.set_flush_listener(tell_page_store_flushed);
    r->core->os.set_url_opener(queue_url_for_page);
    r->core->os.set_kind(ask_page_platform_kind());
    static_cast<sdl_image_loader&>(*r->core->images).set_miss_listener(tell_page_image_missing);
    r->events = std::make_unique<window_loop>(r->window.get(), r->renderer.get(), *r->core);
    fit_screen(*r);
    std::string error;
    if (!r->core->begin(opt, game, error)) return fail(error);

    r->last = emscripten_get_now() / 1000.0;
    r->started = true;
    EM_ASM({ if (Module.engine_started) Module.engine_started($0); }, r);
    // The page's refresh drives the loop from here on; main() never returns, so its stack
    // (the options, the game) stays as it is.
    emscripten_exit_with_live_runtime();
    return 0;
}

}  // namespace engine

// ---- What the page calls ------------------------------------------------------------------

extern "C" {

// The state dump of the current frame, as --state-out writes it; valid until the next call.
EMSCRIPTEN_KEEPALIVE const char* engine_get_state(engine::web_run* run)
{
    std::ostringstream out;
    run->game.write_state(out);
    run->state_text = out.str();
    return run->state_text.c_str();
}

// The number of the logic frame run last.
EMSCRIPTEN_KEEPALIVE double engine_get_frame(engine::web_run* run) { return static_cast<double>(run->core->game_session.get_context().frame); }

// The files the page has just put into the resource folder are looked for again: the
// pictures at their next lookup, the sounds now.
EMSCRIPTEN_KEEPALIVE void engine_take_arrived_files(engine::web_run* run)
{
    run->core->game_session.sprites.forget_missing();
    run->sounds->load_arrived();
}

// Until the image NAME has come, the image STAND_IN is drawn in its place.
EMSCRIPTEN_KEEPALIVE void engine_set_image_stand_in(engine::web_run* run, const char* name, const char* stand_in)
{
    run->core->game_session.sprites.set_stand_in(name, stand_in);
}

// Writes out what the trace and log files hold so far, for the page to read them.
EMSCRIPTEN_KEEPALIVE void engine_flush_files(engine::web_run*) { std::fflush(nullptr); }

}  // extern "C"

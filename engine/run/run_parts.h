// What the headless and windowed loops share: the error line, the folders of a run, SDL's
// libraries for its length, and the engine of one run (its services, the session built on
// them and the drawing). Only the loops include this.
#pragma once

#include <cstdint>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <SDL.h>

#include "engine/core/temp_folder.h"
#include "engine/run/app.h"
#include "engine/services/clocks.h"
#include "engine/scene/draw_list.h"
#include "engine/scene/late_sounds.h"
#include "engine/services/platform_services.h"
#include "engine/run/pointer_script.h"
#include "engine/services/prefs_store.h"
#include "engine/services/random.h"
#include "engine/sdl/sdl_video.h"
#include "engine/run/session.h"

namespace engine {

// ---- Messages and folders ---------------------------------------------------------------

// Writes "PROGRAM: message" to stderr, on one line, with its input bytes escaped.
void print_error(const game_hooks& game, const std::string& message);

// NAME's data folder below the home directory the password database gives the account,
// HOME/.local/share/NAME/NAME as SDL would make it, for when the environment names none
// (HOME unset, XDG_DATA_HOME a file); made if need be; "" when it cannot be.
std::string get_account_data_folder(const std::string& name);

// The store's folder: the one given, else the platform's default (none: ""), else a folder
// made for this run only (kept alive by temp). It exists from the start; when it cannot be
// made, the store says so at its first flush and the game goes on.
std::string choose_data_folder(const std::string& given, const std::string& platform_default,
                               const std::string& name, std::optional<temp_folder>& temp);

// Takes the data folder's lock for the run; false, with the message printed, when another
// game holds it, or when no lock can be taken on a folder that can be written. A folder
// that cannot be written (read-only, say) is played on: its store reports its own trouble.
bool lock_data_folder(const std::string& folder, const game_hooks& game, folder_lock& lock);

// The exit status of a game refused because another one holds its data folder.
constexpr int status_folder_in_use = 1;

// ---- SDL --------------------------------------------------------------------------------

// SDL and its image and font libraries for the length of the run.
class sdl_libraries {
public:
    explicit sdl_libraries(Uint32 subsystems);
    ~sdl_libraries();
    sdl_libraries(const sdl_libraries&) = delete;
    sdl_libraries& operator=(const sdl_libraries&) = delete;
    // Whether SDL started.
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

// The sound device a run plays on: none, SDL_mixer with the window's buffers, or with the
// page's longer ones.
enum class sound_device { silent, window, page };

// What a loop brings to its run: where the frames are drawn and how sound is played.
struct run_setup {
    SDL_Renderer* renderer = nullptr;           // draws the frames; the loop keeps it
    std::uint32_t screen_format = 0;            // the SDL pixel format of what the renderer draws to
    bool keep_scaled_copies = false;            // the renderer draws on the CPU: scaled copies pay
    sound_device sound = sound_device::silent;  // the device the run's sounds play on
    std::function<bool(std::string_view)> is_sound_coming;  // set: a clip not here yet may come later
};

// The seed of the run's random numbers: --seed's (a headless run always has one), else one
// from the clocks, so that a windowed game differs from run to run.
std::uint64_t choose_seed(const app_options& opt);

// The sound device of that kind, reading its clips from "sound" among files; a silent one,
// said in the log, when the machine has none.
std::unique_ptr<audio_backend> open_sound_device(sound_device kind, const resource_reader& files);

// The platform's services, the session built on them and the drawing, in the order they
// must be built; destruction runs backwards, so objects (and their audio sources) go before
// the clips and the device, and textures go before the renderer that the caller keeps.
// Windowed, log lines also go to SDL's log; a headless run keeps its stderr for errors and
// writes the log only to a --log file.
struct run_core {
    // game_files: the game's resources, which outlive the run.
    run_core(const app_options& opt, resources& game_files, const std::string& data_folder,
             const run_setup& setup);

    // Opens the output files, loads the store and lets the game build its start scene; false
    // with a message when an output file cannot be written.
    bool begin(const app_options& opt, game_hooks& game, std::string& error);
    // Quit handlers, the state dump (unless the run failed), the game's goodbye, files
    // closed; false with a message when something could not be written.
    bool end(const app_options& opt, bool write_state, std::string& error);
    // Runs frame number f with the pointer p.
    void run_frame(long f, const pointer_state& p);
    // Draws what the scene shows now: the sorted sprites, then the GUI pass.
    void draw(SDL_Renderer* renderer);

    std::int64_t frame_now = 0;                // the frame running, for the clock and the trace
    app_log log;
    frame_tracer trace;
    std::unique_ptr<clock> time;
    seeded_rng random;
    file_prefs store;
    system_platform os;
    resources& files;                          // the game's resources, the caller's
    std::unique_ptr<image_loader> images;
    std::unique_ptr<audio_backend> audio;
    late_sound_backend* late_sounds;           // audio itself when the sounds come late, else null
    session game_session;                      // the scene and the context on the services above
    sdl_gui labels;
    sprite_drawer drawer;
    std::vector<draw_item> draw_list;
    bool keep_images;                          // --keep-images: pictures never give their memory back
    double pixel_budget_ms = 0;                // a frame's time for reading pictures (0: all it shows)
    std::ofstream state;                       // --state-out, written at the end
};

// Ends the run (see run_core::end) and gives its exit status; ok is false when the run
// already failed with the message in error.
int finish_run(const app_options& opt, run_core& core, const game_hooks& game, bool ok, std::string& error);

// ---- The loops --------------------------------------------------------------------------

// Runs options.frames frames back to back without a window (headless_loop.cpp).
int run_headless(const app_options& opt, game_hooks& game, resources& files,
                 std::optional<pointer_player>& script);
// Runs the game in a window until it quits (window_loop.cpp).
int run_windowed(const app_options& opt, game_hooks& game, resources& files,
                 std::optional<pointer_player>& script);
// Runs the game in the page (web_loop.cpp, browser builds only): it leaves main() once the
// page's own frame loop has taken over, which then runs until the page goes away.
int run_web(const app_options& opt, game_hooks& game, resources& files,
            std::optional<pointer_player>& script);

}  // namespace engine

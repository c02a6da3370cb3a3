// A whole game without a window, for the makers' long-running checks: the monkey soak, the
// crash test of the save, the benchmarks and the fuzz target of the save loader. It builds an
// engine session from the same kind of services a headless run of the game uses (a seeded
// random source, a clock that moves 1/60 s per frame, the preference store file or the
// in-memory store, the resource folder, a silent sound device) and starts the game handed
// to it through its hooks. Nothing is drawn: images are known by their size only, read from
// the PNG header, and a name without a file stays missing, as in the game.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>
#include <memory>
#include <string>

#include "engine/run/app.h"
#include "engine/services/random.h"
#include "engine/run/session.h"
#include "harness/fixed_services.h"

namespace harness {

// ---- The world --------------------------------------------------------------------------

// The local time a world starts at unless told: 15 January 2026, 10:00.
engine::date_time get_default_start();

struct world_options {
    std::string resource_dir;   // empty: the source tree's resources/
    std::string data_dir;       // folder of preferences.tsv; empty: the in-memory store
    bool in_place_store = false;  // the store rewrites its file in place (in_place_prefs)
    std::uint64_t seed = 1;     // the game's random numbers
    std::vector<std::pair<std::string, std::string>> game_values;  // the game's own options ("--ads", value)
    engine::date_time start = get_default_start();  // local time at frame 0
    int screen_w = 1080;        // pixels
    int screen_h = 1920;
};

class headless_world {
public:
    // The game takes the world at begin() (or at set_as_host()).
    headless_world(const world_options& options, engine::game_hooks& game);
    ~headless_world();
    headless_world(const headless_world&) = delete;
    headless_world& operator=(const headless_world&) = delete;

    // Hands this world to the game without starting it, or back to it after another world
    // held it: for code that calls the game's operations directly.
    void set_as_host();
    // Loads the store and starts the game (the main object starts in the first frame).
    void begin();
    // Runs one frame with the pointer as set.
    void run_frame();
    // Puts the pointer down at virtual (x, y), or up.
    void set_pointer(bool down, float x = 0, float y = 0);
    // The quit handlers, then the game lets go of the engine.
    void end();

    // The service of each kind, for the checks.
    engine::context& get_context() { return session_->get_context(); }

    world_options options;
    std::int64_t frame_now = 0;
    ring_log log;
    counting_trace trace;
    jumping_clock time;
    engine::seeded_rng random;
    std::unique_ptr<engine::prefs> store;  // the file store, or the in-memory one
    engine::file_prefs* file_store;        // the store when it is the file one, else none
    quiet_platform os;
    overlay_resources files;
    png_size_loader images;
    engine::silent_audio_backend audio;

private:
    std::unique_ptr<engine::session> session_;  // built on the services above
    engine::game_hooks& game_;
    bool begun_ = false;
    bool ended_ = false;

public:
    engine::scene* world;                // the session's scene
    engine::camera& view;                // the session's camera
    engine::pointer_state& pointer;      // the session's pointer
};

}  // namespace harness

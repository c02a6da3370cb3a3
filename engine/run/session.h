// One run of a game on a set of services: the context builder that every way of running the
// game shares (the windowed and headless loops, the tests, the soak, the benchmarks and the
// fuzzers). It builds the sprite cache, the sounds, the template library, the scene, the
// camera and the pointer around services its caller owns, hands the context to the game
// through its hooks, and runs frames. It knows no game.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <memory>
#include <string>

#include "engine/run/app.h"
#include "engine/scene/audio.h"
#include "engine/scene/camera.h"
#include "engine/scene/context.h"
#include "engine/scene/prefab.h"
#include "engine/scene/scene.h"
#include "engine/scene/sprite.h"

namespace engine {

// The services a session runs on; the caller owns them and keeps them alive longer.
struct session_services {
    log_sink& log;                 // every log line
    tracer& trace;                 // what leaves the game
    clock& time;                   // wall clock
    rng& random;                   // random numbers
    prefs& store;                  // the preference store
    platform& os;                  // platform kind and open-URL
    resources& files;              // the resources: texts, templates (pictures and sounds go to their loaders)
    image_loader* images;          // none: every image name is missing
    audio_backend* audio;          // none: no sound at all
};

class session {
public:
    // Templates come from prefab_folder among the services' resources.
    session(const session_services& services, const std::string& prefab_folder);
    // Lets the game go (when it still holds the engine), then the objects before the rest.
    ~session();
    session(const session&) = delete;
    session& operator=(const session&) = delete;

    // Hands the engine to the game without a scene; again hands it back after another session
    // held the game.
    void attach_game(game_hooks& game);
    // Attaches the game and lets it build its start scene.
    void begin_game(game_hooks& game, const app_options& options);
    // Runs frame number f with the pointer p.
    void run_frame(std::int64_t f, const pointer_state& p);
    // Runs the next frame (the context's frame counter, then one on) with the pointer as set.
    void run_next_frame();
    // The quit handlers, the state dump into state (when given), the game's goodbye; the game
    // is let go.
    void end_game(std::ostream* state);
    // Lets the game go without ending it (a test that only attached it).
    void detach_game();

    // The context handed to the game.
    context& get_context() { return *ctx_; }
    // The same context on another store (for a test that reads a store of its own making).
    context get_context_on(prefs& store) const;

    sprite_cache sprites;                // images by name
    audio_library sounds;                // clips by name
    prefab_library prefabs;              // templates and behaviour classes
    std::unique_ptr<scene> world;        // the live objects (gone first at the end)
    camera view;                         // the camera and the screen size
    pointer_state pointer;               // the pointer of the frame running

private:
    std::unique_ptr<context> ctx_;
    game_hooks* game_ = nullptr;         // the game while it holds the engine
};

}  // namespace engine

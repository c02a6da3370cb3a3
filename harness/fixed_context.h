// A whole engine context of fixed and recording services for tests: an in-memory store, a
// clock that stands still until told, a recording log, trace and URL opener, resources from a
// map or the real resource folder, images that remember their names and a silent sound
// device, around a real scene without a window. Making one hands it to the game through the
// game's hooks (without a start scene); the destructor takes it away again.
#pragma once

#include <memory>
#include <string>

#include "engine/run/app.h"
#include "engine/run/session.h"
#include "harness/fixed_services.h"

namespace harness {

class fixed_context {
public:
    // Templates come from the real resources/prefab folder; the game takes the context.
    explicit fixed_context(engine::game_hooks& game);
    ~fixed_context();
    fixed_context(const fixed_context&) = delete;
    fixed_context& operator=(const fixed_context&) = delete;

    // Presses or moves the pointer at virtual (x, y) for the next frames.
    void set_pointer_down(float x, float y);
    // Releases the pointer.
    void set_pointer_up();
    // Runs n frames of the scene (frame counter included).
    void run_frames(int n = 1);
    // This context on another store; the caller makes it the host's for as long as it needs.
    engine::context get_context_on(engine::prefs& other_store) const { return session_->get_context_on(other_store); }

    fake_clock clock;
    fake_rng random;
    memory_prefs store;
    recording_log log;
    recording_trace trace;
    fake_platform os;
    overlay_resources files{get_default_resource_dir()};
    named_image_loader images;
    fake_audio_backend audio;

private:
    std::unique_ptr<engine::session> session_;  // built on the services above

public:
    engine::sprite_cache& sprites;       // the session's, by their old names
    engine::audio_library& sounds;
    engine::camera& view;
    engine::pointer_state& pointer;
    engine::prefab_library* prefabs;
    engine::scene* world;
    engine::context* ctx;
};

}  // namespace harness

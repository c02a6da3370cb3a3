// Everything the engine offers the game in one place: the scene and its templates, images,
// sounds, the camera, the pointer, the frame counter and the platform services. The start-up
// code builds one and hands it to the game; tests build one with fixed services.
#pragma once

#include <cstdint>

#include "engine/scene/audio.h"
#include "engine/scene/camera.h"
#include "engine/scene/prefab.h"
#include "engine/scene/scene.h"
#include "engine/services/services.h"
#include "engine/scene/sprite.h"

namespace engine {

// The one pointer: mouse button 0 or the first finger.
struct pointer_state {
    bool down = false;  // button 0 held / first finger on the glass
    float x = 0;        // pixels from the left
    float y = 0;        // pixels from the top
};

struct context {
    scene& world;               // the live objects
    prefab_library& prefabs;    // templates and behaviour classes
    sprite_cache& sprites;      // images by name
    audio_library& sounds;      // clips by name
    camera& view;               // the orthographic camera and the screen size
    pointer_state& pointer;     // sampled at the start of every frame
    log_sink& log;              // every log line
    clock& time;                // wall clock
    rng& random;                // random numbers
    prefs& store;               // the preference store
    platform& os;               // platform kind and open-URL
    tracer& trace;              // what leaves the game
    resources& files;           // text resources
    std::int64_t frame = 0;     // frames run so far; the frame now running
    int target_frame_rate = 60; // logic frames per second the game asks for
    int pointer_covers = 0;     // platform overlays holding the pointer now (an advertisement); the game sees it up
};

}  // namespace engine

// The harness's test context handed to Quill: the game takes it as its host (behaviour
// classes, main's table, log) on construction, without a start scene. The harness's
// services are named here as the tests have always named them.
#pragma once

#include "app/boot.h"
#include "harness/fixed_context.h"

namespace quill::testing {

using harness::fake_audio_backend;
using harness::fake_clock;
using harness::fake_platform;
using harness::fake_rng;
using harness::get_image_name;
using harness::memory_prefs;
using harness::named_image_loader;
using harness::named_sprite;
using harness::overlay_resources;
using harness::recording_log;
using harness::recording_trace;

// The game's hooks the tests hand to the harness.
engine::game_hooks& get_test_game();

class test_context : public harness::fixed_context {
public:
    test_context() : harness::fixed_context(get_test_game()) {}
};

}  // namespace quill::testing

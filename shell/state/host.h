// The engine the game runs on, handed to the game once at start-up. It is part of the game's
// own static state: the controllers reach the scene, the store, the clock and the other
// services through it, and a test swaps in a context of fixed services.
#pragma once

#include "engine/scene/context.h"

namespace quill {

struct host {
    static engine::context* ctx;  // set before the main object starts; none in rules tests
};

}  // namespace quill

// Small value types shared by every part of the engine and the game: vectors, colours,
// materials and the kind of platform. Nothing here knows about SDL, so game rules can use
// these types and still build without a window.
#pragma once

#include <cstdint>

namespace engine {

// ---- Vectors ----------------------------------------------------------------------------

struct vec2 {
    float x = 0;  // to the right
    float y = 0;  // upwards in virtual units, downwards in pixels
};

struct vec3 {
    float x = 0;  // to the right
    float y = 0;  // upwards
    float z = 0;  // depth; ignored by the orthographic camera
};

// ---- Colours and materials --------------------------------------------------------------

struct color {
    float r = 1;  // 0..1
    float g = 1;  // 0..1
    float b = 1;  // 0..1
    float a = 1;  // 0..1, 1 is opaque
};

// How a sprite is blended onto what lies under it.
enum class material : std::uint8_t {
    normal,    // alpha blending
    additive,  // light: adds the tinted image to the picture below
};

// ---- Platform kind ----------------------------------------------------------------------

// The platform the app runs on, as far as the game cares (store pages differ).
enum class platform_kind : std::uint8_t {
    android,
    iphone,
    other,
};

}  // namespace engine

// The list of sprites to draw in one frame, in drawing order, already placed in pixels. It is
// built without any drawing back end (so tests and benchmarks need no window) and into a
// vector the caller keeps from frame to frame: once the vector has grown to the scene's size,
// building the list allocates nothing.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/types.h"

namespace engine {

class camera;
class scene;
class sprite;

// One sprite as the back end draws it.
struct draw_item {
    const sprite* image = nullptr;     // what to draw
    float x = 0;                       // left edge of the unrotated rectangle, pixels
    float y = 0;                       // top edge, pixels (downwards)
    float w = 0;                       // width, pixels
    float h = 0;                       // height, pixels
    double angle = 0;                  // degrees clockwise on screen, about the rectangle's centre
    bool flip_x = false;               // mirrored left to right (negative x scale)
    bool flip_y = false;               // mirrored top to bottom (negative y scale)
    std::uint8_t r = 255;              // tint, 0..255
    std::uint8_t g = 255;
    std::uint8_t b = 255;
    std::uint8_t a = 255;              // opacity, 0..255
    material blend = material::normal;
    int sorting_order = 0;             // higher on top
    std::uint64_t spawn_index = 0;     // ties: the later spawn on top
};

// Fills out with every visible sprite of the scene, in drawing order (sorting order, then
// spawn order), placed through the camera. Sprites that cannot show (fully transparent, no
// area, wholly off the camera's screen) are left out.
void build_draw_list(const scene& world, const camera& view, std::vector<draw_item>& out);

// Whether the item is drawn turned: its angle is not a whole number of turns.
bool is_turned(const draw_item& item);

// A colour channel 0..1 as 0..255, clamped; NaN counts as 0.
std::uint8_t get_channel_byte(float v);

}  // namespace engine

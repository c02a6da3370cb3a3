// The immediate-mode GUI pass: labels drawn over the game in screen pixels, after the
// sprites. Used by the debug overlay.
#pragma once

#include <string_view>

#include "engine/core/types.h"

namespace engine {

struct rect {
    float x = 0;  // pixels from the left
    float y = 0;  // pixels from the top
    float w = 0;  // pixels
    float h = 0;  // pixels
};

class gui {
public:
    virtual ~gui() = default;
    // Draws text inside the rectangle, wrapped to its width, at a font size in pixels.
    virtual void draw_label(rect where, std::string_view text, int font_size, color text_color) = 0;
};

}  // namespace engine

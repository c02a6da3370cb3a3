// The orthographic camera: centred on the origin, y upwards, its size the half height of
// the visible area in virtual units. Converts between screen pixels (origin top left, y
// downwards) and virtual coordinates.
#pragma once

#include "engine/core/types.h"

namespace engine {

class camera {
public:
    // Half the visible height, in virtual units.
    float get_orthographic_size() const { return ortho_size_; }
    // Sets half the visible height.
    void set_orthographic_size(float size) { ortho_size_ = size; }
    // Screen size in pixels.
    int get_screen_width() const { return screen_w_; }
    int get_screen_height() const { return screen_h_; }
    // Sets the screen size in pixels (the back end does this when the window changes).
    void set_screen_size(int width, int height) { screen_w_ = width; screen_h_ = height; }

    // A pixel position (depth ignored) in virtual coordinates.
    vec3 get_screen_to_world(vec3 pixel) const;
    // A virtual position in pixels (x, y; z kept).
    vec3 get_world_to_screen(vec3 world) const;
    // Pixels per virtual unit.
    double get_pixels_per_unit() const;

private:
    float ortho_size_ = 960;  // virtual units
    int screen_w_ = 1080;     // pixels
    int screen_h_ = 1920;     // pixels
};

}  // namespace engine

// Pixel <-> virtual conversion of the orthographic camera. The camera sits on the origin, so
// the centre of the screen is (0, 0); pixels grow downwards, virtual units upwards.
#include "engine/scene/camera.h"

namespace engine {

double camera::get_pixels_per_unit() const
{
    // A camera without a visible area (no window yet, a size of 0) maps one to one rather
    // than dividing by zero.
    if (ortho_size_ > 0 && screen_h_ > 0) return static_cast<double>(screen_h_) / (2.0 * ortho_size_);
    return 1.0;
}

vec3 camera::get_screen_to_world(vec3 pixel) const
{
    const double ppu = get_pixels_per_unit();
    const double x = (pixel.x - screen_w_ * 0.5) / ppu;
    const double y = (screen_h_ * 0.5 - pixel.y) / ppu;
    return {static_cast<float>(x), static_cast<float>(y), pixel.z};
}

vec3 camera::get_world_to_screen(vec3 world) const
{
    const double ppu = get_pixels_per_unit();
    const double x = screen_w_ * 0.5 + world.x * ppu;
    const double y = screen_h_ * 0.5 - world.y * ppu;
    return {static_cast<float>(x), static_cast<float>(y), world.z};
}

}  // namespace engine

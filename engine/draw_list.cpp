// Placing sprites: the image centre is the pivot, one image pixel is one virtual unit at
// scale 1, and the camera turns units into pixels. Rotation is counter-clockwise in the game
// and clockwise on a y-down screen, so its sign flips here; a negative scale mirrors the
// image, which the back end does with its flip flags (the mirror comes before the rotation,
// as for a scale applied in the object's own frame).
#include "engine/draw_list.h"

#include <algorithm>
#include <cmath>

#include "engine/camera.h"
#include "engine/scene.h"
#include "engine/sprite.h"

namespace engine {

std::uint8_t get_channel_byte(float v)
{
    if (!(v > 0)) return 0;
    if (v >= 1) return 255;
    return static_cast<std::uint8_t>(std::lround(v * 255.0f));
}

void build_draw_list(const scene& world, const camera& view, std::vector<draw_item>& out)
{
    out.clear();
    const double ppu = view.get_pixels_per_unit();
    world.for_each_visible([&](object& o, sprite_renderer& r) {
        const transform& t = o.get_transform();
        draw_item item;
        item.a = get_channel_byte(r.tint.a);
        const double w = std::fabs(static_cast<double>(t.scale.x)) * r.image->get_width() * ppu;
        const double h = std::fabs(static_cast<double>(t.scale.y)) * r.image->get_height() * ppu;
        // Also drops NaN and infinite sizes, which no back end can place.
        if (item.a == 0 || !(w > 0) || !(h > 0) || !std::isfinite(w) || !std::isfinite(h)) return;
        const vec3 centre = view.get_world_to_screen(t.position);
        if (!std::isfinite(centre.x) || !std::isfinite(centre.y)) return;

        item.image = r.image;
        item.w = static_cast<float>(w);
        item.h = static_cast<float>(h);
        item.x = static_cast<float>(centre.x - w * 0.5);
        item.y = static_cast<float>(centre.y - h * 0.5);
        item.angle = std::isfinite(t.rotation) ? -static_cast<double>(t.rotation) : 0.0;
        item.flip_x = t.scale.x < 0;
        item.flip_y = t.scale.y < 0;
        item.r = get_channel_byte(r.tint.r);
        item.g = get_channel_byte(r.tint.g);
        item.b = get_channel_byte(r.tint.b);
        item.blend = r.blend;
        item.sorting_order = r.sorting_order;
        item.spawn_index = o.get_spawn_index();
        out.push_back(item);
    });
    std::sort(out.begin(), out.end(), [](const draw_item& a, const draw_item& b) {
        if (a.sorting_order != b.sorting_order) return a.sorting_order < b.sorting_order;
        return a.spawn_index < b.spawn_index;
    });
}

}  // namespace engine

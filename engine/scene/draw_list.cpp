// Placing sprites: the image centre is the pivot, one image pixel is one virtual unit at
// scale 1, and the camera turns units into pixels. Rotation is counter-clockwise in the game
// and clockwise on a y-down screen, so its sign flips here; a negative scale mirrors the
// image, which the back end does with its flip flags (the mirror comes before the rotation,
// as for a scale applied in the object's own frame). A sprite wholly off the screen (the
// shutter's waiting halves, pieces sliding in) is left out here, so that no back end spends
// time on it: a software renderer would otherwise still scale it before clipping it away.
#include "engine/scene/draw_list.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/camera.h"
#include "engine/scene/scene.h"
#include "engine/scene/sprite.h"

namespace engine {

bool is_turned(const draw_item& item) { return item.angle != 0 && std::fmod(item.angle, 360.0) != 0; }

namespace {

// Pixels kept around the screen: back ends round a rectangle outwards by up to a pixel, and a
// turned image may spill a pixel past its ideal outline.
constexpr double screen_margin = 2;

// Whether the item, turned about its centre, lies wholly outside a w x h screen. A turned
// image stays inside the circle through its corners.
bool is_off_screen(const draw_item& item, int screen_w, int screen_h)
{
    double left = item.x, top = item.y;
    double right = left + item.w, bottom = top + item.h;
    if (is_turned(item)) {
        const double cx = left + item.w * 0.5, cy = top + item.h * 0.5;
        const double radius = 0.5 * std::hypot(static_cast<double>(item.w), static_cast<double>(item.h));
        left = cx - radius;
        right = cx + radius;
        top = cy - radius;
        bottom = cy + radius;
    }
    return right + screen_margin <= 0 || bottom + screen_margin <= 0 || left - screen_margin >= screen_w ||
           top - screen_margin >= screen_h;
}

}  // namespace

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
        if (is_off_screen(item, view.get_screen_width(), view.get_screen_height())) return;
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

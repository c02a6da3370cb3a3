// The overlays' per-frame rules.
#include "shell/common_obj.h"

#include <algorithm>

#include "engine/scene/context.h"
#include "engine/scene/prefab.h"
#include "shell/state/host.h"
#include "shell/image_names.h"
#include "shell/state/main.h"
#include "shell/maincamera.h"
#include "shell/sleep_groups.h"
#include "shell/sort_orders.h"

namespace quill {

namespace {
constexpr float min_speed = 0.5f;       // units per frame
constexpr float max_speed = 2.0f;

// Sizes of the pictures that must fill the screen, in virtual units at scale 1. On a wide
// screen the design's 540 half width is no longer the visible half width, so those pictures
// grow until they reach the sides; wherever v_scale alone already reaches them (every
// portrait shape and a little beyond) the scale stays exactly v_scale.
constexpr float design_half_width = 540;
constexpr float cover_margin = 2;               // units past the sides, so no edge falls on the last pixel
constexpr float shutter_open_inner_edge = 880;  // the open halves' inner edges: 1380 less half of 1000
constexpr float back_half_width = 740;          // half the 1480-wide background

// The scale at which a picture whose relevant edge stands at edge units reaches the visible
// area's sides, and never less than v_scale.
float get_cover_scale(float edge)
{
    const float needed = maincamera::w_scale * (design_half_width + cover_margin) / edge;
    return std::max(maincamera::v_scale, needed);
}

// Everything the overlays but the squares read besides their own ids.
struct overlay_inputs {
    std::uint32_t forget_count = 0;  // the picture cache forgot missing names
    float v_scale = 0;               // the camera's: the cover scale
    float w_scale = 0;               // (wide screens)
    int fade_time = 0;               // the shutter
    bool banner_on = false;          // the banner
    int banner_id = 0;               // which of the two
    int area_tex_code = 0;           // the banner's and the how-to panel's language
    int now_disp_info = 0;           // the how-to panel
    int now_disp_info_time = 0;      // its opening
    bool operator==(const overlay_inputs&) const = default;
};

input_watch<overlay_inputs> watch;

// Wakes the sleeping overlays when anything their rules read has changed since the last
// frame; whether it has (always, without a context).
bool watch_overlays()
{
    engine::context* ctx = host::ctx;
    if (!ctx) return true;
    const overlay_inputs now{ctx->sprites.get_forget_count(), maincamera::v_scale, maincamera::w_scale,
                             main::fade_time,                 main::banner_on,     main::banner_id,
                             main::area_tex_code,             main::now_disp_info, main::now_disp_info_time};
    if (!watch.is_changed(ctx, ctx->frame, now)) return false;
    ctx->world.wake(sleep_group::overlays);
    return true;
}

}  // namespace

void common_obj::forget_watch() { watch = {}; }

void common_obj::on_create()
{
    screen_obj::on_create();
    if (const engine::prefab* p = get_owner().get_prefab()) _mate = p->get_materials();
}

void common_obj::Create_Setting(int set_id, int set_sub_id, int set_data_id, int set_page_id)
{
    screen_obj::Create_Setting(set_id, set_sub_id, set_data_id, set_page_id);
    if (id != id_rising_square || !host::ctx) return;
    spd = host::ctx->random.get_range_float(min_speed, max_speed);
    xx = static_cast<float>(host::ctx->random.get_range_int(-500, 500));
    yy = static_cast<float>(host::ctx->random.get_range_int(-1000, 1000));
}

void common_obj::draw_square_start()
{
    if (!host::ctx) return;
    spd = host::ctx->random.get_range_float(min_speed, max_speed);
    xx = static_cast<float>(host::ctx->random.get_range_int(-500, 500));
}

int common_obj::get_default_order() const { return sort_order::screen_object; }

// A square reads nothing but its own rise: once its picture, order, material and tint are
// set, a frame only moves it, and the rest of its rule would set them to what they are.
bool common_obj::is_drawn_as_before()
{
    // The watcher's own half reads nothing the watch does not: once drawn, it sleeps in all
    // but name while the others do.
    if (is_watcher() && !watch_overlays() && is_watcher_drawn_) return true;
    if (id != id_rising_square || !host::ctx || !is_square_set(host::ctx->sprites.get_forget_count())) return false;
    rise_square();
    if (has_flock_) move_flock();
    return true;
}

int common_obj::get_sleep_group() const
{
    if (is_led_) return sleep_group::led_squares;
    if (is_watcher() || id == id_rising_square || !host::ctx || !watch.is_watching(host::ctx, host::ctx->frame))
        return -1;
    return sleep_group::overlays;
}

void common_obj::move_flock()
{
    if (!has_flock_) {
        // Gathered once, in the first square's first frame: the squares are spawned together
        // at start-up and live for the whole run.
        has_flock_ = true;
        get_owner().get_scene().for_each_object([this](engine::object& o) {
            auto* c = o.get_behaviour<common_obj>();
            if (!c || c == this || c->id != id_rising_square || c->is_led_) return;
            c->is_led_ = true;
            flock_.push_back(c);
        });
    }
    // The squares follow one another in spawn order with nothing between them, so moving them
    // here draws the same random numbers in the same order as when each ran its own frame.
    const std::uint32_t forgets = host::ctx ? host::ctx->sprites.get_forget_count() : 0;
    // Once all are asleep and set, only their rise is left: nothing wakes their group.
    if (is_flock_set_ && flock_forgets_ == forgets) {
        // Four at a time: the loop's own count and test are then a quarter of a square's.
        common_obj* const* c = flock_.data();
        const std::size_t n = flock_.size();
        std::size_t i = 0;
        for (; i + 4 <= n; i += 4) {
            c[i]->rise_in_flock();
            c[i + 1]->rise_in_flock();
            c[i + 2]->rise_in_flock();
            c[i + 3]->rise_in_flock();
        }
        for (; i < n; ++i) c[i]->rise_in_flock();
        return;
    }
    // A square still awake (in its first frame) runs after this one and moves itself.
    bool is_set = true;
    for (common_obj* c : flock_) {
        if (!c->is_asleep()) {
            is_set = false;
            continue;
        }
        if (c->is_square_set(forgets)) {
            c->rise_square();
        } else {
            c->set_sort(c->get_default_order());
            c->apply_id_rule();
            is_set = is_set && c->is_square_set(forgets);
        }
    }
    is_flock_set_ = is_set;
    flock_forgets_ = forgets;
}

void common_obj::rise_square_past_top()
{
    reenter_square();
    engine::vec3& at = get_owner().get_transform().position;
    at.x = xx;
    at.y = yy;
}

void common_obj::reenter_square()
{
    yy = square_bottom;
    draw_square_start();
}

void common_obj::apply_id_rule()
{
    switch (id) {
    case id_shutter: {
        // Open, the halves must lie wholly outside; closed, they cover everything (the open
        // inner edge is the tighter of the two).
        const float v = get_cover_scale(shutter_open_inner_edge);
        set_tex_name(img::com_shutter.get_name(sub_id));
        set_sort(sort_order::shutter);
        const float o = (30.0f * static_cast<float>(main::fade_time) - 1380.0f) * v;
        set_position(sub_id == 0 ? o : -o, 0);
        set_scale(v, v);
        is_watcher_drawn_ = is_watcher();
        break;
    }
    case id_background: {
        const float v = get_cover_scale(back_half_width);
        set_sort(sort_order::background);
        set_position(0, 0);
        set_tex_name(img::com_back_.get_name(0));
        set_scale(v, v);
        set_color(1, 1, 1, 1);
        break;
    }
    case id_rising_square:
        set_sort(sort_order::rising_squares);
        if (_mate.size() > 1) set_material(_mate[1]);
        rise_square();
        set_tex_name(img::com_suq_.get_name(sub_id % 3));
        set_color(1, 1, 1, 0.5f);
        // A missing picture is looked for again every frame, and any once missing pictures
        // may have arrived (a browser fetches them late).
        is_square_drawn = sp && sp->image && host::ctx;
        if (is_square_drawn) square_forgets = host::ctx->sprites.get_forget_count();
        if (sub_id == 0 || has_flock_) move_flock();
        break;
    case id_banner:
        set_sort(sort_order::banner);
        if (main::banner_on) {
            set_tex_name(img::com_ad_.get_name(main::area_tex_code + 10 * main::banner_id));
            set_visible(true);
        } else {
            set_visible(false);
        }
        break;
    case id_howto:
        if (main::now_disp_info >= 0) {
            set_tex_name(img::gam_how_.get_name(main::now_disp_info + 10 * main::area_tex_code));
            set_visible(true);
            set_scale(std::min(1.0f, 0.5f + 0.05f * static_cast<float>(main::now_disp_info_time)), 1);
            set_sort(sort_order::howto_panel);
        } else {
            set_visible(false);
        }
        break;
    default:
        break;
    }
}

}  // namespace quill

// The overlays' per-frame rules.
#include "shell/common_obj.h"

#include <algorithm>

#include "engine/scene/context.h"
#include "engine/scene/prefab.h"
#include "shell/state/host.h"
#include "shell/image_names.h"
#include "shell/state/main.h"
#include "shell/maincamera.h"
#include "shell/sort_orders.h"

namespace quill {

namespace {
constexpr float square_top = 1000;      // squares above this re-enter at the bottom
constexpr float square_bottom = -1000;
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
}  // namespace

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
    if (id != id_rising_square || !is_square_drawn || !host::ctx ||
        square_forgets != host::ctx->sprites.get_forget_count())
        return false;
    rise_square();
    return true;
}

void common_obj::rise_square()
{
    yy += spd;
    if (yy > square_top) {
        yy = square_bottom;
        draw_square_start();
    }
    set_position(xx, yy);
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

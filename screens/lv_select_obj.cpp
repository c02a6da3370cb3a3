// The stage select's pictures, one rule per id.
#include "screens/lv_select_obj.h"

#include <array>
#include <cstdint>

#include "engine/scene/context.h"
#include "screens/back_button.h"
#include "screens/lv_select.h"
#include "shell/image_names.h"
#include "shell/sleep_groups.h"
#include "shell/state/host.h"
#include "shell/state/main.h"
#include "shell/sort_orders.h"

namespace quill {

namespace {

// Looks of a stage plate (lev_bd_ numbers).
constexpr int look_opened = 0;
constexpr int look_locked = 1;
constexpr int look_cleared = 2;
constexpr int look_beyond = 3;  // a slot past the playable stages

constexpr float digit_width = 40;     // a plate's number, 40 units per digit
constexpr float digit_raise = 20;     // above the plate's centre
constexpr float digit_scale = 0.4f;

// ---- Sleeping ---------------------------------------------------------------------------

// Everything the stage select's rules read besides the objects' own ids.
struct select_inputs {
    int generation = 0;              // a new one retires every object
    std::uint32_t forget_count = 0;  // the picture cache forgot missing names
    int page = 0;                    // the plates' stages, the arrows
    int max_page = 0;                // the right arrow
    int max_stage = 0;               // plates and digits beyond it look otherwise
    int max_disp_stage = 0;          // plates beyond it are hidden
    std::array<int, lv_select::plates_per_page> states{};  // of the page's stages
    bool operator==(const select_inputs&) const = default;
};

input_watch<select_inputs> watch;

// Wakes the sleepers when anything their rules read has changed since the last frame.
void watch_select()
{
    engine::context* ctx = host::ctx;
    if (!ctx) return;
    select_inputs now{lv_select::loop_count, ctx->sprites.get_forget_count(), lv_select::page, lv_select::max_page,
                      main::max_stage,       main::max_disp_stage};
    for (int i = 0; i < lv_select::plates_per_page; ++i)
        now.states[static_cast<std::size_t>(i)] = lv_select::get_stage_state(lv_select::get_plate_stage(i));
    if (watch.is_changed(ctx, ctx->frame, now)) ctx->world.wake(sleep_group::stage_select);
}

}  // namespace

void lv_select_obj::forget_watch() { watch = {}; }

// The title plate is the screen's first object: it runs before the others, every frame.
bool lv_select_obj::is_drawn_as_before()
{
    if (id == lv_select::id_title) watch_select();
    return false;
}

int lv_select_obj::get_sleep_group() const
{
    if (id == lv_select::id_title || id == lv_select::id_back || !host::ctx ||
        !watch.is_watching(host::ctx, host::ctx->frame))
        return -1;
    return sleep_group::stage_select;
}

void lv_select_obj::Create_Setting(int set_id, int set_sub_id, int set_data_id, int set_page_id)
{
    screen_obj::Create_Setting(set_id, set_sub_id, set_data_id, set_page_id);
    const engine::vec3 p = get_position();
    bx = p.x;
    by = p.y;
}

int lv_select_obj::get_default_order() const { return sort_order::screen_object; }

int lv_select_obj::get_generation() const { return lv_select::loop_count; }

// ---- Rules ------------------------------------------------------------------------------

void lv_select_obj::apply_id_rule()
{
    switch (id) {
    case lv_select::id_title:
        set_tex_name(img::com_step_.get_name(2));
        break;
    case lv_select::id_back:
        set_tex_name(img::com_back_btn.get_name());
        set_position(get_back_button_x(time), back_button_y);
        ++time;
        break;
    case lv_select::id_left:
        set_tex_name(img::lev_arow_.get_name(0));
        set_visible(lv_select::page > 0);
        break;
    case lv_select::id_right:
        set_tex_name(img::lev_arow_.get_name(1));
        set_visible(lv_select::page < lv_select::max_page);
        break;
    case lv_select::id_plate:
        draw_plate();
        break;
    case lv_select::id_digit:
        draw_digit();
        break;
    default:
        break;
    }
}

void lv_select_obj::draw_plate()
{
    const int n = lv_select::get_plate_stage(sub_id);
    int look = look_opened;
    if (n > main::max_stage)
        look = look_beyond;
    else if (lv_select::get_stage_state(n) == 0)
        look = look_locked;
    else if (lv_select::get_stage_state(n) == 2)
        look = look_cleared;
    set_tex_name(img::lev_bd_.get_name(look));
    set_visible(n <= main::max_disp_stage);
}

void lv_select_obj::draw_digit()
{
    const int slot = sub_id / 5;
    const int place = sub_id % 5;
    const int n = lv_select::get_plate_stage(slot);
    if (n > main::max_stage) {
        set_visible(false);
        return;
    }
    set_tex_name(img::com_num_a_.get_name((n / keta[static_cast<std::size_t>(place)]) % 10));
    const int places = n < 10 ? 0 : n < 100 ? 1 : 2;  // digits less one
    // Half a digit to the right for every digit beyond the first keeps the number centred.
    set_position(bx - digit_width * static_cast<float>(place) + digit_width / 2 * static_cast<float>(places),
                 by + digit_raise);
    set_scale(digit_scale, digit_scale);
    set_color(1, 1, 1, 1);
    set_visible(place <= places);
}

}  // namespace quill

// The title's pictures, one rule per id.
#include "screens/title_obj.h"

#include <cstdint>

#include "engine/scene/context.h"
#include "screens/title_main.h"
#include "shell/image_names.h"
#include "shell/sleep_groups.h"
#include "shell/state/host.h"
#include "shell/state/main.h"
#include "shell/sort_orders.h"

namespace quill {

namespace {

// ---- Drawing orders and places ----------------------------------------------------------

constexpr int order_stage_digit = 101;     // the digits over the play button
constexpr int order_panel_dark = 1000;     // the panel lies above the shutter and the banner
constexpr int order_panel = 1005;
constexpr int order_panel_reward = 1025;
constexpr int order_panel_button = 1050;
constexpr int order_review_panel = 210;
constexpr int order_review_button = 220;

constexpr float present_x = 382;
constexpr float present_y = -34;
constexpr int present_cycle = 150;         // frames of one shake cycle
constexpr int present_still = 100;         // of which the box rests for the first ones
constexpr float present_shake_left = 367;
constexpr float present_shake_step = 30;

constexpr float countdown_y = -187;
constexpr float countdown_label_x = 383;
constexpr float countdown_digit_scale = 0.25f;
// x of countdown digits 1 to 6: seconds units and tens, minutes units and tens, hours units and tens.
constexpr float countdown_digit_x[7] = {0, 468, 440, 397, 369, 326, 298};

constexpr float rays_degrees_per_frame = 0.2f;

// The digit shown by countdown digit sub (1 to 6) for s seconds left.
int get_countdown_digit(int sub, int s)
{
    const int pair = sub <= 2 ? s % 60 : sub <= 4 ? (s / 60) % 60 : (s / 3600) % 60;
    return sub % 2 == 1 ? pair % 10 : pair / 10;
}

// ---- Sleeping ---------------------------------------------------------------------------

// Everything the title's and the review's rules read besides the objects' own ids.
struct title_inputs {
    int generation = 0;              // a new one retires every object
    std::uint32_t forget_count = 0;  // the picture cache forgot missing names
    int area_tex_code = 0;           // the language of the logo and the review panel
    int stage_level = 0;             // the play button's digits
    bool is_bonus_due = false;       // the present box
    int bonus_next_sec = 0;          // the countdown
    int bonus_step = 0;              // the panel
    int bonus_type = 0;              // its reward
    bool operator==(const title_inputs&) const = default;
};

input_watch<title_inputs> watch;

// Wakes the sleepers when anything their rules read has changed since the last frame.
void watch_title()
{
    engine::context* ctx = host::ctx;
    if (!ctx) return;
    const title_inputs now{title_main::loop_count,       ctx->sprites.get_forget_count(),
                           main::area_tex_code,           main::stage_level,
                           main::is_dayly_bonus_get_ok,   main::dayly_bonus_next_sec,
                           title_main::dayly_bonus_step,  title_main::dayly_bonus_type};
    if (watch.is_changed(ctx, ctx->frame, now)) ctx->world.wake(sleep_group::title);
}

// The first object each screen of the class spawns: it runs before the others, every frame.
bool is_watcher(int id) { return id == title_main::id_play || id == title_main::id_review_panel; }

}  // namespace

void title_obj::forget_watch() { watch = {}; }

bool title_obj::is_drawn_as_before()
{
    if (is_watcher(id)) watch_title();
    return false;
}

int title_obj::get_sleep_group() const
{
    if (is_watcher(id) || !host::ctx || !watch.is_watching(host::ctx, host::ctx->frame)) return -1;
    // The box shakes while the bonus is due, and the rays turn while the panel is open.
    if (id == title_main::id_present && main::is_dayly_bonus_get_ok) return -1;
    if (id == title_main::id_panel_rays && title_main::dayly_bonus_step > 0) return -1;
    return sleep_group::title;
}

int title_obj::get_default_order() const { return sort_order::screen_object; }

int title_obj::get_generation() const { return title_main::loop_count; }

// ---- Rules ------------------------------------------------------------------------------

void title_obj::apply_id_rule()
{
    const int step = title_main::dayly_bonus_step;
    const bool panel_open = step > 0;
    switch (id) {
    case title_main::id_play:
        set_tex_name(img::tit_play.get_name());
        break;
    case title_main::id_select:
        set_tex_name(img::com_btn_.get_name(0));
        break;
    case title_main::id_custom:
        set_tex_name(img::com_btn_.get_name(2));
        break;
    case title_main::id_logo:
        set_tex_name(img::tit_logo_a.get_name());
        break;
    case title_main::id_logo_lang:
        set_tex_name(img::tit_logo_b_.get_name(main::area_tex_code));
        break;
    case title_main::id_stage_digit:
        // Always three digits, leading zeros included: the play button reads 007.
        set_tex_name(img::com_num_a_.get_name((main::stage_level / keta[static_cast<std::size_t>(sub_id)]) % 10));
        set_sort(order_stage_digit);
        break;
    case title_main::id_present:
        draw_present();
        break;
    case title_main::id_countdown:
        draw_countdown();
        break;
    case title_main::id_panel_dark:
        set_tex_name(img::com_back_.get_name(1));
        set_scale(3, 2);
        draw_panel_part(panel_open, 0, 0, order_panel_dark);
        break;
    case title_main::id_panel:
        set_tex_name(img::tit_bonus_bd.get_name());
        draw_panel_part(panel_open, 0, 82, order_panel);
        break;
    case title_main::id_panel_rays:
        set_tex_name(img::bns_eff_00.get_name());
        draw_panel_part(panel_open, 0, 200, order_panel_reward);
        if (panel_open) {
            set_rotation(rays_degrees_per_frame * static_cast<float>(t));
            ++t;
        }
        break;
    case title_main::id_panel_video:
        set_tex_name(img::tit_bonus_btn_.get_name(0));
        draw_panel_part(step == title_main::bonus_choice || step == title_main::bonus_start_video ||
                            step == title_main::bonus_video,
                        4, -136, order_panel_button);
        break;
    case title_main::id_panel_take:
        set_tex_name(img::tit_bonus_btn_.get_name(1));
        draw_panel_part(panel_open, 4, -366, order_panel_button);
        break;
    case title_main::id_panel_reward:
        set_tex_name(img::tit_bonus_hint_.get_name(title_main::dayly_bonus_type));
        draw_panel_part(panel_open, 0, 200, order_panel_reward);
        break;
    case title_main::id_review_panel:
        set_tex_name(img::rev_bd_.get_name(main::area_tex_code));
        set_sort(order_review_panel);
        set_position(0, 0);
        break;
    case title_main::id_review_yes:
        // The review's own yes plate: the result's OK picture is far smaller than this box.
        set_tex_name(img::rev_ok_.get_name(2));
        set_sort(order_review_button);
        set_position(-148, -424);
        break;
    case title_main::id_review_no:
        set_tex_name(img::rev_ok_.get_name(1));
        set_sort(order_review_button);
        set_position(246, -424);
        break;
    default:
        break;
    }
}

void title_obj::draw_present()
{
    if (!main::is_dayly_bonus_get_ok) {
        set_tex_name(img::tit_present_.get_name(1));
        set_position(present_x, present_y);
        t = 0;
        return;
    }
    set_tex_name(img::tit_present_.get_name(0));
    const float x = t < present_still ? present_x
                                      : present_shake_left + present_shake_step * static_cast<float>((t / 3) % 2);
    set_position(x, present_y);
    t = (t + 1) % present_cycle;
}

void title_obj::draw_countdown()
{
    const int s = main::dayly_bonus_next_sec;
    set_visible(s >= 1);
    if (sub_id == 0) {
        set_tex_name(img::tit_present_time.get_name());
        set_position(countdown_label_x, countdown_y);
        return;
    }
    if (sub_id < 1 || sub_id > 6) return;
    set_tex_name(img::com_num_a_.get_name(get_countdown_digit(sub_id, s)));
    set_position(countdown_digit_x[sub_id], countdown_y);
    set_scale(countdown_digit_scale, countdown_digit_scale);
}

void title_obj::draw_panel_part(bool shown, float x, float y, int order)
{
    set_visible(shown);
    if (!shown) return;
    set_position(x, y);
    set_sort(order);
}

}  // namespace quill

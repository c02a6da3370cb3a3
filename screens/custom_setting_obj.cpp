// The settings screen's pictures, one rule per id.
#include "screens/custom_setting_obj.h"

#include <array>
#include <cstdint>

#include "engine/scene/context.h"
#include "screens/back_button.h"
#include "screens/custom_setting.h"
#include "shell/image_names.h"
#include "shell/sleep_groups.h"
#include "shell/state/host.h"
#include "shell/state/log.h"
#include "shell/state/main.h"
#include "shell/sort_orders.h"

namespace quill {

// ---- Sleeping ---------------------------------------------------------------------------

namespace {

// Everything the screen's rules read besides the objects' own ids and spawn places.
struct settings_inputs {
    int generation = 0;              // a new one retires every object
    std::uint32_t forget_count = 0;  // the picture cache forgot missing names
    int area_tex_code = 0;           // the chosen language
    int bgm_off = 0;                 // the sound switch
    std::array<int, custom_setting::language_count> pushes{};  // the language rows' pushes
    bool operator==(const settings_inputs&) const = default;
};

input_watch<settings_inputs> watch;

// Wakes the sleepers when anything their rules read has changed since the last frame.
void watch_settings()
{
    engine::context* ctx = host::ctx;
    if (!ctx) return;
    settings_inputs now{custom_setting::loop_count, ctx->sprites.get_forget_count(), main::area_tex_code,
                        main::bgm_off, {}};
    for (std::size_t i = 0; i < now.pushes.size(); ++i) now.pushes[i] = custom_setting::blist[custom_setting::first_language_row + i].push;
    if (watch.is_changed(ctx, ctx->frame, now)) ctx->world.wake(sleep_group::settings);
}

}  // namespace

void custom_setting_obj::forget_watch() { watch = {}; }

bool custom_setting_obj::is_drawn_as_before()
{
    if (id == custom_setting::id_title) watch_settings();
    return false;
}

int custom_setting_obj::get_sleep_group() const
{
    // The watcher runs every frame, and the back button shakes.
    if (id == custom_setting::id_title || id == custom_setting::id_back || !host::ctx ||
        !watch.is_watching(host::ctx, host::ctx->frame))
        return -1;
    return sleep_group::settings;
}

// ---- Ids and place ----------------------------------------------------------------------

void custom_setting_obj::Create_Setting(int set_id, int set_sub_id, int set_data_id, int set_page_id, float set_px,
                                        float set_py)
{
    set_spawn_position(set_px, set_py);
    Create_Setting(set_id, set_sub_id, set_data_id, set_page_id);
}

void custom_setting_obj::Create_Setting(int set_id, int set_sub_id, int set_data_id, int set_page_id)
{
    screen_obj::Create_Setting(set_id, set_sub_id, set_data_id, set_page_id);
    log_line("SET CUSTOM_TEX id", id, " sub", sub_id, " data", did, " page", page_id);
}

void custom_setting_obj::set_spawn_position(float x, float y)
{
    px = x;
    py = y;
}

int custom_setting_obj::get_default_order() const { return sort_order::settings_object; }

int custom_setting_obj::get_generation() const { return custom_setting::loop_count; }

void custom_setting_obj::on_retire() { log_line("Destroy skin"); }

// ---- Rules ------------------------------------------------------------------------------

void custom_setting_obj::apply_id_rule()
{
    switch (id) {
    case custom_setting::id_title:
        set_tex_name(img::com_step_.get_name(0));
        set_position(px, py);
        break;
    case custom_setting::id_back:
        set_tex_name(img::com_back_btn.get_name());
        set_position(get_back_button_x(time), back_button_y);
        ++time;
        break;
    case custom_setting::id_language: {
        // 10k chosen, 10k + 1 not chosen (or chosen and held), 10k + 2 not chosen and held.
        const int push = did >= 0 && did < static_cast<int>(custom_setting::blist.size())
                             ? custom_setting::blist[static_cast<std::size_t>(did)].push
                             : 0;
        const int not_chosen = sub_id != main::area_tex_code ? 1 : 0;
        set_tex_name(img::opt_lng_.get_name(10 * sub_id + push + not_chosen));
        break;
    }
    case custom_setting::id_sound:
        set_tex_name(img::opt_btn_.get_name(main::bgm_off));
        break;
    default:
        break;
    }
}

}  // namespace quill

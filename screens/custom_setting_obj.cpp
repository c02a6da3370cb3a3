// The settings screen's pictures, one rule per id.
#include "screens/custom_setting_obj.h"

#include "screens/back_button.h"
#include "screens/custom_setting.h"
#include "shell/image_names.h"
#include "shell/state/log.h"
#include "shell/state/main.h"
#include "shell/sort_orders.h"

namespace quill {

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

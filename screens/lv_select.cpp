// The stage select's controller: its rows, page turning and the choice of a stage.
#include "screens/lv_select.h"

#include "shell/state/main.h"
#include "sound/se_manager.h"

namespace quill {

namespace {

constexpr std::string_view select_prefab = "lv_select_obj";
constexpr int digits_per_plate = 3;  // stages run to 250: three places are enough
constexpr int digit_stride = 5;      // sub ids of a plate's digits: 5 x slot + place

}  // namespace

// ---- State ------------------------------------------------------------------------------

std::string lv_select::step{screen_step::init};
int lv_select::loop_count = 0;
int lv_select::page = 0;
int lv_select::max_page = (main::max_disp_stage - 1) / plates_per_page;
std::array<button_data, 40> lv_select::blist{};

// ---- Shared mechanism -------------------------------------------------------------------

void lv_select::set_button(int num, std::string_view name, int id, int sub_id, float x, float y, float w, float h,
                           bool is_button)
{
    set_button_row(blist, select_prefab, loop_count, num, name, id, sub_id, x, y, w, h, is_button);
}

void lv_select::prefab_load(std::string_view prefab_name, int set_id, int set_sub_id, int data_id, float x,
                            float y)
{
    load_screen_prefab(prefab_name, set_id, set_sub_id, data_id, x, y, loop_count);
}

// ---- Screen -----------------------------------------------------------------------------

int lv_select::get_plate_stage(int slot) { return page * plates_per_page + slot + 1; }

int lv_select::get_stage_state(int stage)
{
    if (stage < 0 || stage >= main::max_data_stage) return 0;
    return main::stage_info[static_cast<std::size_t>(stage)];
}

void lv_select::lv_select_init()
{
    reset_buttons(blist);
    set_button(1, "title", id_title, 0, 50, 700, 560, 420, false);
    set_button(2, "xbutton", id_back, 0, -350, 700, 100, 104, true);
    set_button(3, "lbutton", id_left, 0, -470, 0, 100, 104, true);
    set_button(4, "rbutton", id_right, 0, 470, 0, 100, 104, true);
    for (int i = 0; i < plates_per_page; ++i) {
        const float x = static_cast<float>(200 * (i % 4) - 300);
        const float y = static_cast<float>(300 - 200 * (i / 4));
        set_button(first_plate_row + i, "select", id_plate, i, x, y, 170, 170, true);
        // Spawned after their plate, so that at the same order they lie on top of it.
        for (int k = 0; k < digits_per_plate; ++k)
            prefab_load(select_prefab, id_digit, digit_stride * i + k, first_plate_row, x, y);
    }
    step = screen_step::init;
}

bool lv_select::lv_select_step()
{
    const int pressed = check_buttons(blist, main::press_on, 1);
    if (step == screen_step::init) {
        step = screen_step::step;
        return false;
    }
    if (step == screen_step::end) return true;
    if (step != screen_step::step || pressed <= 0) return false;

    const button_data& row = blist[static_cast<std::size_t>(pressed)];
    if (row.name == "xbutton") {
        step = screen_step::end;
        main::se_cansel();
    } else if (row.name == "lbutton") {
        if (page > 0) {
            main::se_press();
            --page;
        }
    } else if (row.name == "rbutton") {
        if (page < max_page) {
            main::se_press();
            ++page;
        }
    } else if (row.name == "select") {
        choose_stage(row.sub_id);
    }
    return false;
}

void lv_select::choose_stage(int slot)
{
    const int n = get_plate_stage(slot);
    if (n > main::max_stage) return;
    const bool any_stage = main::is_debugmode && main::is_debugmode_allstage;
    if (!any_stage && get_stage_state(n) <= 0) return;
    main::stage_level = n;
    step = screen_step::end;
    main::se_press();
    main::is_one_more = true;
}

void lv_select::lv_select_finish()
{
    ++loop_count;
    if (main::bgm) main::bgm->se_off();
}

}  // namespace quill

// The stage select's controller: its rows, page turning and the choice of a stage.
#include "screens/lv_select.h"

#include "screens/lv_select_obj.h"
#include "shell/state/main.h"
#include "sound/se_manager.h"

namespace quill {

namespace {

constexpr int digits_per_plate = 3;  // stages run to 250: three places are enough
// The drawing code splits the sub id again with a literal 5, so the two must agree: slot 7, place
// 2 gives 37, and 37 / 5 = 7, 37 % 5 = 2.
constexpr int digit_stride = 5;      // sub ids of a plate's digits: 5 x slot + place

}  // namespace

// ---- State ------------------------------------------------------------------------------

int lv_select::page = 0;
// Pages count from 0, hence the less one: 20 stages end on page 0, 21 on page 1.
int lv_select::max_page = (main::max_disp_stage - 1) / plates_per_page;

void lv_select::reset_state()
{
    screen.reset_state();
    page = 0;
    max_page = (main::max_disp_stage - 1) / plates_per_page;
    // The watch keeps a snapshot of the last inputs, page and generation among them; dropping it
    // keeps the new start from being compared with the old run.
    lv_select_obj::forget_watch();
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
    screen.begin_build(screen_step::init);
    // The title goes first because its object runs the watch that wakes the other pictures.
    screen.set_button(1, "title", id_title, 0, 50, 700, 560, 420, false);
    screen.set_button(2, "xbutton", id_back, 0, -350, 700, 100, 104, true);
    screen.set_button(3, "lbutton", id_left, 0, -470, 0, 100, 104, true);
    screen.set_button(4, "rbutton", id_right, 0, 470, 0, 100, 104, true);
    for (int i = 0; i < plates_per_page; ++i) {
        // Four columns and five rows, 200 apart: slot 0 lies at (-300, 300), slot 19 at (300,
        // -500).
        const float x = static_cast<float>(200 * (i % 4) - 300);
        const float y = static_cast<float>(300 - 200 * (i / 4));
        screen.set_button(first_plate_row + i, "select", id_plate, i, x, y, 170, 170, true);
        // Spawned after their plate, so that at the same order they lie on top of it.
        for (int k = 0; k < digits_per_plate; ++k)
            screen.prefab_load(id_digit, digit_stride * i + k, first_plate_row, x, y);
    }
}

bool lv_select::lv_select_step()
{
    return screen.run_plain_step(main::press_on, 1, [](const button_data& row) {
        if (row.name == "xbutton") {
            screen.set_step(screen_step::end);
            main::se_cansel();
        } else if (row.name == "lbutton") {
            // The row stays in the table while the arrow's picture is hidden, so the page limit is
            // checked here as well.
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
    });
}

void lv_select::choose_stage(int slot)
{
    const int n = get_plate_stage(slot);
    // This limit holds in debug mode too; the all-stage switch only lifts the lock below.
    if (n > main::max_stage) return;
    const bool any_stage = main::is_debugmode && main::is_debugmode_allstage;
    if (!any_stage && get_stage_state(n) <= 0) return;
    // The game flow loads whatever stage number stands here.
    main::stage_level = n;
    screen.set_step(screen_step::end);
    main::se_press();
    main::is_one_more = true;
}

void lv_select::lv_select_finish()
{
    // Objects compare their own generation with this count, so stepping it retires them; the page
    // stays.
    screen.step_generation();
    if (main::bgm) main::bgm->se_off();
}

}  // namespace quill

// The tables that bind the shell to the folders above it. Adding a screen that the sequencer
// drives as "NAME_init", "NAME", "NAME_end" is one row of get_screen_rows: its operations and
// the class of its sprite objects.
#include "app/main_table.h"

#include <memory>

#include "ads/koukoku.h"
#include "engine/scene/prefab.h"
#include "progress/player_data.h"
#include "puzzle/quill_obj.h"
#include "screens/custom_setting.h"
#include "screens/custom_setting_obj.h"
#include "screens/game_obj.h"
#include "screens/gamemain.h"
#include "screens/lv_select.h"
#include "screens/lv_select_obj.h"
#include "screens/title_main.h"
#include "screens/title_obj.h"
#include "shell/common_obj.h"
#include "shell/maincamera.h"
#include "sound/se_manager.h"

namespace quill {

namespace {

// A screen's step that reports done with a bool, as an int step.
template <bool (*Step)()>
int step_as_int()
{
    return Step() ? 1 : 0;
}

// ---- The tables -------------------------------------------------------------------------

// A screen the sequencer drives through "NAME_init", "NAME", "NAME_end", with the class of its
// sprite objects and the title's result that leads to it.
struct screen_row {
    plain_screen screen;                                     // its steps' stem and operations
    std::function<void(engine::prefab_library&)> add_class;  // registers its object class
    int title_result;                                        // what title_main_step returns for it; 0: none
    bool is_first_launch;                                    // a fresh install opens it before the title
};

// The row of a screen whose objects are of class T, registered as object_name.
template <class T>
screen_row make_row(int title_result, bool is_first_launch, const char* name, const char* object_name, void (*init)(),
                    bool (*step)(), void (*finish)())
{
    return {{name, {init, [step] { return step() ? 1 : 0; }, finish}},
            [object_name](engine::prefab_library& prefabs) {
                prefabs.register_behaviour(object_name, [] { return std::make_unique<T>(); });
            },
            title_result, is_first_launch};
}

// Every plain screen: adding one is one row here.
std::vector<screen_row> get_screen_rows()
{
    return {
        make_row<custom_setting_obj>(title_main::result_settings, true, "custom", "custom_setting_obj", custom_setting::custom_init, custom_setting::custom_step, custom_setting::custom_finish),
        make_row<lv_select_obj>(title_main::result_stage_select, false, "lv_select", "lv_select_obj", lv_select::lv_select_init, lv_select::lv_select_step, lv_select::lv_select_finish),
    };
}

// A behaviour class, by the name its templates give.
template <class T>
void register_class(engine::prefab_library& prefabs, const char* name)
{
    prefabs.register_behaviour(name, [] { return std::make_unique<T>(); });
}

}  // namespace

main_calls make_main_calls()
{
    main_calls c;
    c.choose_generation = player_data::choose_generation;
    c.vertioncheck = player_data::vertioncheck;
    c.load_all = player_data::load_all;
    c.save_dummy = player_data::save_dummy;
    c.save_all = player_data::save_all;
    c.SE_Add = se_manager::SE_Add;
    c.se_off = [](se_manager* player) { player->se_off(); };
    c.play_se = play_se;
    c.koukoku_init = koukoku::koukoku_init;
    c.koukoku_finish = koukoku::koukoku_finish;
    c.start_inter_disp = koukoku::start_inter_disp;
    c.now_inter_play = koukoku::now_inter_play;
    c.get_ad_status = [] {
        return std::array<int, 4>{koukoku::movie_status, koukoku::movie_error_code, koukoku::inter_status,
                                  koukoku::inter_error_code};
    };
    c.title = {title_main::title_main_init, title_main::title_main_step, title_main::title_main_finish};
    c.review = {title_main::title_rev_init, title_main::title_rev_step, title_main::title_rev_finish};
    c.game = {gamemain::gamemain_init, step_as_int<gamemain::gamemain_step>, gamemain::gamemain_finish};
    c.title_routes = {{title_main::result_play, "game"}};
    for (screen_row& row : get_screen_rows()) {
        if (row.title_result != 0) c.title_routes.push_back({row.title_result, row.screen.name});
        if (row.is_first_launch) c.first_launch_screen = row.screen.name;
        c.screens.push_back(std::move(row.screen));
    }
    return c;
}

void register_behaviours(engine::prefab_library& prefabs)
{
    register_class<common_obj>(prefabs, "common_obj");
    register_class<se_manager>(prefabs, "se_manager");
    register_class<maincamera>(prefabs, "maincamera");
    register_class<quill_obj>(prefabs, "quill_obj");
    register_class<game_obj>(prefabs, "game_obj");
    register_class<title_obj>(prefabs, "title_obj");
    for (const screen_row& row : get_screen_rows()) row.add_class(prefabs);
}

}  // namespace quill

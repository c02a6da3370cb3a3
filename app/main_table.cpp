// The tables that bind the shell to the folders above it. Adding a screen that the sequencer
// drives as "NAME_init", "NAME", "NAME_end" is one row of plain_screens; its sprite objects'
// class is one row of object_classes.
#include "app/main_table.h"

#include <memory>

#include "ads/koukoku.h"
#include "engine/prefab.h"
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

// Screens the sequencer drives through "NAME_init", "NAME", "NAME_end".
std::vector<plain_screen> get_plain_screens()
{
    return {
        {"lv_select", {lv_select::lv_select_init, step_as_int<lv_select::lv_select_step>, lv_select::lv_select_finish}},
        {"custom", {custom_setting::custom_init, step_as_int<custom_setting::custom_step>, custom_setting::custom_finish}},
    };
}

// The behaviour classes, by the name their templates give.
template <class T>
void register_class(engine::prefab_library& prefabs, const char* name)
{
    prefabs.register_behaviour(name, [] { return std::make_unique<T>(); });
}

void register_object_classes(engine::prefab_library& prefabs)
{
    register_class<common_obj>(prefabs, "common_obj");
    register_class<se_manager>(prefabs, "se_manager");
    register_class<maincamera>(prefabs, "maincamera");
    register_class<quill_obj>(prefabs, "quill_obj");
    register_class<game_obj>(prefabs, "game_obj");
    register_class<title_obj>(prefabs, "title_obj");
    register_class<lv_select_obj>(prefabs, "lv_select_obj");
    register_class<custom_setting_obj>(prefabs, "custom_setting_obj");
}

}  // namespace

main_calls make_main_calls()
{
    main_calls c;
    c.vertioncheck = player_data::vertioncheck;
    c.load_all = player_data::load_all;
    c.save_dummy = player_data::save_dummy;
    c.save_all = player_data::save_all;
    c.SE_Add = se_manager::SE_Add;
    c.se_off = [](se_manager* player) { player->se_off(); };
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
    c.screens = get_plain_screens();
    c.title_routes = {{1, "game"}, {2, "custom"}, {3, "lv_select"}};
    return c;
}

void register_behaviours(engine::prefab_library& prefabs) { register_object_classes(prefabs); }

}  // namespace quill

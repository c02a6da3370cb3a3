// Start-up glue: the game as the engine sees it.
#include "app/boot.h"

#include <memory>
#include <ostream>

#ifndef QUILL_VERSION
#define QUILL_VERSION "0.0.0"
#endif

#include "ads/ad_standin.h"
#include "ads/koukoku.h"
#include "engine/scene/context.h"
#include "app/main_table.h"
#include "shell/state/host.h"
#include "shell/state/log.h"
#include "shell/state/main.h"
#include "shell/maincamera.h"
#include "app/state_dump.h"
#include "progress/player_data.h"
#include "puzzle/quill_main.h"
#include "puzzle/rules/game_state.h"
#include "puzzle/rules/load_stage_data.h"
#include "screens/custom_setting.h"
#include "screens/gamemain.h"
#include "screens/lv_select.h"
#include "screens/title_main.h"
#include "shell/common_obj.h"

namespace quill {

engine::game_names game_boot::get_names() const { return {"quill", "Quill"}; }

std::string game_boot::get_version() const { return QUILL_VERSION; }

std::vector<engine::game_option> game_boot::get_options() const
{
    return {{"--ads", "MODE", "advertising stand-in: ready, never, fail or missing (default ready)", "ready",
             {"ready", "never", "fail", "missing"}}};
}

void game_boot::attach_game(engine::context& ctx)
{
    host::ctx = &ctx;
    set_log_sink(&ctx.log);
    register_behaviours(ctx.prefabs);
    set_main_calls(make_main_calls());
}

void game_boot::begin_game(engine::context& ctx, const engine::app_options& options)
{
    // The camera fits itself before anything reads the pointer; the advertising utilities
    // come before main so that their reports land between two of main's frames.
    ctx.world.create_object("main_camera").add_behaviour(std::make_unique<maincamera>());
    begin_ad_standin(ctx, options.get_game_value("--ads"), !options.headless);
    ctx.world.create_object("main").add_behaviour(std::make_unique<main>());
}

void game_boot::write_state(std::ostream& out) { write_state_dump(out); }

void game_boot::detach_game(engine::context& ctx)
{
    if (host::ctx != &ctx) return;
    // The sound objects die with the scene; a game attached later must not reach them.
    main::se = nullptr;
    main::bgm = nullptr;
    set_log_sink(nullptr);
    host::ctx = nullptr;
}

void reset_game_state()
{
    // Bottom up: the stage select's last page is worked out from main's fields.
    main::reset_state();
    maincamera::reset_state();
    common_obj::forget_watch();
    player_data::reset_state();
    koukoku::reset_state();
    gamemain_state::reset_state();
    load_stage_data::reset_state();
    quill_main::reset_state();
    title_main::reset_state();
    lv_select::reset_state();
    custom_setting::reset_state();
    gamemain::reset_state();
}

}  // namespace quill

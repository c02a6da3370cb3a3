// Start-up glue and the state dump.
#include "app/boot.h"

#include <memory>
#include <ostream>

#include "ads/ad_standin.h"
#include "engine/context.h"
#include "app/main_table.h"
#include "shell/state/host.h"
#include "shell/state/log.h"
#include "shell/state/main.h"
#include "shell/maincamera.h"
#include "app/state_dump.h"

namespace quill {

void game_boot::begin_game(engine::context& ctx, const engine::app_options& options)
{
    host::ctx = &ctx;
    set_log_sink(&ctx.log);
    register_behaviours(ctx.prefabs);
    set_main_calls(make_main_calls());

    // The camera fits itself before anything reads the pointer; the advertising utilities
    // come before main so that their reports land between two of main's frames.
    ctx.world.create_object("main_camera").add_behaviour(std::make_unique<maincamera>());
    begin_ad_standin(ctx, options.ads, !options.headless);
    ctx.world.create_object("main").add_behaviour(std::make_unique<main>());
}

void game_boot::write_state(std::ostream& out) { write_state_dump(out); }

void game_boot::end_game()
{
    set_log_sink(nullptr);
    host::ctx = nullptr;
}

}  // namespace quill

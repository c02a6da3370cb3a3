// Start-up glue and the state dump.
#include "shell/boot.h"

#include <memory>
#include <ostream>

#include "ads/ad_standin.h"
#include "engine/context.h"
#include "shell/common_obj.h"
#include "shell/host.h"
#include "shell/log.h"
#include "shell/main.h"
#include "shell/maincamera.h"
#include "shell/state_dump.h"
#include "sound/se_manager.h"

namespace quill {

void register_behaviours(engine::prefab_library& prefabs)
{
    prefabs.register_behaviour("common_obj", [] { return std::make_unique<common_obj>(); });
    prefabs.register_behaviour("se_manager", [] { return std::make_unique<se_manager>(); });
    prefabs.register_behaviour("maincamera", [] { return std::make_unique<maincamera>(); });
    register_screen_behaviours(prefabs);
}

engine::game_names game_boot::get_names() const { return {"quill", "Quill"}; }

void game_boot::begin_game(engine::context& ctx, const engine::app_options& options)
{
    host::ctx = &ctx;
    set_log_sink(&ctx.log);
    register_behaviours(ctx.prefabs);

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

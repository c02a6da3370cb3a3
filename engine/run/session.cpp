// The session: the context built once around its services, and the game's life on it.
#include "engine/run/session.h"

#include <ostream>

namespace engine {

// Builds the caches, the scene and one context over them, then lends that context to a game
// through its hooks. A frame sets its number and pointer before the scene steps, and both ending
// and destruction let the game go through detach_game. Members initialise in declaration order, so
// sprites must stay declared before prefabs, which takes it.
session::session(const session_services& s, const std::string& prefab_folder)
    : sprites(s.images), sounds(s.audio), prefabs(s.files, prefab_folder, sprites)
{
    world = std::make_unique<scene>(prefabs, s.audio);
    ctx_ = std::make_unique<context>(
        context{*world, prefabs, sprites, sounds, view, pointer, s.log, s.time, s.random, s.store, s.os, s.trace, s.files});
}

session::~session()
{
    detach_game();
    // Left to member order, ctx_, declared last, would be destroyed before the scene.
    world.reset();
}

context session::get_context_on(prefs& store) const
{
    const context& c = *ctx_;
    return context{c.world, c.prefabs, c.sprites, c.sounds, c.view, c.pointer, c.log, c.time, c.random, store, c.os,
                   c.trace, c.files, c.frame, c.target_frame_rate, c.pointer_covers};
}

void session::attach_game(game_hooks& game)
{
    // Again when already attached: several sessions may take turns holding one game.
    game_ = &game;
    game.attach_game(*ctx_);
}

void session::begin_game(game_hooks& game, const app_options& options)
{
    attach_game(game);
    game.begin_game(*ctx_, options);
}

void session::run_frame(std::int64_t f, const pointer_state& p)
{
    ctx_->frame = f;
    pointer = p;
    world->run_frame();
}

void session::run_next_frame()
{
    // With the counter at 4, the scene runs as frame 4 and leaves it at 5; run_frame(4) leaves it
    // at 4.
    world->run_frame();
    ++ctx_->frame;
}

void session::end_game(std::ostream* state)
{
    // Runs even when no game is attached.
    world->run_quit();
    if (!game_) return;
    if (state) game_->write_state(*state);
    game_->end_game();
    detach_game();
}

void session::detach_game()
{
    if (!game_) return;
    game_hooks* game = game_;
    // Cleared before the hook runs, so a nested or later detach, such as the destructor's, does
    // nothing.
    game_ = nullptr;
    game->detach_game(*ctx_);
}

}  // namespace engine

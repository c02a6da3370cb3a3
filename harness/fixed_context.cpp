// The test context: the session on fixed services, handed to the game.
#include "harness/fixed_context.h"

namespace harness {

fixed_context::fixed_context(engine::game_hooks& game)
    : session_(std::make_unique<engine::session>(
          engine::session_services{log, trace, clock, random, store, os, files, &images, &audio},
          "prefab")),
      sprites(session_->sprites),
      sounds(session_->sounds),
      view(session_->view),
      pointer(session_->pointer),
      prefabs(&session_->prefabs),
      world(session_->world.get()),
      ctx(&session_->get_context())
{
    session_->attach_game(game);
}

fixed_context::~fixed_context()
{
    // The objects go while the game still holds the engine, as they did before the session.
    session_->world.reset();
    session_.reset();
}

void fixed_context::set_pointer_down(float x, float y)
{
    const engine::vec3 px = view.get_world_to_screen({x, y, 0});
    pointer = {true, px.x, px.y};
}

void fixed_context::set_pointer_up() { pointer.down = false; }

void fixed_context::run_frames(int n)
{
    for (int i = 0; i < n; ++i) session_->run_next_frame();
}

}  // namespace harness

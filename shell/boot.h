// The glue between the engine's app loop and the game: registers the game's behaviour
// classes, builds the start scene (camera, advertising stand-in, main object) and writes the
// headless harness's state dump.
#pragma once

#include <iosfwd>

#include "engine/app.h"

namespace quill {

class game_boot : public engine::game_hooks {
public:
    // "quill" and "Quill".
    engine::game_names get_names() const override;
    // Registers the behaviours and spawns the start scene.
    void begin_game(engine::context& ctx, const engine::app_options& options) override;
    // Writes the state dump (name=value lines).
    void write_state(std::ostream& out) override;
    // Lets go of the engine.
    void end_game() override;
};

// Registers every behaviour class of the game with the template library.
void register_behaviours(engine::prefab_library& prefabs);

}  // namespace quill

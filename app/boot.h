// The glue between the engine and the game: the game's name, version and own options for the
// command line; taking the engine (behaviour classes, main's table, host and log); the start
// scene (camera, advertising stand-in, main object); the headless harness's state dump; the
// reset of the game's whole state.
#pragma once

#include <iosfwd>

#include "engine/run/app.h"

namespace quill {

class game_boot : public engine::game_hooks {
public:
    // "quill" and "Quill".
    engine::game_names get_names() const override;
    // The build's version.
    std::string get_version() const override;
    // --ads, the advertising stand-in's mode.
    std::vector<engine::game_option> get_options() const override;
    // Registers the behaviours and main's table and makes ctx the game's host.
    void attach_game(engine::context& ctx) override;
    // Spawns the start scene.
    void begin_game(engine::context& ctx, const engine::app_options& options) override;
    // Writes the state dump (name=value lines).
    void write_state(std::ostream& out) override;
    // Lets go of the engine, when ctx is still the game's host.
    void detach_game(engine::context& ctx) override;
};

// Puts the whole game's state back to what a new process starts with, each folder's own from
// the bottom up, so that one process can run one game after another (nothing may be running).
void reset_game_state();

}  // namespace quill

// The roof's two lists: the table of calls main makes out of the shell (start-up, quit,
// advertising between games and every screen the sequencer drives), and every behaviour class
// the game registers with the engine. A screen is one row of each, written once below.
#pragma once

#include "shell/main_calls.h"

namespace engine {
class prefab_library;
}

namespace quill {

// The table main runs on: the game's screens, progress, sound and ads.
main_calls make_main_calls();
// Registers every behaviour class of the game with the template library.
void register_behaviours(engine::prefab_library& prefabs);

}  // namespace quill

// The headless harness's state dump: the game's shared state as name=value lines.
#pragma once

#include <iosfwd>

namespace engine {
class prefab_library;
}

namespace quill {

// Writes every field the harness promises (booleans true/false, arrays comma-separated).
void write_state_dump(std::ostream& out);
// Registers the behaviour classes of the screens (title, stage select, settings, play).
void register_screen_behaviours(engine::prefab_library& prefabs);

}  // namespace quill

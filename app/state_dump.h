// The headless harness's state dump: the game's shared state as name=value lines.
#pragma once

#include <iosfwd>

namespace quill {

// Writes every field the harness promises (booleans true/false, arrays comma-separated).
void write_state_dump(std::ostream& out);

}  // namespace quill

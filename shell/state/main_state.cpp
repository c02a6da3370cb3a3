// The host's one definition, kept apart from main's operations so that the pure rules (and the
// tools built on them) can link the shared state without the engine. main's own state and its
// defaults are main_state, in main.h.
#include "shell/state/main.h"

#include "shell/state/host.h"

namespace quill {

engine::context* host::ctx = nullptr;

}  // namespace quill

// The game the tests run.
#include "support/test_context.h"

namespace quill::testing {

engine::game_hooks& get_test_game()
{
    static game_boot game;
    return game;
}

}  // namespace quill::testing

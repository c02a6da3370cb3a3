// Stand-in until the game flow lands: a game ends at once.
#include "screens/gamemain.h"
namespace quill {
void gamemain::gamemain_init() {}
bool gamemain::gamemain_step() { return true; }
void gamemain::gamemain_finish() {}
}  // namespace quill

// Stand-in until the save data lands: nothing is loaded or saved.
#include "progress/player_data.h"
namespace quill {
int player_data::save_count = 0;
void player_data::vertioncheck() {}
void player_data::load_all() {}
void player_data::save_all() {}
void player_data::save_dummy() {}
}  // namespace quill

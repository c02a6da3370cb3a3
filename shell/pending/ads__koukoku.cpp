// Stand-in until the ad controller lands: no advertisement is ever ready.
#include "ads/koukoku.h"
namespace quill {
int koukoku::movie_status = 0;
int koukoku::movie_error_code = 0;
int koukoku::inter_status = 0;
int koukoku::inter_error_code = 0;
void koukoku::koukoku_init() {}
void koukoku::koukoku_finish() {}
int koukoku::start_movie_reward() { return -1; }
bool koukoku::now_movie_play() { return false; }
bool koukoku::movie_play_OK() { return false; }
int koukoku::start_inter_disp() { return -1; }
bool koukoku::now_inter_play() { return false; }
}  // namespace quill

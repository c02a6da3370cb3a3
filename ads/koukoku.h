// koukoku: the game's only contact with the advertising SDK. It turns the SDK's callbacks
// into flags that the screens poll once per frame.
#pragma once

namespace quill {

class koukoku {
public:
    static int movie_status;      // rewarded-video status
    static int movie_error_code;  // SDK code of the last failed video preparation
    static int inter_status;      // interstitial status
    static int inter_error_code;  // SDK code of the last failed interstitial preparation

    // Finds the SDK's two utilities, sets them up and registers the callbacks.
    static void koukoku_init();
    // Releases the SDK's resources.
    static void koukoku_finish();
    // 0: a rewarded video now plays; -1: none prepared.
    static int start_movie_reward();
    // Whether a rewarded video is on screen.
    static bool now_movie_play();
    // Whether the last rewarded video counts as watched.
    static bool movie_play_OK();
    // 0: an interstitial now plays; -1: none prepared.
    static int start_inter_disp();
    // Whether an interstitial is on screen.
    static bool now_inter_play();
};

}  // namespace quill

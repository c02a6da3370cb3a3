// koukoku: the game's only contact with the advertising SDK. It shows interstitials (between
// stages) and rewarded videos (that double the daily bonus), and turns the SDK's callbacks
// into a few flags that the screens poll once per frame, plus a status and error code per
// kind that only the debug overlay shows. All static; the class is only a holder.
#pragma once

#include <string>

namespace quill {

namespace ad_sdk {
class utility;
}

class koukoku {
public:
    // ---- Status values (both kinds) ------------------------------------------------------
    static constexpr int status_none = 0;             // nothing reported yet
    static constexpr int status_prepared = 1;         // an advertisement has been prepared
    static constexpr int status_started = 2;          // playing has started
    static constexpr int status_closed = 4;           // the advertisement was closed
    static constexpr int status_finished = 5;         // it was played to its end
    static constexpr int status_requested = 10;       // an interstitial was asked for
    static constexpr int status_prepare_failed = -1;  // preparing failed (error code kept)
    static constexpr int status_not_prepared = -2;    // an interstitial was asked for, none ready
    static constexpr int status_play_failed = -3;     // playing failed
    static constexpr int status_missing = -100;       // the kind's utility is not in the scene

    // ---- State (its defaults: koukoku.cpp) ----------------------------------------------
    static bool& is_movie_playOK;               // the last rewarded video counts as watched
    static bool& is_movie_playing;              // a rewarded video is on screen
    static bool& is_inter_playing;              // an interstitial is on screen
    static int& movie_status;                   // rewarded-video status
    static int& movie_error_code;               // SDK code of the last failed video preparation
    static int& inter_status;                   // interstitial status
    static int& inter_error_code;               // SDK code of the last failed interstitial preparation
    static ad_sdk::utility*& rewardUtility;     // the SDK's rewarded-video utility, or none
    static ad_sdk::utility*& interUtility;      // the SDK's interstitial utility, or none
    static std::string& reward_apiID;           // placement id of the rewarded video
    static std::string& inter_apiID;            // placement id of the interstitial

    // ---- Operations ----------------------------------------------------------------------
    // Puts every field back to what a new process starts with (the SDK's utilities let go).
    static void reset_state();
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

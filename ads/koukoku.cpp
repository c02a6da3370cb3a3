// The ad controller's operations and the callbacks it registers with the SDK. Both kinds of
// advertisement react to the SDK's reports in the same way, so their callbacks are made by
// one function; only the rewarded video keeps whether it counts as watched.
#include "ads/koukoku.h"

#include <cctype>

#include "ads/ad_config.h"
#include "ads/ad_sdk.h"
#include "engine/scene/context.h"
#include "shell/state/host.h"
#include "shell/state/log.h"

namespace quill {

namespace {

// Every field of koukoku (told in koukoku.h), with what a new process starts with.
struct ad_state {
    bool is_movie_playOK = false;
    bool is_movie_playing = false;
    bool is_inter_playing = false;
    int movie_status = koukoku::status_none;
    int movie_error_code = 0;
    int inter_status = koukoku::status_none;
    int inter_error_code = 0;
    ad_sdk::utility* rewardUtility = nullptr;
    ad_sdk::utility* interUtility = nullptr;
    std::string reward_apiID{config::reward_placement_id};
    std::string inter_apiID{config::inter_placement_id};
};

ad_state state;

}  // namespace

bool& koukoku::is_movie_playOK = state.is_movie_playOK;
bool& koukoku::is_movie_playing = state.is_movie_playing;
bool& koukoku::is_inter_playing = state.is_inter_playing;
int& koukoku::movie_status = state.movie_status;
int& koukoku::movie_error_code = state.movie_error_code;
int& koukoku::inter_status = state.inter_status;
int& koukoku::inter_error_code = state.inter_error_code;
ad_sdk::utility*& koukoku::rewardUtility = state.rewardUtility;
ad_sdk::utility*& koukoku::interUtility = state.interUtility;
std::string& koukoku::reward_apiID = state.reward_apiID;
std::string& koukoku::inter_apiID = state.inter_apiID;

void koukoku::reset_state() { state = ad_state{}; }

namespace {

// ---- Callbacks --------------------------------------------------------------------------

// The callbacks of one kind. watched is the kind's "counts as watched" flag, or none for a
// kind that grants nothing.
ad_sdk::callbacks make_callbacks(int& status, int& error_code, bool& playing, bool* watched)
{
    ad_sdk::callbacks c;
    c.on_prepare_success = [&status](const std::string&) {
        // Only the first preparation is news; after a request the status tells of that.
        if (status == koukoku::status_none) status = koukoku::status_prepared;
    };
    c.on_prepare_failure = [&status, &error_code](const std::string&, int code) {
        status = koukoku::status_prepare_failed;
        error_code = code;
    };
    c.on_start_playing = [&status](const std::string&, const std::string&) { status = koukoku::status_started; };
    c.on_finish_playing = [&status, &playing, watched](const std::string&, const std::string&) {
        if (watched) *watched = true;
        playing = false;
        status = koukoku::status_finished;
    };
    c.on_failed_playing = [&status, &playing, watched](const std::string&, const std::string&) {
        if (watched) *watched = false;
        playing = false;
        status = koukoku::status_play_failed;
    };
    // A closed video counts as watched even without a finish report.
    c.on_close = [&status, &playing, watched](const std::string&, const std::string&) {
        if (watched) *watched = true;
        playing = false;
        status = koukoku::status_closed;
    };
    return c;
}

// ---- Finding the utilities --------------------------------------------------------------

// The utility carried by the scene object of that name, or none.
ad_sdk::utility* find_utility(std::string_view object_name)
{
    if (!host::ctx) return nullptr;
    engine::object* o = host::ctx->world.find_object(object_name);
    return o ? o->get_behaviour<ad_sdk::utility>() : nullptr;
}

// Logs the missing utility of a kind ("reword" or "inter").
void log_missing(std::string_view kind_word)
{
    std::string name(ad_sdk::sdk_name);
    for (char& ch : name) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    log_line("NULL  ", name, " ", kind_word);
}

}  // namespace

// ---- Set-up and release -----------------------------------------------------------------

void koukoku::koukoku_init()
{
    is_movie_playOK = false;
    is_movie_playing = false;
    is_inter_playing = false;

    rewardUtility = find_utility(ad_sdk::reward_object_name);
    if (!rewardUtility) {
        log_missing("reword");
        movie_status = status_missing;
    } else {
        rewardUtility->initialise(reward_apiID);
        rewardUtility->load(reward_apiID);
        rewardUtility->set_callbacks(make_callbacks(movie_status, movie_error_code, is_movie_playing, &is_movie_playOK));
    }

    interUtility = find_utility(ad_sdk::inter_object_name);
    if (!interUtility) {
        log_missing("inter");
        inter_status = status_missing;
        return;
    }
    interUtility->initialise(inter_apiID);
    interUtility->load(inter_apiID);
    interUtility->set_callbacks(make_callbacks(inter_status, inter_error_code, is_inter_playing, nullptr));
}

void koukoku::koukoku_finish()
{
    if (rewardUtility) rewardUtility->dispose_resources();
    if (interUtility) interUtility->dispose_resources();
}

// ---- Rewarded video ---------------------------------------------------------------------

int koukoku::start_movie_reward()
{
    is_movie_playOK = false;
    if (rewardUtility && rewardUtility->is_prepared(reward_apiID)) {
        rewardUtility->play(reward_apiID);
        is_movie_playing = true;
        return 0;
    }
    is_movie_playing = false;
    return -1;
}

bool koukoku::now_movie_play() { return is_movie_playing; }

bool koukoku::movie_play_OK() { return is_movie_playOK; }

// ---- Interstitial -----------------------------------------------------------------------

int koukoku::start_inter_disp()
{
    inter_status = status_requested;
    if (interUtility && interUtility->is_prepared(inter_apiID)) {
        interUtility->play(inter_apiID);
        is_inter_playing = true;
        inter_status = status_started;
        return 0;
    }
    is_inter_playing = false;
    inter_status = status_not_prepared;
    return -1;
}

bool koukoku::now_inter_play() { return is_inter_playing; }

}  // namespace quill

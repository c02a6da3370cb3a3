// The advertising SDK as the game sees it. The SDK is a platform of its own: it loads,
// prepares and plays advertisements by itself and reports back through six callbacks per
// utility. It lives in the scene as two objects, one carrying the rewarded-video utility and
// one the interstitial utility, which the game finds by name. Its reports arrive on the frame
// thread between two of the game's frame routines, never inside a call the game makes.
//
// On the phones a real SDK sits behind this interface; on the desktop and in tests our own
// stand-in does (ads/ad_standin.h).
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "engine/scene/scene.h"

namespace quill::ad_sdk {

// ---- Names ------------------------------------------------------------------------------

// The SDK's name, as its log lines give it (in lower case).
inline constexpr std::string_view sdk_name = "Inkwell";
// The scene object that carries the rewarded-video utility.
inline constexpr std::string_view reward_object_name = "InkwellRewardUtility";
// The scene object that carries the interstitial utility.
inline constexpr std::string_view inter_object_name = "InkwellInterUtility";

// ---- Callbacks --------------------------------------------------------------------------

// Reports that carry a placement id only.
using placement_report = std::function<void(const std::string& placement_id)>;
// The report of a failed preparation: placement id and the SDK's error code.
using failure_report = std::function<void(const std::string& placement_id, int error_code)>;
// Reports of a showing: placement id and the key of the ad network that served it.
using showing_report = std::function<void(const std::string& placement_id, const std::string& network_key)>;

// The six callbacks of one utility; an empty one is not called.
struct callbacks {
    placement_report on_prepare_success;  // an advertisement can now be shown at once
    failure_report on_prepare_failure;    // preparing failed
    showing_report on_start_playing;      // the advertisement is on screen
    showing_report on_finish_playing;     // it was played to its end
    showing_report on_failed_playing;     // it could not be played
    showing_report on_close;              // the player closed it
};

// ---- Utility ----------------------------------------------------------------------------

// One utility of the SDK (rewarded video or interstitial), a behaviour on its scene object.
class utility : public engine::behaviour {
public:
    // Readies the utility for a placement.
    virtual void initialise(std::string_view placement_id) = 0;
    // Starts preparing advertisements for the placement in the background, the first one now
    // and the next one after each showing.
    virtual void load(std::string_view placement_id) = 0;
    // Whether an advertisement of the placement can be shown at once.
    virtual bool is_prepared(std::string_view placement_id) const = 0;
    // Shows an advertisement of the placement over the game; reports start, then finish or
    // failure, and close.
    virtual void play(std::string_view placement_id) = 0;
    // Releases everything the utility holds; it reports nothing afterwards.
    virtual void dispose_resources() = 0;

    // Registers the six callbacks, replacing any registered before.
    void set_callbacks(callbacks c) { callbacks_ = std::move(c); }

protected:
    callbacks callbacks_;  // what the game registered
};

}  // namespace quill::ad_sdk

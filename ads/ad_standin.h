// Our stand-in for the advertising SDK, used where no real SDK is linked (desktop builds,
// headless runs, tests). It plays the SDK's part faithfully enough for the game to be driven
// through every path of its ad controller: two scene objects carrying the utilities, found by
// name; advertisements prepared some frames after a load and again after each showing; a
// placeholder picture over the whole game while one plays, with a countdown and, in the
// windowed game, a close button, and no touch reaching the game beneath it; reports fired
// from the utilities' own per-frame routines.
// Every call and every report goes to the trace as "ad KIND OP".
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "ads/ad_sdk.h"

namespace engine {
struct context;
class object;
}  // namespace engine

namespace quill {

// ---- Modes ------------------------------------------------------------------------------

// How the stand-in behaves (the --ads option; "missing" puts no utility into the scene).
enum class ad_standin_mode {
    ready,  // prepared after a delay; a showing starts, finishes and closes
    never,  // nothing is ever prepared
    fail,   // prepared after a delay; a showing starts and then fails, without a close
};

// The mode named by an --ads value other than "missing", or none for an unknown name.
std::optional<ad_standin_mode> parse_ad_standin_mode(std::string_view name);

// Puts the stand-in's two utility objects into the scene for a mode ("ready", "never",
// "fail"; "missing" puts none; an unknown name counts as "ready"). The close button is only
// offered when the game has a window to click in. Called at start-up before the main object
// exists, so that within a frame the utilities' reports come before the game's frame routine.
void begin_ad_standin(engine::context& ctx, std::string_view mode, bool has_window = false);

// ---- The utility ------------------------------------------------------------------------

// One utility of the stand-in: rewarded video ("reward") or interstitial ("inter").
class ad_standin_utility : public ad_sdk::utility {
public:
    static constexpr int prepare_frames = 60;   // from a load or the end of a showing to prepared
    static constexpr int finish_frames = 300;   // from play to the finish report (close follows a frame later)
    static constexpr int fail_frames = 30;      // from play to the failure report, in "fail"

    // A utility of the kind ("reward" or "inter") reading frames, camera and pointer from ctx.
    ad_standin_utility(engine::context& ctx, std::string_view kind, ad_standin_mode mode, bool has_close_button);

    void initialise(std::string_view placement_id) override;
    void load(std::string_view placement_id) override;
    bool is_prepared(std::string_view placement_id) const override;
    void play(std::string_view placement_id) override;
    void dispose_resources() override;

    // Makes the pictures of the showing: the cover on its own object (its image comes at the
    // first showing), countdown and close button.
    void on_create() override;
    // Fires the reports that are due, then redraws the showing.
    void on_frame() override;

    // Whether an advertisement covers the game now.
    bool is_showing() const { return showing_ == showing::playing || showing_ == showing::close_due; }
    // Where the close button sits (virtual units), valid while it is offered.
    engine::vec2 get_close_position() const;

private:
    enum class showing : std::uint8_t {
        none,       // nothing on screen
        refused,    // play without a prepared advertisement: a failure is due
        start_due,  // play was called; the start report is due
        playing,    // on screen until end_due_
        close_due,  // finished; the close report is due
    };

    // Sends one report to the trace ("ad KIND OP").
    void trace(std::string_view op) const;
    // Traces a report of the showing and calls its callback.
    void report_showing(std::string_view op, const ad_sdk::showing_report& callback);
    // Ends the showing and schedules the next preparation.
    void end_showing();
    // Whether the player released the pointer on the close button this frame.
    bool is_close_released();
    // Takes the pointer from the game while a showing covers it, and keeps a finger that was
    // on the glass meanwhile until it is lifted; gives it back otherwise.
    void update_pointer_cover();
    // Whether a frame would change nothing but the pointer's last state: nothing showing or
    // due, and the pictures drawn hidden for the view as it is.
    bool is_idle_as_drawn() const;
    // Puts the cover, countdown and close button on screen, or hides them; loads the cover's
    // image the first time it shows.
    void draw_showing();

    engine::context& ctx_;
    std::string kind_;                          // "reward" or "inter"
    ad_standin_mode mode_;
    bool has_close_button_;
    std::string placement_;                     // set by initialise
    const std::string network_key_ = "inkwell_standin";  // the "network" of every showing
    bool is_initialised_ = false;
    bool is_loaded_ = false;
    bool is_prepared_ = false;
    bool is_disposed_ = false;
    std::int64_t prepare_due_ = -1;             // frame of the next preparation; -1 none
    showing showing_ = showing::none;
    std::int64_t play_frame_ = 0;               // frame in which play was called
    std::int64_t end_due_ = 0;                  // frame of the finish or failure report
    bool was_pointer_down_ = false;             // pointer state of the last frame
    bool is_close_armed_ = false;               // the pointer went down on the close button
    bool is_covering_pointer_ = false;          // counted in the context's pointer_covers
    bool is_cover_loaded_ = false;              // the cover's picture was asked for (at the first showing)
    engine::object* digits_[2] = {nullptr, nullptr};  // countdown: units, tens
    engine::object* close_button_ = nullptr;
    bool is_drawn_off_ = false;                 // the last draw hid the pictures
    engine::vec2 drawn_half_;                   // of the view, at the last draw
};

}  // namespace quill

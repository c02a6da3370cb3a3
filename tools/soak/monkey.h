// The monkey: a seeded player that plays the whole game with random taps, drags and holds,
// biased towards what can be pressed on the screen shown (its button table, the result's OK
// button, the bonus panel, the banner) and, on the play screen, towards the stage's points,
// often the next point of the answer, so that stages are cleared and the game moves on
// through the result, the bonus, the interstitials and the review request. Now and then it
// moves the device's clock, as a player does who leaves the game for a while.
//
// After every frame the invariant checker looks at the game's shared state; the first broken
// promise ends the soak with a report that names the frame and the seed, and the same seed
// replays the same game.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>

#include "engine/services/random.h"
#include "shell/state/main.h"
#include "tools/soak/soak.h"

namespace quill::soak {

// ---- The monkey -------------------------------------------------------------------------

class monkey {
public:
    explicit monkey(std::uint64_t seed);
    // Sets the pointer for the next frame (and maybe moves the clock).
    void play_frame(headless_world& w);

private:
    enum class gesture : std::uint8_t { idle, tap, hold, drag };

    struct spot {
        float x = 0;
        float y = 0;
    };

    // Picks the next gesture for the screen shown.
    void begin_gesture(headless_world& w);
    // A point somewhere inside a box of half size (hw, hh) around (x, y), now and then on or
    // just beyond its edge.
    spot pick_in_box(float x, float y, float hw, float hh);
    // A button of the screen shown, or a hot spot that has no button row.
    std::optional<spot> pick_button();
    // A point of the stage: the answer's next point more often than not.
    std::optional<spot> pick_point(bool next_of_answer);
    // Anywhere on the screen, a little beyond the design area too.
    spot pick_anywhere();
    // A random integer in [lo, hi).
    int get_int(int lo, int hi) { return random_.get_range_int(lo, hi); }
    // True with probability p.
    bool is_chance(float p) { return random_.get_range_float(0, 1) < p; }

    engine::seeded_rng random_;
    gesture now_ = gesture::idle;
    int frames_left_ = 0;     // of the gesture
    int frames_total_ = 0;
    spot from_;               // where the pointer goes down (drag: its start)
    spot to_;                 // where a drag ends
};

// ---- The checks -------------------------------------------------------------------------

class invariant_checker {
public:
    // Checks the state after frame (the first call sets what "never lowered" compares with);
    // a message saying what broke, or nothing.
    std::optional<std::string> check(std::int64_t frame);
    // Frames spent in each sequencer step so far.
    const std::map<std::string, std::uint64_t>& get_step_frames() const { return step_frames_; }
    // The highest stage cleared so far.
    int get_highest_cleared() const;

    static constexpr int longest_wait_frames = 60 * 60;  // a step that waits for nothing longer is stuck

private:
    std::array<int, main::max_data_stage> last_stage_info_{};
    bool has_last_ = false;
    std::map<std::string, std::uint64_t> step_frames_;
    std::string last_step_;
    std::int64_t step_since_ = 0;
};

// Whether a step is one of the scene sequencer's.
bool is_sequencer_step(const std::string& step);

// Whether a step waits for the player (and so may last as long as the player likes).
bool is_player_step(const std::string& step);

}  // namespace quill::soak

// The one game every benchmark of quill_bench runs on: the headless world of the soak tool,
// started from a store past the first launch (every how-to panel seen), so that it opens on
// the title. The benchmarks walk it from screen to screen with taps on the screens' own
// button tables, the way a player would, and measure the frames of the screen they reach.
// The game's state is static, one game per process, so there is exactly one of these.
#pragma once

#include <functional>
#include <string>

#include "app/boot.h"
#include "harness/headless_world.h"

namespace quill::bench {

class bench_game {
public:
    // The game, started on first use.
    static bench_game& get();

    // The world the game runs in.
    harness::headless_world& get_world() { return world_; }
    // Runs n frames with the pointer as it is.
    void run_frames(int n);
    // A tap: down at virtual (x, y) for two frames, then up for two.
    void tap(float x, float y);
    // Runs frames until done() holds, at most limit of them; whether it came to hold.
    bool run_until(const std::function<bool()>& done, int limit = 2000);

    // Each of these walks to its screen and waits until the screen stands still (shutter
    // open); false, with the reason in get_error(), when the screen cannot be reached.
    bool go_to_title();
    bool go_to_settings();
    bool go_to_stage_select();
    // The play screen with stage_text as the current stage, the stroke drawn along the answer
    // for moves moves, and the finger down on the stroke's head.
    bool go_to_play(const std::string& stage_text, int moves);

    // Why the last walk failed.
    const std::string& get_error() const { return error_; }

private:
    bench_game();
    // Taps the row called name of a button table.
    template <class Rows>
    bool tap_row(const Rows& rows, const std::string& name);
    // From the title, taps button and waits until is_there() holds.
    bool go_from_title(const std::string& button, const std::function<bool()>& is_there, const std::string& what);
    bool fail(std::string why);

    game_boot game_;               // the game the world runs
    harness::headless_world world_;
    std::string error_;
};

// The text of a file of tests/fixtures/bench.
std::string read_bench_fixture(const std::string& name);

}  // namespace quill::bench

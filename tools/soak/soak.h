// The two long-running checks of quill_soak: the monkey soak (the whole game under random
// play, its invariants checked after every frame and its memory watched) and the crash test
// of the save (a saver killed at random instants, its store checked after every kill).
#pragma once

#include <cstdint>
#include <string>

#include "app/boot.h"
#include "harness/headless_world.h"
#include "harness/heap_count.h"
#include "harness/scratch_dir.h"

namespace quill::soak {

using harness::headless_world;
using harness::ring_log;
using harness::world_options;
using harness::scratch_dir;
using harness::get_heap_figures;
using harness::get_resident_bytes;
using harness::get_peak_resident_bytes;

// The game every world of the soak runs.
game_boot& get_game();

struct soak_options {
    std::uint64_t seed = 1;         // the monkey's and the game's random numbers
    std::int64_t frames = 50'000;   // frames to play
    std::string ads = "ready";      // the advertising stand-in's mode
    int progress = 0;               // stages already cleared when the game starts
    std::string data_dir;           // where the store lives; empty: a fresh temporary folder
    std::string stage_dir;          // stage texts (*.txt) that stand in for the pack, in turn; empty: the pack
    std::int64_t warmup = -1;       // frames before memory must stay flat; -1: a fifth of the run
    std::int64_t heap_slack = 512 * 1024;        // bytes the heap may grow after the warm-up
    std::int64_t resident_slack = 16 << 20;      // bytes the resident set may grow after it
    bool quiet = false;             // no progress lines
};

// Plays the game; 0 when every check held, 1 when one broke (reported on stderr).
int run_soak(const soak_options& options);

struct crash_options {
    std::uint64_t seed = 1;         // the delays before each kill
    int kills = 1000;               // saver processes to kill
    int max_delay_us = 20'000;      // a kill comes this long after the saver's start at most
    std::string data_dir;           // the store; empty: a fresh temporary folder, removed after
    bool in_place_store = false;    // savers use a store that writes in place (the test must fail)
    bool quiet = false;
};

// Kills savers; 0 when every store reloaded as one of the states saved, 1 otherwise.
int run_crash_test(const crash_options& options);

}  // namespace quill::soak

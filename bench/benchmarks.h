// The benchmarks of quill_bench, registered by bench_main.cpp in the order they run.
#pragma once

#include <string>

#include <benchmark/benchmark.h>

namespace quill::bench {

// ---- Frames (frame_bench.cpp) -----------------------------------------------------------

// Steady frames of a screen: the frame routine and every object's per-frame routine, no
// drawing; counters: allocs_per_frame (heap allocations per frame) and objects.
void measure_title_frame(benchmark::State& state);
void measure_settings_frame(benchmark::State& state);
void measure_stage_select_frame(benchmark::State& state);
// The play screen with the largest stage, its stroke half drawn and the finger down.
void measure_play_frame(benchmark::State& state);

// Building the play screen's draw list: as the screen shows it, and with every one of its
// sprites switched on (counter: sprites).
void measure_play_draw_list(benchmark::State& state);
void measure_full_draw_list(benchmark::State& state);

// ---- The stage reader (stage_reader_bench.cpp) ------------------------------------------

// The largest stage (64 points, 128 lines, 99 moves) read from its text.
void measure_largest_stage_read(benchmark::State& state);
// Every stage of the pack read once (counters: stages, the slowest one in µs).
void measure_pack_read(benchmark::State& state);

// ---- Whole processes (process_bench.cpp) ------------------------------------------------

// `quill --headless --frames 1` from its start to its exit.
void measure_startup(benchmark::State& state);
// `quill --headless --frames 600` playing stage 1 (counter: peak_rss_mb).
void measure_play_memory(benchmark::State& state);
// `stagecheck --validate --slide` over every stage text of the pack (counters: stages, exit_status).
void measure_pack_check(benchmark::State& state);
// `stagecheck --log` reading a text of a million empty rows (counter: peak_rss_mb).
void measure_empty_rows_memory(benchmark::State& state);

// Writes, into a fresh process's store folder and script file, what measure_play_memory
// replays: a store past the first launch and the pointer of a player who presses play and
// draws stage 1 along its answer for frames frames. Run by quill_bench --record-play.
int record_play_script(const std::string& data_dir, const std::string& script_file, int frames);

}  // namespace quill::bench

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

// `quill --headless --frames 1500` on the title, and on stage 1 with the finger held on its
// start point, each with the last frame drawn (counter: peak_rss_mb).
void measure_title_memory(benchmark::State& state);
void measure_hold_memory(benchmark::State& state);
// Instructions of one logic frame of the play screen under callgrind: the largest stage as
// stage 1, eight moves drawn by touch and the finger held (counter: instructions_per_frame).
void measure_play_instructions(benchmark::State& state);
// Instructions of drawing one headless frame of the largest stage's play, eight moves drawn
// and the finger held: the drawer alone, under callgrind (counter: instructions).
void measure_drawn_frame_instructions(benchmark::State& state);
// The same for stage 1 of the pack (three lines), the start point held; also what the
// largest stage's frame costs beyond it, and its share of that frame (counters:
// instructions_per_frame, stage_dependent, share_of_largest).
void measure_small_play_instructions(benchmark::State& state);
// Instructions of one logic frame of the title left alone (counter: instructions_per_frame).
void measure_title_instructions(benchmark::State& state);
// ... of the stage select opened from the title and left alone.
void measure_stage_select_instructions(benchmark::State& state);
// ... of the settings screen opened from the title and left alone.
void measure_settings_instructions(benchmark::State& state);
// CPU of the windowed game on the largest stage without a GPU: a 540x960 window under Xvfb
// (counter: cpu_percent of one core).
void measure_window_cpu(benchmark::State& state);
// Peak memory of 1500 windowed frames of the title and of stage 1 held, and the instructions
// of a windowed start (one frame), under Xvfb (counters: title_peak_mb, hold_peak_mb,
// start_instructions).
void measure_window_memory(benchmark::State& state);

// Moves the instruction count's play draws before the finger is held.
constexpr int lean_moves = 8;

// Writes, into a fresh process's store folder and script file, what the whole-process
// benchmarks replay: a store past the first launch and the pointer of a player who presses
// play and then, by kind: "play" draws stage 1 along its answer; "hold" takes stage 1's
// start point and keeps the finger on it; "largest" draws lean_moves allowed moves and keeps
// the finger on the head. resource_dir: the resources the game reads (empty: the source
// tree's). Run by quill_bench --record-play.
int record_play_script(const std::string& data_dir, const std::string& script_file, int frames,
                       const std::string& kind = "play", const std::string& resource_dir = "");

}  // namespace quill::bench

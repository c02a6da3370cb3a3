// quill_bench: the game's speed and memory figures, each with its target.
//
//   quill_bench [--check] [Google Benchmark options]
//
// Every benchmark runs in repetitions and reports its median. With --check the medians are
// compared with the targets below after the run, one line per figure. The exit status is 1
// when a timed figure misses its target or could not be measured, and 3 when an exact one
// does (peak memory, callgrind's instruction count): those hold on any machine. docs/performance.md lists the
// same targets with the figures measured on the reference machine.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "bench/benchmarks.h"

namespace {

// ---- Targets ----------------------------------------------------------------------------

struct target {
    const char* benchmark;  // registered name
    const char* figure;     // "time" (median real time) or a counter's name
    double limit;           // the most the figure may be
    const char* unit;       // of limit: "us", "ms" or the counter's own
    bool is_exact = false;  // the same on every machine, so a miss fails the check outright
};

// Exit status of --check: a timed figure missed (the machine may be busy), and an exact one
// missed or could not be measured (a real regression).
constexpr int status_timed_miss = 1;
constexpr int status_exact_miss = 3;

constexpr target targets[] = {
    {"frame/play", "time", 75, "us"},
    {"frame/play", "allocs_per_frame", 0, "allocations"},
    {"frame/title", "allocs_per_frame", 0, "allocations"},
    {"frame/stage_select", "allocs_per_frame", 0, "allocations"},
    {"frame/settings", "allocs_per_frame", 0, "allocations"},
    {"draw_list/play_all_923", "time", 100, "us"},
    {"stage_reader/largest", "time", 50, "us"},
    {"process/startup", "time", 200, "ms"},
    {"process/play_600_frames", "peak_rss_mb", 80, "MB"},
    {"process/stagecheck_pack", "time", 2000, "ms"},
    {"process/stagecheck_empty_rows", "peak_rss_mb", 200, "MB"},
    {"process/title_1500_frames", "peak_rss_mb", 50, "MB", true},
    {"process/hold_1500_frames", "peak_rss_mb", 50, "MB", true},
    {"callgrind/play_frame", "instructions_per_frame", 20000, "instructions", true},
    {"callgrind/title_frame", "instructions_per_frame", 8000, "instructions", true},
    {"callgrind/stage_select_frame", "instructions_per_frame", 8000, "instructions", true},
    // The settings screen, and a 3-line stage with what the largest stage costs beyond it: a
    // little above the figures of 25 December (1,723, 1,986 and 31; docs/performance.md).
    {"callgrind/settings_frame", "instructions_per_frame", 2000, "instructions", true},
    {"callgrind/play_frame_3_lines", "instructions_per_frame", 2200, "instructions", true},
    {"callgrind/play_frame_3_lines", "stage_dependent", 100, "instructions", true},
    // 0.6 times the 171.2 M of the round before (docs/performance.md)
    {"callgrind/drawn_frame", "instructions", 102.7e6, "instructions", true},
    {"window/cpu_largest_stage", "cpu_percent", 8, "% of a core"},
    {"window/memory_and_start", "title_peak_mb", 40, "MB"},
    {"window/memory_and_start", "hold_peak_mb", 45, "MB"},
    // 2.5 times a plain SDL2 program's windowed start (114.7 M; docs/performance.md)
    {"window/memory_and_start", "start_instructions", 287e6, "instructions"},
};

// ---- Registration -----------------------------------------------------------------------

void register_benchmarks()
{
    using namespace quill::bench;
    auto frames = [](const char* name, void (*fn)(benchmark::State&)) {
        benchmark::RegisterBenchmark(name, fn)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);
    };
    frames("frame/title", measure_title_frame);
    frames("frame/settings", measure_settings_frame);
    frames("frame/stage_select", measure_stage_select_frame);
    frames("frame/play", measure_play_frame);
    frames("draw_list/play_shown", measure_play_draw_list);
    frames("stage_reader/largest", measure_largest_stage_read);
    frames("stage_reader/pack", measure_pack_read);
    benchmark::RegisterBenchmark("process/startup", measure_startup)
        ->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5)->Repetitions(3)->ReportAggregatesOnly(true);
    benchmark::RegisterBenchmark("process/play_600_frames", measure_play_memory)
        ->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)->Repetitions(3)->ReportAggregatesOnly(true);
    benchmark::RegisterBenchmark("process/stagecheck_pack", measure_pack_check)
        ->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)->Repetitions(3)->ReportAggregatesOnly(true);
    benchmark::RegisterBenchmark("process/stagecheck_empty_rows", measure_empty_rows_memory)
        ->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)->Repetitions(3)->ReportAggregatesOnly(true);
    auto whole = [](const char* name, void (*fn)(benchmark::State&)) {
        benchmark::RegisterBenchmark(name, fn)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)
            ->Repetitions(1)->ReportAggregatesOnly(false);
    };
    whole("process/title_1500_frames", measure_title_memory);
    whole("process/hold_1500_frames", measure_hold_memory);
    whole("callgrind/play_frame", measure_play_instructions);
    whole("callgrind/play_frame_3_lines", measure_small_play_instructions);
    whole("callgrind/drawn_frame", measure_drawn_frame_instructions);
    whole("callgrind/title_frame", measure_title_instructions);
    whole("callgrind/stage_select_frame", measure_stage_select_instructions);
    whole("callgrind/settings_frame", measure_settings_instructions);
    whole("window/cpu_largest_stage", measure_window_cpu);
    whole("window/memory_and_start", measure_window_memory);
    // Last: it leaves the play screen in a state no player could reach.
    frames("draw_list/play_all_923", measure_full_draw_list);
}

// ---- Checking ---------------------------------------------------------------------------

// The console's report, keeping the medians (and the errors) for the check; a benchmark run
// once has no median, and its one run stands for it.
class figure_reporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            const std::string name = run.run_name.function_name;
            if (run.error_occurred) errors_[name] = run.error_message;
            if (run.error_occurred) continue;
            const bool is_median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
            const bool is_single = run.run_type == Run::RT_Iteration && run.repetitions <= 1;
            if (!is_median && !is_single) continue;
            figures_[name]["time"] = get_microseconds(run);
            for (const auto& [counter, value] : run.counters) figures_[name][counter] = value.value;
        }
    }

    // One line per target; 0 when all are met, else status_timed_miss or, when an exact
    // figure missed or could not be measured, status_exact_miss.
    int check_targets() const
    {
        int status = 0;
        auto miss = [&status](const target& t) {
            status = std::max(status, t.is_exact ? status_exact_miss : status_timed_miss);
        };
        std::printf("\nTargets:\n");
        for (const target& t : targets) {
            const auto f = figures_.find(t.benchmark);
            const bool has = f != figures_.end() && f->second.count(t.figure);
            if (!has) {
                const auto e = errors_.find(t.benchmark);
                std::printf("  MISSING  %-26s %-22s not measured%s%s\n", t.benchmark, t.figure,
                            e == errors_.end() ? "" : ": ", e == errors_.end() ? "" : e->second.c_str());
                miss(t);
                continue;
            }
            double v = f->second.at(t.figure);
            if (std::strcmp(t.figure, "time") == 0 && std::strcmp(t.unit, "ms") == 0) v /= 1000;
            const bool ok = v <= t.limit;
            if (!ok) miss(t);
            std::printf("  %-8s %-26s %-22s %10.2f %-12s (target at most %g%s)\n", ok ? "OK" : "MISSED", t.benchmark,
                        t.figure, v, t.unit, t.limit, t.is_exact ? ", exact" : "");
        }
        return status;
    }

private:
    static double get_microseconds(const Run& run)
    {
        const double t = run.GetAdjustedRealTime();
        switch (run.time_unit) {
        case benchmark::kNanosecond: return t / 1000;
        case benchmark::kMicrosecond: return t;
        case benchmark::kMillisecond: return t * 1000;
        case benchmark::kSecond: return t * 1e6;
        }
        return t;
    }

    std::map<std::string, std::map<std::string, double>> figures_;
    std::map<std::string, std::string> errors_;
};

}  // namespace

int main(int argc, char** argv)
{
    if ((argc == 5 || argc == 7) && std::strcmp(argv[1], "--record-play") == 0)
        return quill::bench::record_play_script(argv[2], argv[3], std::stoi(argv[4]), argc == 7 ? argv[5] : "play",
                                                argc == 7 ? argv[6] : "");

    bool check = false;
    std::vector<char*> args;
    for (int i = 0; i < argc; ++i) {
        if (std::strcmp(argv[i], "--check") == 0) check = true;
        else args.push_back(argv[i]);
    }
    int count = static_cast<int>(args.size());
    register_benchmarks();
    benchmark::Initialize(&count, args.data());
    if (benchmark::ReportUnrecognizedArguments(count, args.data())) return 2;
    figure_reporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return check ? reporter.check_targets() : 0;
}

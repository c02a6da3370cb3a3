// The stage reader on its pure text entry, as the game calls it for every game: the largest
// stage there can be, and every stage of the pack, read into a record of the benchmark's own.
// Log lines go to the benchmark game's in-memory log, as in the game they go to the engine's.
#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "bench/bench_game.h"
#include "bench/benchmarks.h"
#include "puzzle/rules/load_stage_data.h"

namespace quill::bench {

namespace {

stage_data record;  // what every read here fills; the game's own record is left alone

// The texts of resources/Text/*.txt, in name order.
std::vector<std::string> read_pack()
{
    std::vector<std::filesystem::path> paths;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(harness::get_default_resource_dir() + "/Text", ec))
        if (entry.path().extension() == ".txt") paths.push_back(entry.path());
    std::sort(paths.begin(), paths.end());
    std::vector<std::string> texts;
    for (const auto& p : paths) {
        std::ifstream in(p, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        texts.push_back(text.str());
    }
    return texts;
}

// Microseconds of one read of text, the median of a few.
double time_one_read(const std::string& text)
{
    std::vector<double> us;
    for (int i = 0; i < 15; ++i) {
        const auto t0 = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(load_stage_data::read_stage_text(text, record));
        us.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count());
    }
    std::nth_element(us.begin(), us.begin() + us.size() / 2, us.end());
    return us[us.size() / 2];
}

}  // namespace

void measure_largest_stage_read(benchmark::State& state)
{
    // The reader logs every row: the benchmark game's world must be up to take the lines.
    if (!bench_game::get().go_to_title()) {
        state.SkipWithError(bench_game::get().get_error().c_str());
        return;
    }
    const std::string text = read_bench_fixture("largest_stage.txt");
    if (load_stage_data::read_stage_text(text, record) != load_stage_data::result_ok) {
        state.SkipWithError("the largest stage does not read");
        return;
    }
    for (auto _ : state) benchmark::DoNotOptimize(load_stage_data::read_stage_text(text, record));
    state.counters["bytes"] = static_cast<double>(text.size());
}

void measure_pack_read(benchmark::State& state)
{
    if (!bench_game::get().go_to_title()) {
        state.SkipWithError(bench_game::get().get_error().c_str());
        return;
    }
    const std::vector<std::string> pack = read_pack();
    if (pack.empty()) {
        state.SkipWithError("no stage texts in resources/Text");
        return;
    }
    double slowest = 0;
    for (const std::string& text : pack) slowest = std::max(slowest, time_one_read(text));
    for (auto _ : state)
        for (const std::string& text : pack) benchmark::DoNotOptimize(load_stage_data::read_stage_text(text, record));
    state.counters["stages"] = static_cast<double>(pack.size());
    state.counters["slowest_stage_us"] = slowest;
}

}  // namespace quill::bench

// The monkey soak: the whole game, played by the monkey for a number of frames.
#include "tools/soak/soak.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "engine/core/text_escape.h"
#include "progress/player_data.h"
#include "tools/seed/progress_seed.h"
#include "puzzle/rules/load_stage_data.h"
#include "shell/state/main.h"
#include "harness/heap_count.h"
#include "tools/soak/monkey.h"
#include "harness/scratch_dir.h"

namespace quill::soak {

game_boot& get_game()
{
    static game_boot game;
    return game;
}

namespace {

// The address sanitizer keeps freed memory aside for a while to catch late uses, so under it
// the resident set grows by design; the heap's own count still tells a leak.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool is_resident_set_meaningful = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool is_resident_set_meaningful = false;
#else
constexpr bool is_resident_set_meaningful = true;
#endif
#else
constexpr bool is_resident_set_meaningful = true;
#endif

void print_report(const soak_options& o, const headless_world& w, const invariant_checker& checks,
                  std::int64_t frames, std::int64_t warm_peak, std::int64_t heap_peak, std::int64_t warm_rss,
                  std::int64_t end_rss)
{
    std::fprintf(stderr, "soak: seed %llu ads %s progress %d: %lld frames, highest stage cleared %d\n",
                 static_cast<unsigned long long>(o.seed), o.ads.c_str(), o.progress, static_cast<long long>(frames),
                 checks.get_highest_cleared());
    std::fprintf(stderr, "soak: saves %d, hints %d, sounds %llu, ad events %llu, pages opened %llu, log lines %llu\n",
                 player_data::save_count, main::hint_num, static_cast<unsigned long long>(w.trace.get_count("se")),
                 static_cast<unsigned long long>(w.trace.get_count("ad")),
                 static_cast<unsigned long long>(w.os.opened), static_cast<unsigned long long>(w.log.get_count()));
    std::string steps;
    for (const auto& [step, n] : checks.get_step_frames()) steps += " " + step + "=" + std::to_string(n);
    std::fprintf(stderr, "soak: frames by step:%s\n", steps.c_str());
    std::fprintf(stderr, "soak: heap peak %lld bytes in the warm-up, %lld after it; resident %lld -> %lld KiB\n",
                 static_cast<long long>(warm_peak), static_cast<long long>(heap_peak),
                 static_cast<long long>(warm_rss / 1024), static_cast<long long>(end_rss / 1024));
}

// Puts the stage texts of a folder in place of the pack's, stage after stage and round again:
// first those the reader accepts (in name order), so that the stages played early are ones
// the play screen has to cope with, then those it refuses. False when the folder holds none.
bool replace_stages(headless_world& w, const std::string& dir)
{
    std::vector<std::filesystem::path> files;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(dir, ec))
        if (entry.path().extension() == ".txt") files.push_back(entry.path());
    if (files.empty()) return false;
    std::sort(files.begin(), files.end());
    std::vector<std::string> read;
    std::vector<std::string> refused;
    for (const auto& path : files) {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        const bool ok = load_stage_data::load_stage_text(text.str()) == load_stage_data::result_ok;
        (ok ? read : refused).push_back(text.str());
    }
    read.insert(read.end(), refused.begin(), refused.end());
    for (int n = 1; n <= main::max_stage; ++n)
        w.files.texts[load_stage_data::get_stage_path(n)] = read[static_cast<std::size_t>(n - 1) % read.size()];
    return true;
}

}  // namespace

int run_soak(const soak_options& o)
{
    scratch_dir scratch;
    world_options wo;
    wo.seed = o.seed;
    wo.game_values.emplace_back("--ads", o.ads);
    wo.data_dir = o.data_dir.empty() ? scratch.make("quill_soak") : o.data_dir;
    if (wo.data_dir.empty()) {
        std::fprintf(stderr, "soak: cannot make a data folder\n");
        return 2;
    }

    headless_world w(wo, get_game());
    if (!o.stage_dir.empty() && !replace_stages(w, o.stage_dir)) {
        std::fprintf(stderr, "soak: no stage texts in %s\n", o.stage_dir.c_str());
        return 2;
    }
    if (o.progress > 0) {
        w.set_as_host();
        write_progress(o.progress);
    }
    w.begin();

    monkey player(o.seed);
    invariant_checker checks;
    const std::int64_t warmup = o.warmup >= 0 ? o.warmup : o.frames / 5;
    std::int64_t warm_peak = 0;   // the most the heap held during the warm-up
    std::int64_t warm_rss = 0;
    std::int64_t heap_peak = 0;   // the most it held after
    std::string failure;

    std::int64_t f = 0;
    for (; f < o.frames && failure.empty(); ++f) {
        player.play_frame(w);
        w.run_frame();
        if (auto broken = checks.check(f)) failure = *broken;

        // Flat means: after the warm-up the heap never holds much more than it ever held
        // during it, whatever it does from frame to frame.
        const std::int64_t live = get_heap_figures().live_bytes;
        if (f <= warmup) {
            if (live > warm_peak) warm_peak = live;
            if (f == warmup) warm_rss = get_resident_bytes();
        } else {
            if (live > heap_peak) heap_peak = live;
            if (live - warm_peak > o.heap_slack)
                failure = "frame " + std::to_string(f) + ": the heap holds " + std::to_string(live) +
                          " bytes, more than the " + std::to_string(warm_peak) + " of the warm-up";
        }
        if (!o.quiet && f > 0 && f % 250'000 == 0)
            std::fprintf(stderr, "soak: frame %lld, stage %d, step %s\n", static_cast<long long>(f), main::stage_level,
                         main::step.c_str());
    }
    const std::int64_t end_rss = get_resident_bytes();
    if (failure.empty() && is_resident_set_meaningful && warm_rss > 0 && end_rss - warm_rss > o.resident_slack)
        failure = "the resident set grew from " + std::to_string(warm_rss) + " to " + std::to_string(end_rss) +
                  " bytes after the warm-up";

    print_report(o, w, checks, f, warm_peak, heap_peak, warm_rss, end_rss);
    w.end();
    if (failure.empty()) return 0;

    std::fprintf(stderr, "soak: FAILED at %s\n", failure.c_str());
    std::fprintf(stderr, "soak: the last log lines:\n");
    for (const std::string& line : w.log.get_lines())
        std::fprintf(stderr, "  %s\n", engine::get_escaped_text(line).c_str());
    std::fprintf(stderr, "soak: replay with: quill_soak --seed %llu --frames %lld --ads %s --progress %d%s%s\n",
                 static_cast<unsigned long long>(o.seed), static_cast<long long>(f), o.ads.c_str(), o.progress,
                 o.stage_dir.empty() ? "" : " --stages ", o.stage_dir.c_str());
    return 1;
}

}  // namespace quill::soak

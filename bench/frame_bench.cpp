// Logic frames of the four main screens, and the play screen's draw list.
#include <vector>

#include "bench/bench_game.h"
#include "bench/benchmarks.h"
#include "engine/scene/draw_list.h"
#include "puzzle/quill_main.h"
#include "screens/gamemain.h"
#include "shell/state/main.h"
#include "shell/sort_orders.h"
#include "harness/heap_count.h"

namespace quill::bench {

namespace {

constexpr int half_stroke_moves = 49;    // of the largest stage's 99
constexpr long play_screen_objects = 923; // sprite objects of the play screen
// The play screen's sorting orders lie from the screen objects' up to the banner's; the
// overlays (background, banner, how-to panel, shutter) lie outside.
constexpr int screen_order_low = sort_order::screen_object;
constexpr int screen_order_high = sort_order::banner;
constexpr int board_order = 230;          // where the stand-ins go (move numbers and arrows)

// Frames of the screen that go() walks to; the heap is counted over the timed frames only.
template <class Go>
void measure_frames(benchmark::State& state, Go go)
{
    bench_game& game = bench_game::get();
    if (!go(game)) {
        state.SkipWithError(game.get_error().c_str());
        return;
    }
    harness::headless_world& w = game.get_world();
    const std::uint64_t before = harness::get_heap_figures().allocations;
    std::int64_t frames = 0;
    for (auto _ : state) {
        w.run_frame();
        ++frames;
    }
    const std::uint64_t after = harness::get_heap_figures().allocations;
    state.counters["allocs_per_frame"] = frames ? static_cast<double>(after - before) / static_cast<double>(frames) : 0;
    state.counters["objects"] = static_cast<double>(w.world->get_object_count());
}

bool go_to_largest_play(bench_game& g) { return g.go_to_play(read_bench_fixture("largest_stage.txt"), half_stroke_moves); }

// Builds the draw list of what the scene holds now.
void measure_draw_list(benchmark::State& state)
{
    harness::headless_world& w = bench_game::get().get_world();
    std::vector<engine::draw_item> list;
    engine::build_draw_list(*w.world, w.view, list);
    for (auto _ : state) {
        engine::build_draw_list(*w.world, w.view, list);
        benchmark::DoNotOptimize(list.data());
    }
    state.counters["sprites"] = static_cast<double>(list.size());
}

// Puts the play screen into the busiest frame it can show and stands in for the rest of its
// 923 objects; the number of the screen's own sprites shown.
long make_busiest_play_screen(harness::headless_world& w)
{
    // The busiest frame the play screen can show: the whole answer drawn and complete, every
    // move numbered, every line one-way, zoom on, two-digit hints and the result with its
    // bonus box over it. One frame lets every object apply its rule to that.
    stage_data& s = gamemain_state::stage_data_work;
    for (int k = 0; k < stage_data::max_quest; ++k) s.quest[static_cast<std::size_t>(k)] = 1;
    s.quest_num = s.anser_num - 1;
    for (int i = 0; i < s.line_num; ++i) s.line[static_cast<std::size_t>(i)][2] |= 1;
    const int moves = s.anser_num - 1;
    for (int k = 0; k < moves; ++k)
        quill_main::play_line[static_cast<std::size_t>(k)] = {s.anser[static_cast<std::size_t>(k)],
                                                             s.anser[static_cast<std::size_t>(k) + 1], 0};
    quill_main::play_num = quill_main::disp_play_num = quill_main::turn = moves;
    quill_main::now_point = s.anser[static_cast<std::size_t>(moves)];
    quill_main::is_zoom = true;
    quill_main::clear_wait = 30;
    main::hint_num = 50;
    gamemain::is_clear = true;
    gamemain::is_result = true;
    gamemain::result_bonus_step = 5;
    gamemain::result_bonus_ctr = 10;
    w.run_frame();

    // The slots that even that frame leaves hidden (trace slots beyond the stroke, tens
    // digits of one-digit move numbers) are stood in for by as many extra sprites in the
    // board's layer, so that the list holds what all 923 objects of the screen would give.
    std::vector<engine::draw_item> list;
    engine::build_draw_list(*w.world, w.view, list);
    long screen_sprites = 0;
    for (const engine::draw_item& item : list)
        screen_sprites += item.sorting_order >= screen_order_low && item.sorting_order < screen_order_high;
    static const engine::sprite blank(64, 64, nullptr);
    for (long i = screen_sprites; i < play_screen_objects; ++i) {
        engine::object& o = w.world->create_object("stand_in");
        engine::sprite_renderer& r = o.add_renderer();
        r.image = &blank;
        r.sorting_order = board_order;
        o.get_transform().position = {static_cast<float>(i % 40) * 20 - 400, static_cast<float>(i / 40) * 20 - 400, 0};
    }
    return screen_sprites;
}

}  // namespace

void measure_title_frame(benchmark::State& state)
{
    measure_frames(state, [](bench_game& g) { return g.go_to_title(); });
}

void measure_settings_frame(benchmark::State& state)
{
    measure_frames(state, [](bench_game& g) { return g.go_to_settings(); });
}

void measure_stage_select_frame(benchmark::State& state)
{
    measure_frames(state, [](bench_game& g) { return g.go_to_stage_select(); });
}

void measure_play_frame(benchmark::State& state) { measure_frames(state, go_to_largest_play); }

void measure_play_draw_list(benchmark::State& state)
{
    bench_game& game = bench_game::get();
    if (!go_to_largest_play(game)) {
        state.SkipWithError(game.get_error().c_str());
        return;
    }
    measure_draw_list(state);
}

void measure_full_draw_list(benchmark::State& state)
{
    // Made once for all repetitions: no player can leave the state it puts the screen in.
    static long screen_sprites = -1;
    if (screen_sprites < 0) {
        bench_game& game = bench_game::get();
        if (!go_to_largest_play(game)) {
            state.SkipWithError(game.get_error().c_str());
            return;
        }
        screen_sprites = make_busiest_play_screen(game.get_world());
    }
    state.counters["screen_sprites_shown"] = static_cast<double>(screen_sprites);
    measure_draw_list(state);
}

}  // namespace quill::bench

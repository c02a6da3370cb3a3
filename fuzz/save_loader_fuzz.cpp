// Fuzz target: the save loader (player_data) on an arbitrary store. The input is a store in
// the file's line form without escapes, "KEY TAB int|str TAB VALUE" per line, put straight into
// an in-memory store, so every key and value the loader may meet can be reached. The loader
// must bring in a hint count the game can show, and what it brings in must survive a save and
// a second load unchanged: a damaged store may lose progress once, never again and never more.
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "engine/core/number_text.h"
#include "progress/hint_count.h"
#include "progress/player_data.h"
#include "shell/state/main.h"
#include "app/boot.h"
#include "harness/headless_world.h"
#include "tools/seed/progress_seed.h"

namespace {

using quill::main;
using quill::player_data;

struct loaded {
    int area_tex_code, bgm_off, player_rank, player_rank_exp, hint_num, clear_bonus_num, save_count;
    engine::date_time nextdaylytime;
    std::array<int, main::max_data_stage> stage_info;
    std::array<int, 32> disp_info;
    friend bool operator==(const loaded&, const loaded&) = default;
};

loaded get_loaded()
{
    return {main::area_tex_code, main::bgm_off, main::player_rank, main::player_rank_exp, main::hint_num,
            main::clear_bonus_num, player_data::save_count, main::nextdaylytime, main::stage_info, main::disp_info};
}

void fill_store(engine::prefs& store, std::string_view text)
{
    store.erase_all();
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        const std::string_view line = text.substr(0, end);
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        const std::size_t t1 = line.find('\t');
        if (t1 == std::string_view::npos) continue;
        const std::size_t t2 = line.find('\t', t1 + 1);
        if (t2 == std::string_view::npos) continue;
        const std::string_view key = line.substr(0, t1);
        const std::string_view type = line.substr(t1 + 1, t2 - t1 - 1);
        const std::string_view value = line.substr(t2 + 1);
        if (type == "int") {
            int v = 0;
            if (engine::parse_number(value, v)) store.set_int(key, v);
        } else {
            store.set_string(key, value);
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static quill::game_boot game;
    static harness::headless_world world{harness::world_options{}, game};
    world.set_as_host();
    fill_store(*world.store, std::string_view(reinterpret_cast<const char*>(data), size));

    quill::load_as_startup();
    if (main::hint_num < quill::hint_count::min_hint_num || main::hint_num > quill::hint_count::max_hint_num) {
        std::fprintf(stderr, "save_loader: hint_num %d\n", main::hint_num);
        std::abort();
    }
    player_data::save_all();
    const loaded first = get_loaded();
    quill::load_as_startup();
    if (!(get_loaded() == first)) {
        std::fprintf(stderr, "save_loader: a saved store loads differently from the state it was saved from\n");
        std::abort();
    }
    return 0;
}

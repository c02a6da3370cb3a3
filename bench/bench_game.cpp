// Walking the benchmarks' game from screen to screen.
#include "bench/bench_game.h"

#include "tools/seed/progress_seed.h"

#include <fstream>
#include <sstream>

#include "puzzle/rules/load_stage_data.h"
#include "puzzle/quill_main.h"
#include "screens/custom_setting.h"
#include "screens/gamemain.h"
#include "screens/lv_select.h"
#include "screens/title_main.h"
#include "shell/state/main.h"

namespace quill::bench {

namespace {

constexpr int settle_frames = 40;  // frames a reached screen runs before it is measured

harness::world_options get_options()
{
    harness::world_options o;
    o.seed = 1;
    return o;
}

// The step can name a screen while the fade still runs, so both have to hold before a tap or a
// measurement.
bool is_open(const char* step) { return main::step == step && main::fade_time == 0; }

}  // namespace

// Binary mode keeps the line ends as they are in the file. A file that cannot be opened gives an
// empty string, not an error.
std::string read_bench_fixture(const std::string& name)
{
    std::ifstream in(std::string(QUILL_BENCH_FIXTURES) + "/" + name, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

bench_game& bench_game::get()
{
    static bench_game game;
    return game;
}

// game_ is declared before world_, so it is built first and outlives the world that runs it. The
// progress has to be written before begin: a fresh install would open the settings screen ahead of
// the title.
bench_game::bench_game() : world_(get_options(), game_)
{
    world_.set_as_host();
    write_progress(0);
    world_.begin();
}

void bench_game::run_frames(int n)
{
    for (int i = 0; i < n; ++i) world_.run_frame();
}

void bench_game::tap(float x, float y)
{
    world_.set_pointer(true, x, y);
    run_frames(2);
    world_.set_pointer(false);
    run_frames(2);
}

// done is tested before each frame, so a condition that already holds costs no frame, and once
// more after the last one: a limit of 3 runs at most 3 frames and tests at most 4 times.
bool bench_game::run_until(const std::function<bool()>& done, int limit)
{
    for (int i = 0; i < limit; ++i) {
        if (done()) return true;
        world_.run_frame();
    }
    return done();
}

// Always returns false, so that a walk can end with "return fail(...)". The steps and the fade are
// recorded as they stand at the moment of failure.
bool bench_game::fail(std::string why)
{
    error_ = std::move(why) + " (main::step \"" + main::step + "\", game_step \"" + gamemain::game_step +
             "\", quill_step \"" + quill_main::quill_step + "\", fade_time " + std::to_string(main::fade_time) + ")";
    return false;
}

template <class Rows>
bool bench_game::tap_row(const Rows& rows, const std::string& name)
{
    // Rows with a negative id or that are no button are passed over even when the name matches;
    // the first match is tapped.
    for (const button_data& row : rows)
        if (row.id >= 0 && row.is_button && row.name == name) {
            tap(row.x, row.y);
            return true;
        }
    return fail("no button \"" + name + "\"");
}

bool bench_game::go_to_title()
{
    // A lift must last a frame to be seen; without it the next tap reads as the same press.
    world_.set_pointer(false);
    run_frames(2);
    // Each pass waits for a screen it knows how to leave and taps its way out. From the play
    // screen, the first pass taps bt_title and a later one finds the title open.
    for (int attempt = 0; attempt < 10; ++attempt) {
        if (run_until([] { return is_open("title") || is_open("custom") || is_open("lv_select") ||
                                  (main::step == "game" && gamemain::game_step == "gameplay_step" && main::fade_time == 0); }))
        {
            if (is_open("title")) {
                run_frames(settle_frames);
                return true;
            }
            if (main::step == "custom" && !tap_row(custom_setting::blist, "xbutton")) return false;
            if (main::step == "lv_select" && !tap_row(lv_select::blist, "xbutton")) return false;
            if (main::step == "game" && !tap_row(quill_main::blist, "bt_title")) return false;
        }
    }
    return fail("the title does not come");
}

bool bench_game::go_from_title(const std::string& button, const std::function<bool()>& is_there, const std::string& what)
{
    // The way leads through the title even when the wanted screen is already open. A failure here
    // keeps the reason that the inner call recorded.
    if (!go_to_title() || !tap_row(title_main::blist, button)) return false;
    if (!run_until(is_there)) return fail(what + " does not open");
    run_frames(settle_frames);
    return true;
}

bool bench_game::go_to_settings()
{
    // The screen's own step has to reach "step" as well; the sequencer's step and the fade alone
    // do not show that.
    return go_from_title("custom", [] { return is_open("custom") && custom_setting::custom_set_step == "step"; },
                         "the settings screen");
}

bool bench_game::go_to_stage_select()
{
    return go_from_title("select_lv", [] { return is_open("lv_select") && lv_select::step == "step"; },
                         "the stage select");
}

bool bench_game::go_to_play(const std::string& stage_text, int moves)
{
    if (!go_to_title()) return false;
    // The text has to be in place before "start" is tapped, because the stage is loaded on the way
    // into the play screen.
    world_.files.texts[load_stage_data::get_stage_path(main::stage_level)] = stage_text;
    if (!tap_row(title_main::blist, "start")) return false;
    if (!run_until([] {
            return main::step == "game" && gamemain::game_step == "gameplay_step" && quill_main::quill_step == "play" &&
                   main::fade_time == 0;
        }))
        return fail("the play screen does not open");
    const stage_data& s = gamemain_state::stage_data_work;
    // The code below reads anser[0] to anser[moves], so moves must stay under anser_num: 8 moves
    // need an anser_num of at least 9.
    if (!s.is_ok || moves >= s.anser_num) return fail("the stage did not load as a stage of enough moves");

    // The stroke as the touch rule leaves it after the first moves of the answer.
    for (int k = 0; k < moves; ++k) {
        auto& m = quill_main::play_line[static_cast<std::size_t>(k)];
        // Move k joins answer points k and k + 1. With 3 moves the lines are 0-1, 1-2 and 2-3, and
        // the head set below is anser[3]; with 0 moves the head is the start point.
        m = {s.anser[static_cast<std::size_t>(k)], s.anser[static_cast<std::size_t>(k) + 1], 0};
    }
    quill_main::play_num = quill_main::disp_play_num = quill_main::turn = moves;
    quill_main::disp_play_ctr = 0;
    quill_main::now_point = s.anser[static_cast<std::size_t>(moves)];
    // The finger stays down on return, so the caller measures a held stroke; go_to_title lifts it
    // before the next walk.
    world_.set_pointer(true, quill_main::get_disp_point_x(quill_main::now_point),
                       quill_main::get_disp_point_y(quill_main::now_point));
    run_frames(settle_frames);
    // The game's own touch handling ran during the settling frames, so this confirms that it
    // neither added nor took back a move, cleared the stage or set now_disp_info to zero or above.
    if (quill_main::play_num != moves || gamemain::is_clear || main::now_disp_info >= 0)
        return fail("the stroke did not hold still under the finger");
    return true;
}

}  // namespace quill::bench

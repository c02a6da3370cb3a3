// The game flow: one game from the stage load through play to the result, the clear bonus
// and the bookkeeping of progress. Play itself is the play screen's (quill_main); this file
// decides what a finished play means. Progress is saved when it is made: a first clear (with
// the next stage opened) as soon as the result counts it, the bonus hint when it is granted;
// the sequencer's saves at its save points write everything else.
#include "screens/gamemain.h"

#include <limits>
#include <tuple>

#include "progress/player_data.h"
#include "puzzle/rules/load_stage_data.h"
#include "puzzle/quill_main.h"
#include "shell/state/log.h"
#include "shell/state/main.h"
#include "progress/hint_count.h"
#include "shell/sound_names.h"
#include "sound/se_manager.h"

namespace quill {

// ---- State ------------------------------------------------------------------------------

int gamemain::wait_ctr = 0;

void gamemain::reset_state()
{
    screen.reset_state();
    wait_ctr = 0;
}

namespace {

// ---- Constants --------------------------------------------------------------------------

constexpr int result_show_frame = 30;   // the overlay appears
constexpr int result_book_frame = 60;   // the clear is recorded; OK answers after it

// The result's OK button: a box 200 x 200 around (0, -223), edges outside.
constexpr float ok_x = 0;
constexpr float ok_y = -223;
constexpr float ok_half = 100;

constexpr int bonus_every = main::clear_bonus_every;  // first clears per bonus box: the count must pass 3
constexpr int bonus_hints = 1;

// Frames each bonus phase lasts (it moves on once its counter passes the value).
constexpr int phase_drop_frames = 40;
constexpr int phase_lid_frames = 40;
constexpr int phase_glow_frames = 25;
constexpr int phase_show_frames = 90;
constexpr int phase_fly_frames = 30;

// Bonus phases.
constexpr int phase_start = 0;
constexpr int phase_drop = 1;
constexpr int phase_lid = 2;
constexpr int phase_glow = 3;
constexpr int phase_show = 4;
constexpr int phase_fly = 5;
constexpr int phase_done = 6;

constexpr int stage_open = 1;
constexpr int stage_cleared = 2;

// ---- Helpers ----------------------------------------------------------------------------


// The stage state of stage n, or none when n lies outside the table.
int* find_stage_info(int n)
{
    if (n < 0 || n >= static_cast<int>(main::stage_info.size())) return nullptr;
    return &main::stage_info[static_cast<std::size_t>(n)];
}

// ---- Sub-steps --------------------------------------------------------------------------

void run_gameplay_finish()
{
    // A stage left for the title closes the shutter first; a completed one goes on to the
    // result over the board.
    if (!gamemain::is_playend && !gamemain::screen.close_shutter()) return;
    quill_main::quill_stage_end();
    gamemain::screen.set_step(gamemain::is_playend ? gamemain::step_result_init : gamemain::step_end);
}

// Saves the state as it is once the bonus box has handed over its hint, so that a game
// closed during the box keeps the hint; the counter and the hints go on showing the values
// from before until the box's animation grants them.
void save_with_bonus_granted()
{
    const int shown_hints = main::hint_num;
    const int shown_count = main::clear_bonus_num;
    hint_count::get_hint_num(bonus_hints);
    main::clear_bonus_num = 0;
    player_data::save_all();
    main::hint_num = shown_hints;
    main::clear_bonus_num = shown_count;
}

// The first clear of a stage counts towards the bonus box; every clear marks the stage.
void record_clear()
{
    int* info = find_stage_info(main::stage_level);
    const int state = info ? *info : 0;
    log_line("CLAER", gamemain::is_clear, "  ", state);
    if (!gamemain::is_clear) return;
    bool is_bonus_earned = false;
    if (state != stage_cleared) {
        ++main::clear_bonus_num;
        if (main::clear_bonus_num > bonus_every - 1) {
            is_bonus_earned = true;
            gamemain::screen.set_step(gamemain::step_result_bonus);
            gamemain::wait_ctr = 0;
            gamemain::result_bonus_ctr = 0;
            gamemain::result_bonus_step = 0;
        }
    }
    if (info) *info = stage_cleared;
    if (state != stage_cleared) {
        // Saved at once, with the next stage open, so that a game closed on the result keeps
        // the clear and no store holds a cleared stage before a locked one.
        if (main::stage_level < main::max_stage) {
            int* next = find_stage_info(main::stage_level + 1);
            if (next && *next == 0) *next = stage_open;
        }
        if (is_bonus_earned) save_with_bonus_granted();
        else player_data::save_all();
    }
}

bool is_ok_tap()
{
    return main::press_trg && ok_x - ok_half < main::press_x && main::press_x < ok_x + ok_half &&
           ok_y - ok_half < main::press_y && main::press_y < ok_y + ok_half;
}

void run_result_step()
{
    ++gamemain::wait_ctr;
    if (gamemain::wait_ctr == result_show_frame) {
        play_se(snd::fanfare);
        gamemain::is_result = true;
    }
    if (gamemain::wait_ctr == result_book_frame) record_clear();
    if (gamemain::wait_ctr > result_book_frame && is_ok_tap()) gamemain::screen.set_step(gamemain::step_result_finish);
}

void run_result_bonus()
{
    int& step = gamemain::result_bonus_step;
    int& ctr = gamemain::result_bonus_ctr;
    ++ctr;
    const int p = step;
    // A tap while the box opens skips to the flight of the bonus; the drop cannot be skipped.
    if (p >= phase_lid && p <= phase_show && main::press_trg) {
        step = phase_fly;
        ctr = 0;
    }
    switch (step) {
    case phase_start: step = phase_drop; break;
    case phase_drop:
        if (ctr > phase_drop_frames) step = phase_lid;
        break;
    case phase_lid:
        if (ctr > phase_lid_frames) step = phase_glow;
        break;
    case phase_glow:
        if (ctr > phase_glow_frames) {
            step = phase_show;
            play_se(snd::box_open);
        }
        break;
    case phase_show:
        if (ctr > phase_show_frames) step = phase_fly;
        break;
    case phase_fly:
        if (ctr > phase_fly_frames) step = phase_done;
        break;
    default:
        // Done: the hint is granted and the result answers its OK button from the next frame.
        hint_count::get_hint_num(bonus_hints);
        main::clear_bonus_num = 0;
        player_data::save_all();
        step = phase_start;
        gamemain::wait_ctr = result_book_frame;
        gamemain::screen.set_step(gamemain::step_result);
        break;
    }
    if (step != p) ctr = 0;
}

// Runs once the shutter has closed.
void run_result_finish()
{
    main::banner_on = false;
    gamemain::screen.set_step(gamemain::step_end);
    if (gamemain::is_clear) {
        if (main::disp_info[20] == 0 && main::stage_level == main::review_stage) main::inter_disp_type = 2;
        if (main::stage_level < main::max_stage) {
            ++main::stage_level;
            int* next = find_stage_info(main::stage_level);
            if (next && *next == 0) *next = stage_open;
        }
    }
    gamemain::is_result = false;
}

void run_init()
{
    gamemain::stage_data_work.is_ok = false;
    gamemain::screen.set_step(gamemain::step_load);
}

void run_load()
{
    log_line("LOAD RESULT:", load_stage_data::load_stage(main::stage_level));
    gamemain::screen.set_step(gamemain::step_play_init);
}

void run_gameplay_init()
{
    gamemain::is_clear = false;
    gamemain::is_playend = false;
    quill_main::quill_stage_start();
    gamemain::screen.set_step(gamemain::step_play);
}

void run_gameplay_step()
{
    if (quill_main::quill_main_step()) gamemain::screen.set_step(gamemain::step_play_finish);
}

void run_result_init()
{
    gamemain::result_bonus_step = 0;
    gamemain::result_bonus_ctr = 0;
    gamemain::wait_ctr = 0;
    gamemain::screen.set_step(gamemain::step_result);
}

// The game flow's sub-steps; "end" does nothing until the sequencer winds the game up.
constexpr std::tuple game_steps{
    sub_step<run_init>{gamemain::step_init, shutter_use::none},
    sub_step<run_load>{gamemain::step_load, shutter_use::none},
    sub_step<run_gameplay_init>{gamemain::step_play_init, shutter_use::open},
    sub_step<run_gameplay_step>{gamemain::step_play, shutter_use::none},
    sub_step<run_gameplay_finish>{gamemain::step_play_finish, shutter_use::none},
    sub_step<run_result_init>{gamemain::step_result_init, shutter_use::open},
    sub_step<run_result_step>{gamemain::step_result, shutter_use::none},
    sub_step<run_result_bonus>{gamemain::step_result_bonus, shutter_use::none},
    sub_step<run_result_finish>{gamemain::step_result_finish, shutter_use::close},
};

}  // namespace

// ---- Operations -------------------------------------------------------------------------

void gamemain::gamemain_init()
{
    screen.set_step(step_init);
    is_clear = false;
    is_playend = false;
    is_result = false;
    stage_data_work.reset();
    quill_main::quill_main_init();
}

bool gamemain::gamemain_step()
{
    const bool is_end = screen.is_step(step_end);
    screen.run_sub_step<game_steps>();
    // The rays of the result turn by this counter, which runs for the whole session; it starts
    // over rather than overflow.
    anime_ctr = anime_ctr < std::numeric_limits<int>::max() ? anime_ctr + 1 : 0;
    return is_end;
}

void gamemain::gamemain_finish()
{
    quill_main::quill_main_finish();
    screen.step_generation();
}

}  // namespace quill

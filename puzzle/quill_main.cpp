// The play screen's controller: it builds the screen for one game and runs one frame of play.
// Each frame it raises the how-to panel of the first stages, resolves taps on its button
// table, answers the seven buttons, hands the pointer to the touch rule or the pan, lets each
// new move grow with its sound, and ends play a second after the figure is complete. The
// rules themselves live in stroke_rules.cpp and board_view.cpp and stay silent; the sounds
// are played here, where the rules report what they did.
#include "puzzle/quill_main.h"

#include <algorithm>
#include <limits>
#include <string_view>
#include <tuple>

#include "ads/koukoku.h"
#include "puzzle/quill_obj.h"
#include "puzzle/rules/game_state.h"
#include "shell/state/log.h"
#include "shell/state/main.h"
#include "progress/hint_count.h"
#include "shell/sound_names.h"
#include "sound/se_manager.h"

namespace quill {

namespace {

// ---- Constants --------------------------------------------------------------------------

constexpr std::string_view mask_template = "quill_mask_obj";  // the board's elements

constexpr int growth_frames = 30;    // a drawn move grows for half a second
constexpr int end_wait = 60;         // play ends once clear_wait passes this
constexpr int hint_steps = 2;        // answer steps a hint reveals
constexpr int restarts_per_inter = 4;

// How-to panels: panel 0 in the first stage played, panels 1 to 5 in stages 2 to 6.
constexpr int howto_first_stage = 2;
constexpr int howto_last_stage = 6;

constexpr int point_slots = 64;
constexpr int line_slots = 128;
constexpr int step_slots = 128;

// ---- Helpers ----------------------------------------------------------------------------

// n + 1, starting over at 0 instead of overflowing (counters that only feed pulses or are
// compared for equality).
int get_next_count(int n) { return n < std::numeric_limits<int>::max() ? n + 1 : 0; }

int get_anser_num() { return gamemain_state::stage_data_work.anser_num; }

void raise_howto_panel()
{
    if (main::now_disp_info >= 0) return;
    if (main::disp_info[0] == 0) {
        main::now_disp_info = 0;
        return;
    }
    const int lv = main::stage_level;
    if (lv >= howto_first_stage && lv <= howto_last_stage && main::disp_info[static_cast<std::size_t>(lv - 1)] == 0)
        main::now_disp_info = lv - 1;
}

// ---- Button actions ---------------------------------------------------------------------

void restart_play()
{
    // Only a restart after a move of the player's own counts towards the interstitial.
    if (quill_main::play_num != quill_main::hint_play_num) {
        if (quill_main::restart_count < std::numeric_limits<int>::max()) ++quill_main::restart_count;
        if (quill_main::restart_count % restarts_per_inter == 0) {
            quill_main::screen.set_step(quill_main::step_inter_init);
            log_line("koukoku go");
        }
        log_line("koukoku count up ", quill_main::restart_count, "  ", quill_main::restart_count % restarts_per_inter);
    }
    play_se(snd::undo);
    quill_main::play_reset();
    quill_main::disp_play_num = quill_main::hint_play_num;
    if (quill_main::hint_play_num > get_anser_num() - 1) quill_main::hint_play_num = get_anser_num() - 1;
    quill_main::replay_answer();
}

void give_hint()
{
    const bool is_free = main::is_debugmode && main::is_debugmode_free_hint;
    if (!is_free && main::hint_num < 1) {
        play_se(snd::refused);
        return;
    }
    const int last = get_anser_num() - 1;
    if (quill_main::hint_play_num >= last) {
        // The whole answer stands already: nothing to reveal, nothing spent.
        play_se(snd::refused);
        return;
    }
    quill_main::play_reset();
    if (!is_free) hint_count::use_hint_num();
    quill_main::disp_play_num = quill_main::hint_play_num;
    quill_main::hint_play_num = std::min(quill_main::hint_play_num + hint_steps, last);
    quill_main::is_hint = true;
    quill_main::replay_answer();
    log_line("HINT PLAYUP", quill_main::disp_play_num, "  ", quill_main::play_num);
    quill_main::screen.set_step(quill_main::step_hint);
}

// Runs the action of the pressed row; true when it leaves the stage for the title.
bool run_button(int row)
{
    const std::string& name = quill_main::blist[static_cast<std::size_t>(row)].name;
    if (name == "bt_title") {
        play_se(snd::cancel);
        return true;
    }
    if (name == "bt_back") {
        if (quill_main::undo_move()) play_se(quill_main::se_undo);
    } else if (name == "bt_restart") {
        restart_play();
    } else if (name == "bt_hint") {
        give_hint();
    } else if (name == "bt_zoom") {
        play_se(quill_main::switch_zoom());
    } else if (name == "bt_zoom_up") {
        play_se(quill_main::zoom_up());
    } else if (name == "bt_zoom_down") {
        play_se(quill_main::zoom_down());
    }
    return false;
}

// ---- Frame parts ------------------------------------------------------------------------

// The sub-steps get the pressed row and the pointer of the frame; true when the title button
// was pressed.

bool run_init(int, bool, float, float)
{
    quill_main::screen.set_step(quill_main::step_play);
    return false;
}

bool run_play(int pressed, bool press_on, float press_x, float press_y)
{
    if (pressed >= 0) return run_button(pressed);
    if (quill_main::is_zoom) {
        quill_main::apply_pan(press_on, press_x, press_y);
    } else if (press_on) {
        if (quill_main::apply_touch_rule(press_x, press_y) == touch_result::start_taken)
            play_se(quill_main::se_start_point);
    }
    return false;
}

bool run_hint(int, bool, float, float)
{
    if (quill_main::disp_play_num >= quill_main::play_num) {
        quill_main::is_hint = false;
        quill_main::screen.set_step(quill_main::step_play);
    }
    return false;
}

bool run_inter_init(int, bool, float, float)
{
    koukoku::start_inter_disp();
    log_line("koukoku start");
    quill_main::screen.set_step(quill_main::step_inter);
    return false;
}

bool run_inter(int, bool, float, float)
{
    if (!koukoku::now_inter_play()) {
        log_line("koukou end");
        quill_main::screen.set_step(quill_main::step_play);
    }
    return false;
}

// The play screen's sub-steps; before its first game ("non") it does nothing.
constexpr std::tuple play_steps{
    sub_step<run_init>{quill_main::step_init, shutter_use::none},
    sub_step<run_play>{quill_main::step_play, shutter_use::none},
    sub_step<run_hint>{quill_main::step_hint, shutter_use::none},
    sub_step<run_inter_init>{quill_main::step_inter_init, shutter_use::none},
    sub_step<run_inter>{quill_main::step_inter, shutter_use::none},
};

// Lets the newest move grow; older moves stand at once, except in a hint replay, which draws
// its new moves one after the other.
void draw_new_moves()
{
    int& shown = quill_main::disp_play_num;
    int& ctr = quill_main::disp_play_ctr;
    const int moves = quill_main::play_num;
    if (shown < moves) {
        if (!quill_main::is_hint && shown < moves - 1) {
            shown = moves - 1;
            ctr = 0;
        }
        if (ctr == 0) play_se(moves + 1 < get_anser_num() ? snd::point : snd::last_move);
        ++ctr;
        if (ctr >= growth_frames) {
            ++shown;
            ctr = 0;
        }
        return;
    }
    // More drawn than made: a finished move was just undone.
    if (shown != moves) log_line("ER PLAYUP", shown, " P", moves, " A", get_anser_num());
    shown = moves;
    ctr = 0;
}

// Completion and the wait after it; true once play ends.
bool run_clear_wait()
{
    if (!quill_main::check_clear()) return false;
    if (quill_main::clear_wait <= end_wait) ++quill_main::clear_wait;
    if (quill_main::clear_wait <= end_wait) return false;
    gamemain_state::is_playend = true;
    return true;
}

}  // namespace

// ---- The screen -------------------------------------------------------------------------

void quill_main::quill_main_init()
{
    screen.begin_build(step_init);
    play_reset();

    screen.set_button(0, "bt_title", quill_obj::id_bt_title, 0, -345, -774, 170, 170, true);
    screen.set_button(1, "bt_back", quill_obj::id_bt_back, 0, -115, -774, 170, 170, true);
    screen.set_button(2, "bt_restart", quill_obj::id_bt_restart, 0, 115, -774, 170, 170, true);
    screen.set_button(3, "bt_hint", quill_obj::id_bt_hint, 0, 345, -774, 170, 170, true);
    screen.set_button(10, "bt_zoom", quill_obj::id_bt_zoom, 0, 306, 828, 170, 170, true);
    screen.set_button(11, "bt_zoom_up", quill_obj::id_bt_zoom_up, 0, 465, 868, 100, 100, true);
    screen.set_button(12, "bt_zoom_down", quill_obj::id_bt_zoom_down, 0, 465, 578, 100, 100, true);

    screen.prefab_load(quill_obj::id_zoom_bar, 0, 0, 462, 723);
    screen.prefab_load(quill_obj::id_zoom_cursor, 0, 0, 462, 723);
    for (int s = 0; s < 3; ++s)
        screen.prefab_load(quill_obj::id_stage_digit, s, 0, 76.0f - 76.0f * static_cast<float>(s), 806);
    screen.prefab_load(quill_obj::id_turn_label, 0, 0, 0, 656);
    for (int s = 0; s < 2; ++s)
        screen.prefab_load(quill_obj::id_turn_digit, s, 0, 155.0f - 52.0f * static_cast<float>(s), 658);
    for (int p = 0; p < point_slots; ++p) {
        screen.prefab_load(mask_template, quill_obj::id_point_dot, p, 0, 0, 0);
        screen.prefab_load(quill_obj::id_point_eff, p, 0, 0, 0);
    }
    for (int i = 0; i < line_slots; ++i) {
        screen.prefab_load(mask_template, quill_obj::id_figure_line, i, 0, 0, 0);
        screen.prefab_load(mask_template, quill_obj::id_trace, i, 0, 0, 0);
    }
    for (int k = 0; k < step_slots; ++k) {
        screen.prefab_load(mask_template, quill_obj::id_move_number, k, 0, 0, 0);
        screen.prefab_load(mask_template, quill_obj::id_move_number, k, 1, 0, 0);
        screen.prefab_load(mask_template, quill_obj::id_arrow, k, 0, 0, 0);
        screen.prefab_load(mask_template, quill_obj::id_arrow, k, 1, 0, 0);
    }
    screen.prefab_load(quill_obj::id_hint_badge, 0, 0, 0, 0);
    screen.prefab_load(quill_obj::id_hint_digit, 0, 0, 0, 0);
    screen.prefab_load(quill_obj::id_hint_digit, 1, 0, 0, 0);

    turn = 0;
    is_hint = false;
    reset_view();
    hint_play_num = 0;
    push_lock_wait = 0;

    screen.prefab_load(quill_obj::id_result_back, 0, 0, 0, 0);
    screen.prefab_load(quill_obj::id_result_rays, 0, 0, 0, 244);
    screen.prefab_load(quill_obj::id_result_panel, 0, 0, 0, 32);
    screen.prefab_load(quill_obj::id_result_ok, 0, 0, 0, -223);
    screen.prefab_load(quill_obj::id_bonus_bar, 0, 0, 23, 578);
    screen.prefab_load(quill_obj::id_box_lid, 0, 0, 0, 0);
    screen.prefab_load(quill_obj::id_box, 0, 0, 0, 0);
    screen.prefab_load(quill_obj::id_box_glow, 0, 0, 0, 0);
    screen.prefab_load(quill_obj::id_box_bonus, 0, 0, 0, 0);

    clear_wait = 0;
}

bool quill_main::quill_main_step()
{
    // A stage that did not load has no figure to complete: play ends at once, the way the
    // title button ends it (no result, no progress), instead of counting as a clear.
    if (!gamemain_state::stage_data_work.is_ok) return true;

    const float press_x = main::press_x;
    const float press_y = main::press_y;
    const bool press_on = main::press_on;

    raise_howto_panel();
    const int pressed = screen.check_buttons(press_on && !gamemain_state::is_clear, 0);
    if (push_lock_wait > 0) --push_lock_wait;
    const bool is_title = screen.run_sub_step<play_steps>(pressed, press_on, press_x, press_y);
    draw_new_moves();
    const bool is_end = run_clear_wait();
    turn = play_num;
    anime_ctr = get_next_count(anime_ctr);
    return is_title || is_end;
}

void quill_main::quill_main_finish() { screen.step_generation(); }

void quill_main::reset_state()
{
    game_stroke = stroke{};
    game_view = board_view{};
    game_drawstate = drawstate{};
    screen.reset_state();
    anime_ctr = 0;
    clear_wait = 0;
    restart_count = 0;
    quill_obj::forget_watch();
}

}  // namespace quill

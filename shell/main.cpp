// main's operations: the start-up sequence, the frame routine with the scene sequencer and
// the shutter, the debug overlay, the quit handler, and the small shared operations (pointer
// sampling, overlay spawning, the banner's store page). Every call into progress, sound, the
// ads and the screens goes through the table of shell/main_calls.h, which the roof fills in,
// so every screen controller is still called only from here.
#include "shell/state/main.h"

#include <cmath>
#include <limits>
#include <string_view>
#include <utility>

#include "engine/scene/context.h"
#include "engine/scene/gui.h"
#include "shell/common_obj.h"
#include "shell/config.h"
#include "shell/main_calls.h"
#include "shell/sound_names.h"
#include "shell/state/host.h"
#include "shell/state/log.h"

namespace quill {

namespace {

// ---- Constants --------------------------------------------------------------------------

constexpr int shutter_closed = 30;         // fade_time of a closed shutter
constexpr int howto_dismiss_after = 60;    // a how-to panel answers taps after this many frames
constexpr float banner_y = -800;           // the banner's place
constexpr float banner_half_w = 355;       // its tap box, exclusive edges
constexpr float banner_half_h = 85;
constexpr int square_count = 50;

main_calls table;  // the calls out of the shell, set once by the roof

// Calls f when the table has it.
template <class F, class... A>
void call_if_set(const F& f, A&&... args)
{
    if (f) f(std::forward<A>(args)...);
}

// A plain screen's part in a step: "NAME_init", "NAME" or "NAME_end".
enum class screen_phase { init, step, end };

// The plain screen that step belongs to, or none.
const plain_screen* find_plain_screen(std::string_view step, screen_phase& phase)
{
    for (const plain_screen& p : table.screens) {
        const std::string_view name = p.name;
        if (!step.starts_with(name)) continue;
        const std::string_view rest = step.substr(name.size());
        if (rest.empty()) phase = screen_phase::step;
        else if (rest == "_init") phase = screen_phase::init;
        else if (rest == "_end") phase = screen_phase::end;
        else continue;
        return &p;
    }
    return nullptr;
}

// Builds a screen and opens the shutter on it, with the banner when the screen shows one; the
// screen's step runs from the next frame.
void enter_screen(const screen_calls& calls, std::string_view next, bool with_banner)
{
    call_if_set(calls.init);
    main::open_shutter();
    if (with_banner) main::banner_on = true;
    main::step = next;
}

// Once the shutter has closed over a screen: takes its banner away and retires it. False, and
// nothing done, while the shutter is still closing.
bool leave_screen(const screen_calls& calls, bool with_banner)
{
    if (!main::close_shutter()) return false;
    if (with_banner) main::banner_on = false;
    call_if_set(calls.finish);
    return true;
}

// Runs a plain screen's step: init opens the shutter and shows the banner, the per-frame step
// waits for the screen to be done, end closes the shutter and retires the screen.
void run_plain_screen(const plain_screen& screen, screen_phase phase)
{
    switch (phase) {
    case screen_phase::init:
        enter_screen(screen.calls, screen.name, true);
        break;
    case screen_phase::step:
        if (screen.calls.step && screen.calls.step() != 0) main::step = screen.name + "_end";
        break;
    case screen_phase::end:
        if (leave_screen(screen.calls, true)) main::step = "end";
        break;
    }
}

// What the sequencer does in a step.
enum class step_kind {
    boot_init, boot, init, title_init, title, title_end, game_init, game, game_end,
    plain,  // a plain screen's init, step or end
    end, inter_init, inter_step, review_init, review_step, review_finish,
    unknown,  // any other name: the sequencer starts over
};

// The steps with a name of their own, in the order they are matched; a plain screen's steps
// are matched after game_end.
struct step_row {
    std::string_view name;  // the step string's value
    step_kind kind;         // what it does
};
constexpr step_row named_steps_before_plain[] = {
    {"boot_init", step_kind::boot_init}, {"boot", step_kind::boot},   {"init", step_kind::init},
    {"title_init", step_kind::title_init}, {"title", step_kind::title}, {"title_end", step_kind::title_end},
    {"game_init", step_kind::game_init}, {"game", step_kind::game},   {"game_end", step_kind::game_end},
};
constexpr step_row named_steps_after_plain[] = {
    {"end", step_kind::end},
    {"inter_koukou_init", step_kind::inter_init},
    {"inter_koukou_step", step_kind::inter_step},
    {"revew_init", step_kind::review_init},
    {"revew_step", step_kind::review_step},
    {"revew_finish", step_kind::review_finish},
};

// A step name as the sequencer last read it, so that a frame that stays in one step compares
// the name once instead of with every row.
struct known_step {
    std::string name;                     // the step it was read from
    step_kind kind = step_kind::unknown;  // what that step does
    const plain_screen* screen = nullptr; // the plain screen, for step_kind::plain
    screen_phase phase = screen_phase::step;
    bool is_read = false;                 // name has been read since the table was set
};
known_step known;

// What step does, read from the rows again only when step is not the one read last.
const known_step& get_known_step(const std::string& step)
{
    if (known.is_read && known.name == step) return known;
    known = {step, step_kind::unknown, nullptr, screen_phase::step, true};
    for (const step_row& r : named_steps_before_plain)
        if (step == r.name) known.kind = r.kind;
    if (known.kind != step_kind::unknown) return known;
    if ((known.screen = find_plain_screen(step, known.phase))) {
        known.kind = step_kind::plain;
        return known;
    }
    for (const step_row& r : named_steps_after_plain)
        if (step == r.name) known.kind = r.kind;
    return known;
}

}  // namespace

void set_main_calls(main_calls calls)
{
    table = std::move(calls);
    // The plain screens read last belonged to the table before.
    known = {};
}

const main_calls& get_main_calls() { return table; }

// ---- The two common sounds --------------------------------------------------------------

void main::se_press() { call_if_set(table.play_se, snd::press); }

void main::se_cansel() { call_if_set(table.play_se, snd::cancel); }

// ---- Start-up ---------------------------------------------------------------------------

void main::on_start()
{
    stage_info.fill(0);
    nextdaylytime = engine::date_time::from_civil({2020, 1, 1, 1, 0, 0}, engine::time_kind::unspecified);
    call_if_set(table.choose_generation);
    if (is_debugmode && is_debugmode_reset_savedata && host::ctx) host::ctx->store.erase_all();
    call_if_set(table.vertioncheck);
    call_if_set(table.load_all);
    call_if_set(table.save_dummy);
    if (host::ctx) host::ctx->target_frame_rate = 60;
    if (stage_info[1] == 0) stage_info[1] = 1;
    // The stage after the last cleared one that is open; the last stage counts like any
    // other, so a player with only it left is offered it.
    for (int i = 0; i < max_stage && i + 1 < max_data_stage; ++i) {
        if (stage_info[static_cast<std::size_t>(i)] == 2 && stage_info[static_cast<std::size_t>(i) + 1] > 0)
            stage_level = i + 1;
    }

    prefab_load("common_obj", common_obj::id_shutter, 0, 0, 0, 0);
    prefab_load("common_obj", common_obj::id_shutter, 1, 0, 0, 0);
    prefab_load("common_obj", common_obj::id_background, 0, 0, 0, 0);
    if (is_tubutubu_on) {
        for (int i = 0; i < square_count; ++i) prefab_load("common_obj", common_obj::id_rising_square, i, 0, 0, 0);
    }
    prefab_load("common_obj", common_obj::id_banner, 0, 0, 0, banner_y);
    prefab_load("common_obj", common_obj::id_howto, 0, 0, 0, 0);

    step = "boot_init";
    se = table.SE_Add ? table.SE_Add(1) : nullptr;
    bgm = table.SE_Add ? table.SE_Add(0) : nullptr;
    call_if_set(table.koukoku_init);
}

// ---- Frame routine ----------------------------------------------------------------------

void main::on_frame()
{
    input_check();
    update_dayly_countdown();

    check_banner_tap();
    check_howto_panel();
    run_sequencer();
    move_shutter();
}

void main::check_banner_tap()
{
    if (banner_on && press_trg && -banner_half_w < press_x && press_x < banner_half_w &&
        banner_y - banner_half_h < press_y && press_y < banner_y + banner_half_h) {
        move_hp();
        press_trg = false;
    }
}

void main::check_howto_panel()
{
    if (now_disp_info < 0) return;
    ++now_disp_info_time;
    if (now_disp_info_time > howto_dismiss_after && press_trg) {
        if (now_disp_info < static_cast<int>(disp_info.size())) disp_info[static_cast<std::size_t>(now_disp_info)] = 1;
        now_disp_info = -1;
        now_disp_info_time = 0;
        se_press();
    }
    // A finger on the glass while the panel is up belongs to the panel, the one that closes it
    // included: the screens below see it only as a fresh press after it has been lifted.
    if (press_on) is_press_swallowed = true;
    press_trg = false;
    press_on = false;
}

void main::update_dayly_countdown()
{
    if (!host::ctx) return;
    const double secs = nextdaylytime.get_seconds_since(host::ctx->time.get_now_local());
    // Truncate toward zero, as an int cast would, but keep far-off moments inside int.
    const double t = std::trunc(secs);
    int whole;
    if (t >= static_cast<double>(std::numeric_limits<int>::max())) whole = std::numeric_limits<int>::max();
    else if (t <= static_cast<double>(std::numeric_limits<int>::min())) whole = std::numeric_limits<int>::min();
    else whole = static_cast<int>(t);
    dayly_bonus_next_sec = whole;
    if (whole < 0) {
        dayly_bonus_next_sec = 0;
        is_dayly_bonus_get_ok = true;
    } else {
        is_dayly_bonus_get_ok = false;
    }
}

bool main::close_shutter()
{
    fade_on = true;
    return is_fade_close;
}

void main::open_shutter() { fade_on = false; }

void main::move_shutter()
{
    if (fade_on) {
        if (fade_time < shutter_closed) {
            ++fade_time;
            is_fade_close = false;
        } else {
            is_fade_close = true;
        }
    } else {
        if (fade_time > 0) --fade_time;
        is_fade_close = false;
    }
}

// ---- Scene sequencer --------------------------------------------------------------------

void main::run_sequencer()
{
    // A waiting step keeps the shutter closing and does nothing else until it has closed.
    auto call_step = [](const std::function<int()>& f) { return f ? f() : 0; };

    const known_step& now = get_known_step(step);
    switch (now.kind) {
    case step_kind::boot_init:
        step = "boot";
        break;
    case step_kind::boot:
        step = "init";
        break;
    case step_kind::init:
        step = "title_init";
        call_if_set(table.save_all);
        if (disp_info[21] == 0) {
            disp_info[21] = 1;
            if (!table.first_launch_screen.empty()) step = table.first_launch_screen + "_init";
        }
        if (is_one_more) step = "game_init";
        is_one_more = false;
        break;
    case step_kind::title_init:
        enter_screen(table.title, "title", true);
        banner_id = (banner_id + 1) % 2;
        break;
    case step_kind::title:
        title_next = call_step(table.title.step);
        if (title_next != 0) step = "title_end";
        break;
    case step_kind::title_end:
        if (!leave_screen(table.title, true)) return;
        step = "title_init";
        for (const title_route& r : table.title_routes)
            if (r.result == title_next) step = r.screen + "_init";
        break;
    case step_kind::game_init:
        call_if_set(table.game.init);
        step = "game";
        break;
    case step_kind::game:
        if (call_step(table.game.step)) step = "game_end";
        break;
    case step_kind::game_end:
        call_if_set(table.game.finish);
        if (inter_play_count < std::numeric_limits<int>::max()) ++inter_play_count;
        if (inter_disp_type == 0 && inter_movie_timng > 0 && inter_play_count % inter_movie_timng == 0)
            inter_disp_type = 1;
        step = "end";
        break;
    case step_kind::plain:
        run_plain_screen(*now.screen, now.phase);
        break;
    case step_kind::end:
        if (bgm) call_if_set(table.se_off, bgm);
        if (inter_disp_type == 2 && disp_info[20] == 0) step = "revew_init";
        else if (inter_disp_type == 1) step = "inter_koukou_init";
        else step = "init";
        inter_disp_type = 0;
        break;
    case step_kind::inter_init:
        call_if_set(table.save_all);
        call_if_set(table.start_inter_disp);
        step = "inter_koukou_step";
        break;
    case step_kind::inter_step:
        if (!table.now_inter_play || !table.now_inter_play()) step = "init";
        break;
    case step_kind::review_init:
        call_if_set(table.save_all);
        rev_check = 2;
        enter_screen(table.review, "revew_step", false);
        break;
    case step_kind::review_step:
        if (call_step(table.review.step) > 0) {
            // The shutter starts closing in the frame of the answer, one frame before the
            // finish step first waits on it.
            close_shutter();
            step = "revew_finish";
        }
        break;
    case step_kind::review_finish:
        if (!leave_screen(table.review, false)) return;
        step = "init";
        break;
    case step_kind::unknown:
        step = "init";
        break;
    }
}

// ---- Debug overlay and quit -------------------------------------------------------------

void main::on_gui(engine::gui& g)
{
    if (!is_debugmode) return;
    const std::array<int, 4> ads = table.get_ad_status ? table.get_ad_status() : std::array<int, 4>{};
    std::string text = "DEBUG MODE: MOVIE:";
    auto add = [&text](int v) { text += std::to_string(v); };
    add(ads[0]);
    text += "  :";
    add(ads[1]);
    text += "  INTER:";
    add(ads[2]);
    text += " :";
    add(ads[3]);
    text += " :";
    add(inter_play_count);
    text += " REV:";
    add(rev_check);
    g.draw_label({40, 40, 500, 100}, text, 30, {1, 1, 1, 1});
}

void main::on_quit() { call_if_set(table.koukoku_finish); }

// ---- Shared operations ------------------------------------------------------------------

void main::input_check()
{
    // The rising edge comes from the pointer's own state, not from press_on: the frame routine
    // clears press_on while a panel is up, and a held finger must still be one press.
    // A platform overlay that covers the game (an advertisement) keeps the pointer to itself.
    const bool down = host::ctx && host::ctx->pointer.down && host::ctx->pointer_covers <= 0;
    press_trg = false;
    if (down) {
        const engine::vec3 w = host::ctx->view.get_screen_to_world({host::ctx->pointer.x, host::ctx->pointer.y, 10});
        press_x = w.x;
        press_y = w.y;
        press_trg = !was_pointer_down;
        press_on = true;
    } else {
        press_on = false;
        is_press_swallowed = false;
    }
    was_pointer_down = down;
    if (is_press_swallowed) {
        press_on = false;
        press_trg = false;
    }
}

void main::prefab_load(const std::string& prefab_name, int set_id, int set_sub_id, int data_id, float x, float y)
{
    const engine::prefab* p = host::ctx ? host::ctx->prefabs.load_prefab(prefab_name) : nullptr;
    if (!p) {
        log_line("NULL PREFAB:", prefab_name);
        return;
    }
    engine::object* o = host::ctx->world.spawn(*p, {x, y, 0});
    if (!o) {
        log_line("NULL INSTANCE PREFAB:", prefab_name);
        return;
    }
    if (prefab_name != "common_obj") return;
    if (auto* obj = o->get_behaviour<common_obj>()) obj->Create_Setting(set_id, set_sub_id, data_id, 0);
}

void main::move_hp()
{
    if (!host::ctx) return;
    const int banner = banner_id == 0 ? 0 : 1;
    const bool ios = host::ctx->os.get_kind() == engine::platform_kind::iphone;
    host::ctx->os.open_url(ios ? config::banner_app_store[banner] : config::banner_google_play[banner]);
}

}  // namespace quill

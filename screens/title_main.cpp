// The title's controller: building the title, its buttons, the daily-bonus panel with the
// rewarded video, and the review request that borrows the title's table and objects.
#include "screens/title_main.h"

#include "screens/title_obj.h"
#include "ads/koukoku.h"
#include "engine/scene/context.h"
#include "progress/player_data.h"
#include "shell/config.h"
#include "shell/state/host.h"
#include "shell/state/main.h"
#include "progress/hint_count.h"
#include "shell/sound_names.h"
#include "sound/se_manager.h"

namespace quill {

namespace {

// ---- Constants --------------------------------------------------------------------------

constexpr int bonus_hints = 2;              // hints of the take button alone
constexpr int bonus_hints_video = 4;        // hints after a watched video
constexpr int review_hints = 5;             // thanks for a review

// Tap areas of the panel's two buttons (x edges inclusive, y edges exclusive).
constexpr float panel_button_half_w = 200;
constexpr float video_bottom = -236;
constexpr float video_top = -36;
constexpr float take_bottom = -466;
constexpr float take_top = -266;

bool is_in_panel_button(float bottom, float top)
{
    return -panel_button_half_w <= main::press_x && main::press_x <= panel_button_half_w &&
           bottom < main::press_y && main::press_y < top;
}

bool is_video_tap() { return main::press_trg && is_in_panel_button(video_bottom, video_top); }
bool is_take_tap() { return main::press_trg && is_in_panel_button(take_bottom, take_top); }

}  // namespace

// ---- State ------------------------------------------------------------------------------

namespace {

// The daily-bonus panel's fields of title_main (told in title_main.h), with what a new
// process starts with.
struct bonus_state {
    int step = 0;   // dayly_bonus_step
    int ctr = 0;    // dayly_bonus_ctr
    int type = 0;   // dayly_bonus_type
    int retry = 0;  // dayly_bonus_retry
};

bonus_state bonus;

}  // namespace

int& title_main::dayly_bonus_step = bonus.step;
int& title_main::dayly_bonus_ctr = bonus.ctr;
int& title_main::dayly_bonus_type = bonus.type;
int& title_main::dayly_bonus_retry = bonus.retry;

void title_main::reset_state()
{
    screen.reset_state();
    bonus = bonus_state{};
    title_obj::forget_watch();
}

// ---- Title ------------------------------------------------------------------------------

void title_main::title_main_init()
{
    screen.begin_build();
    screen.set_button(1, "start", id_play, 0, 0, -100, 420, 420, true);
    screen.set_button(2, "select_lv", id_select, 0, -200, -500, 170, 170, true);
    screen.set_button(3, "custom", id_custom, 0, 200, -500, 170, 170, true);
    if (!main::is_debugmode) {
        screen.set_button(4, "title", id_logo, 0, 0, 600, 0, 0, false);
        screen.set_button(5, "title_2", id_logo_lang, 0, 0, 200, 0, 0, false);
    }
    screen.set_button(10, "dayly_box", id_present, 0, 382, -34, 200, 200, true);

    screen.prefab_load(id_stage_digit, 0, 0, 110, -150);
    screen.prefab_load(id_stage_digit, 1, 0, 0, -150);
    screen.prefab_load(id_stage_digit, 2, 0, -110, -150);
    for (int sub = 0; sub <= 6; ++sub) screen.prefab_load(id_countdown, sub, 0, 0, 0);
    for (int id : {id_panel_dark, id_panel, id_panel_rays, id_panel_video, id_panel_take, id_panel_reward})
        screen.prefab_load(id, 0, 0, 0, 0);

    if (main::bgm) main::bgm->se_on(snd::music);
}

int title_main::title_main_step()
{
    // The tap that closes the panel belongs to the panel: the take button lies over the play,
    // stage select and settings buttons, and a player taking the bonus never meant those.
    const bool was_panel_open = dayly_bonus_step > 0;
    if (dayly_bonus_step <= 0) {
        dayly_bonus_retry = 0;
    } else {
        ++dayly_bonus_ctr;
        const int before = dayly_bonus_step;
        run_bonus_state();
        if (dayly_bonus_step != before) dayly_bonus_ctr = 0;
    }

    const int pressed = screen.check_buttons(main::press_trg && !was_panel_open, 1);
    if (pressed <= 0) return result_stay;

    const std::string& name = blist[static_cast<std::size_t>(pressed)].name;
    if (name == "custom") {
        main::se_press();
        return result_settings;
    }
    if (name == "start") {
        main::se_press();
        return result_play;
    }
    if (name == "select_lv") {
        main::se_press();
        return result_stage_select;
    }
    if (name == "dayly_box" &&
        (main::is_dayly_bonus_get_ok || (main::is_debugmode && main::is_debugmode_free_dayly)))
        open_bonus_panel();
    return 0;
}

void title_main::title_main_finish()
{
    screen.step_generation();
    if (main::bgm) main::bgm->se_off();
}

// ---- Daily bonus ------------------------------------------------------------------------

void title_main::open_bonus_panel()
{
    // Charged now: however the panel is left, the next bonus is four hours away.
    if (host::ctx) main::nextdaylytime = host::ctx->time.get_now_local().add_hours(main::dayly_bonus_hours);
    main::is_dayly_bonus_get_ok = false;
    dayly_bonus_step = bonus_choice;
    dayly_bonus_ctr = 0;
    dayly_bonus_type = 0;
    play_se(snd::box_open);
}

void title_main::run_bonus_state()
{
    switch (dayly_bonus_step) {
    case bonus_choice:
        if (is_video_tap()) {
            if (dayly_bonus_retry == 1 && dayly_bonus_ctr <= retry_lock_frames) break;
            dayly_bonus_step = bonus_start_video;
            main::se_press();
        } else if (is_take_tap()) {
            hint_count::get_hint_num(bonus_hints);
            player_data::save_all();  // a bonus taken is kept even if the game closes now
            dayly_bonus_step = bonus_closed;
            main::se_press();
        }
        break;
    case bonus_start_video:
        if (koukoku::start_movie_reward() == -1) {
            dayly_bonus_retry = 1;
            dayly_bonus_step = bonus_choice;
        } else {
            dayly_bonus_step = bonus_video;
        }
        break;
    case bonus_video:
        if (koukoku::now_movie_play()) break;
        if (koukoku::movie_play_OK()) {
            dayly_bonus_type = 1;
            play_se(snd::fanfare);
            dayly_bonus_step = bonus_reward;
        } else {
            dayly_bonus_type = 0;
            dayly_bonus_retry = 1;
            dayly_bonus_step = bonus_choice;
        }
        break;
    case bonus_reward:
        if (is_take_tap()) {
            hint_count::get_hint_num(dayly_bonus_type == 1 ? bonus_hints_video : bonus_hints);
            player_data::save_all();
            dayly_bonus_step = bonus_closed;
            main::se_press();
        }
        break;
    default:
        break;
    }
}

// ---- Review request ---------------------------------------------------------------------

void title_main::title_rev_init()
{
    screen.begin_build();
    screen.set_button(2, "rev_info", id_review_panel, 0, 0, 0, 0, 0, false);
    screen.set_button(3, "rev_yes", id_review_yes, 0, -148, -424, 408, 164, true);
    screen.set_button(4, "rev_no", id_review_no, 0, 246, -424, 232, 164, true);
}

int title_main::title_rev_step()
{
    const int pressed = screen.check_buttons(main::press_on, 1);
    if (pressed <= 0) return 0;
    main::se_press();

    const std::string& name = blist[static_cast<std::size_t>(pressed)].name;
    if (name == "rev_yes") {
        main::disp_info[20] = 1;
        hint_count::get_hint_num(review_hints);
        if (host::ctx) {
            const bool is_ios = host::ctx->os.get_kind() == engine::platform_kind::iphone;
            host::ctx->os.open_url(is_ios ? config::own_app_store : config::own_google_play);
        }
        return 1;
    }
    return name == "rev_no" ? 1 : 0;
}

void title_main::title_rev_finish() { screen.step_generation(); }

}  // namespace quill

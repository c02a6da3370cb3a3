// The monkey's choices and the checks made after every frame.
#include "tools/soak/monkey.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "puzzle/quill_main.h"
#include "screens/custom_setting.h"
#include "screens/gamemain.h"
#include "screens/lv_select.h"
#include "screens/title_main.h"
#include "progress/hint_count.h"

namespace quill::soak {

namespace {

// ---- Places that can be pressed without a button row ------------------------------------

struct hot_spot {
    // A centre and half sizes, in the virtual units that set_pointer takes.
    float x, y, half_w, half_h;
};

constexpr hot_spot result_ok{0, -223, 100, 100};        // the result's OK button
constexpr hot_spot bonus_video{0, -136, 200, 100};      // the bonus panel's video button
constexpr hot_spot bonus_take{0, -366, 200, 100};       // the bonus panel's take button
constexpr hot_spot banner{0, -800, 355, 85};            // the house-ad banner

// Half of a 1080 by 1920 area whose origin is in the middle.
constexpr float design_half_w = 540;
constexpr float design_half_h = 960;

// Every step of the scene sequencer.
constexpr std::string_view sequencer_steps[] = {
    "boot_init",      "boot",          "init",          "title_init",        "title",
    "title_end",      "game_init",     "game",          "game_end",          "lv_select_init",
    "lv_select",      "lv_select_end", "custom_init",   "custom",            "custom_end",
    "end",            "inter_koukou_init", "inter_koukou_step", "revew_init", "revew_step",
    "revew_finish",
};

// The steps that wait for the player.
constexpr std::string_view player_steps[] = {"title", "game", "lv_select", "custom", "revew_step"};

template <std::size_t N>
void add_buttons(std::vector<hot_spot>& out, const std::array<button_data, N>& rows)
{
    // Rows with a negative id or without an area cannot be pressed. A row holds full sizes, so a
    // width of 200 becomes a half width of 100.
    for (const button_data& row : rows)
        if (row.id >= 0 && row.is_button && row.w > 0 && row.h > 0) out.push_back({row.x, row.y, row.w / 2, row.h / 2});
}

// Whether the stroke so far follows the answer step by step.
bool is_stroke_on_answer()
{
    const stage_data& s = gamemain_state::stage_data_work;
    // This bound also keeps the index k + 1 below inside the answer, as k + 1 is at most play_num.
    if (quill_main::play_num >= s.anser_num) return false;
    for (int k = 0; k < quill_main::play_num; ++k) {
        const auto& m = quill_main::play_line[static_cast<std::size_t>(k)];
        // Each line joins two neighbouring answer points: for an answer 3, 5, 2 the lines must be
        // 3 to 5, then 5 to 2. The direction counts, and an empty stroke counts as following.
        if (m[0] != s.anser[static_cast<std::size_t>(k)] || m[1] != s.anser[static_cast<std::size_t>(k) + 1]) return false;
    }
    return true;
}

bool is_on_play_screen()
{
    return main::step == "game" && gamemain::game_step == "gameplay_step" && gamemain_state::stage_data_work.is_ok &&
           !gamemain::is_result;
}

}  // namespace

bool is_sequencer_step(const std::string& step)
{
    return std::find(std::begin(sequencer_steps), std::end(sequencer_steps), step) != std::end(sequencer_steps);
}

bool is_player_step(const std::string& step)
{
    return std::find(std::begin(player_steps), std::end(player_steps), step) != std::end(player_steps);
}

// ---- The monkey -------------------------------------------------------------------------

monkey::monkey(std::uint64_t seed) : random_(seed ^ 0x6d6f6e6b6579ull) {}

void monkey::play_frame(headless_world& w)
{
    // A new gesture is chosen only when the last one has run out, so a press is not cut short when
    // the screen changes under it.
    if (frames_left_ <= 0) begin_gesture(w);
    // Taken before the decrement, so done runs from 0 to frames_total_ - 1.
    const int done = frames_total_ - frames_left_;
    --frames_left_;
    switch (now_) {
    case gesture::idle:
        w.set_pointer(false);
        break;
    case gesture::tap:
    case gesture::hold:
        // The last frame of a press is always a release, so the next press is a new one.
        w.set_pointer(frames_left_ > 0, from_.x, from_.y);
        break;
    case gesture::drag: {
        // The finger arrives one frame before it lifts.
        const int span = frames_total_ - 2;
        // In a drag of 10 frames, span is 8: done runs from 0 to 8 with the finger down, reaching
        // the target at 8, and the tenth frame lifts it. The cap at 1 covers that last frame, and
        // the test on span avoids a division by zero in a drag of two frames.
        const float u = span > 0 ? std::min(1.0f, static_cast<float>(done) / static_cast<float>(span)) : 1.0f;
        w.set_pointer(frames_left_ > 0, from_.x + (to_.x - from_.x) * u, from_.y + (to_.y - from_.y) * u);
        break;
    }
    }

    // A player who leaves the game for a while, or sets the device's clock.
    if (is_chance(1.0f / 20000)) w.time.jump(get_int(-6 * 3600, 30 * 3600));
}

void monkey::begin_gesture(headless_world&)
{
    // Both ends are set to the same spot, so a drag must set to_ after calling this.
    auto start = [this](gesture g, int frames, spot at) {
        now_ = g;
        frames_total_ = frames_left_ = frames;
        from_ = to_ = at;
    };

    // While zoomed, the monkey falls back to the button and random presses below.
    const bool play = is_on_play_screen() && !quill_main::is_zoom;
    // This one draw picks the kind of gesture. In play, below 0.12 rests, up to 0.80 works on the
    // stroke, up to 0.95 presses a button and the rest goes anywhere. A branch that finds no
    // target falls through: 0.5 with no point to press is still below 0.95, so a button is tried
    // next.
    const float r = random_.get_range_float(0, 1);
    if (r < 0.12f) {
        // Rests, now and then long enough for the screens' own timers to run.
        start(gesture::idle, is_chance(0.1f) ? get_int(60, 400) : get_int(1, 20), {});
        return;
    }
    if (play && r < 0.80f) {
        const bool follow = is_stroke_on_answer();
        // A stroke that has left the answer is taken back half of the time; otherwise the monkey
        // carries on with it, so wrong strokes are played out too.
        if (!follow && is_chance(0.5f)) {
            for (const button_data& row : quill_main::blist)
                if (row.name == "bt_back") {
                    start(gesture::tap, get_int(2, 6) + get_int(1, 8), pick_in_box(row.x, row.y, row.w / 2, row.h / 2));
                    return;
                }
        }
        // Even on the answer, 15 in 100 picks take a random point, so that long stages can be
        // finished but mistakes still happen.
        const std::optional<spot> target = pick_point(follow && is_chance(0.85f));
        if (target) {
            // A negative now_point means that no point is held, so there is nowhere to slide from.
            if (quill_main::now_point >= 0 && is_chance(0.3f)) {
                // A slide from the held point to the next one, over the points in between.
                start(gesture::drag, get_int(4, 40), {quill_main::get_disp_point_x(quill_main::now_point),
                                                      quill_main::get_disp_point_y(quill_main::now_point)});
                to_ = *target;
            } else {
                // The two parts are at least 1 each, so a tap has at least two frames: one down
                // and one for the release.
                start(gesture::tap, get_int(1, 6) + get_int(1, 14), *target);
            }
            return;
        }
    }
    if (r < (play ? 0.95f : 0.85f)) {
        if (const std::optional<spot> b = pick_button()) {
            const float kind = random_.get_range_float(0, 1);
            if (kind < 0.8f) start(gesture::tap, get_int(1, 6) + get_int(1, 10), *b);
            else start(gesture::hold, get_int(30, 240), *b);
            return;
        }
    }
    const float kind = random_.get_range_float(0, 1);
    if (kind < 0.5f) start(gesture::tap, get_int(1, 6) + get_int(1, 10), pick_anywhere());
    else if (kind < 0.7f) start(gesture::hold, get_int(20, 200), pick_anywhere());
    else {
        start(gesture::drag, get_int(5, 90), pick_anywhere());
        to_ = pick_anywhere();
    }
}

monkey::spot monkey::pick_in_box(float x, float y, float hw, float hh)
{
    // Both axes are pushed out together, so these spots lie at the corners. get_int leaves out its
    // upper bound, so a half width of 100 gives an offset of 99, 100 or 101.
    if (is_chance(0.1f)) {
        // On an edge or just beyond it: where off-by-one hit tests go wrong.
        const float sx = is_chance(0.5f) ? -1.0f : 1.0f;
        const float sy = is_chance(0.5f) ? -1.0f : 1.0f;
        const float out = static_cast<float>(get_int(-1, 2));
        return {x + sx * (hw + out), y + sy * (hh + out)};
    }
    return {x + random_.get_range_float(-hw, hw), y + random_.get_range_float(-hh, hh)};
}

std::optional<monkey::spot> monkey::pick_button()
{
    std::vector<hot_spot> spots;
    const std::string& step = main::step;
    // Matching the start of the name takes in the _init and _end steps as well, so buttons are
    // also pressed while a screen is opening or closing.
    if (step.starts_with("title") || step.starts_with("revew")) {
        add_buttons(spots, title_main::blist);
        if (title_main::dayly_bonus_step != title_main::bonus_closed) {
            // Repeated entries raise the odds. With four title buttons the list has ten entries,
            // six of them for the bonus panel, which therefore gets six presses in ten.
            for (int i = 0; i < 3; ++i) {
                spots.push_back(bonus_video);
                spots.push_back(bonus_take);
            }
        }
    } else if (step.starts_with("game")) {
        // With the result showing, the play screen's buttons are left out and only OK can be
        // picked.
        if (gamemain::is_result) {
            for (int i = 0; i < 4; ++i) spots.push_back(result_ok);
        } else {
            add_buttons(spots, quill_main::blist);
            // Leaving and restarting throw the stroke away; pressed as often as the other
            // buttons, they would keep the monkey from ever finishing a long stage.
            if (is_chance(0.8f)) {
                // The list is rebuilt from the rows because a hot_spot no longer carries the name
                // needed to tell the two buttons apart.
                std::vector<hot_spot> kept;
                for (const button_data& row : quill_main::blist)
                    if (row.id >= 0 && row.is_button && row.name != "bt_title" && row.name != "bt_restart")
                        kept.push_back({row.x, row.y, row.w / 2, row.h / 2});
                spots = kept;
            }
        }
    } else if (step.starts_with("lv_select")) {
        add_buttons(spots, lv_select::blist);
    } else if (step.starts_with("custom")) {
        add_buttons(spots, custom_setting::blist);
    }
    // assign replaces the whole list, so the banner can be pressed even in a step that offers no
    // other button.
    if (main::banner_on && is_chance(0.05f)) spots.assign(1, banner);
    if (spots.empty()) return std::nullopt;
    const hot_spot& s = spots[static_cast<std::size_t>(get_int(0, static_cast<int>(spots.size())))];
    return pick_in_box(s.x, s.y, s.half_w, s.half_h);
}

std::optional<monkey::spot> monkey::pick_point(bool next_of_answer)
{
    const stage_data& s = gamemain_state::stage_data_work;
    if (s.point_num <= 0) return std::nullopt;
    int p = get_int(0, s.point_num);
    if (next_of_answer) {
        // After play_num lines the stroke stands at answer index play_num, so the next point is
        // one further: after two lines it is anser[3]. With nothing held the stroke begins at
        // index 0. Past the end of the answer, the random point drawn above stays.
        const int k = quill_main::now_point < 0 ? 0 : quill_main::play_num + 1;
        if (k < s.anser_num) p = s.anser[static_cast<std::size_t>(k)];
    }
    // An answer may name a point that the stage does not have; the caller then turns to the
    // buttons instead.
    if (p < 0 || p >= s.point_num) return std::nullopt;
    // Within the touch radius, mostly well inside it.
    const float reach = main::touch_lv * (is_chance(0.8f) ? 0.5f : 1.1f);
    // The 0.7 brings the corners of the square back to about the reach. Usually the offset is at
    // most 0.35 of touch_lv per axis; with the wider reach it is 0.77 per axis, or about 1.09
    // across the diagonal, so a few presses just miss.
    return spot{quill_main::get_disp_point_x(p) + random_.get_range_float(-reach, reach) * 0.7f,
                quill_main::get_disp_point_y(p) + random_.get_range_float(-reach, reach) * 0.7f};
}

monkey::spot monkey::pick_anywhere()
{
    // The factor 1.1 lets x reach 594 and y 1056 either way, so some presses land outside the
    // design area.
    return {random_.get_range_float(-design_half_w * 1.1f, design_half_w * 1.1f),
            random_.get_range_float(-design_half_h * 1.1f, design_half_h * 1.1f)};
}

// ---- The checks -------------------------------------------------------------------------

std::optional<std::string> invariant_checker::check(std::int64_t frame)
{
    // Each failure returns at once, so only the first broken rule of a frame is reported and the
    // remembered state stays that of the last good frame.
    auto fail = [frame](std::string what) { return "frame " + std::to_string(frame) + ": " + what; };

    if (main::hint_num < hint_count::min_hint_num || main::hint_num > hint_count::max_hint_num)
        return fail("main::hint_num is " + std::to_string(main::hint_num));
    for (std::size_t i = 0; i < main::stage_info.size(); ++i) {
        const int v = main::stage_info[i];
        if (v < 0 || v > 2) return fail("main::stage_info[" + std::to_string(i) + "] is " + std::to_string(v));
        // A stage may only move upwards, from 0 through 1 to 2. The first call has nothing to
        // compare with, which has_last_ guards.
        if (has_last_ && v < last_stage_info_[i])
            return fail("main::stage_info[" + std::to_string(i) + "] fell from " + std::to_string(last_stage_info_[i]) +
                        " to " + std::to_string(v));
    }
    // The first playable stage must be open from the start; index 0 is not a stage that
    // write_progress fills.
    if (main::stage_info[1] == 0) return fail("main::stage_info[1] is 0");
    if (!is_sequencer_step(main::step)) return fail("main::step is \"" + main::step + "\"");
    if (main::fade_time < 0 || main::fade_time > 30) return fail("main::fade_time is " + std::to_string(main::fade_time));

    // A step that waits for nothing but the game itself must end.
    std::string wait = main::step;
    // Plain "game" waits for the player and has no time limit. Adding the inner step makes a name
    // that is not in player_steps, so this wait is timed like the game's own steps.
    if (main::step == "game" && quill_main::quill_step.starts_with("inter_koukoku")) wait += "/" + quill_main::quill_step;
    // Any change of name restarts the count. A step fails only once it has lasted more than
    // longest_wait_frames, and player steps may last for ever.
    if (wait != last_step_) {
        last_step_ = wait;
        step_since_ = frame;
    } else if (!is_player_step(wait) && frame - step_since_ > longest_wait_frames) {
        return fail("stuck in \"" + wait + "\" since frame " + std::to_string(step_since_));
    }
    // Counted under the sequencer's step alone, without the inner step added above.
    ++step_frames_[main::step];

    // Stored only after the comparison above, which needs the previous frame's values.
    last_stage_info_ = main::stage_info;
    has_last_ = true;
    return std::nullopt;
}

int invariant_checker::get_highest_cleared() const
{
    int best = 0;
    // This reads the copy from the last frame that passed, not the game's live state. Gaps do not
    // matter: with stages 1 and 4 cleared the result is 4, and with none it is 0.
    for (std::size_t i = 0; i < last_stage_info_.size(); ++i)
        if (last_stage_info_[i] == 2) best = static_cast<int>(i);
    return best;
}

}  // namespace quill::soak

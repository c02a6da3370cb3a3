// The play screen's drawing rules, one per id. Every rule reads the state of this frame and
// nothing else. The board's pictures take their image before they test whether they show,
// so a slot that turns visible has its picture in the same frame.
#include "puzzle/quill_obj.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <type_traits>

#include "engine/scene/context.h"
#include "puzzle/quill_main.h"
#include "puzzle/rules/game_state.h"
#include "shell/image_names.h"
#include "shell/sleep_groups.h"
#include "shell/state/host.h"
#include "shell/state/main.h"
#include "shell/sort_orders.h"

namespace quill {

namespace {

// ---- Constants --------------------------------------------------------------------------

constexpr float pi = 3.1415927f;
constexpr float line_image_length = 1000;  // the line picture's length at scale 1

// Point dot: the held point pulses between these sizes, 20 frames each.
constexpr float dot_size = 0.8f;
constexpr float dot_pulse_size = 1.3f;
constexpr int pulse_half_period = 20;

// Point effect: growth and fade per unit of progress.
constexpr float eff_growth = 0.025f;
constexpr float eff_fade = 0.016f;

constexpr int growth_frames = 30;          // frames a drawn move grows
constexpr float doubled_thickness = 4.0f / 3.0f;
constexpr float arrow_first = 35;          // the arrows stand at 35 % and 65 % of the line
constexpr float arrow_step = 30;

// Move numbers: size, pulse and the offset of the two digits from the segment's middle.
constexpr float number_size = 2.0f / 3.0f;
constexpr float number_pulse = 1.5f;
constexpr float number_digit_offset = 18;

// Controls and counters.
constexpr float zoom_cursor_x = 462;
constexpr int zoom_cursor_y0 = 643;        // cursor 0; 16 units per step
constexpr int zoom_cursor_span = 1600;
constexpr float stage_digit_size = 0.7f;
constexpr float turn_digit_size = 0.5f;
constexpr float hint_badge_x = 409;
constexpr float hint_badge_y = -703;
constexpr float hint_digit_size = 0.25f;
constexpr float hint_ones_x = 425;         // two-digit count: ones here, tens 32 to the left
constexpr float hint_digit_step = 32;
constexpr int hint_shown_max = 99;

// Result overlay and bonus box.
constexpr float result_back_sx = 3;
constexpr float result_back_sy = 2;
constexpr int box_drop_from = 1280;        // the box drops 60 a frame from here
constexpr int box_drop_speed = 60;
constexpr int lid_lift_speed = 10;         // the lid lifts 10 a frame up to 300
constexpr int lid_top = 300;
constexpr int glow_rise_frames = 15;       // the glow rises 25 a frame, then sinks from 575
constexpr int glow_speed = 25;
constexpr int glow_sink_from = 575;
constexpr float glow_growth = 0.07f;
constexpr float glow_size = 1.5f;
constexpr float bonus_fly_x = 11.5f;       // the bonus flies to the hint button (345, -774)
constexpr float bonus_fly_y = -25.8f;
constexpr float bonus_target_x = 345;
constexpr float bonus_target_y = -774;
constexpr float bonus_shrink = 0.02f;

// Colours.
constexpr engine::color white{1, 1, 1, 1};
constexpr engine::color held_red{1, 0, 0, 1};
constexpr engine::color accent{1.0f, 0.13333334f, 0.34117648f, 1.0f};        // 255, 34, 87
constexpr engine::color trace_blue{0.13333334f, 0.5411765f, 1.0f, 1.0f};     // 34, 138, 255
constexpr engine::color finger_violet{0.54901963f, 0.39215687f, 1.0f, 0.6f}; // 140, 100, 255

// ---- Helpers ----------------------------------------------------------------------------

// The digit of n at decimal place k.
int get_digit(int n, int k) { return (n / screen_obj::keta[static_cast<std::size_t>(k)]) % 10; }

// Whether a digit place is one the table knows.
bool is_place(int k) { return k >= 0 && k < static_cast<int>(screen_obj::keta.size()); }

// The board's scale factor.
float get_s() { return static_cast<float>(quill_main::disp_scale) / 100.0f; }

// Whether the pulse is in its large half this frame.
bool is_pulse_up() { return (quill_main::anime_ctr / pulse_half_period) % 2 == 1; }

// Stage files are not checked against their own point count, so a point number read from a
// line, the answer or the stroke may lie outside the table; such an element is not drawn.
bool is_point_slot(int pid) { return pid >= 0 && pid < stage_data::max_point; }

struct point_xy {
    float x, y;
};

point_xy get_point(int pid) { return {quill_main::get_disp_point_x(pid), quill_main::get_disp_point_y(pid)}; }

const stage_data& get_stage() { return gamemain_state::stage_data_work; }

// The screen ends and the type of line i of the loaded stage; false when the line is not one
// to draw (no stage, a slot beyond the stage's lines, a point number off the table).
bool find_line_ends(int i, point_xy& a, point_xy& b, int& type)
{
    const stage_data& st = get_stage();
    if (!st.is_ok || i < 0 || i >= st.line_num || i >= stage_data::max_line) return false;
    const auto& l = st.line[static_cast<std::size_t>(i)];
    if (!is_point_slot(l[0]) || !is_point_slot(l[1])) return false;
    a = get_point(l[0]);
    b = get_point(l[1]);
    type = l[2];
    return true;
}

}  // namespace

// ---- Sleep groups -----------------------------------------------------------------------
// Everything any rule of the screen reads besides the objects' own ids, gathered once a frame
// by watch_board. Each group compares the part its rules read; a group whose part differs
// from the frame before is woken, and its objects run their rules in this very frame (the
// watch runs before them, after the controllers that write what they read).

namespace {

// Everything the rules read, as of one frame. Every field is four bytes wide but the first,
// so the memo holds no padding and a steady frame compares it as one block of bytes; the
// flags are ints for that reason.
struct board_inputs {
    std::uint64_t revision = 0;      // of the stage record: the figure's lines and arrows read it
    int scale = 0;                   // disp_scale, disp_off_x, disp_off_y: the view
    int off_x = 0;
    int off_y = 0;
    int generation = 0;              // loop_count: a new generation retires every object
    std::uint32_t forget_count = 0;  // the picture cache forgot missing names
    int now_point = 0;
    int is_hint = 0;
    int is_pulse_up = 0;
    int turn = 0;
    int disp_play_num = 0;
    int disp_play_ctr = 0;
    int play_num = 0;
    int is_clear = 0;
    int clear_wait = 0;
    int is_zoom = 0;
    int disp_scale_cursor = 0;
    int stage_level = 0;
    int hint_num = 0;
    int press_on = 0;
    float press_x = 0;
    float press_y = 0;
    int is_result = 0;
    int result_anime = 0;            // of the game flow: the rays turn with it; these four 0 while no result shows
    int clear_bonus_num = 0;
    int bonus_step = 0;
    int bonus_ctr = 0;
};
static_assert(sizeof(board_inputs) == sizeof(std::uint64_t) + 26 * 4, "the memo must hold no padding");

// Whether a and b hold the same bytes: then no group's part differs (a pointer at the same
// NaN aside, which no camera makes).
bool is_same_bytes(const board_inputs& a, const board_inputs& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

board_inputs get_board_inputs()
{
    board_inputs in;
    in.generation = quill_main::loop_count;
    in.forget_count = host::ctx ? host::ctx->sprites.get_forget_count() : 0;
    in.revision = gamemain_state::stage_data_work.revision;
    in.scale = quill_main::disp_scale;
    in.off_x = quill_main::disp_off_x;
    in.off_y = quill_main::disp_off_y;
    in.now_point = quill_main::now_point;
    in.is_hint = quill_main::is_hint;
    in.is_pulse_up = is_pulse_up();
    in.turn = quill_main::turn;
    in.disp_play_num = quill_main::disp_play_num;
    in.disp_play_ctr = quill_main::disp_play_ctr;
    in.play_num = quill_main::play_num;
    in.is_clear = gamemain_state::is_clear;
    in.clear_wait = quill_main::clear_wait;
    in.is_zoom = quill_main::is_zoom;
    in.disp_scale_cursor = quill_main::disp_scale_cursor;
    in.stage_level = main::stage_level;
    in.hint_num = main::hint_num;
    in.press_on = main::press_on;
    in.press_x = main::press_x;
    in.press_y = main::press_y;
    in.is_result = gamemain_state::is_result;
    // The result's objects read the rest only while it shows; the game flow's counter runs on
    // meanwhile, and a steady frame must not look changed for it.
    if (!in.is_result) return in;
    in.result_anime = gamemain_state::anime_ctr;
    in.clear_bonus_num = main::clear_bonus_num;
    in.bonus_step = gamemain_state::result_bonus_step;
    in.bonus_ctr = gamemain_state::result_bonus_ctr;
    return in;
}

// The groups whose rules read something that differs between a and b, one bit each.
// shown_moves_changed: whether the moves the trace draws (rows 0 to disp_play_num of the
// stroke) differ.
unsigned get_changed_groups(const board_inputs& a, const board_inputs& b, bool shown_moves_changed)
{
    auto bit = [](int group) { return 1u << static_cast<unsigned>(group); };
    if (a.generation != b.generation || a.forget_count != b.forget_count || a.revision != b.revision ||
        a.scale != b.scale || a.off_x != b.off_x || a.off_y != b.off_y)
        return bit(sleep_group::play_count) - 1;
    unsigned changed = 0;
    const bool trace = shown_moves_changed || a.disp_play_num != b.disp_play_num || a.disp_play_ctr != b.disp_play_ctr ||
                       a.play_num != b.play_num || a.now_point != b.now_point || a.is_clear != b.is_clear ||
                       a.is_zoom != b.is_zoom;
    // Which dot is held and which number is due move objects between their groups and the
    // pulse's, so a change of either wakes both.
    const bool dots = a.now_point != b.now_point || a.is_hint != b.is_hint;
    const bool numbers = a.turn != b.turn;
    if (dots) changed |= bit(sleep_group::play_dot);
    if (numbers) changed |= bit(sleep_group::play_number);
    if (dots || numbers || a.is_pulse_up != b.is_pulse_up) changed |= bit(sleep_group::play_pulse);
    if (a.now_point != b.now_point || a.disp_play_ctr != b.disp_play_ctr || a.is_hint != b.is_hint ||
        a.is_clear != b.is_clear || a.clear_wait != b.clear_wait)
        changed |= bit(sleep_group::play_effect);
    if (trace) changed |= bit(sleep_group::play_trace);
    if (trace || a.press_on != b.press_on || a.press_x != b.press_x || a.press_y != b.press_y)
        changed |= bit(sleep_group::play_finger);
    if (a.is_zoom != b.is_zoom || a.disp_scale_cursor != b.disp_scale_cursor || a.stage_level != b.stage_level ||
        a.turn != b.turn || a.hint_num != b.hint_num)
        changed |= bit(sleep_group::play_controls);
    if (a.is_result != b.is_result ||
        (a.is_result && (a.result_anime != b.result_anime || a.clear_bonus_num != b.clear_bonus_num ||
                         a.bonus_step != b.bonus_step || a.bonus_ctr != b.bonus_ctr)))
        changed |= bit(sleep_group::play_result);
    return changed;
}

// What the board was last watched from: a memo of the rules' inputs, never a source of truth.
struct board_watch {
    const void* world = nullptr;  // the engine context watched in; another one starts afresh
    board_inputs last;
    std::array<std::array<int, 3>, quill_main::play_line_rows> shown_moves{};  // as of the last frame
};

board_watch watch;
// The moves are compared byte for byte.
static_assert(std::has_unique_object_representations_v<decltype(board_watch::shown_moves)>);

// Wakes the groups whose inputs changed since the last frame, and returns them (all, without
// a context). The command button of the first row runs it: it is the screen's first object,
// so every object it wakes runs after it in this very frame, and it never sleeps itself.
unsigned watch_board()
{
    engine::context* ctx = host::ctx;
    if (!ctx) return ~0u;
    const board_inputs now = get_board_inputs();
    // The trace reads the moves up to the last one shown, and the doubling of each against
    // those before it.
    const auto& moves = quill_main::play_line;
    const auto rows = static_cast<std::size_t>(std::clamp(now.disp_play_num + 1, 0, quill_main::play_line_rows));
    // The rows are plain ints side by side: one comparison, whatever the number of moves.
    const std::size_t bytes = rows * sizeof(moves[0]);
    const bool moves_changed = std::memcmp(moves.data(), watch.shown_moves.data(), bytes) != 0;
    if (moves_changed) std::memcpy(watch.shown_moves.data(), moves.data(), bytes);
    // A steady frame: every group's part is as it was.
    if (watch.world == ctx && !moves_changed && is_same_bytes(now, watch.last)) return 0;
    const unsigned changed = watch.world == ctx ? get_changed_groups(now, watch.last, moves_changed) : ~0u;
    for (int g = 0; g < sleep_group::play_count; ++g)
        if (changed & (1u << static_cast<unsigned>(g))) ctx->world.wake(g);
    watch.world = ctx;
    watch.last = now;
    return changed;
}

}  // namespace

void quill_obj::forget_watch() { watch = {}; }

// ---- Geometry ---------------------------------------------------------------------------

float quill_obj::getDistance(float x, float y, float x2, float y2)
{
    return std::sqrt((x2 - x) * (x2 - x) + (y2 - y) * (y2 - y));
}

float quill_obj::getRadian(float x, float y, float x2, float y2)
{
    return std::atan2(y2 - y, x2 - x) * 180.0f / pi;
}

void quill_obj::place_segment(float ax, float ay, float bx, float by, float thickness)
{
    set_rotation(getRadian(ax, ay, bx, by));
    set_position((ax + bx) / 2, (ay + by) / 2);
    set_scale(getDistance(ax, ay, bx, by) / line_image_length, thickness);
}

// ---- Frame rule -------------------------------------------------------------------------

int quill_obj::get_default_order() const { return sort_order::screen_object; }

int quill_obj::get_generation() const { return quill_main::loop_count; }

bool quill_obj::is_drawn_as_before()
{
    if (id != id_bt_title) return false;
    // The watcher's own rule is a control's: once drawn, it stands while the controls sleep.
    const bool is_controls_changed = (watch_board() & (1u << static_cast<unsigned>(sleep_group::play_controls))) != 0;
    if (is_controls_changed || !is_watcher_drawn_) {
        is_watcher_drawn_ = true;
        return false;
    }
    return true;
}

int quill_obj::get_sleep_group() const
{
    // A board slot the stage leaves empty stays hidden until the stage or the view changes.
    const bool is_shown = sp && sp->enabled;
    switch (id) {
    case id_figure_line:
    case id_arrow: return sleep_group::play_figure;
    case id_point_dot:
        if (!is_shown) return sleep_group::play_figure;
        return sub_id == quill_main::now_point ? sleep_group::play_pulse : sleep_group::play_dot;
    case id_move_number:
        if (!is_shown) return sleep_group::play_figure;
        return sub_id == quill_main::turn ? sleep_group::play_pulse : sleep_group::play_number;
    case id_point_eff: return sleep_group::play_effect;
    // Only the slot after the last move shown can hold the finger line.
    case id_trace: return sub_id == quill_main::disp_play_num + 1 ? sleep_group::play_finger : sleep_group::play_trace;
    case id_result_back:
    case id_result_rays:
    case id_result_panel:
    case id_result_ok:
    case id_bonus_bar:
    case id_box_lid:
    case id_box:
    case id_box_glow:
    case id_box_bonus: return sleep_group::play_result;
    case id_bt_title: return -1;  // it watches the board
    default: return sleep_group::play_controls;
    }
}

void quill_obj::apply_id_rule()
{
    switch (id) {
    case id_point_dot: draw_point_dot(); break;
    case id_point_eff: draw_point_eff(); break;
    case id_figure_line: draw_figure_line(); break;
    case id_trace: draw_trace(); break;
    case id_move_number: draw_move_number(); break;
    case id_arrow: draw_arrow(); break;
    case id_hint_badge:
        set_tex_name(img::gam_hint_bd.get_name());
        set_sort(order_hint_badge);
        set_position(hint_badge_x, hint_badge_y);
        set_visible(true);
        break;
    case id_hint_digit: draw_hint_digit(); break;
    case id_result_back:
    case id_result_rays:
    case id_result_panel:
    case id_result_ok:
    case id_bonus_bar: draw_result(); break;
    case id_box_lid:
    case id_box:
    case id_box_glow:
    case id_box_bonus: draw_bonus_box(); break;
    default: draw_controls(); break;
    }
}

// ---- Controls and counters --------------------------------------------------------------

void quill_obj::draw_controls()
{
    const bool zoom = quill_main::is_zoom;
    switch (id) {
    case id_bt_title:
    case id_bt_back:
    case id_bt_restart:
    case id_bt_hint:
        // com_btn_03 .. com_btn_06
        set_tex_name(img::com_btn_.get_name(id + 3));
        set_sort(order_control);
        set_visible(true);
        break;
    case id_bt_zoom:
        set_tex_name(img::com_btn_.get_name(zoom ? 8 : 7));
        set_sort(order_control);
        set_visible(true);
        break;
    case id_bt_zoom_up:
    case id_bt_zoom_down:
    case id_zoom_bar:
        // gam_updn_bd00 .. gam_updn_bd02
        set_tex_name(img::gam_updn_bd.get_name(id - id_bt_zoom_up));
        set_sort(order_control);
        set_visible(zoom);
        break;
    case id_zoom_cursor:
        set_tex_name(img::gam_updn_dot.get_name());
        set_sort(order_counter);
        if (zoom) {
            const int y = zoom_cursor_y0 + (quill_main::disp_scale_cursor * zoom_cursor_span) / 100;
            set_position(zoom_cursor_x, static_cast<float>(y));
        }
        set_visible(zoom);
        break;
    case id_stage_digit:
        if (!is_place(sub_id)) return;
        set_tex_name(img::com_num_a_.get_name(get_digit(main::stage_level, sub_id)));
        set_sort(order_counter);
        set_scale(stage_digit_size, stage_digit_size);
        set_visible(true);
        break;
    case id_turn_label:
        set_tex_name(img::gam_turn_txt.get_name());
        set_sort(order_counter);
        set_visible(true);
        break;
    case id_turn_digit:
        if (!is_place(sub_id)) return;
        set_tex_name(img::com_num_a_.get_name(get_digit(quill_main::turn + 1, sub_id)));
        set_sort(order_counter);
        set_scale(turn_digit_size, turn_digit_size);
        set_visible(true);
        break;
    default: break;
    }
}

void quill_obj::draw_hint_digit()
{
    const int h = std::clamp(main::hint_num, 0, hint_shown_max);
    if (!is_place(sub_id) || (sub_id != 0 && h < keta[static_cast<std::size_t>(sub_id)])) {
        set_visible(false);
        return;
    }
    set_tex_name(img::com_num_a_.get_name(get_digit(h, sub_id)));
    set_sort(order_hint_digit);
    set_scale(hint_digit_size, hint_digit_size);
    const float x = h < 10 ? hint_badge_x : hint_ones_x - hint_digit_step * static_cast<float>(sub_id);
    set_position(x, hint_badge_y);
    set_visible(true);
}

// ---- The board --------------------------------------------------------------------------

void quill_obj::draw_point_dot()
{
    set_tex_name(img::gam_gam_dot.get_name());
    const stage_data& st = get_stage();
    const int p = sub_id;
    if (!st.is_ok || p >= st.point_num || !is_point_slot(p)) {
        set_visible(false);
        return;
    }
    set_sort(order_point_dot);
    const point_xy a = get_point(p);
    set_position(a.x, a.y);
    const bool is_held = p == quill_main::now_point;
    const float f = !quill_main::is_hint && is_held && is_pulse_up() ? dot_pulse_size : dot_size;
    const float s = get_s();
    set_scale(s * f, s * f);
    const engine::color c = is_held ? held_red : white;
    set_tint(c);
    set_visible(true);
}

void quill_obj::draw_point_eff()
{
    set_tex_name(img::gam_gam_eff_00.get_name());
    const stage_data& st = get_stage();
    const int p = sub_id;
    const bool is_growing_in = p == quill_main::now_point && quill_main::disp_play_ctr >= 1;
    if (!st.is_ok || quill_main::is_hint || p >= st.point_num || !is_point_slot(p) ||
        !(is_growing_in || gamemain_state::is_clear)) {
        set_visible(false);
        return;
    }
    set_sort(order_point_eff);
    const float w = static_cast<float>(gamemain_state::is_clear ? quill_main::clear_wait : 2 * quill_main::disp_play_ctr);
    const point_xy a = get_point(p);
    set_position(a.x, a.y);
    set_color(1, 1, 1, 1 - eff_fade * w);
    const float sc = eff_growth * w * get_s();
    set_scale(sc, sc);
    set_visible(true);
}

void quill_obj::draw_figure_line()
{
    set_tex_name(img::gam_gam_line_00.get_name());
    point_xy a, b;
    int type = 0;
    if (!find_line_ends(sub_id, a, b, type)) {
        set_visible(false);
        return;
    }
    set_sort(order_figure_line);
    const bool is_doubled = is_doubled_line(type);
    const float s = get_s();
    place_segment(a.x, a.y, b.x, b.y, is_doubled ? s * doubled_thickness : s);
    const engine::color c = is_doubled ? accent : white;
    set_tint(c);
    set_visible(true);
}

void quill_obj::draw_trace()
{
    set_tex_name(img::gam_gam_line_00.get_name());
    const stage_data& st = get_stage();
    const int k = sub_id;
    const int shown = quill_main::disp_play_num;
    const float s = get_s();
    if (!st.is_ok || k < 0 || k >= quill_main::play_line_rows) {
        set_visible(false);
        return;
    }
    if (k <= shown) {
        const auto& m = quill_main::play_line[static_cast<std::size_t>(k)];
        if (!is_point_slot(m[0]) || !is_point_slot(m[1])) {
            set_visible(false);
            return;
        }
        set_sort(order_trace);
        const point_xy a = get_point(m[0]);
        point_xy b = get_point(m[1]);
        if (k == shown) {
            // The newest move grows from its start towards its end.
            const int u = (quill_main::disp_play_ctr * 100) / growth_frames;
            b.x = a.x + (b.x - a.x) * static_cast<float>(u) / 100.0f;
            b.y = a.y + (b.y - a.y) * static_cast<float>(u) / 100.0f;
        }
        place_segment(a.x, a.y, b.x, b.y, s);
        // The first of a doubled line's two tracings is a white thread down the pink line, not
        // a white line over it: the line must still read as one to trace again.
        const bool is_first_of_two = quill_main::get_play_line_col_type(k) >= 1;
        if (is_first_of_two) set_tex_name(img::gam_gam_line_01.get_name());
        set_tint(is_first_of_two ? white : trace_blue);
        set_visible(true);
        return;
    }
    const int head = quill_main::now_point;
    if (k == shown + 1 && head >= 0 && is_point_slot(head) && main::press_on && !gamemain_state::is_clear &&
        !quill_main::is_zoom) {
        set_sort(order_finger_line);
        const point_xy a = get_point(head);
        place_segment(a.x, a.y, main::press_x, main::press_y, s);
        set_tint(finger_violet);
        set_visible(true);
        return;
    }
    set_visible(false);
}

void quill_obj::draw_move_number()
{
    const stage_data& st = get_stage();
    const int k = sub_id;
    // A flag on the last answer entry has no answer point after it, so no segment to mark.
    const bool has_segment = k >= 0 && k + 1 < stage_data::max_anser;
    const bool is_numbered = has_segment && k < st.quest_num && st.quest[static_cast<std::size_t>(k)] == 1;
    const int n = k + 1;
    if (!st.is_ok || !is_numbered || !(did == 0 || (did == 1 && n > 9))) {
        set_visible(false);
        return;
    }
    const int from = st.anser[static_cast<std::size_t>(k)];
    const int to = st.anser[static_cast<std::size_t>(k + 1)];
    if (!is_point_slot(from) || !is_point_slot(to)) {
        set_visible(false);
        return;
    }
    set_tex_name(img::gam_num_a_.get_name(get_digit(n, did)));
    set_sort(order_board_mark);
    const point_xy a = get_point(from);
    const point_xy b = get_point(to);
    const float v = k == quill_main::turn && is_pulse_up() ? number_pulse : 1.0f;
    float x = (a.x + b.x) / 2;
    if (n > 9) {
        // ones digit to the right of the middle, tens digit to the left
        x += v * (number_digit_offset - 2 * number_digit_offset * static_cast<float>(did)) *
             static_cast<float>(quill_main::disp_scale) / 100.0f;
    }
    set_position(x, (a.y + b.y) / 2);
    const float sc = v * get_s() * number_size;
    set_scale(sc, sc);
    set_tint(white);
    set_visible(true);
}

void quill_obj::draw_arrow()
{
    set_tex_name(img::gam_gam_arrow.get_name());
    point_xy a, b;
    int type = 0;
    if (!find_line_ends(sub_id, a, b, type) || !is_one_way_line(type)) {
        set_visible(false);
        return;
    }
    set_sort(order_board_mark);
    set_rotation(getRadian(a.x, a.y, b.x, b.y));
    const float t = arrow_first + arrow_step * static_cast<float>(did);
    set_position(a.x + (b.x - a.x) * t / 100.0f, a.y + (b.y - a.y) * t / 100.0f);
    const float s = get_s();
    set_scale(s, s);
    set_tint(white);
    set_visible(true);
}

// ---- Result overlay ---------------------------------------------------------------------

void quill_obj::draw_result()
{
    if (!gamemain_state::is_result) {
        set_visible(false);
        return;
    }
    switch (id) {
    case id_result_back:
        set_tex_name(img::com_back_.get_name(1));
        set_sort(order_result_back);
        set_scale(result_back_sx, result_back_sy);
        break;
    case id_result_rays:
        set_tex_name(img::bns_eff_00.get_name());
        set_sort(order_result_rays);
        set_rotation(static_cast<float>(gamemain_state::anime_ctr % 360));
        break;
    case id_result_panel:
        set_tex_name(img::gam_clear_bd.get_name());
        set_sort(order_result_panel);
        break;
    case id_result_ok:
        set_tex_name(img::rev_ok_.get_name(0));
        set_sort(order_result_button);
        break;
    default:
        set_tex_name(img::gam_boxbar_.get_name(main::clear_bonus_num));
        set_sort(order_result_button);
        break;
    }
    set_visible(true);
}

void quill_obj::draw_bonus_box()
{
    const int p = gamemain_state::result_bonus_step;
    const int m = gamemain_state::result_bonus_ctr;
    // The box and its lid from the drop on, the glow from its rise on, the bonus only while
    // it shows and flies.
    const bool is_in_phase = id == id_box_bonus ? p == 4 || p == 5 : p >= (id == id_box_glow ? 3 : 1);
    if (!gamemain_state::is_result || !is_in_phase) {
        set_visible(false);
        return;
    }
    const int drop_y = std::max(0, box_drop_from - box_drop_speed * m);
    switch (id) {
    case id_box:
        set_tex_name(img::gam_box_.get_name(0));
        set_sort(order_box);
        set_position(0, static_cast<float>(p == 1 ? drop_y : 0));
        break;
    case id_box_lid: {
        set_tex_name(img::gam_box_.get_name(1));
        set_sort(order_box_lid);
        const int y = p == 1 ? drop_y : p == 2 ? std::min(lid_lift_speed * m, lid_top) : lid_top;
        set_position(0, static_cast<float>(y));
        break;
    }
    case id_box_glow: {
        set_tex_name(img::gam_box_eff_00.get_name());
        set_sort(order_box_glow);
        int y = 0;
        float f = glow_size;
        if (p == 3) {
            y = m < glow_rise_frames ? glow_speed * m : std::max(0, glow_sink_from - glow_speed * m);
            f = std::min(glow_growth * static_cast<float>(m), glow_size);
        }
        set_position(0, static_cast<float>(y));
        set_scale(f, f);
        set_color(1, 1, 1, f * 0.5f);
        break;
    }
    default:
        set_tex_name(img::gam_box_bonus.get_name());
        set_sort(order_box_bonus);
        if (p == 4) {
            set_position(0, 0);
            set_scale(1, 1);
        } else {
            const float fm = static_cast<float>(m);
            set_position(std::min(bonus_fly_x * fm, bonus_target_x), std::max(bonus_fly_y * fm, bonus_target_y));
            set_scale(1 - bonus_shrink * fm, 1 - bonus_shrink * fm);
        }
        break;
    }
    set_visible(true);
}

}  // namespace quill

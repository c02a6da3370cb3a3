// quill_obj: every picture of the play screen. One object per element (a button, a digit, a
// point, a line, a trace segment, an arrow, a piece of the result overlay); its id says which
// element it is and its sub id which slot of the family. Each frame it redraws itself from
// the state of the play screen, the game flow and main alone, so what it shows is a pure
// function of that frame's state, and it keeps nothing of its own besides its ids.
//
// Every object sleeps between frames in a group of the objects drawn from the same inputs,
// and the first command button wakes a group only in a frame in which one of its inputs
// changed, so a steady frame costs nothing for them. What an object shows stays exactly what
// its rule would draw; only the work is spared.
//
// The ids, and the layers they draw on, are named here because the play screen spawns the
// objects and the drawing interprets them: both read the same list.
#pragma once

#include "shell/screen_object.h"

namespace quill {

class quill_obj : public screen_obj {
public:
    // Forgets what the objects were last drawn from, as a new process starts.
    static void forget_watch();

    // ---- Ids -----------------------------------------------------------------------------
    static constexpr int id_bt_title = 0;        // command buttons 0..3 (rows of blist)
    static constexpr int id_bt_back = 1;
    static constexpr int id_bt_restart = 2;
    static constexpr int id_bt_hint = 3;
    static constexpr int id_bt_zoom = 10;        // zoom mode button
    static constexpr int id_bt_zoom_up = 11;     // plate of zoom in
    static constexpr int id_bt_zoom_down = 12;   // plate of zoom out
    static constexpr int id_zoom_bar = 13;
    static constexpr int id_zoom_cursor = 14;
    static constexpr int id_stage_digit = 20;    // stage number, three digits
    static constexpr int id_turn_label = 22;     // label of the move counter
    static constexpr int id_turn_digit = 23;     // move counter, two digits
    static constexpr int id_point_dot = 100;     // board: points
    static constexpr int id_point_eff = 101;     // their effect
    static constexpr int id_figure_line = 110;   // board: the figure's lines
    static constexpr int id_trace = 111;         // board: drawn moves and the finger line
    static constexpr int id_move_number = 120;   // board: numbered moves, two digits each
    static constexpr int id_arrow = 121;         // board: one-way arrows, two per line
    static constexpr int id_hint_badge = 200;
    static constexpr int id_hint_digit = 201;    // hints held, two digits
    static constexpr int id_result_back = 500;   // result overlay
    static constexpr int id_result_rays = 501;
    static constexpr int id_result_panel = 502;
    static constexpr int id_result_ok = 503;
    static constexpr int id_bonus_bar = 510;
    static constexpr int id_box_lid = 520;       // clear-bonus box
    static constexpr int id_box = 521;
    static constexpr int id_box_glow = 522;
    static constexpr int id_box_bonus = 523;

    // ---- Layers (higher on top) ----------------------------------------------------------
    static constexpr int order_figure_line = 210;
    static constexpr int order_trace = 211;
    static constexpr int order_finger_line = 212;
    static constexpr int order_point_eff = 219;
    static constexpr int order_point_dot = 220;
    static constexpr int order_board_mark = 230;  // move numbers and arrows
    static constexpr int order_control = 500;     // buttons, zoom plates and bar
    static constexpr int order_counter = 501;     // zoom cursor, stage number, move counter
    static constexpr int order_hint_badge = 505;
    static constexpr int order_hint_digit = 506;
    static constexpr int order_result_back = 800;
    static constexpr int order_result_rays = 810;
    static constexpr int order_result_panel = 820;
    static constexpr int order_result_button = 825;  // OK button and bonus bar
    static constexpr int order_box = 850;
    static constexpr int order_box_lid = 851;
    static constexpr int order_box_glow = 852;
    static constexpr int order_box_bonus = 853;

    // ---- Geometry ------------------------------------------------------------------------
    // Distance between (x, y) and (x2, y2).
    static float getDistance(float x, float y, float x2, float y2);
    // Direction from (x, y) to (x2, y2), in degrees counter-clockwise from +x.
    static float getRadian(float x, float y, float x2, float y2);

protected:
    int get_default_order() const override;
    void apply_id_rule() override;
    int get_generation() const override;
    bool is_drawn_as_before() override;
    int get_sleep_group() const override;

private:
    // Tints the picture with a colour.
    void set_tint(const engine::color& c) { set_color(c.r, c.g, c.b, c.a); }
    // Stretches the line picture between A and B with the given thickness.
    void place_segment(float ax, float ay, float bx, float by, float thickness);

    void draw_controls();
    void draw_point_dot();
    void draw_point_eff();
    void draw_figure_line();
    void draw_trace();
    void draw_move_number();
    void draw_arrow();
    void draw_hint_digit();
    void draw_result();
    void draw_bonus_box();

    bool is_watcher_drawn_ = false;  // the board's watcher only: its rule has run
};

}  // namespace quill

// The stroke as a value, and the rules of the stroke as pure functions over it and the stage
// record: which moves a line allows now, which point a touch takes, the touch rule, undo, the
// answer replay, completion. The play screen keeps the game's one stroke; the stage checker's
// solver, the generator and the tests make as many as they like.
//
// The rules never sound and never touch the scene; they tell their caller what happened and
// the play screen plays the effect (see puzzle/quill_main.h).
#pragma once

#include <array>

#include "puzzle/rules/board_view.h"
#include "puzzle/rules/stage_data.h"

namespace quill {

struct stroke {
    static constexpr int max_moves = 128;       // rows of play_line
    static constexpr int last_touch_move = 98;  // the touch rule adds moves while play_num <= this

    std::array<std::array<int, 3>, max_moves> play_line{};  // move k: (from, to, 0)
    int play_num = 0;       // moves in the stroke
    int turn = 0;           // number of the next move; play_num at frame end
    int now_point = -1;     // the held point, head of the stroke; -1 before a start point
    int disp_play_num = 0;  // moves whose drawing has finished
    int disp_play_ctr = 0;  // frames the move being drawn has grown, 0..29
    bool is_hint = false;   // a hint replay is being drawn
    int hint_play_num = 0;  // answer moves revealed by hints this game
    int push_lock_wait = 0; // the lock: frames left in which the touch rule rests
};

// What the touch rule did in one frame.
enum class touch_result {
    nothing,      // no point taken
    start_taken,  // the stroke's start point was taken; effect 2 sounds
    move_made,    // one move was added to the stroke (it sounds when its drawing starts)
};

// What the touch rule needs besides the stroke: the stage, where its points are shown, the
// reach of a touch and the lock after a move.
struct touch_board {
    const stage_data& stage;            // the figure
    const board_positions& positions;   // its points on the screen now
    float touch_lv;                     // a touch takes a point within this many units
    int push_lock_time;                 // frames the touch rule rests after a move
};

// The first line of s along which the move a -> b is allowed after the stroke's moves, or -1.
int ck_line_ok(const stage_data& s, const stroke& k, int a, int b);
// The point a touch at virtual (x, y) takes, or -1.
int get_press_point(const touch_board& board, const stroke& k, int x, int y);
// Empties the stroke (the hints revealed and the lock stay).
void play_reset(stroke& k);
// Moves of the stroke before move `before` that join a and b, either way, whatever line they
// were made along.
int count_moves_between(const stroke& k, int a, int b, int before);
// Whether some line of s joins a and b (either way) and is traced twice.
bool find_doubled_line(const stage_data& s, int a, int b);
// 1 for the first tracing of a doubled line by move num, else 0 (the colour of its trace).
int get_play_line_col_type(const stage_data& s, const stroke& k, int num);
// The touch rule for a pointer down at (px, py) in a frame of play: is_touch_open, then
// get_press_point, then take_touch_point.
touch_result apply_touch_rule(const touch_board& board, stroke& k, float px, float py);
// Whether the touch rule looks for a point at all: room for a move, the pointer on the
// board band, the lock not resting it.
bool is_touch_open(const stroke& k, float py);
// The touch rule's outcome once the point q a touch takes is known (-1: none): the start
// point taken, or a move made (the lock then rests the rule for push_lock_time frames).
touch_result take_touch_point(stroke& k, int q, int push_lock_time);
// Undo; true when it sounds (effect 5).
bool undo_move(stroke& k);
// Refills the stroke with the first hint_play_num answer steps of s (right after play_reset).
void replay_answer(const stage_data& s, stroke& k);
// Whether the stroke is as long as the answer of s and drawn to its end.
bool is_stroke_complete(const stage_data& s, const stroke& k);

}  // namespace quill

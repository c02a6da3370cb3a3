// The scene's sleep groups, one list for every screen so that no two share a number, and the
// memo a screen's watching object keeps of what its objects are drawn from. A screen's
// objects sleep in its groups while nothing they are drawn from changes, and the screen wakes
// a group in a frame in which something does.
#pragma once

#include <cstdint>

namespace quill {

// What one screen's objects were last drawn from, kept by the object that watches them for
// the others (the screen's first, which never sleeps): a memo of their inputs, never a
// source of truth. An object sleeps only where a watcher has watched in the same frame, so
// one spawned without its watcher (a check's lone object) simply runs every frame.
template <class T>
struct input_watch {
    const void* world = nullptr;  // the engine context watched in; another one starts afresh
    std::int64_t frame = -1;      // the frame watched last
    T last{};                     // the inputs of the last frame watched

    // Whether now differs from the last frame's inputs (always, in another world); keeps now.
    bool is_changed(const void* now_world, std::int64_t now_frame, const T& now)
    {
        const bool changed = world != now_world || !(last == now);
        world = now_world;
        frame = now_frame;
        last = now;
        return changed;
    }
    // Whether the watcher has watched in this frame of this world.
    bool is_watching(const void* now_world, std::int64_t now_frame) const
    {
        return world == now_world && frame == now_frame;
    }
};

}  // namespace quill

namespace quill::sleep_group {

// The play screen's board and controls (puzzle/quill_obj.cpp).
inline constexpr int play_figure = 0;    // figure lines, arrows, and slots the stage leaves empty
inline constexpr int play_dot = 1;       // point dots but the held one
inline constexpr int play_number = 2;    // move numbers but the one due
inline constexpr int play_effect = 3;    // point effects
inline constexpr int play_trace = 4;     // trace slots away from the stroke's head
inline constexpr int play_finger = 5;    // the slot that may hold the finger line
inline constexpr int play_controls = 6;  // buttons, zoom, counters, hints
inline constexpr int play_result = 7;    // the result overlay and the bonus box
inline constexpr int play_pulse = 8;     // the held dot and the number due: they pulse
inline constexpr int play_count = 9;     // groups of the play screen

// The rising squares the first of them moves (shell/common_obj.cpp); nothing wakes them.
inline constexpr int led_squares = 9;
// The overlays but the first shutter half, which watches them, and the squares (shell/common_obj.cpp).
inline constexpr int overlays = 10;

// The title's and the review request's objects but the watcher and what moves (screens/title_obj.cpp).
inline constexpr int title = 11;
// The stage select's objects but the watcher and the back button (screens/lv_select_obj.cpp).
inline constexpr int stage_select = 12;
// The settings screen's objects but the watcher and the back button (screens/custom_setting_obj.cpp).
inline constexpr int settings = 13;

}  // namespace quill::sleep_group

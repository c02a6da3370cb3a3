// The back button of the stage select and the settings screen: it rests at its place and
// shakes for the last 49 frames of every 150, so that a player who is looking for the way
// out finds it.
#pragma once

namespace quill {

inline constexpr float back_button_y = 700;

// The back button's x in the frame counted by time (frames the button has lived).
constexpr float get_back_button_x(int time)
{
    if (time % 150 <= 100) return -350;
    return (time / 2) % 2 == 0 ? -370 : -330;
}

}  // namespace quill

// The fixed-step clock of the live loops (the window's and the page's). Logic runs at a fixed
// rate whatever the display refreshes at: each refresh hands in the seconds since the last
// one, and the clock says how many logic frames are due. A fast display steps on some
// refreshes only; a slow one, or a stall, catches up a few frames at most and drops the
// rest, so the game slows down rather than racing to make up lost time. Pure: the loops read
// their own platform's time and hand it in.
#pragma once

#include <cmath>

namespace engine {

constexpr int max_catch_up_frames = 4;  // logic frames per refresh at most, after a stall

// Seconds of logic due, stepped a frame at a time.
class frame_clock {
public:
    // Frame 0 is due at once: one step of first_step seconds is owed from the start.
    explicit frame_clock(double first_step = 1.0 / 60) : behind_(first_step) {}

    // Starts a refresh: elapsed seconds have passed since the last one, and a frame lasts
    // step seconds now.
    void begin_refresh(double elapsed, double step)
    {
        behind_ += elapsed;
        step_ = step;
        stepped_ = 0;
    }
    // Whether one more logic frame is to run in this refresh.
    bool is_frame_due() const { return behind_ >= step_ && stepped_ < max_catch_up_frames; }
    // One due frame has run.
    void take_frame()
    {
        behind_ -= step_;
        ++stepped_;
    }
    // Ends the refresh: a stall drops what cannot be caught up; gives the frames stepped.
    int end_refresh()
    {
        if (behind_ >= step_) behind_ = std::fmod(behind_, step_);
        return stepped_;
    }
    // Time away (a hidden page, a minimised window) is not caught up.
    void forget_time_away() { behind_ = 0; }
    // Seconds until the next frame is due (after end_refresh).
    double get_time_to_next_frame() const { return step_ - behind_; }

private:
    double behind_;           // seconds of logic due
    double step_ = 1.0 / 60;  // seconds per logic frame, as the last refresh was told
    int stepped_ = 0;         // frames run in this refresh
};

}  // namespace engine

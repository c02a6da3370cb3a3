// The live loops' fixed-step clock: how many logic frames each refresh runs for displays
// faster and slower than the logic, after a stall, and after time away. The figures are
// binary fractions of a 64 Hz step, so that every sum is exact.
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/frame_clock.h"

namespace {

constexpr double step = 1.0 / 64;

// Runs one refresh per elapsed time and gives the frames each one stepped.
std::vector<int> run_refreshes(engine::frame_clock& clock, const std::vector<double>& elapsed)
{
    std::vector<int> stepped;
    for (double seconds : elapsed) {
        clock.begin_refresh(seconds, step);
        while (clock.is_frame_due()) clock.take_frame();
        stepped.push_back(clock.end_refresh());
    }
    return stepped;
}

TEST(frame_clock, steps_as_many_frames_as_are_due_up_to_the_catch_up_limit)
{
    struct row {
        const char* name;
        std::vector<double> elapsed;  // seconds before each refresh
        std::vector<int> stepped;     // frames each refresh runs
    };
    const row rows[] = {
        {"frame 0 is due at once", {0, 0}, {1, 0}},
        {"a display twice as fast steps every other refresh", {0, step / 2, step / 2, step / 2, step / 2}, {1, 0, 1, 0, 1}},
        {"a matched display steps every refresh", {0, step, step, step}, {1, 1, 1, 1}},
        {"a slow display catches up the frames it missed", {0, 3 * step, 2.5 * step, 0.5 * step}, {1, 3, 2, 1}},
        {"a stall runs the limit and drops the rest", {0, 10 * step, step / 2, step / 2}, {1, 4, 0, 1}},
        {"a stall keeps the part of a frame it was into", {0, 6.5 * step, step / 2}, {1, 4, 1}},
    };
    for (const row& r : rows) {
        engine::frame_clock clock(step);
        EXPECT_EQ(run_refreshes(clock, r.elapsed), r.stepped) << r.name;
    }
}

TEST(frame_clock, time_away_is_not_caught_up_and_the_wait_is_to_the_next_frame)
{
    engine::frame_clock clock(step);
    EXPECT_EQ(run_refreshes(clock, {0, step / 4}), (std::vector<int>{1, 0}));
    EXPECT_DOUBLE_EQ(clock.get_time_to_next_frame(), 0.75 * step);
    clock.forget_time_away();
    EXPECT_EQ(run_refreshes(clock, {step / 2, step / 2}), (std::vector<int>{0, 1}));
}

TEST(frame_clock, a_new_rate_counts_from_the_refresh_it_is_handed_in)
{
    // The game asks for half the rate: what is due is measured in the longer frames.
    engine::frame_clock clock(step);
    EXPECT_EQ(run_refreshes(clock, {0}), (std::vector<int>{1}));
    clock.begin_refresh(3 * step, 2 * step);
    while (clock.is_frame_due()) clock.take_frame();
    EXPECT_EQ(clock.end_refresh(), 1);
    EXPECT_DOUBLE_EQ(clock.get_time_to_next_frame(), step);
}

}  // namespace

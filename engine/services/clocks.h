// The two clocks the app can run on: the device's real wall clock, and the stepped clock of
// the headless harness, which starts at a fixed moment and moves exactly 1/60 s per frame so
// that a run gives the same times on every machine.
#pragma once

#include <cstdint>

#include "engine/services/services.h"

namespace engine {

// The device's wall clock in the process's time zone.
class real_clock : public clock {
public:
    date_time get_now_local() const override;
    std::int64_t get_offset_at_utc(std::int64_t utc_ticks) const override;
};

// start plus frame / 60 seconds, frame read from a counter the loop advances.
class stepped_clock : public clock {
public:
    // start is the local time of frame 0; frame is the loop's frame counter.
    stepped_clock(date_time start, const std::int64_t& frame) : start_(start), frame_(frame) {}
    date_time get_now_local() const override;
    // The process's zone (the TZ variable), as the real clock reads it.
    std::int64_t get_offset_at_utc(std::int64_t utc_ticks) const override;

private:
    date_time start_;
    const std::int64_t& frame_;
};

// Seconds east of UTC of the process's time zone at a moment given as UTC ticks.
std::int64_t get_process_offset_at_utc(std::int64_t utc_ticks);

}  // namespace engine

// Reading the wall clock through the C library: localtime_r for the fields, tm_gmtoff for
// the zone offset in force at any moment (daylight saving included), so the TZ variable is
// honoured.
#include "engine/services/clocks.h"

#include <ctime>

namespace engine {

namespace {

std::tm get_local_tm(std::time_t t)
{
    std::tm tm{};
    localtime_r(&t, &tm);
    return tm;
}

}  // namespace

// ---- Real clock -------------------------------------------------------------------------

date_time real_clock::get_now_local() const
{
    std::timespec ts{};
    std::timespec_get(&ts, TIME_UTC);
    const std::tm tm = get_local_tm(ts.tv_sec);
    const date_time whole = date_time::from_civil(
        {tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec}, time_kind::local);
    return date_time::from_ticks(whole.get_ticks() + ts.tv_nsec / 100, time_kind::local);
}

std::int64_t real_clock::get_offset_at_utc(std::int64_t utc_ticks) const { return get_process_offset_at_utc(utc_ticks); }

// ---- Stepped clock ----------------------------------------------------------------------

date_time stepped_clock::get_now_local() const
{
    // Integer ticks, so that 60 frames are exactly one second however long the run.
    const std::int64_t frame = frame_ > 0 ? frame_ : 0;
    return date_time::from_ticks(start_.get_ticks() + frame * date_time::ticks_per_second / 60, time_kind::local);
}

std::int64_t stepped_clock::get_offset_at_utc(std::int64_t utc_ticks) const { return get_process_offset_at_utc(utc_ticks); }

std::int64_t get_process_offset_at_utc(std::int64_t utc_ticks)
{
    // Whole seconds since 1970-01-01, which lies this many seconds after 0001-01-01.
    constexpr std::int64_t unix_epoch_seconds = 62'135'596'800;
    const auto t = static_cast<std::time_t>(utc_ticks / date_time::ticks_per_second - unix_epoch_seconds);
    std::tm tm{};
    if (!localtime_r(&t, &tm)) return 0;
    return tm.tm_gmtoff;
}

}  // namespace engine

// Reading the wall clock through the C library: localtime_r for the fields, tm_gmtoff for
// the zone offset (daylight saving included), so the TZ variable is honoured.
#include "engine/clocks.h"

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

std::int64_t real_clock::get_zone_offset_seconds() const { return get_local_tm(std::time(nullptr)).tm_gmtoff; }

// ---- Stepped clock ----------------------------------------------------------------------

date_time stepped_clock::get_now_local() const
{
    // Integer ticks, so that 60 frames are exactly one second however long the run.
    const std::int64_t frame = frame_ > 0 ? frame_ : 0;
    return date_time::from_ticks(start_.get_ticks() + frame * date_time::ticks_per_second / 60, time_kind::local);
}

std::int64_t stepped_clock::get_zone_offset_seconds() const { return get_zone_offset_at(get_now_local()); }

std::int64_t get_zone_offset_at(const date_time& local)
{
    const civil_time c = local.get_civil();
    std::tm tm{};
    tm.tm_year = c.year - 1900;
    tm.tm_mon = c.month - 1;
    tm.tm_mday = c.day;
    tm.tm_hour = c.hour;
    tm.tm_min = c.minute;
    tm.tm_sec = c.second;
    tm.tm_isdst = -1;  // let the zone rules decide
    const std::time_t t = std::mktime(&tm);
    if (t == static_cast<std::time_t>(-1)) return get_local_tm(std::time(nullptr)).tm_gmtoff;
    return get_local_tm(t).tm_gmtoff;
}

}  // namespace engine

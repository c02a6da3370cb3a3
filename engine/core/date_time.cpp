// Calendar arithmetic for date_time: civil fields to day counts (the proleptic Gregorian
// calendar, as the save's tick form assumes), ISO text, and the binary form of the save.
#include "engine/core/date_time.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace engine {

namespace {

// ---- Day counts -------------------------------------------------------------------------

// Days from 0001-01-01 to the given civil date (the date may be out of range; months and
// days are normalised).
std::int64_t days_from_civil(std::int64_t y, std::int64_t m, std::int64_t d)
{
    // Normalise the month first so that the era arithmetic below sees 1..12.
    y += (m - 1) >= 0 ? (m - 1) / 12 : -((12 - m) / 12);
    m = ((m - 1) % 12 + 12) % 12 + 1;
    y -= m <= 2 ? 1 : 0;
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const std::int64_t yoe = y - era * 400;
    const std::int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const std::int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // era/doe count from 0000-03-01; 0001-01-01 lies 306 days later.
    return era * 146097 + doe - 306;
}

void civil_from_days(std::int64_t days, int& y, int& m, int& d)
{
    const std::int64_t z = days + 306;
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const std::int64_t doe = z - era * 146097;
    const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const std::int64_t mp = (5 * doy + 2) / 153;
    d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    y = static_cast<int>(yoe + era * 400 + (m <= 2 ? 1 : 0));
}

std::int64_t clamp_ticks(double ticks)
{
    if (!(ticks > 0)) return 0;  // also catches NaN
    if (ticks >= static_cast<double>(date_time::max_ticks)) return date_time::max_ticks;
    return static_cast<std::int64_t>(ticks);
}

constexpr std::uint64_t kind_mask = 0xC000000000000000ULL;
constexpr std::uint64_t utc_bit = 0x4000000000000000ULL;
constexpr std::uint64_t local_bit = 0x8000000000000000ULL;
constexpr std::uint64_t ticks_mask = 0x3FFFFFFFFFFFFFFFULL;

}  // namespace

// ---- Construction -----------------------------------------------------------------------

date_time date_time::from_ticks(std::int64_t ticks, time_kind kind)
{
    return date_time(std::clamp<std::int64_t>(ticks, 0, max_ticks), kind);
}

date_time date_time::from_civil(const civil_time& c, time_kind kind)
{
    const std::int64_t days = days_from_civil(c.year, c.month, c.day);
    const double ticks = static_cast<double>(days) * static_cast<double>(ticks_per_day) +
                         (static_cast<double>(c.hour) * 3600.0 + c.minute * 60.0 + c.second) *
                             static_cast<double>(ticks_per_second);
    // Exact integer arithmetic when the fields are in range, which is the normal case.
    if (c.year >= 1 && c.year <= 9999 && c.hour >= 0 && c.hour < 24 && c.minute >= 0 &&
        c.minute < 60 && c.second >= 0 && c.second < 60 && days >= 0) {
        return from_ticks(days * ticks_per_day +
                              (std::int64_t{c.hour} * 3600 + c.minute * 60 + c.second) *
                                  ticks_per_second,
                          kind);
    }
    return date_time(clamp_ticks(ticks), kind);
}

std::optional<date_time> date_time::parse_iso(std::string_view text, time_kind kind)
{
    if (text.size() != 19) return std::nullopt;
    civil_time c;
    auto number = [&](std::size_t at, std::size_t len, int& out) {
        int v = 0;
        for (std::size_t i = at; i < at + len; ++i) {
            if (text[i] < '0' || text[i] > '9') return false;
            v = v * 10 + (text[i] - '0');
        }
        out = v;
        return true;
    };
    if (!number(0, 4, c.year) || text[4] != '-' || !number(5, 2, c.month) || text[7] != '-' ||
        !number(8, 2, c.day) || text[10] != 'T' || !number(11, 2, c.hour) || text[13] != ':' ||
        !number(14, 2, c.minute) || text[16] != ':' || !number(17, 2, c.second)) {
        return std::nullopt;
    }
    if (c.year < 1 || c.month < 1 || c.month > 12 || c.day < 1 || c.hour > 23 || c.minute > 59 ||
        c.second > 59) {
        return std::nullopt;
    }
    const date_time t = from_civil(c, kind);
    if (t.get_civil().day != c.day) return std::nullopt;  // 31 April and the like
    return t;
}

// ---- Reading ----------------------------------------------------------------------------

civil_time date_time::get_civil() const
{
    civil_time c;
    const std::int64_t days = ticks_ / ticks_per_day;
    const std::int64_t secs = (ticks_ % ticks_per_day) / ticks_per_second;
    civil_from_days(days, c.year, c.month, c.day);
    c.hour = static_cast<int>(secs / 3600);
    c.minute = static_cast<int>((secs / 60) % 60);
    c.second = static_cast<int>(secs % 60);
    return c;
}

std::string date_time::format_iso() const
{
    const civil_time c = get_civil();
    char buf[32];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02d", c.year, c.month, c.day, c.hour,
                  c.minute, c.second);
    return buf;
}

// ---- Arithmetic -------------------------------------------------------------------------

date_time date_time::add_hours(double hours) const { return add_seconds(hours * 3600.0); }

date_time date_time::add_seconds(double seconds) const
{
    const double delta = seconds * static_cast<double>(ticks_per_second);
    if (std::isnan(delta)) return *this;
    return date_time(clamp_ticks(static_cast<double>(ticks_) + delta), kind_);
}

double date_time::get_seconds_since(const date_time& other) const
{
    return static_cast<double>(ticks_ - other.ticks_) / static_cast<double>(ticks_per_second);
}

// ---- Binary form ------------------------------------------------------------------------

std::int64_t date_time::get_offset_at_local(const time_zone& zone, std::int64_t local_ticks)
{
    auto offset_at = [&zone](std::int64_t utc) { return zone.get_offset_at_utc(std::clamp<std::int64_t>(utc, 0, max_ticks)); };
    // No zone's offset reaches a day, and no zone changes it twice within two days: the
    // readings a day either side tell the offsets before and after any change near here.
    const std::int64_t before = offset_at(local_ticks - ticks_per_day);
    const std::int64_t after = offset_at(local_ticks + ticks_per_day);
    if (before == after) return before;
    auto is_in_force = [&](std::int64_t offset) { return offset_at(local_ticks - offset * ticks_per_second) == offset; };
    return !is_in_force(before) && is_in_force(after) ? after : before;
}

std::int64_t date_time::to_binary(const time_zone& zone) const
{
    switch (kind_) {
    case time_kind::unspecified: return ticks_;
    case time_kind::utc: return static_cast<std::int64_t>(static_cast<std::uint64_t>(ticks_) | utc_bit);
    case time_kind::local: break;
    }
    std::int64_t utc = ticks_ - get_offset_at_local(zone, ticks_) * ticks_per_second;
    // A local moment near the start of the calendar can fall before it in UTC; wrap it as the
    // binary form always has, into the top of the tick range.
    if (utc < 0) utc += static_cast<std::int64_t>(ticks_mask) + 1;
    return static_cast<std::int64_t>((static_cast<std::uint64_t>(utc) & ticks_mask) | local_bit);
}

std::optional<date_time> date_time::from_binary(std::int64_t binary, const time_zone& zone)
{
    const std::uint64_t bits = static_cast<std::uint64_t>(binary);
    const std::int64_t ticks = static_cast<std::int64_t>(bits & ticks_mask);
    const std::uint64_t kind = bits & kind_mask;
    if (kind == 0 || kind == utc_bit) {
        if (ticks > max_ticks) return std::nullopt;
        return date_time(ticks, kind == 0 ? time_kind::unspecified : time_kind::utc);
    }
    if (ticks > max_ticks) return std::nullopt;
    const std::int64_t local = ticks + zone.get_offset_at_utc(ticks) * ticks_per_second;
    return date_time(std::clamp<std::int64_t>(local, 0, max_ticks), time_kind::local);
}

}  // namespace engine

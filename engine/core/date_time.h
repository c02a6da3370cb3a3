// A calendar moment counted in 100-nanosecond ticks since 0001-01-01 00:00:00, with a kind
// that says whose clock it is read on: no zone at all, UTC, or the device's local time.
// The daily bonus keeps such a moment in the save, so the type also converts to and from the
// signed 64-bit "binary" form (ticks in bits 0-61, kind in bits 62-63) that the save holds.
// Pure arithmetic: the current time and the zone offset come from the platform's clock.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

// Whose wall clock a date_time is read on.
enum class time_kind : std::uint8_t {
    unspecified,  // a wall-clock time without a zone
    utc,          // coordinated universal time
    local,        // the device's local time
};

// A time zone's rules: which offset from UTC is in force at each moment (daylight saving
// included). The device's zone comes from the platform's clock; tests give their own.
class time_zone {
public:
    virtual ~time_zone() = default;
    // Seconds east of UTC in force at a moment given as UTC ticks (see date_time).
    virtual std::int64_t get_offset_at_utc(std::int64_t utc_ticks) const = 0;
};

// Broken-down calendar fields of a moment.
struct civil_time {
    int year = 1;    // 1..9999
    int month = 1;   // 1..12
    int day = 1;     // 1..31
    int hour = 0;    // 0..23
    int minute = 0;  // 0..59
    int second = 0;  // 0..59
};

class date_time {
public:
    static constexpr std::int64_t ticks_per_second = 10'000'000;
    static constexpr std::int64_t ticks_per_day = 86'400 * ticks_per_second;
    // Ticks of 9999-12-31 23:59:59.9999999, the last moment the type holds.
    static constexpr std::int64_t max_ticks = 3'155'378'975'999'999'999;

    // Midnight of 0001-01-01, no zone.
    constexpr date_time() = default;

    // A moment from its raw tick count (clamped to 0..max_ticks) and kind.
    static date_time from_ticks(std::int64_t ticks, time_kind kind);
    // A moment from calendar fields; fields out of range are normalised by day arithmetic.
    static date_time from_civil(const civil_time& c, time_kind kind);
    // Parses "YYYY-MM-DDTHH:MM:SS"; nothing when the text is not such a moment.
    static std::optional<date_time> parse_iso(std::string_view text, time_kind kind);

    // Raw tick count.
    std::int64_t get_ticks() const { return ticks_; }
    // Whose clock the moment is read on.
    time_kind get_kind() const { return kind_; }
    // Calendar fields of the wall-clock reading.
    civil_time get_civil() const;
    // "YYYY-MM-DDTHH:MM:SS" of the wall-clock reading.
    std::string format_iso() const;

    // The same kind of moment, hours later (negative: earlier); clamped to the type's range.
    date_time add_hours(double hours) const;
    // The same kind of moment, seconds later (negative: earlier); clamped to the type's range.
    date_time add_seconds(double seconds) const;
    // Seconds from other to this moment, comparing wall-clock readings as they are.
    double get_seconds_since(const date_time& other) const;

    // The signed binary form: unspecified and UTC keep their ticks; a local moment is stored
    // as the ticks of the same moment in UTC with bit 63 set, so it reads as negative. The
    // moment is taken to UTC with the zone's offset at that moment, not today's.
    std::int64_t to_binary(const time_zone& zone) const;
    // Reads the binary form; a local moment is moved into the zone with the offset in force
    // at that moment. Nothing when the ticks lie outside the type's range.
    static std::optional<date_time> from_binary(std::int64_t binary, const time_zone& zone);
    // Seconds east of UTC in force at a local wall-clock reading in the zone. A reading that
    // a change of offset skips (clocks put forward) or passes twice (put back) takes the
    // offset in force before the change.
    static std::int64_t get_offset_at_local(const time_zone& zone, std::int64_t local_ticks);

    friend bool operator==(const date_time& a, const date_time& b) = default;

private:
    constexpr date_time(std::int64_t ticks, time_kind kind) : ticks_(ticks), kind_(kind) {}

    std::int64_t ticks_ = 0;                  // 100 ns since 0001-01-01 00:00:00
    time_kind kind_ = time_kind::unspecified;  // whose clock
};

}  // namespace engine

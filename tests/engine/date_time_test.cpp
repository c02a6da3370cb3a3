// The binary form of a local moment across a change of the zone's offset: each moment goes to
// UTC with the offset in force at it, and the readings that the change skips or passes twice
// take the offset in force before it. A zone of one change stands in for the zone database.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "engine/core/date_time.h"

namespace {

using engine::date_time;
using engine::time_kind;

// Puts its clocks forward or back at one UTC moment.
struct one_change_zone : engine::time_zone {
    one_change_zone(std::int64_t c, std::int64_t b, std::int64_t a) : change_utc(c), before(b), after(a) {}

    std::int64_t change_utc;  // ticks of the change
    std::int64_t before;      // seconds east of UTC until then
    std::int64_t after;       // and from then on

    std::int64_t get_offset_at_utc(std::int64_t utc_ticks) const override
    {
        return utc_ticks < change_utc ? before : after;
    }
};

std::int64_t get_ticks(const char* iso, time_kind kind) { return date_time::parse_iso(iso, kind)->get_ticks(); }

TEST(date_time, a_local_moment_takes_the_offset_in_force_at_it_and_before_a_change_when_in_doubt)
{
    // Central Europe in 2026: forward from 02:00 to 03:00 on 29 March, back from 03:00 to 02:00
    // on 25 October, both at 01:00 UTC.
    const one_change_zone spring{get_ticks("2026-03-29T01:00:00", time_kind::utc), 3600, 7200};
    const one_change_zone autumn{get_ticks("2026-10-25T01:00:00", time_kind::utc), 7200, 3600};
    struct reading {
        const one_change_zone& zone;
        const char* local;
        std::int64_t offset;   // taken to UTC with
        const char* read_back; // the local reading the binary form gives again
    };
    const reading readings[] = {
        {spring, "2026-03-28T12:00:00", 3600, "2026-03-28T12:00:00"},
        {spring, "2026-03-29T01:59:59", 3600, "2026-03-29T01:59:59"},
        {spring, "2026-03-29T02:00:00", 3600, "2026-03-29T03:00:00"},  // skipped: lies an hour on
        {spring, "2026-03-29T02:30:00", 3600, "2026-03-29T03:30:00"},
        {spring, "2026-03-29T03:00:00", 7200, "2026-03-29T03:00:00"},
        {spring, "2026-03-29T04:30:00", 7200, "2026-03-29T04:30:00"},
        {autumn, "2026-10-25T01:59:59", 7200, "2026-10-25T01:59:59"},
        {autumn, "2026-10-25T02:00:00", 7200, "2026-10-25T02:00:00"},  // passed twice: the first
        {autumn, "2026-10-25T02:59:59", 7200, "2026-10-25T02:59:59"},
        {autumn, "2026-10-25T03:00:00", 3600, "2026-10-25T03:00:00"},
        {autumn, "2026-10-26T12:00:00", 3600, "2026-10-26T12:00:00"},
    };
    for (const reading& r : readings) {
        const std::int64_t local = get_ticks(r.local, time_kind::local);
        EXPECT_EQ(date_time::get_offset_at_local(r.zone, local), r.offset) << r.local;

        const date_time moment = date_time::from_ticks(local, time_kind::local);
        const std::int64_t binary = moment.to_binary(r.zone);
        const std::int64_t utc = local - r.offset * date_time::ticks_per_second;
        EXPECT_EQ(binary, static_cast<std::int64_t>(static_cast<std::uint64_t>(utc) | (1ULL << 63))) << r.local;
        const auto back = date_time::from_binary(binary, r.zone);
        ASSERT_TRUE(back.has_value()) << r.local;
        EXPECT_EQ(back->format_iso(), r.read_back) << r.local;
        EXPECT_EQ(back->get_kind(), time_kind::local);
    }
}

TEST(date_time, a_bonus_moment_taken_before_the_clocks_go_forward_reads_the_same_after)
{
    // Taken at 00:30 in winter time, due at 04:30 in summer time, read at 03:30 summer time.
    const one_change_zone zone{get_ticks("2026-03-29T01:00:00", time_kind::utc), 3600, 7200};
    const date_time due = date_time::from_ticks(get_ticks("2026-03-29T04:30:00", time_kind::local), time_kind::local);
    const auto back = date_time::from_binary(due.to_binary(zone), zone);
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(*back, due);
}

TEST(date_time, ends_of_the_calendar_keep_their_old_binary_form)
{
    // Near either end, a day either side of a moment lies outside the calendar; the offsets
    // are still read, from the nearest end.
    const one_change_zone east{0, 9 * 3600, 9 * 3600};
    const date_time first = date_time::from_ticks(0, time_kind::local);
    const std::int64_t wrapped = (0x3FFFFFFFFFFFFFFFLL + 1 - 9 * 3600 * date_time::ticks_per_second);
    EXPECT_EQ(first.to_binary(east), static_cast<std::int64_t>(static_cast<std::uint64_t>(wrapped) | (1ULL << 63)));
    const date_time last = date_time::from_ticks(date_time::max_ticks, time_kind::local);
    const auto back = date_time::from_binary(last.to_binary(east), east);
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(*back, last);
}

}  // namespace

// The platform services: seeded random numbers (repeatable, ranges as promised), the stepped
// clock of the harness, the platform kind, text resources by path and the frame-stamped trace.
#include <gtest/gtest.h>

#include <filesystem>

#include <sys/stat.h>

#include <climits>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <optional>
#include <set>

#include "engine/services/clocks.h"
#include "engine/core/file_text.h"
#include "engine/services/platform_services.h"
#include "engine/services/random.h"
#include "engine/scratch_folder.h"

namespace {

// ---- Random numbers ---------------------------------------------------------------------

TEST(seeded_rng, the_same_seed_gives_the_same_numbers)
{
    // a and b are drawn from in step, one number each per round, so one extra draw from either
    // would break the comparison.
    engine::seeded_rng a(1), b(1), c(2);
    bool differs = false;
    for (int i = 0; i < 100; ++i) {
        const int x = a.get_range_int(-500, 500);
        EXPECT_EQ(x, b.get_range_int(-500, 500));
        // Once a difference is found the short circuit stops drawing from c; a single difference
        // is enough.
        differs = differs || x != c.get_range_int(-500, 500);
    }
    EXPECT_TRUE(differs);
}

TEST(seeded_rng, int_ranges_are_half_open_and_cover_every_value)
{
    engine::seeded_rng r(7);
    std::set<int> seen;
    for (int i = 0; i < 2000; ++i) {
        const int v = r.get_range_int(-3, 3);
        ASSERT_GE(v, -3);
        ASSERT_LT(v, 3);
        seen.insert(v);
    }
    // The six values are -3 to 2. With 2000 draws, an even generator has practically no chance of
    // missing one, and the fixed seed makes the outcome repeatable.
    EXPECT_EQ(seen.size(), 6u);
    // An empty or reversed range has no value to pick, so the first bound comes back.
    EXPECT_EQ(r.get_range_int(5, 5), 5);
    EXPECT_EQ(r.get_range_int(5, -5), 5);
    EXPECT_EQ(r.get_range_int(0, 1), 0);
    for (int i = 0; i < 100; ++i) {
        const int v = r.get_range_int(INT_MIN, INT_MAX);  // the widest range does not overflow
        EXPECT_LT(v, INT_MAX);
    }
}

TEST(seeded_rng, float_ranges_stay_inside_both_ends)
{
    engine::seeded_rng r(3);
    // Both start outside the range on the wrong side, so the first draw replaces them.
    float lo = 10, hi = 0;
    for (int i = 0; i < 5000; ++i) {
        const float v = r.get_range_float(0.5f, 2.0f);
        ASSERT_GE(v, 0.5f);
        ASSERT_LE(v, 2.0f);
        lo = std::min(lo, v);
        hi = std::max(hi, v);
    }
    // The outer 0.01 is 1/150 of the range, so 5000 draws should land about 33 times near each
    // end.
    EXPECT_LT(lo, 0.51f);
    EXPECT_GT(hi, 1.99f);
    EXPECT_EQ(r.get_range_float(4, 4), 4);
    // Unlike the int version, which gives back its first bound, a reversed float range may give
    // any value between the two.
    const float reversed = r.get_range_float(2, 1);
    EXPECT_TRUE(reversed >= 1 && reversed <= 2);
}

// ---- Clocks -----------------------------------------------------------------------------

TEST(stepped_clock, moves_exactly_one_sixtieth_of_a_second_per_frame)
{
    const auto start = *engine::date_time::parse_iso("2026-03-01T23:59:59", engine::time_kind::local);
    std::int64_t frame = 0;
    // The clock follows the variable frame itself: the assignments below move the time without any
    // call to the clock.
    engine::stepped_clock clock(start, frame);
    EXPECT_EQ(clock.get_now_local(), start);
    EXPECT_EQ(clock.get_now_local().get_kind(), engine::time_kind::local);
    frame = 60;
    // Sixty frames are one second, which here carries over midnight into the next day.
    EXPECT_EQ(clock.get_now_local().format_iso(), "2026-03-02T00:00:00");
    // 864000 frames over 60 are 14400 seconds; a rounding error added up frame by frame would show
    // here.
    frame = 60 * 60 * 60 * 4;  // four hours of frames
    EXPECT_DOUBLE_EQ(clock.get_now_local().get_seconds_since(start), 4 * 3600.0);
    // Stepping back from four hours to frame 1 shows that the time depends on the current frame
    // alone, not on earlier readings.
    frame = 1;
    EXPECT_EQ(clock.get_now_local().get_ticks() - start.get_ticks(), engine::date_time::ticks_per_second / 60);
}

// Sets the process's time zone for one test (POSIX rules, so no zone database is needed).
class zone_test : public ::testing::Test {
protected:
    void set_zone(const char* tz)
    {
        setenv("TZ", tz, 1);
        // The C library keeps the zone it last worked out; tzset makes it read TZ again.
        tzset();
    }
    // TZ belongs to the whole process, so a zone left behind would reach later tests. A variable
    // that was unset is removed again rather than set to something.
    void TearDown() override
    {
        if (saved_) setenv("TZ", saved_->c_str(), 1);
        else unsetenv("TZ");
        tzset();
    }

private:
    // Read while the fixture is constructed, before a test can call set_zone. The value is copied
    // into a string because setenv may invalidate the pointer from getenv, and null is tested
    // first because a string cannot be built from it.
    std::optional<std::string> saved_ = std::getenv("TZ") ? std::optional<std::string>(std::getenv("TZ")) : std::nullopt;
};

TEST_F(zone_test, the_zone_offset_follows_tz_and_daylight_saving)
{
    std::int64_t frame = 0;
    const auto start = *engine::date_time::parse_iso("2026-01-15T12:00:00", engine::time_kind::local);
    // Parsed as UTC because get_offset_at_utc takes an instant in UTC ticks.
    const std::int64_t summer = engine::date_time::parse_iso("2026-07-01T12:00:00", engine::time_kind::utc)->get_ticks();
    const std::int64_t winter = engine::date_time::parse_iso("2026-01-15T12:00:00", engine::time_kind::utc)->get_ticks();
    // Both clocks are made before any zone is set, so they must look the zone up at the time of
    // the call.
    const engine::stepped_clock stepped(start, frame);
    const engine::real_clock real;

    set_zone("UTC0");
    EXPECT_EQ(stepped.get_offset_at_utc(summer), 0);
    EXPECT_EQ(real.get_offset_at_utc(summer), 0);
    // POSIX rules count the offset westwards, so JST-9 means nine hours ahead of UTC, or +32400
    // seconds.
    set_zone("JST-9");
    EXPECT_EQ(stepped.get_offset_at_utc(winter), 9 * 3600);
    EXPECT_EQ(real.get_offset_at_utc(winter), 9 * 3600);
    // One hour ahead of UTC in winter and two in summer, from the last Sunday in March to the last
    // Sunday in October.
    set_zone("CET-1CEST,M3.5.0,M10.5.0/3");
    EXPECT_EQ(stepped.get_offset_at_utc(winter), 3600);
    // The clock itself stands in January, yet the answer is the summer offset: the instant asked
    // about decides, not the clock's own time.
    EXPECT_EQ(stepped.get_offset_at_utc(summer), 7200);
    EXPECT_EQ(real.get_offset_at_utc(summer), 7200);
}

TEST_F(zone_test, the_offset_changes_at_the_zone_databases_instant)
{
    // The daylight-saving tests read the zone database (Debian's tzdata), not a TZ rule.
    ASSERT_TRUE(std::filesystem::exists("/usr/share/zoneinfo/Europe/Berlin"));
    set_zone("Europe/Berlin");
    auto offset_at = [](const char* utc) {
        return engine::get_process_offset_at_utc(engine::date_time::parse_iso(utc, engine::time_kind::utc)->get_ticks());
    };
    // Each pair takes the last second before a change and the first one after it; both changes
    // come at 01:00 UTC. Asking in UTC avoids the local hour that occurs twice in October.
    EXPECT_EQ(offset_at("2026-03-29T00:59:59"), 3600);
    EXPECT_EQ(offset_at("2026-03-29T01:00:00"), 7200);
    EXPECT_EQ(offset_at("2026-10-25T00:59:59"), 7200);
    EXPECT_EQ(offset_at("2026-10-25T01:00:00"), 3600);
}

TEST_F(zone_test, the_real_clock_reads_local_time)
{
    set_zone("UTC0");
    // Taken before the clock is read, and cut to whole seconds, so now is expected between 0 and a
    // little over 1 second later. The check below accepts -1 to 2.
    const std::time_t before = std::time(nullptr);
    const engine::date_time now = engine::real_clock().get_now_local();
    EXPECT_EQ(now.get_kind(), engine::time_kind::local);
    std::tm utc{};
    gmtime_r(&before, &utc);
    // A tm counts years from 1900 and months from 0: March 2026 is stored as 126 and 2. With the
    // zone at UTC, these UTC fields are also the local time.
    const auto expected = engine::date_time::from_civil(
        {utc.tm_year + 1900, utc.tm_mon + 1, utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec}, engine::time_kind::local);
    EXPECT_NEAR(now.get_seconds_since(expected), 0.5, 1.5);
    set_zone("JST-9");
    // The instant is nearly the same but the wall clock reads nine hours later, since the
    // difference is taken between local readings.
    EXPECT_NEAR(engine::real_clock().get_now_local().get_seconds_since(now), 9 * 3600.0, 2.0);
}

// ---- Platform, resources, trace ---------------------------------------------------------

TEST(platform_kind, from_sdl_platform_names)
{
    EXPECT_EQ(engine::get_platform_kind("Android"), engine::platform_kind::android);
    EXPECT_EQ(engine::get_platform_kind("iOS"), engine::platform_kind::iphone);
    EXPECT_EQ(engine::get_platform_kind("Linux"), engine::platform_kind::other);
    EXPECT_EQ(engine::get_platform_kind("Mac OS X"), engine::platform_kind::other);
}

TEST(folder_resources, a_text_path_names_a_txt_file_below_the_folder)
{
    engine_testing::scratch_folder dir;
    engine_testing::write_text(dir.get_file("Text/001.txt"), "#POINT\n1,2\n");
    const engine::folder_resources files(dir.get_path());
    // The caller leaves out the extension; load_text adds .txt itself.
    EXPECT_EQ(files.load_text("Text/001"), "#POINT\n1,2\n");
    EXPECT_FALSE(files.load_text("Text/002"));
    EXPECT_FALSE(files.load_text(""));
}

TEST(folder_resources, a_stage_text_that_is_no_plain_file_or_too_large_is_no_text)
{
    engine_testing::scratch_folder dir;
    std::filesystem::create_directories(dir.get_file("Text/003.txt"));
    // Opening a FIFO for reading normally waits for a writer, and there is none, so a loader that
    // simply opened it would hang the test.
    ASSERT_EQ(mkfifo(dir.get_file("Text/004.txt").c_str(), 0644), 0);
    // The link leads to a device that has no end, so reading until the end of the file would not
    // finish.
    std::filesystem::create_symlink("/dev/zero", dir.get_file("Text/005.txt"));
    engine_testing::write_text(dir.get_file("Text/006.txt"), std::string(engine::max_text_bytes + 1, '1'));
    // Exactly at the limit still loads; the file above, one byte longer, does not.
    engine_testing::write_text(dir.get_file("Text/007.txt"), std::string(engine::max_text_bytes, '1'));
    const engine::folder_resources files(dir.get_path());
    for (const char* path : {"Text/003", "Text/004", "Text/005", "Text/006"}) EXPECT_FALSE(files.load_text(path)) << path;
    EXPECT_TRUE(files.load_text("Text/007"));
}

TEST(find_resource_folder, a_chosen_folder_wins)
{
    // The chosen folder comes back as given. With none chosen, the function must still name some
    // folder.
    EXPECT_EQ(engine::find_resource_folder("/some/where", "quill"), "/some/where");
    EXPECT_FALSE(engine::find_resource_folder("", "quill").empty());
}

TEST(frame_tracer, stamps_every_event_with_the_frame_now_running)
{
    engine_testing::scratch_folder dir;
    std::int64_t frame = 0;
    engine::frame_tracer trace(frame);
    trace.record("before any file");  // no file: nothing kept
    std::string error;
    ASSERT_TRUE(trace.open_file(dir.get_file("trace.txt"), error));
    trace.record("ad reward init");
    // The tracer refers to this variable, so the next record carries the new number without being
    // told of it.
    frame = 61;
    trace.record("se 3");
    ASSERT_TRUE(trace.close_file(error));
    EXPECT_EQ(engine_testing::read_text(dir.get_file("trace.txt")), "0 ad reward init\n61 se 3\n");
    // The parent folder is missing, so opening fails and the reason is put in error.
    EXPECT_FALSE(trace.open_file(dir.get_file("no/such/folder/trace.txt"), error));
    EXPECT_FALSE(error.empty());
}

TEST(system_platform, an_opener_takes_every_address_and_the_trace_still_has_it)
{
    engine_testing::scratch_folder dir;
    std::int64_t frame = 7;
    engine::frame_tracer trace(frame);
    std::string error;
    ASSERT_TRUE(trace.open_file(dir.get_file("trace.txt"), error));
    std::vector<std::string> opened;
    engine::system_platform os(trace, true);
    os.set_url_opener([&](const std::string& address) { opened.push_back(address); });
    os.open_url("https://example.com/a?b=c");
    // With false as its second argument the platform must leave its opener alone, though it has
    // one, and still record the address in the trace.
    engine::system_platform headless(trace, false);
    headless.set_url_opener([&](const std::string& address) { opened.push_back("headless " + address); });
    headless.open_url("https://example.com/d");
    // Closed before it is read back, so that lines still buffered reach the file.
    ASSERT_TRUE(trace.close_file(error));
    EXPECT_EQ(opened, std::vector<std::string>{"https://example.com/a?b=c"}) << "a headless run opens nothing";
    EXPECT_EQ(engine_testing::read_text(dir.get_file("trace.txt")),
              "7 url https://example.com/a?b=c\n7 url https://example.com/d\n");
}

TEST(app_log, writes_every_line_exactly_as_given)
{
    engine_testing::scratch_folder dir;
    engine::app_log log(false);
    std::string error;
    ASSERT_TRUE(log.open_file(dir.get_file("log.txt"), error));
    log.write_line("LOAD VERSION 0");
    log.write_line("");
    // The percent signs would be altered if the line were used as a printf format. The empty line
    // before it must still produce its own line break.
    log.write_line("100% %s %d");
    ASSERT_TRUE(log.close_file(error));
    EXPECT_EQ(engine_testing::read_text(dir.get_file("log.txt")), "LOAD VERSION 0\n\n100% %s %d\n");
}

}  // namespace

// End to end: the daily-bonus moment outlives a change of the clocks. In Berlin the bonus is
// taken half an hour after midnight on the night the clocks change, so it is due at 04:30 on
// the other side of the change; the game is left through a save point and started again
// after the change, and must still show 04:30, not an hour off.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "support/headless_run.h"

namespace quill {
namespace {

using testing::headless_run;

TEST(clock_change, the_daily_bonus_moment_reads_the_same_after_the_clocks_change)
{
    // The zone database (Debian's tzdata) holds Berlin's changes; without it the zone would
    // silently be UTC and the test would prove nothing.
    ASSERT_TRUE(std::filesystem::exists("/usr/share/zoneinfo/Europe/Berlin"));
    setenv("TZ", "Europe/Berlin", 1);  // each test runs in its own process; the game inherits it

    struct night {
        const char* taken;    // --now of the run that takes the bonus
        const char* started;  // --now of the next start, after the change
        const char* due;      // the moment both must show (2.5 s after the first start, plus 4 h)
    };
    const night nights[] = {
        {"2026-03-29T00:30:00", "2026-03-29T03:30:00", "2026-03-29T04:30:02"},  // forward at 02:00
        {"2026-10-25T00:30:00", "2026-10-25T02:30:00", "2026-10-25T04:30:02"},  // back at 03:00
    };
    for (const night& n : nights) {
        headless_run r;
        r.add_tap(30, -350, 700);   // leave the first-launch settings screen
        r.add_tap(150, 382, -34);   // the bonus box
        r.add_tap(300, 0, -366);    // take it without a video
        r.add_tap(320, -200, -500); // the stage select ...
        r.add_tap(550, -350, 700);  // ... and back: "init" saves on the way to the title
        ASSERT_EQ(r.run(700, {"--now", n.taken, "--ads", "never"}), 0) << n.taken;
        EXPECT_EQ(r.get_value("main.nextdaylytime"), n.due) << n.taken;
        EXPECT_EQ(r.get_value("main.hint_num"), "2") << n.taken;

        ASSERT_EQ(r.run(5, {"--now", n.started}), 0) << n.started;
        EXPECT_EQ(r.get_value("main.nextdaylytime"), n.due) << n.started;
        EXPECT_FALSE(r.has_log("NO INT:")) << n.started;
    }
}

}  // namespace
}  // namespace quill

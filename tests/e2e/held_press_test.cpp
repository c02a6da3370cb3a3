// End to end: a press reaches the game once, and only when nothing lies over it. A finger held
// on the play screen when the first how-to panel comes cannot close it, the press that closes
// a panel takes nothing beneath it however long it stays, and while a rewarded video covers
// the title no tap reaches the house-ad banner hidden under it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "e2e/screens_e2e.h"
#include "support/headless_run.h"

namespace quill {
namespace {

using testing::get_trace_frames;
using testing::headless_run;

// Where things are (virtual units) and when, from a fresh store: the first-launch settings
// screen is left at frame 40 and the title's play button pressed at 100; the first how-to
// panel is up from the start of stage 1.
constexpr float back_x = -350, back_y = 700;
constexpr float play_x = 0, play_y = -100;
constexpr float point_x = 0.0f, point_y = 216.8f;  // a point of stage 1
constexpr long settings_back = 40;
constexpr long play = 100;

void add_road_to_stage_1(headless_run& r)
{
    r.add_tap(settings_back, back_x, back_y, 1);
    r.add_tap(play, play_x, play_y, 1);
}

TEST(held_press, a_finger_held_when_the_panel_comes_does_not_close_it)
{
    headless_run r;
    add_road_to_stage_1(r);
    r.add_input("150 down 0 0");  // before the panel answers, held far past its sixty frames
    r.add_input("400 up");
    r.add_tap(420, 0, 0, 1);      // a fresh tap closes it
    ASSERT_EQ(r.run(450), 0);
    EXPECT_EQ(get_trace_frames(r, "se 0"), (std::vector<long>{play, 420}));
    EXPECT_EQ(r.get_value("main.now_disp_info"), "-1");
}

TEST(held_press, the_press_that_closes_the_panel_takes_no_point_however_long_it_stays)
{
    headless_run r;
    add_road_to_stage_1(r);
    r.add_tap(300, point_x, point_y, 4);  // closes the panel; a point lies beneath
    r.add_tap(330, point_x, point_y, 1);  // the same place, pressed afresh: the point is taken
    ASSERT_EQ(r.run(360), 0);
    EXPECT_EQ(get_trace_frames(r, "se 0"), (std::vector<long>{play, 300}));
    EXPECT_EQ(get_trace_frames(r, "se 2"), (std::vector<long>{330}));
}

TEST(held_press, no_tap_reaches_the_banner_under_a_rewarded_video)
{
    // Title from frame 30 on; the bonus box at 150, its video button at 170: the video plays
    // from 171, finishes at 471 and closes at 472.
    headless_run r;
    r.add_tap(30, back_x, back_y, 1);
    r.add_tap(140, 0, -800, 1);  // the banner, before the video: it answers
    r.add_tap(150, 382, -34, 1);
    r.add_tap(170, 0, -136, 1);
    r.add_tap(300, 0, -800);     // under the video
    r.add_input("460 down 0 -800");  // under the video and held past its close
    r.add_input("490 up");
    r.add_tap(495, 0, -800, 1);  // a fresh tap after it answers again
    r.add_tap(510, 0, -366, 1);  // take the doubled bonus
    ASSERT_EQ(r.run(540, {"--ads", "ready"}), 0);

    std::vector<long> urls;
    for (const std::string& l : r.get_trace())
        if (l.find(" url ") != std::string::npos) urls.push_back(std::stol(l));
    EXPECT_EQ(urls, (std::vector<long>{140, 495}));
    EXPECT_EQ(get_trace_frames(r, "ad reward close"), (std::vector<long>{472}));
    EXPECT_EQ(r.get_value("main.hint_num"), "4");  // the video still counted
}

}  // namespace
}  // namespace quill

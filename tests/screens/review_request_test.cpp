// The review request: the yes that thanks with hints and opens the store page, the no, and
// the panel's pictures.
#include <gtest/gtest.h>

#include <string>

#include "screens/screen_probe.h"
#include "screens/title_main.h"
#include "screens/title_obj.h"
#include "shell/config.h"
#include "shell/state/main.h"
#include "sound/se_manager.h"
#include "support/test_context.h"

namespace quill {
namespace {

using testing::get_one_shown;
using testing::get_shown;
using testing::test_context;

// Feeds pointer frames to the review request's step, which returns 1 once a button has answered
// and 0 while it waits. Both answers return 1 with the same sound, so the cases tell them apart by
// the hint count, the flag in disp_info[20] and the pages the platform was asked to open. The last
// case reads the panel's pictures from the scene and sees them go after the finish.
constexpr float yes_x = -148, yes_y = -424;
constexpr float no_x = 246, no_y = -424;

// Ten hints at the start let a case tell five added from a count set to five. The first frame runs
// the objects without the step, so no pointer is read before the case sends one.
struct review_screen : testing::screen_driver<int> {
    explicit review_screen(engine::platform_kind kind = engine::platform_kind::other)
        : screen_driver(title_main::title_rev_step)
    {
        t.os.kind = kind;
        main::hint_num = 10;
        main::disp_info[20] = 0;
        title_main::title_rev_init();
        t.run_frames(1);
        t.trace.events.clear();
    }
};

TEST(review_request, yes_thanks_with_five_hints_and_opens_the_store_page_of_the_platform)
{
    const std::pair<engine::platform_kind, std::string_view> platforms[] = {
        {engine::platform_kind::android, config::own_google_play},
        {engine::platform_kind::iphone, config::own_app_store},
        {engine::platform_kind::other, config::own_google_play},
    };
    // A new screen for each platform puts the hints and the flag back, so 15 is expected every
    // time.
    for (auto [kind, address] : platforms) {
        review_screen s(kind);
        EXPECT_EQ(s.frame(true, true, yes_x, yes_y), 1);
        EXPECT_EQ(main::hint_num, 15);
        EXPECT_EQ(main::disp_info[20], 1);
        // Comparing the whole list also catches a page opened twice.
        EXPECT_EQ(s.t.os.opened, std::vector<std::string>{std::string(address)});
        EXPECT_EQ(s.t.trace.count_event("se 0"), 1);
    }
}

TEST(review_request, no_answers_without_hints_flag_or_store_page)
{
    review_screen s;
    EXPECT_EQ(s.frame(true, true, no_x, no_y), 1);
    EXPECT_EQ(main::hint_num, 10);
    EXPECT_EQ(main::disp_info[20], 0);
    EXPECT_TRUE(s.t.os.opened.empty());
    EXPECT_EQ(s.t.trace.count_event("se 0"), 1);
}

TEST(review_request, only_a_press_that_goes_down_on_a_button_answers)
{
    // The second argument of frame marks the pointer going down. It is true only in the first
    // frame, away from both buttons, so neither the slide nor the release over no may answer.
    review_screen s;
    EXPECT_EQ(s.frame(true, true, 0, 300), 0);         // down on the panel's text
    EXPECT_EQ(s.frame(true, false, yes_x, yes_y), 0);  // slides onto yes
    EXPECT_EQ(s.frame(true, false, no_x, no_y), 0);    // and onto no
    EXPECT_EQ(s.frame(false, false, no_x, no_y), 0);
    EXPECT_EQ(main::hint_num, 10);
    EXPECT_TRUE(s.t.os.opened.empty());
    EXPECT_TRUE(s.t.trace.events.empty());
}

TEST(review_request, panel_in_the_players_language_over_the_title_objects)
{
    // Set before the build so that the panel's first picture already follows it: code 3 gives the
    // ending 03.
    main::area_tex_code = 3;
    review_screen s;
    const auto panel = get_one_shown<title_obj>(*s.t.world, title_main::id_review_panel);
    EXPECT_EQ(panel.image, "rev_bd_03");
    EXPECT_EQ(panel.order, 210);
    const auto yes = get_one_shown<title_obj>(*s.t.world, title_main::id_review_yes);
    const auto no = get_one_shown<title_obj>(*s.t.world, title_main::id_review_no);
    EXPECT_EQ(yes.image, "rev_ok_02");
    EXPECT_EQ(no.image, "rev_ok_01");
    // Above the panel's 210, so the button is drawn in front of it.
    EXPECT_EQ(yes.order, 220);
    EXPECT_FLOAT_EQ(yes.x, yes_x);
    EXPECT_FLOAT_EQ(no.x, no_x);

    title_main::title_rev_finish();
    // The objects need a frame after the finish before the scene is read.
    s.t.run_frames(1);
    EXPECT_TRUE(get_shown<title_obj>(*s.t.world, title_main::id_review_panel).empty());
    EXPECT_TRUE(get_shown<title_obj>(*s.t.world, title_main::id_review_yes).empty());
}

}  // namespace
}  // namespace quill

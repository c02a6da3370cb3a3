// The frame routine's own rules: the daily countdown, the banner tap, the how-to panel, the
// pointer in virtual coordinates on any screen shape, and the banner's store pages.
#include <gtest/gtest.h>

#include <vector>

#include "shell/config.h"
#include "shell/state/main.h"
#include "shell/maincamera.h"
#include "support/test_context.h"

namespace quill {
namespace {

using testing::test_context;

TEST(dayly_countdown, turns_available_one_whole_second_after_the_moment)
{
    struct tick {
        double seconds_to_moment;  // nextdaylytime minus now
        int next_sec;
        bool available;
    };
    const tick cases[] = {{0.4, 0, false}, {-0.4, 0, false}, {-1.2, 0, true}, {14400, 14400, false},
                          {3599.9, 3599, false}, {-86400.0 * 400, 0, true}};
    for (const tick& c : cases) {
        test_context t;
        main::nextdaylytime = t.clock.now.add_seconds(c.seconds_to_moment);
        main::update_dayly_countdown();
        EXPECT_EQ(main::dayly_bonus_next_sec, c.next_sec) << c.seconds_to_moment;
        EXPECT_EQ(main::is_dayly_bonus_get_ok, c.available) << c.seconds_to_moment;
    }
}

TEST(dayly_countdown, a_moment_centuries_away_stays_within_int)
{
    test_context t;
    main::nextdaylytime = engine::date_time::from_civil({9999, 12, 31, 0, 0, 0}, engine::time_kind::local);
    main::update_dayly_countdown();
    EXPECT_EQ(main::dayly_bonus_next_sec, 2147483647);
    EXPECT_FALSE(main::is_dayly_bonus_get_ok);
}

TEST(banner_tap, box_edges_are_outside)
{
    struct tap {
        float x, y;
        bool opens;
    };
    const tap taps[] = {{0, -800, true},    {354, -716, true},  {-354, -884, true}, {355, -800, false},
                        {-355, -800, false}, {0, -715, false},  {0, -885, false}};
    for (const tap& c : taps) {
        test_context t;
        main::banner_on = true;
        main::press_trg = true;
        main::press_on = true;
        main::press_x = c.x;
        main::press_y = c.y;
        main::check_banner_tap();
        EXPECT_EQ(t.os.opened.size(), c.opens ? 1u : 0u) << c.x << "," << c.y;
        EXPECT_EQ(main::press_trg, !c.opens);
        EXPECT_TRUE(main::press_on);  // only the trigger is swallowed
    }
}

TEST(banner_tap, needs_the_banner_and_a_fresh_press)
{
    test_context t;
    main::press_x = 0;
    main::press_y = -800;
    main::banner_on = false;
    main::press_trg = true;
    main::check_banner_tap();
    main::banner_on = true;
    main::press_trg = false;
    main::press_on = true;
    main::check_banner_tap();
    EXPECT_TRUE(t.os.opened.empty());
}

TEST(banner_tap, store_page_follows_banner_and_platform)
{
    struct page {
        int banner_id;
        engine::platform_kind kind;
        std::string_view address;
    };
    const page pages[] = {
        {0, engine::platform_kind::iphone, config::banner_app_store[0]},
        {0, engine::platform_kind::android, config::banner_google_play[0]},
        {1, engine::platform_kind::iphone, config::banner_app_store[1]},
        {1, engine::platform_kind::other, config::banner_google_play[1]},
        {7, engine::platform_kind::android, config::banner_google_play[1]},
    };
    for (const page& p : pages) {
        test_context t;
        t.os.kind = p.kind;
        main::banner_id = p.banner_id;
        main::move_hp();
        ASSERT_EQ(t.os.opened.size(), 1u);
        EXPECT_EQ(t.os.opened[0], p.address);
    }
}

TEST(howto_panel, dismissed_only_by_a_tap_after_sixty_frames_and_swallows_the_pointer)
{
    for (int tap_frame : {60, 61}) {
        test_context t;
        main::now_disp_info = 2;
        main::now_disp_info_time = 0;
        bool dismissed_at_tap = false;
        for (int frame = 1; frame <= tap_frame; ++frame) {
            main::press_on = true;
            main::press_trg = frame == tap_frame;
            main::check_howto_panel();
            EXPECT_FALSE(main::press_on);
            EXPECT_FALSE(main::press_trg);
            if (frame == tap_frame) dismissed_at_tap = main::now_disp_info < 0;
        }
        EXPECT_EQ(dismissed_at_tap, tap_frame == 61) << tap_frame;
        EXPECT_EQ(main::disp_info[2], tap_frame == 61 ? 1 : 0);
    }
}

// The pointer as the screens see it, frame by frame, through input sampling and the how-to
// panel (the first two steps of the frame routine that touch the pointer).
TEST(howto_panel, a_press_is_one_press_and_the_panel_keeps_every_press_it_saw_until_lifted)
{
    struct press {
        int from, to;  // down in frames from .. to - 1
    };
    struct script {
        const char* what;
        std::vector<press> presses;
        int raise_at;                     // the panel is up from this frame's routine on
        int frames;
        std::vector<int> trg_frames;      // frames in which the screens see press_trg
        std::vector<int> on_frames;       // frames in which they see press_on
        int dismissed_at;                 // -1: still up at the end
    };
    auto span = [](int from, int to) {
        std::vector<int> v;
        for (int f = from; f < to; ++f) v.push_back(f);
        return v;
    };
    const script scripts[] = {
        // A finger already down when the panel comes stays one press: it cannot close it.
        {"held from before the panel", {{0, 250}}, 5, 260, {0}, span(0, 5), -1},
        // The closing press stays with the panel for all its frames; the next one is fresh.
        {"closing press held", {{70, 74}, {80, 82}}, 0, 90, {80}, span(80, 82), 70},
        // Too early to close; lifted, then a late tap closes it.
        {"early press, then a late one", {{30, 34}, {70, 71}}, 0, 80, {}, {}, 70},
        // A finger put down after the panel opened and held across its sixty frames: one press,
        // and too early.
        {"press held past sixty", {{50, 120}}, 0, 130, {}, {}, -1},
    };
    for (const script& sc : scripts) {
        test_context t;
        main::now_disp_info = -1;
        main::now_disp_info_time = 0;
        std::vector<int> trg, on;
        int dismissed = -1;
        for (int f = 0; f < sc.frames; ++f) {
            if (f == sc.raise_at) main::now_disp_info = 1;
            bool down = false;
            for (const press& p : sc.presses) down = down || (p.from <= f && f < p.to);
            t.pointer = {down, 540, 960};
            const bool was_up = main::now_disp_info >= 0;
            main::input_check();
            main::check_howto_panel();
            if (was_up && main::now_disp_info < 0) dismissed = f;
            if (main::press_trg) trg.push_back(f);
            if (main::press_on) on.push_back(f);
        }
        EXPECT_EQ(trg, sc.trg_frames) << sc.what;
        EXPECT_EQ(on, sc.on_frames) << sc.what;
        EXPECT_EQ(dismissed, sc.dismissed_at) << sc.what;
    }
}

TEST(howto_panel, no_panel_leaves_the_pointer_alone)
{
    main::now_disp_info = -1;
    main::press_on = true;
    main::press_trg = true;
    main::check_howto_panel();
    EXPECT_TRUE(main::press_on);
    EXPECT_TRUE(main::press_trg);
    EXPECT_EQ(main::now_disp_info_time, 0);
}

TEST(screen_fit, v_scale_and_pointer_on_three_screen_shapes)
{
    struct shape {
        int w, h;
        float v_scale;
        float ortho;
        float top_left_x, top_left_y;  // virtual position of pixel (0, 0)
    };
    const shape shapes[] = {
        {1080, 1920, 1.0f, 960, -540, 960},
        {1080, 2340, 1.21875f, 1170, -540, 1170},
        {1536, 2048, 1.0f, 960, -720, 960},
    };
    for (const shape& s : shapes) {
        test_context t;
        t.view.set_screen_size(s.w, s.h);
        maincamera cam;
        cam.cam = &t.view;
        cam.on_frame();
        EXPECT_FLOAT_EQ(maincamera::v_scale, s.v_scale) << s.w << "x" << s.h;
        EXPECT_FLOAT_EQ(t.view.get_orthographic_size(), s.ortho);

        t.pointer = {true, 0, 0};
        main::input_check();
        EXPECT_NEAR(main::press_x, s.top_left_x, 1e-3);
        EXPECT_NEAR(main::press_y, s.top_left_y, 1e-3);

        t.pointer = {true, s.w / 2.0f, s.h / 2.0f};
        main::input_check();
        EXPECT_NEAR(main::press_x, 0, 1e-3);
        EXPECT_NEAR(main::press_y, 0, 1e-3);
    }
}

TEST(pointer, trigger_only_in_the_first_frame_and_position_kept_after_release)
{
    test_context t;
    t.pointer = {true, 540, 960};
    main::input_check();
    EXPECT_TRUE(main::press_trg);
    EXPECT_TRUE(main::press_on);
    for (int i = 0; i < 5; ++i) {
        t.pointer = {true, 640, 960};
        main::input_check();
        EXPECT_FALSE(main::press_trg);
        EXPECT_TRUE(main::press_on);
    }
    t.pointer.down = false;
    t.pointer.x = 0;
    main::input_check();
    EXPECT_FALSE(main::press_on);
    EXPECT_FALSE(main::press_trg);
    EXPECT_NEAR(main::press_x, 100, 1e-3);
}

}  // namespace
}  // namespace quill

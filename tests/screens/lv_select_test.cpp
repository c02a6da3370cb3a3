// The stage select: pages, arrows, plates by stage state, their centred numbers, the back
// button, and choosing a stage.
#include <gtest/gtest.h>

#include <string>

#include "screens/lv_select.h"
#include "screens/lv_select_obj.h"
#include "screens/screen_probe.h"
#include "shell/state/main.h"
#include "sound/se_manager.h"
#include "support/test_context.h"

namespace quill {
namespace {

using testing::get_one_shown;
using testing::get_shown;
using testing::shown_obj;
using testing::test_context;

// Plays the stage select by feeding its step one pointer state per frame, then compares what the
// scene shows, the logged sound events and the static state in main and lv_select. Stages are
// numbered from 1, twenty to a page counted from 0, so page p and slot i hold stage p * 20 + i +
// 1. The page, stage states and debug switches are static and outlive a screen, so cases set what
// they depend on, before the build when the first frame must already show it.
constexpr float left_x = -470, right_x = 470, arrow_y = 0;
constexpr float back_x = -350, back_y = 700;

// Centre of plate slot i.
float get_plate_x(int i) { return static_cast<float>(200 * (i % 4) - 300); }
// Integer division picks the row, four slots to a row, and y falls by 200 per row. Slot 6 is
// column 2 of row 1, so its centre is (100, 100).
float get_plate_y(int i) { return static_cast<float>(300 - 200 * (i / 4)); }

// The base attaches the sound players before the screen is built. Clearing the trace last drops
// whatever the build logged, so each case counts events from zero.
struct select_screen : testing::screen_driver<bool> {
    select_screen() : screen_driver(lv_select::lv_select_step)
    {
        lv_select::lv_select_init();
        idle();  // the "init" frame
        t.trace.events.clear();
    }
    // Plates shown, by slot.
    std::vector<shown_obj> get_plates() const { return get_shown<lv_select_obj>(*t.world, lv_select::id_plate); }
    // The digits shown on slot i, highest place first.
    std::vector<shown_obj> get_digits(int slot) const
    {
        std::vector<shown_obj> d;
        // Each slot owns five sub ids, so slot 2 has 10 to 14. They arrive in rising order with
        // the lowest place first, and inserting at the front turns that into reading order.
        for (const shown_obj& s : get_shown<lv_select_obj>(*t.world, lv_select::id_digit))
            if (s.sub_id / 5 == slot) d.insert(d.begin(), s);
        return d;
    }
};

TEST(lv_select, pages_run_from_0_to_12_and_the_arrows_stop_at_the_ends)
{
    lv_select::page = 0;
    select_screen s;
    // Stage 250 is the last playable one and falls on page 249 / 20 = 12.
    EXPECT_EQ(lv_select::max_page, 12);
    EXPECT_TRUE(get_shown<lv_select_obj>(*s.t.world, lv_select::id_left).empty());
    s.tap(left_x, arrow_y);  // the hidden arrow keeps its box but does nothing
    EXPECT_EQ(lv_select::page, 0);
    EXPECT_TRUE(s.t.trace.events.empty());

    for (int p = 1; p <= 12; ++p) {
        s.tap(right_x, arrow_y);
        EXPECT_EQ(lv_select::page, p);
    }
    EXPECT_EQ(s.t.trace.count_event("se 0"), 12);
    EXPECT_TRUE(get_shown<lv_select_obj>(*s.t.world, lv_select::id_right).empty());
    EXPECT_EQ(get_one_shown<lv_select_obj>(*s.t.world, lv_select::id_left).image, "lev_arow_00");
    s.tap(right_x, arrow_y);
    EXPECT_EQ(lv_select::page, 12);  // no wrap
    EXPECT_EQ(s.t.trace.count_event("se 0"), 12);

    s.tap(left_x, arrow_y);
    EXPECT_EQ(lv_select::page, 11);
    EXPECT_EQ(get_one_shown<lv_select_obj>(*s.t.world, lv_select::id_right).image, "lev_arow_01");
}

TEST(lv_select, last_page_shows_241_to_250_and_a_closed_slot_for_251)
{
    // stage_info is indexed by stage number, not by slot: 12 * 20 + 1 = 241 is slot 0 of the last
    // page and 242 is slot 1.
    main::stage_info[241] = 2;
    main::stage_info[242] = 1;
    lv_select::page = 12;
    select_screen s;
    const auto plates = s.get_plates();
    ASSERT_EQ(plates.size(), 11u);  // 241 to 251; nothing for 252 to 260
    EXPECT_EQ(plates[0].image, "lev_bd_02");   // cleared
    EXPECT_EQ(plates[1].image, "lev_bd_00");   // opened
    EXPECT_EQ(plates[2].image, "lev_bd_01");   // locked
    EXPECT_EQ(plates[10].image, "lev_bd_03");  // beyond the playable stages
    EXPECT_EQ(s.get_digits(0).size(), 3u);
    EXPECT_EQ(s.get_digits(9).size(), 3u);     // 250
    EXPECT_TRUE(s.get_digits(10).empty());     // 251 has no number
}

TEST(lv_select, plate_looks_follow_the_stage_state)
{
    // State 7 lies outside the 0 to 2 of the other rows and is expected to look like an opened
    // stage, not a locked one. Stage 5 is slot 4 of page 0.
    const std::pair<int, const char*> looks[] = {{0, "lev_bd_01"}, {1, "lev_bd_00"}, {2, "lev_bd_02"}, {7, "lev_bd_00"}};
    for (auto [state, image] : looks) {
        main::stage_info[5] = state;
        lv_select::page = 0;
        select_screen s;
        EXPECT_EQ(s.get_plates()[4].image, image) << state;
    }
}

TEST(lv_select, numbers_are_centred_on_their_plates)
{
    struct number {
        int page, slot;
        std::vector<std::pair<char, float>> digits;  // digit and x offset, left to right
    };
    // Digits stand 40 apart around the plate's centre, so digit k of n is offset by 40 * k - 20 *
    // (n - 1): two digits give -20 and 20, three give -40, 0 and 40. The rows are stages 7, 45 and
    // 123.
    const number numbers[] = {
        {0, 6, {{'7', 0}}},
        {2, 4, {{'4', -20}, {'5', 20}}},
        {6, 2, {{'1', -40}, {'2', 0}, {'3', 40}}},
    };
    for (const number& n : numbers) {
        lv_select::page = n.page;
        select_screen s;
        const auto shown = s.get_digits(n.slot);
        // Stops before the loop below could index past the expected digits; the message gives the
        // stage number.
        ASSERT_EQ(shown.size(), n.digits.size()) << n.page * 20 + n.slot + 1;
        for (std::size_t k = 0; k < shown.size(); ++k) {
            EXPECT_EQ(shown[k].image.back(), n.digits[k].first);
            EXPECT_FLOAT_EQ(shown[k].x, get_plate_x(n.slot) + n.digits[k].second);
            EXPECT_FLOAT_EQ(shown[k].y, get_plate_y(n.slot) + 20);
            EXPECT_FLOAT_EQ(shown[k].scale, 0.4f);
        }
    }
}

TEST(lv_select, turning_the_page_renumbers_the_plates)
{
    lv_select::page = 0;
    select_screen s;
    // Going from one digit to three means the page turn has to bring in digits as well as change
    // pictures.
    EXPECT_EQ(s.get_digits(0).size(), 1u);  // 1
    s.tap(right_x, arrow_y);
    s.tap(right_x, arrow_y);
    s.tap(right_x, arrow_y);
    s.tap(right_x, arrow_y);
    s.tap(right_x, arrow_y);  // page 5: 101 to 120
    const auto d = s.get_digits(0);
    ASSERT_EQ(d.size(), 3u);
    EXPECT_EQ(std::string() + d[0].image.back() + d[1].image.back() + d[2].image.back(), "101");
}

TEST(lv_select, page_is_kept_from_one_visit_to_the_next)
{
    select_screen s;
    lv_select::page = 5;
    s.tap(back_x, back_y);
    // tap drops the result of its release frame, so one more frame is needed to read that the step
    // has ended.
    EXPECT_TRUE(s.idle());
    lv_select::lv_select_finish();
    // Runs the objects without the screen's step, giving the plates a frame to go.
    s.t.run_frames(1);
    EXPECT_TRUE(s.get_plates().empty());
    EXPECT_EQ(s.t.trace.count_event("bgm stop"), 1);

    // Builds again on the same engine without touching page, so a build that reset it would fail
    // here. Page 5 starts at stage 101, hence the leading 1.
    lv_select::lv_select_init();
    s.idle();
    EXPECT_EQ(lv_select::page, 5);
    EXPECT_EQ(s.get_plates().size(), 20u);
    EXPECT_EQ(s.get_digits(0)[0].image, "com_num_a_01");
}

TEST(lv_select, choosing_an_open_stage_versus_leaving)
{
    struct choice {
        int stage_state;   // of stage 7
        bool debug_all;    // both debug switches on
        bool chosen;
    };
    // Opened and cleared stages can be chosen; a locked one only with both debug switches on.
    const choice choices[] = {{1, false, true}, {2, false, true}, {0, false, false}, {0, true, true}};
    for (const choice& c : choices) {
        // Starting from stage 3 tells a refused tap, which leaves 3, from a chosen stage 7.
        main::stage_level = 3;
        main::is_one_more = false;
        main::stage_info[7] = c.stage_state;
        main::is_debugmode = main::is_debugmode_allstage = c.debug_all;
        lv_select::page = 0;
        select_screen s;
        s.tap(get_plate_x(6), get_plate_y(6));
        EXPECT_EQ(main::stage_level, c.chosen ? 7 : 3);
        EXPECT_EQ(main::is_one_more, c.chosen);
        EXPECT_EQ(lv_select::step, c.chosen ? "end" : "step");
        EXPECT_EQ(s.t.trace.count_event("se 0"), c.chosen ? 1 : 0);
        EXPECT_EQ(s.idle(), c.chosen);
    }
    // The switches are static and would otherwise open locked stages in later cases.
    main::is_debugmode = main::is_debugmode_allstage = false;

    // Leaving also makes the step return true, so only stage_level and is_one_more tell it from a
    // choice.
    main::stage_level = 3;
    main::is_one_more = false;
    select_screen s;
    s.tap(back_x, back_y);
    EXPECT_EQ(s.t.trace.count_event("se 1"), 1);
    EXPECT_EQ(main::stage_level, 3);
    EXPECT_FALSE(main::is_one_more);
    EXPECT_TRUE(s.idle());
}

TEST(lv_select, a_slot_beyond_the_playable_stages_is_never_chosen)
{
    main::stage_info[251] = 1;  // even a stored state cannot open it
    main::is_debugmode = main::is_debugmode_allstage = true;
    lv_select::page = 12;
    select_screen s;
    // Slot 10 of page 12 is 12 * 20 + 11 = 251, one past the last playable stage.
    s.tap(get_plate_x(10), get_plate_y(10));
    EXPECT_FALSE(main::is_one_more);
    EXPECT_TRUE(s.t.trace.events.empty());
    main::is_debugmode = main::is_debugmode_allstage = false;
}

TEST(lv_select, back_button_shakes_in_the_last_frames_of_every_150)
{
    test_context t;  // not the fixture: count from the back button's first frame
    lv_select::lv_select_init();
    for (int frame = 0; frame < 300; ++frame) {
        t.run_frames(1);
        const float x = get_one_shown<lv_select_obj>(*t.world, lv_select::id_back).x;
        const int c = frame % 150;
        // Rests for c from 0 to 100, then changes side every two frames. The side comes from the
        // running frame, not from c: frame 101 gives 50, even, so -370, while frame 251, also c =
        // 101, gives 125, odd, so -330.
        const float want = c <= 100 ? -350 : ((frame / 2) % 2 == 0 ? -370 : -330);
        ASSERT_FLOAT_EQ(x, want) << frame;
        ASSERT_FLOAT_EQ(get_one_shown<lv_select_obj>(*t.world, lv_select::id_back).y, back_y);
    }
}

}  // namespace
}  // namespace quill

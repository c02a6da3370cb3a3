// The title screen: its three buttons, the daily bonus with its panel and rewarded video, the
// countdown and the present box.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>

#include "ads/ad_sdk.h"
#include "ads/koukoku.h"
#include "engine/scene/context.h"
#include "progress/player_data.h"
#include "screens/screen_probe.h"
#include "screens/title_main.h"
#include "screens/title_obj.h"
#include "shell/state/main.h"
#include "sound/se_manager.h"
#include "support/test_context.h"

namespace quill {
namespace {

using testing::get_one_shown;
using testing::get_shown;
using testing::test_context;

// ---- A rewarded video the test plays by hand ---------------------------------------------

class hand_reward : public ad_sdk::utility {
public:
    bool prepared = true;  // a video can be shown at once
    int plays = 0;         // play calls

    void initialise(std::string_view) override {}
    void load(std::string_view) override {}
    bool is_prepared(std::string_view) const override { return prepared; }
    void play(std::string_view) override
    {
        ++plays;
        if (callbacks_.on_start_playing) callbacks_.on_start_playing("reward", "hand");
    }
    void dispose_resources() override {}

    // How the showing ends.
    void report_finish() { callbacks_.on_finish_playing("reward", "hand"); }
    void report_close() { callbacks_.on_close("reward", "hand"); }
    void report_failure() { callbacks_.on_failed_playing("reward", "hand"); }
};

// ---- The title on a test engine ----------------------------------------------------------

constexpr float video_x = 0, video_y = -136;  // centre of the panel's video button
constexpr float take_x = 0, take_y = -366;    // centre of the panel's take button
constexpr float box_x = 382, box_y = -34;     // the present box

// The title's step as the frame routine runs it, after the daily countdown.
int run_title_frame()
{
    main::update_dayly_countdown();
    return title_main::title_main_step();
}

struct title_screen : testing::screen_driver<int> {
    hand_reward* video = nullptr;

    title_screen() : screen_driver(run_title_frame)
    {
        // Static state outlives a screen: start every case from a closed panel.
        title_main::dayly_bonus_step = 0;
        title_main::dayly_bonus_ctr = 0;
        title_main::dayly_bonus_type = 0;
        title_main::dayly_bonus_retry = 0;
        main::hint_num = 0;

        engine::object& o = t.world->create_object(std::string(ad_sdk::reward_object_name));
        video = static_cast<hand_reward*>(&o.add_behaviour(std::make_unique<hand_reward>()));
        koukoku::koukoku_init();

        main::nextdaylytime = engine::date_time::from_civil({2020, 1, 1, 1, 0, 0}, engine::time_kind::unspecified);
        main::update_dayly_countdown();
        title_main::title_main_init();
        t.run_frames(1);
        t.trace.events.clear();
    }
    ~title_screen() { koukoku::rewardUtility = koukoku::interUtility = nullptr; }

    std::string get_image(int id, int sub = 0) const { return get_one_shown<title_obj>(*t.world, id, sub).image; }
};

// ---- Title buttons ----------------------------------------------------------------------

TEST(title, buttons_lead_to_their_screens_with_the_press_sound)
{
    struct route {
        float x, y;
        int result;
    };
    const route routes[] = {{0, -100, 1}, {-200, -500, 3}, {200, -500, 2}, {-210, 110, 1}};
    for (const route& r : routes) {
        title_screen s;
        EXPECT_EQ(s.press(r.x, r.y), r.result) << r.x << "," << r.y;
        EXPECT_EQ(s.count_se(0), 1);
    }
}

TEST(title, buttons_answer_only_the_frame_the_pointer_goes_down)
{
    title_screen s;
    EXPECT_EQ(s.press(600, 600), 0);  // down outside every button
    EXPECT_EQ(s.hold(0, -100), 0);    // slides onto the play button
    EXPECT_TRUE(s.t.trace.events.empty());
}

TEST(title, build_plays_the_music_and_finish_retires_everything)
{
    title_screen s;
    title_main::title_main_finish();
    s.t.run_frames(1);
    EXPECT_EQ(s.t.trace.count_event("bgm stop"), 1);
    EXPECT_TRUE(get_shown<title_obj>(*s.t.world, title_main::id_play).empty());
    EXPECT_TRUE(get_shown<title_obj>(*s.t.world, title_main::id_stage_digit).empty());

    title_main::title_main_init();
    s.t.run_frames(1);
    EXPECT_EQ(s.t.trace.count_event("bgm 0"), 1);
    EXPECT_EQ(get_shown<title_obj>(*s.t.world, title_main::id_play).size(), 1u);
}

TEST(title, stage_number_always_shows_three_digits)
{
    const std::pair<int, const char*> cases[] = {{7, "007"}, {45, "045"}, {250, "250"}};
    for (auto [stage, digits] : cases) {
        title_screen s;
        main::stage_level = stage;
        s.idle();
        const auto shown = get_shown<title_obj>(*s.t.world, title_main::id_stage_digit);
        ASSERT_EQ(shown.size(), 3u);
        std::string read;
        for (int p = 2; p >= 0; --p) read += shown[static_cast<std::size_t>(p)].image.back();
        EXPECT_EQ(read, digits);
        EXPECT_LT(shown[2].x, shown[0].x);  // hundreds on the left
        EXPECT_EQ(shown[0].order, 101);
    }
}

TEST(title, logos_follow_the_language_and_stay_out_in_debug_mode)
{
    {
        title_screen s;
        main::area_tex_code = 3;
        s.idle();
        EXPECT_EQ(s.get_image(title_main::id_logo), "tit_logo_a");
        EXPECT_EQ(s.get_image(title_main::id_logo_lang), "tit_logo_b_03");
    }
    main::is_debugmode = true;
    title_screen s;
    EXPECT_TRUE(get_shown<title_obj>(*s.t.world, title_main::id_logo).empty());
    EXPECT_TRUE(get_shown<title_obj>(*s.t.world, title_main::id_logo_lang).empty());
    main::is_debugmode = false;
}

// ---- Daily bonus timer ------------------------------------------------------------------

TEST(dayly_bonus, taken_at_ten_is_due_again_just_after_two_and_counts_down_from_035959)
{
    title_screen s;
    s.t.clock.now = engine::date_time::from_civil({2026, 3, 3, 10, 0, 0}, engine::time_kind::local);
    s.idle();
    EXPECT_EQ(s.get_image(title_main::id_present), "tit_present_00");
    EXPECT_TRUE(s.get_image(title_main::id_countdown, 0).empty());  // nothing to count down

    s.tap(box_x, box_y);
    EXPECT_EQ(title_main::dayly_bonus_step, title_main::bonus_choice);
    EXPECT_EQ(s.count_se(7), 1);
    EXPECT_EQ(main::nextdaylytime.format_iso(), "2026-03-03T14:00:00");
    s.tap(take_x, take_y);

    s.t.clock.now = s.t.clock.now.add_seconds(1.0 / 60);
    s.idle();
    EXPECT_EQ(s.get_image(title_main::id_present), "tit_present_01");
    EXPECT_EQ(s.get_image(title_main::id_countdown, 0), "tit_present_time");
    // Sub ids 6 down to 1 read hours, minutes and seconds from left to right.
    std::string read;
    float last_x = -1e9f;
    for (int sub = 6; sub >= 1; --sub) {
        const auto d = get_one_shown<title_obj>(*s.t.world, title_main::id_countdown, sub);
        read += d.image.back();
        EXPECT_GT(d.x, last_x);
        EXPECT_FLOAT_EQ(d.y, -187);
        EXPECT_FLOAT_EQ(d.scale, 0.25f);
        last_x = d.x;
    }
    EXPECT_EQ(read, "035959");

    // Not due at 14:00:00.9, due from one whole second after it.
    s.t.clock.now = engine::date_time::from_civil({2026, 3, 3, 14, 0, 0}, engine::time_kind::local).add_seconds(0.9);
    s.idle();
    EXPECT_EQ(s.get_image(title_main::id_present), "tit_present_01");
    EXPECT_EQ(s.tap(box_x, box_y), 0);
    EXPECT_EQ(title_main::dayly_bonus_step, 0);
    EXPECT_EQ(s.count_se(7), 1);  // a box not yet due plays nothing

    s.t.clock.now = engine::date_time::from_civil({2026, 3, 3, 14, 0, 1}, engine::time_kind::local);
    s.idle();
    EXPECT_EQ(s.get_image(title_main::id_present), "tit_present_00");
    EXPECT_TRUE(s.get_image(title_main::id_countdown, 1).empty());
    s.tap(box_x, box_y);
    EXPECT_EQ(title_main::dayly_bonus_step, title_main::bonus_choice);
}

TEST(dayly_bonus, debug_switches_make_it_always_due)
{
    struct gate {
        bool debug, free_dayly, opens;
    };
    for (const gate& g : {gate{true, true, true}, gate{true, false, false}, gate{false, true, false}}) {
        title_screen s;
        main::nextdaylytime = s.t.clock.now.add_hours(2);
        main::is_debugmode = g.debug;
        main::is_debugmode_free_dayly = g.free_dayly;
        s.tap(box_x, box_y);
        EXPECT_EQ(title_main::dayly_bonus_step > 0, g.opens) << g.debug << g.free_dayly;
    }
    main::is_debugmode = main::is_debugmode_free_dayly = false;
}

TEST(dayly_bonus, present_box_shakes_fifty_frames_of_every_hundred_and_fifty_while_due)
{
    title_screen s;
    title_main::title_main_finish();  // a fresh box whose counter starts at 0
    title_main::title_main_init();
    s.t.run_frames(1);
    std::set<float> shaking;
    int still = 0;
    float prev = 0;
    int changes = 0;
    for (int f = 1; f < 150; ++f) {
        s.idle();
        const float x = get_one_shown<title_obj>(*s.t.world, title_main::id_present).x;
        if (x == 382) {
            ++still;
        } else {
            shaking.insert(x);
            if (prev != 382 && x != prev) ++changes;
        }
        prev = x;
    }
    s.idle();
    EXPECT_EQ(still, 99);  // frame 0 was the first, drawn at the build
    EXPECT_EQ(shaking, (std::set<float>{367, 397}));
    EXPECT_EQ(changes, 16);  // a jump every 3 frames
    EXPECT_FLOAT_EQ(get_one_shown<title_obj>(*s.t.world, title_main::id_present).x, 382);  // a new cycle

    main::nextdaylytime = s.t.clock.now.add_hours(1);
    for (int f = 0; f < 120; ++f) {
        s.idle();
        ASSERT_FLOAT_EQ(get_one_shown<title_obj>(*s.t.world, title_main::id_present).x, 382);
    }
}

// ---- Daily bonus panel ------------------------------------------------------------------

enum class video_end { none, unavailable, finish, close, failure };

// Opens the panel, optionally watches a video that ends as said, then takes the reward.
void take_bonus(title_screen& s, video_end end)
{
    s.tap(box_x, box_y);
    if (end != video_end::none) {
        s.video->prepared = end != video_end::unavailable;
        s.tap(video_x, video_y);  // the release frame asks for the video
        if (end != video_end::unavailable) {
            EXPECT_EQ(title_main::dayly_bonus_step, title_main::bonus_video);
            for (int f = 0; f < 10; ++f) s.idle();  // the video plays
            EXPECT_EQ(title_main::dayly_bonus_step, title_main::bonus_video);
            if (end == video_end::finish) s.video->report_finish();
            if (end == video_end::close) s.video->report_close();
            if (end == video_end::failure) s.video->report_failure();
            s.idle();
        }
    }
}

TEST(dayly_bonus, hints_by_the_way_the_panel_is_left)
{
    struct way {
        video_end end;
        int state_before_take;
        const char* reward_picture;
        bool video_button_shown;
        int hints;
    };
    const way ways[] = {
        {video_end::none, title_main::bonus_choice, "tit_bonus_hint_00", true, 2},
        {video_end::finish, title_main::bonus_reward, "tit_bonus_hint_01", false, 4},
        {video_end::close, title_main::bonus_reward, "tit_bonus_hint_01", false, 4},
        {video_end::failure, title_main::bonus_choice, "tit_bonus_hint_00", true, 2},
        {video_end::unavailable, title_main::bonus_choice, "tit_bonus_hint_00", true, 2},
    };
    for (const way& w : ways) {
        title_screen s;
        take_bonus(s, w.end);
        const int n = static_cast<int>(w.end);
        EXPECT_EQ(title_main::dayly_bonus_step, w.state_before_take) << n;
        EXPECT_EQ(main::hint_num, 0) << n;  // nothing before the take button
        EXPECT_EQ(s.get_image(title_main::id_panel_reward), w.reward_picture) << n;
        EXPECT_EQ(s.get_image(title_main::id_panel_video).empty(), !w.video_button_shown) << n;
        EXPECT_EQ(s.count_se(6), w.state_before_take == title_main::bonus_reward ? 1 : 0) << n;

        if (w.end != video_end::none && w.end != video_end::unavailable) {
            EXPECT_EQ(s.video->plays, 1);
        }
        s.tap(video_x, video_y);  // the video button is hidden, locked or no longer wanted
        if (w.state_before_take == title_main::bonus_reward) {
            EXPECT_EQ(title_main::dayly_bonus_step, title_main::bonus_reward);
        }
        title_main::dayly_bonus_step = w.state_before_take;  // whatever the tap did, take from here
        title_main::dayly_bonus_retry = 1;
        title_main::dayly_bonus_ctr = 0;

        const int saves = s.t.store.flush_count;
        s.tap(take_x, take_y);
        EXPECT_EQ(main::hint_num, w.hints) << n;
        EXPECT_EQ(s.t.store.flush_count, saves + 1) << n;  // a bonus taken is saved at once
        EXPECT_EQ(s.t.store.get_int("tmp013", 0), player_data::hint_disguise - w.hints) << n;
        EXPECT_EQ(title_main::dayly_bonus_step, 0) << n;
        s.idle();
        EXPECT_TRUE(s.get_image(title_main::id_panel).empty()) << n;
        EXPECT_TRUE(s.get_image(title_main::id_panel_dark).empty()) << n;
    }
}

TEST(dayly_bonus, panel_pictures_lie_above_the_shutter)
{
    title_screen s;
    s.tap(box_x, box_y);
    const auto dark = get_one_shown<title_obj>(*s.t.world, title_main::id_panel_dark);
    EXPECT_EQ(dark.image, "com_back_01");
    EXPECT_EQ(dark.order, 1000);
    EXPECT_FLOAT_EQ(dark.scale, 3);
    EXPECT_EQ(get_one_shown<title_obj>(*s.t.world, title_main::id_panel).order, 1005);
    EXPECT_EQ(get_one_shown<title_obj>(*s.t.world, title_main::id_panel_reward).order, 1025);
    EXPECT_EQ(get_one_shown<title_obj>(*s.t.world, title_main::id_panel_take).order, 1050);
    const float r0 = get_one_shown<title_obj>(*s.t.world, title_main::id_panel_rays).rotation;
    s.idle();
    EXPECT_FLOAT_EQ(get_one_shown<title_obj>(*s.t.world, title_main::id_panel_rays).rotation - r0, 0.2f);
}

TEST(dayly_bonus, video_button_rests_for_120_frames_after_a_failure)
{
    for (int ctr_at_tap : {120, 121}) {
        title_screen s;
        take_bonus(s, video_end::unavailable);
        ASSERT_EQ(title_main::dayly_bonus_retry, 1);
        // The release frame of the video tap was the first frame back at the choice.
        while (title_main::dayly_bonus_ctr < ctr_at_tap - 1) s.idle();
        s.t.trace.events.clear();
        s.video->prepared = true;
        s.press(video_x, video_y);
        if (ctr_at_tap <= 120) {
            EXPECT_EQ(title_main::dayly_bonus_step, title_main::bonus_choice);
            EXPECT_TRUE(s.t.trace.events.empty());
        } else {
            EXPECT_EQ(title_main::dayly_bonus_step, title_main::bonus_start_video);
            EXPECT_EQ(s.count_se(0), 1);
        }
    }
}

TEST(dayly_bonus, a_new_panel_has_no_lock)
{
    title_screen s;
    take_bonus(s, video_end::unavailable);
    s.tap(take_x, take_y);
    EXPECT_EQ(title_main::dayly_bonus_retry, 0);  // cleared while the panel is closed
    main::nextdaylytime = s.t.clock.now.add_hours(-1);
    s.tap(box_x, box_y);
    s.press(video_x, video_y);
    EXPECT_EQ(title_main::dayly_bonus_step, title_main::bonus_start_video);
}

TEST(dayly_bonus, open_panel_blocks_the_title_buttons)
{
    title_screen s;
    s.tap(box_x, box_y);
    s.t.trace.events.clear();
    // Play button outside the panel's buttons, stage select and settings outside the take area,
    // the box itself.
    const std::pair<float, float> taps[] = {{0, 50}, {-250, -500}, {250, -500}, {box_x, box_y}};
    for (auto [x, y] : taps) {
        EXPECT_EQ(s.tap(x, y), 0) << x << "," << y;
        EXPECT_EQ(title_main::dayly_bonus_step, title_main::bonus_choice);
    }
    EXPECT_TRUE(s.t.trace.events.empty());
}

TEST(dayly_bonus, the_take_tap_does_not_press_the_button_beneath)
{
    // Points of the take area that lie over the play, stage select and settings buttons.
    const std::pair<float, float> taps[] = {{0, -300}, {-150, -440}, {150, -440}};
    for (const video_end end : {video_end::none, video_end::finish}) {
        for (auto [x, y] : taps) {
            title_screen s;
            take_bonus(s, end);
            s.t.trace.events.clear();
            EXPECT_EQ(s.press(x, y), 0) << x << "," << y;
            EXPECT_EQ(title_main::dayly_bonus_step, 0);
            EXPECT_GT(main::hint_num, 0);
            EXPECT_EQ(s.t.trace.events, std::vector<std::string>{"se 0"});  // the take's sound only
            EXPECT_EQ(s.hold(x, y), 0);  // the finger stays down: still nothing
            s.idle();
            EXPECT_NE(s.press(x, y), 0);  // a new tap reaches the title again
        }
    }
}

}  // namespace
}  // namespace quill

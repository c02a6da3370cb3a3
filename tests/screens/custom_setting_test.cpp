// The settings screen: the five languages and their looks, the silent sound switch, the log
// lines of its objects and its generation counter that wraps at 256.
#include <gtest/gtest.h>

#include <string>

#include "screens/custom_setting.h"
#include "screens/custom_setting_obj.h"
#include "screens/screen_probe.h"
#include "shell/image_names.h"
#include "shell/state/main.h"
#include "sound/se_manager.h"
#include "support/test_context.h"

namespace quill {
namespace {

using testing::get_one_shown;
using testing::get_shown;
using testing::test_context;

// Centres of the back button and the sound switch. Taps aim here, and the back button's rest
// position in the shake test is this same -350.
constexpr float back_x = -350, back_y = 700;
constexpr float sound_x = 280, sound_y = 400;

// Centre of the button of language code k.
float get_language_y(int k) { return static_cast<float>(400 - 200 * k); }
// All five language buttons share this x and differ only in height, from 400 for code 0 down to
// -400 for code 4.
constexpr float language_x = -200;

// The picture of language button look n.
std::string get_look_name(int n) { return std::string(image_name("opt_lng_", n).get_view()); }

// Drives the settings screen through custom_step, one call a frame. The language, the sound switch
// and the sub-step are globals that outlive a test, so the constructor sets them before the first
// frame. The events are cleared last, so a test sees only the sounds of its own taps.
struct settings_screen : testing::screen_driver<bool> {
    settings_screen() : screen_driver(custom_setting::custom_step)
    {
        main::area_tex_code = 0;
        main::bgm_off = 0;
        custom_setting::custom_init();
        idle();  // the "init" frame
        t.trace.events.clear();
    }
    std::string get_language_look(int k) const
    {
        return get_one_shown<custom_setting_obj>(*t.world, custom_setting::id_language, k).image;
    }
};

TEST(custom_setting, language_tap_chooses_it_with_the_press_sound)
{
    settings_screen s;
    for (int k : {3, 3, 0, 4}) {  // the chosen one again keeps it and still sounds
        s.t.trace.events.clear();
        s.tap(language_x, get_language_y(k));
        EXPECT_EQ(main::area_tex_code, k);
        EXPECT_EQ(s.t.trace.events, std::vector<std::string>{"se 0"});
        // A look's number is ten times the language code plus a state digit, 0 for the chosen
        // language and 1 for the others. With k = 3 the five looks are 01, 11, 21, 30 and 41.
        for (int other = 0; other < 5; ++other)
            EXPECT_EQ(s.get_language_look(other), get_look_name(10 * other + (other == k ? 0 : 1)));
    }
}

TEST(custom_setting, language_looks_while_held)
{
    settings_screen s;
    main::area_tex_code = 2;
    // The second flag marks the frame in which the pointer goes down. While held, the chosen
    // language shows digit 1, as if not chosen, and gets digit 0 back on release.
    s.frame(true, true, language_x, get_language_y(2));  // held on the chosen language
    EXPECT_EQ(s.get_language_look(2), "opt_lng_21");
    s.idle();
    EXPECT_EQ(s.get_language_look(2), "opt_lng_20");

    s.frame(true, true, 500, -800);                      // down outside every button
    // Held without a new press, a language that is not chosen shows digit 2. The look follows the
    // pointer, but the choice needs the press itself to land on the button.
    s.frame(true, false, language_x, get_language_y(4));  // slides onto language 4, not chosen
    EXPECT_EQ(s.get_language_look(4), "opt_lng_42");
    EXPECT_EQ(main::area_tex_code, 2);  // a slide never chooses
    s.idle();
    EXPECT_EQ(s.get_language_look(4), "opt_lng_41");
}

TEST(custom_setting, a_stored_code_out_of_range_marks_no_language)
{
    settings_screen s;
    // Set after the constructor, which would put it back to 0. No button has code 7, so all five
    // keep digit 1.
    main::area_tex_code = 7;
    s.idle();
    for (int k = 0; k < 5; ++k) EXPECT_EQ(s.get_language_look(k), get_look_name(10 * k + 1));
}

TEST(custom_setting, sound_switch_is_silent_and_off_silences_every_button)
{
    settings_screen s;
    EXPECT_EQ(get_one_shown<custom_setting_obj>(*s.t.world, custom_setting::id_sound).image, "opt_btn_00");
    s.tap(sound_x, sound_y);
    EXPECT_EQ(main::bgm_off, 1);
    EXPECT_EQ(get_one_shown<custom_setting_obj>(*s.t.world, custom_setting::id_sound).image, "opt_btn_01");
    s.tap(language_x, get_language_y(1));
    EXPECT_EQ(main::area_tex_code, 1);  // still chosen, without a sound
    s.tap(sound_x, sound_y);
    EXPECT_EQ(main::bgm_off, 0);
    // Nothing has cleared the events since the constructor, so this covers both taps on the
    // switch, off and on again, as well as the language tap between them.
    EXPECT_TRUE(s.t.trace.events.empty());

    // Off once more, so that the cancel sound of the back button is silenced too.
    s.tap(sound_x, sound_y);
    s.tap(back_x, back_y);
    EXPECT_TRUE(s.t.trace.events.empty());
    EXPECT_TRUE(s.idle());
    EXPECT_EQ(main::bgm_off, 1);  // kept as last set: there is no cancel
    EXPECT_EQ(main::area_tex_code, 1);
}

TEST(custom_setting, back_button_leaves_with_the_cancel_sound)
{
    settings_screen s;
    EXPECT_FALSE(s.idle());
    s.frame(true, true, back_x + 50, back_y - 52);  // the box's corner
    // The sub-step becomes "end" in the frame of the press, and the next step returns true.
    EXPECT_EQ(custom_setting::custom_set_step, "end");
    EXPECT_EQ(s.t.trace.events, std::vector<std::string>{"se 1"});
    EXPECT_TRUE(s.idle());
}

TEST(custom_setting, title_plate_takes_no_taps_and_step_waits_before_the_first_build)
{
    {
        settings_screen s;
        s.tap(50, 800);  // on the title plate only
        EXPECT_EQ(custom_setting::custom_set_step, "step");
        EXPECT_TRUE(s.t.trace.events.empty());
        EXPECT_EQ(get_one_shown<custom_setting_obj>(*s.t.world, custom_setting::id_title).image, "com_step_00");
    }
    // The sub-step is set by hand because the screen above has left it at "step". In "non" a step
    // must neither finish the screen nor start it.
    custom_setting::custom_set_step = "non";
    EXPECT_FALSE(custom_setting::custom_step());
    EXPECT_EQ(custom_setting::custom_set_step, "non");
}

TEST(custom_setting, objects_log_their_ids_and_their_retirement)
{
    // Zeroed before the screen is built, because custom_init steps the counter to 1 and the log
    // lines below carry that value as page1.
    custom_setting::loop_count = 0;
    settings_screen s;
    EXPECT_EQ(custom_setting::loop_count, 1);  // stepped before anything was spawned
    EXPECT_TRUE(s.t.log.has_line("SET CUSTOM_TEX id1 sub0 data1 page1"));
    EXPECT_TRUE(s.t.log.has_line("SET CUSTOM_TEX id3 sub2 data5 page1"));
    EXPECT_TRUE(s.t.log.has_line("SET CUSTOM_TEX id4 sub0 data8 page1"));
    // One title, one back button, five languages and one sound switch make 8 objects, and the same
    // 8 must go when the screen finishes.
    EXPECT_EQ(s.t.log.count_line("OK CREATEcustom_setting_obj"), 8);
    EXPECT_EQ(get_shown<custom_setting_obj>(*s.t.world, custom_setting::id_language).size(), 5u);
    EXPECT_EQ(get_one_shown<custom_setting_obj>(*s.t.world, custom_setting::id_sound).order, 200);

    custom_setting::custom_finish();
    // The objects are gone only after a frame has run, not as soon as custom_finish returns.
    s.t.run_frames(1);
    EXPECT_EQ(s.t.log.count_line("Destroy skin"), 8);
    EXPECT_TRUE(get_shown<custom_setting_obj>(*s.t.world, custom_setting::id_language).empty());
}

TEST(custom_setting, counter_wraps_after_128_visits_and_objects_still_retire)
{
    custom_setting::loop_count = 0;
    test_context t;
    t.run_frames(1);
    // The baseline is counted after one frame and before any visit. Each visit must come back to
    // exactly this number, so a single object left behind fails at the visit that left it.
    const std::size_t empty = t.world->get_object_count();
    for (int visit = 1; visit <= 128; ++visit) {
        custom_setting::custom_init();
        t.run_frames(2);
        ASSERT_EQ(get_shown<custom_setting_obj>(*t.world, custom_setting::id_language).size(), 5u) << visit;
        custom_setting::custom_finish();
        t.run_frames(1);
        ASSERT_EQ(t.world->get_object_count(), empty) << visit;
    }
    // Each visit steps the counter twice, once in custom_init and once in custom_finish, so 128
    // visits make 256 steps and bring it back to 0.
    EXPECT_EQ(custom_setting::loop_count, 0);
    custom_setting::custom_init();
    t.run_frames(1);
    EXPECT_EQ(custom_setting::loop_count, 1);
    EXPECT_EQ(get_shown<custom_setting_obj>(*t.world, custom_setting::id_language).size(), 5u);
}

TEST(custom_setting, back_button_shakes_like_the_stage_selects)
{
    test_context t;
    custom_setting::custom_init();
    for (int frame = 0; frame < 150; ++frame) {
        t.run_frames(1);
        // The button rests through frame 100, then jumps 20 to either side, changing every two
        // frames. Frame 101 gives 50, even, so -370; frames 102 and 103 give 51, so -330; frame
        // 104 gives 52 and -370 again. The first jump therefore lasts a single frame.
        const float want = frame <= 100 ? -350 : ((frame / 2) % 2 == 0 ? -370 : -330);
        ASSERT_FLOAT_EQ(get_one_shown<custom_setting_obj>(*t.world, custom_setting::id_back).x, want) << frame;
    }
}

}  // namespace
}  // namespace quill

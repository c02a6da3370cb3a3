// End to end: the screens around the puzzle as a player meets them on a fresh install: the
// settings screen of the first launch, the title with its daily bonus (with and without a
// rewarded video), and the stage select up to the start of a game. Screenshots of every
// screen are kept in the build folder under screens_shots/ for a look by eye.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "e2e/screens_e2e.h"
#include "support/headless_run.h"

namespace quill {
namespace {

using testing::get_trace_at;
using testing::has_trace;
using testing::headless_run;
using testing::keep_shot;

// ---- Places and moments ------------------------------------------------------------------

// Where the buttons are (virtual units).
constexpr float language_x = -200;
float get_language_y(int code) { return static_cast<float>(400 - 200 * code); }
constexpr float sound_x = 280, sound_y = 400;
constexpr float back_x = -350, back_y = 700;
constexpr float box_x = 382, box_y = -34;
constexpr float video_x = 0, video_y = -136;
constexpr float take_x = 0, take_y = -366;
constexpr float select_x = -200, select_y = -500;
constexpr float left_x = -470, right_x = 470, arrow_y = 0;
constexpr float first_plate_x = -300, first_plate_y = 300;

// Frames of the first launch: the settings screen answers from frame 5; leaving it at frame
// 30 closes the shutter, passes "end" and "init", and the title's shutter is open by frame 100.
constexpr long settings_back = 30;
constexpr long title_open = 130;
constexpr long box_tap = 150;

// Shots asked for, kept after the run under their names.
struct shots {
    headless_run& r;
    std::vector<std::pair<std::string, std::string>> taken{};  // path, name
    void add(long frame, const std::string& name) { taken.emplace_back(r.add_shot(frame, name), name); }
    void keep()
    {
        for (const auto& [path, name] : taken) {
            EXPECT_TRUE(std::filesystem::exists(path)) << name;
            keep_shot(path, name);
        }
    }
};

// ---- Language and sound off, the bonus with a video, the stage select -----------------------

TEST(screens_flow, first_launch_settings_then_title_bonus_with_video_and_stage_select)
{
    headless_run r;
    shots s{r};
    r.add_tap(10, language_x, get_language_y(2));
    s.add(15, "settings_lang2.png");
    r.add_tap(20, sound_x, sound_y);
    s.add(25, "settings_lang2_sound_off.png");
    r.add_tap(settings_back, back_x, back_y);
    s.add(title_open, "title_lang2.png");
    r.add_tap(box_tap, box_x, box_y);
    s.add(160, "bonus_panel_lang2.png");
    r.add_tap(170, video_x, video_y);  // ready: the video plays 300 frames, then closes
    s.add(300, "bonus_video.png");
    s.add(490, "bonus_reward_4.png");
    r.add_tap(500, take_x, take_y);
    s.add(515, "title_lang2_countdown.png");
    r.add_tap(520, select_x, select_y);
    s.add(590, "stage_select_page0_lang2.png");
    r.add_tap(600, right_x, arrow_y);
    r.add_tap(610, right_x, arrow_y);
    s.add(625, "stage_select_page2_lang2.png");
    r.add_tap(630, left_x, arrow_y);
    r.add_tap(640, left_x, arrow_y);
    r.add_tap(660, first_plate_x, first_plate_y);  // stage 1, the one open stage
    ASSERT_EQ(r.run(760, {"--ads", "ready"}), 0);
    s.keep();

    EXPECT_EQ(r.get_value("main.area_tex_code"), "2");
    EXPECT_EQ(r.get_value("main.bgm_off"), "1");
    EXPECT_EQ(r.get_value("main.hint_num"), "4");
    EXPECT_EQ(r.get_value("main.nextdaylytime"), "2026-03-02T14:00:02");  // frame 150 is 2.5 s in
    EXPECT_EQ(r.get_value("title_main.dayly_bonus_step"), "0");
    EXPECT_EQ(r.get_value("lv_select.page"), "0");
    EXPECT_EQ(r.get_value("main.stage_level"), "1");
    EXPECT_EQ(r.get_value("main.disp_info").substr(0, 2), "0,");

    // The video was watched to its end.
    EXPECT_TRUE(has_trace(r, 171, "ad reward play"));
    EXPECT_TRUE(has_trace(r, 471, "ad reward finish"));

    // Sound off from frame 20: no effect and no music, not even the title's.
    EXPECT_TRUE(has_trace(r, 10, "se 0"));
    for (const std::string& l : r.get_trace()) {
        const long frame = std::stol(l);
        if (frame >= 20) {
            EXPECT_EQ(l.find(" se "), std::string::npos) << l;
        }
        EXPECT_EQ(l.find(" bgm 0"), std::string::npos) << l;
    }

    // The chosen stage starts a game straight from the stage select: the game flow empties
    // its stage record after the stage select's last objects retired.
    const int game = r.find_log("STAGE DATA RESET");
    ASSERT_GE(game, 0);
    EXPECT_GT(game, r.find_log("OK CREATElv_select_obj"));
}

// ---- The bonus without a video --------------------------------------------------------------

TEST(screens_flow, bonus_without_a_video_gives_two_hints_and_locks_the_video_button)
{
    struct mode {
        const char* ads;
        bool plays;  // a video starts (and then fails)
    };
    for (const mode m : {mode{"never", false}, mode{"missing", false}, mode{"fail", true}}) {
        headless_run r;
        shots s{r};
        const std::string tag = std::string("_") + m.ads;
        r.add_tap(10, language_x, get_language_y(4));
        s.add(15, "settings_lang4" + tag + ".png");
        r.add_tap(settings_back, back_x, back_y);
        s.add(title_open, "title_lang4" + tag + ".png");
        r.add_tap(box_tap, box_x, box_y);
        r.add_tap(170, video_x, video_y);
        s.add(175, "bonus_panel_lang4" + tag + ".png");
        r.add_tap(250, video_x, video_y);  // within 120 frames of the failure: ignored
        r.add_tap(300, take_x, take_y);
        r.add_tap(320, select_x, select_y);
        for (int p = 0; p < 13; ++p) r.add_tap(400 + 10 * p, right_x, arrow_y);  // the 13th goes nowhere
        s.add(540, "stage_select_page12" + tag + ".png");
        r.add_tap(550, back_x, back_y);
        s.add(660, "title_lang4_after_select" + tag + ".png");
        ASSERT_EQ(r.run(670, {"--ads", m.ads}), 0) << m.ads;
        s.keep();

        EXPECT_EQ(r.get_value("main.hint_num"), "2") << m.ads;
        EXPECT_EQ(r.get_value("main.area_tex_code"), "4");
        EXPECT_EQ(r.get_value("lv_select.page"), "12");
        EXPECT_EQ(r.get_value("main.step"), "title");  // left by the back button
        EXPECT_EQ(r.get_value("main.stage_level"), "1");

        EXPECT_TRUE(has_trace(r, 10, "se 0"));
        EXPECT_TRUE(has_trace(r, box_tap, "se 7")) << m.ads;
        EXPECT_TRUE(has_trace(r, 170, "se 0")) << m.ads;  // the video button answers once
        EXPECT_EQ(has_trace(r, 171, "ad reward play"), m.plays) << m.ads;
        EXPECT_TRUE(get_trace_at(r, 250).empty()) << m.ads;  // locked: not even a sound
        EXPECT_TRUE(has_trace(r, 300, "se 0"));
        EXPECT_TRUE(has_trace(r, 510, "se 0"));     // the 12th page turn
        EXPECT_TRUE(get_trace_at(r, 520).empty());  // no 13th page
        EXPECT_TRUE(has_trace(r, 550, "se 1"));   // back, with the cancel sound
        int title_music = 0;
        for (const std::string& l : r.get_trace()) title_music += l.find(" bgm 0") != std::string::npos;
        EXPECT_EQ(title_music, 2);  // the title after the settings and after the stage select
    }
}

}  // namespace
}  // namespace quill

// End to end: the whole game as a player meets it from a fresh store. The player leaves the
// first-launch settings screen and plays stages 1 to 50 in order, each by its answer, through
// the how-to panels of the first six stages, the clear bonus of every fourth first clear and
// the interstitial after every third game; the review request follows stage 50 and is
// answered yes; stage 50 is then chosen again from the stage select and cleared without
// raising the request again. The pointer script is made here from the stage texts.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "puzzle/rules/load_stage_data.h"
#include "screens/gamemain.h"
#include "shell/config.h"
#include "e2e/screens_e2e.h"
#include "support/headless_run.h"

namespace quill {
namespace {

using testing::get_entry;
using testing::get_trace_frames;
using testing::headless_run;
using testing::keep_shot;

using testing::get_answer_taps;
using testing::get_e2e_resource_dir;
using testing::xy;

// ---- The player's timetable ----------------------------------------------------------------

// Frames from the tap on play (or on a stage plate's equivalent) to the panel's dismissal and
// to the first answer tap; between answer taps (a move grows for 30 frames, then the input
// rests for 10); from the last answer tap to the result's OK, after any clear bonus; from OK
// to the next title; the interstitial's extra (300 frames of showing and the close).
constexpr long to_dismiss = 120;
constexpr long to_first_move = 140;
constexpr long move_gap = 40;
constexpr long to_ok = 400;
constexpr long to_title = 100;
constexpr long inter_extra = 350;
constexpr long select_to_game = 113;  // a chosen plate starts the game this much later than play

constexpr xy play_button{0, -100};
constexpr xy howto_anywhere{0, 0};
constexpr xy result_ok{0, -223};
constexpr xy review_yes{-148, -424};
constexpr xy review_no{246, -424};
constexpr xy back_button{-350, 700};
constexpr xy settings_button{200, -500};
constexpr xy select_button{-200, -500};
constexpr xy right_arrow{470, 0};
constexpr xy plate_of_stage_50{-100, -100};  // page 2, slot 9

struct timetable {
    headless_run& r;
    std::vector<long> ok_frames;  // the result's OK of every game, in order

    void tap(long frame, xy at) { r.add_tap(frame, at.x, at.y, 1); }

    // Plays one stage from a tap on play at frame start; returns the frame of its OK.
    long play(long start, const std::vector<xy>& answer, bool has_howto)
    {
        if (has_howto) tap(start + to_dismiss, howto_anywhere);
        long f = start + to_first_move;
        for (const xy& t : answer) {
            tap(f, t);
            f += move_gap;
        }
        const long ok = f - move_gap + to_ok;
        tap(ok, result_ok);
        ok_frames.push_back(ok);
        return ok;
    }
};

TEST(whole_game, stages_1_to_50_with_interstitials_and_the_review_request_until_yes)
{
    std::vector<std::vector<xy>> answers;
    for (int stage = 1; stage <= 50; ++stage) {
        auto taps = get_answer_taps(stage);
        if (!taps) GTEST_SKIP() << "stage " << stage << " is not in " << get_e2e_resource_dir() << " yet";
        answers.push_back(std::move(*taps));
    }

    headless_run r;
    timetable plan{r, {}};
    plan.tap(30, back_button);  // leave the first-launch settings screen
    long play = 130;
    for (int stage = 1; stage <= 50; ++stage) {
        plan.tap(play, play_button);
        const long ok = plan.play(play, answers[static_cast<std::size_t>(stage - 1)], stage <= 6);
        play = ok + to_title + (stage % 3 == 0 ? inter_extra : 0);
    }

    // Stage 50 is followed by the review request instead of the title; the player says no,
    // switches to Japanese in the settings, and clears stage 50 again from the stage select.
    const long no = plan.ok_frames.back() + to_title;
    plan.tap(no, review_no);
    const long settings = no + to_title;
    plan.tap(settings, settings_button);
    plan.tap(settings + 80, {-200, 200});  // Japanese
    plan.tap(settings + 100, back_button);
    const long select = settings + 200;
    plan.tap(select, select_button);
    plan.tap(select + 80, right_arrow);
    plan.tap(select + 90, right_arrow);
    plan.tap(select + 110, plate_of_stage_50);
    const long ok_51 = plan.play(select + 110 + select_to_game, answers[49], false);

    // The request comes again and is answered yes; a third clear of stage 50 (the stage
    // select reopens on its page) goes straight back to the title.
    const long yes = ok_51 + to_title;
    plan.tap(yes, review_yes);
    const long select_again = yes + to_title;
    plan.tap(select_again, select_button);
    plan.tap(select_again + 110, plate_of_stage_50);
    const long ok_52 = plan.play(select_again + 110 + select_to_game, answers[49], false);
    const long end = ok_52 + to_title;  // a request would be on screen by then

    const std::string review_en = r.add_shot(no - 10, "review_lang0.png");
    const std::string review_ja = r.add_shot(yes - 10, "review_lang1.png");
    ASSERT_EQ(r.run(end, {"--resources", get_e2e_resource_dir(), "--ads", "ready"}), 0);
    keep_shot(review_en, "review_lang0.png");
    keep_shot(review_ja, "review_lang1.png");

    // Every stage up to 50 cleared, 51 open and current, back on the title.
    const std::string info = r.get_value("main.stage_info");
    for (int stage = 1; stage <= 50; ++stage) EXPECT_EQ(get_entry(info, stage), "2") << stage;
    EXPECT_EQ(get_entry(info, 51), "1");
    EXPECT_EQ(r.get_value("main.stage_level"), "51");
    EXPECT_EQ(r.get_value("main.step"), "title");
    EXPECT_EQ(r.get_value("gamemain.stage_count"), "52");
    EXPECT_EQ(r.get_value("main.area_tex_code"), "1");

    // Twelve clear bonuses (every fourth first clear) and the five hints of the yes alone.
    EXPECT_EQ(r.get_value("main.hint_num"), "17");
    EXPECT_EQ(get_entry(r.get_value("main.disp_info"), 20), "1");

    // An interstitial after games 3, 6 ... 48; the 51st game's went to the review request.
    const auto inters = get_trace_frames(r, "ad inter play");
    ASSERT_EQ(inters.size(), 16u);
    for (std::size_t k = 0; k < inters.size(); ++k) {
        const long after = plan.ok_frames[3 * k + 2];
        EXPECT_GT(inters[k], after) << k;
        EXPECT_LT(inters[k], after + to_title) << k;
    }

    // Only the yes opened a store page: the app's own, once, in the frame of the tap.
    EXPECT_EQ(get_trace_frames(r, "url " + std::string(config::own_google_play)), std::vector<long>{yes});
    int urls = 0;
    for (const std::string& l : r.get_trace()) urls += l.find(" url ") != std::string::npos;
    EXPECT_EQ(urls, 1);
}

}  // namespace
}  // namespace quill

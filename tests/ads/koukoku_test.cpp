// The ad controller against a scripted SDK utility: set-up, the answers of the two start
// operations, and what each sequence of the SDK's reports leaves for the screens to poll.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ads/ad_config.h"
#include "ads/ad_sdk.h"
#include "ads/koukoku.h"
#include "support/test_context.h"

namespace quill {
namespace {

using testing::test_context;

// A utility that does only what the test says and remembers every call.
class scripted_utility : public ad_sdk::utility {
public:
    // Kept in call order, so a test can compare the whole list after set-up or look at back() for
    // the newest play or dispose. Queries through is_prepared() leave no entry, which lets a
    // refused request show as an unchanged list.
    std::vector<std::string> calls;  // "initialise ID", "load ID", "play ID", "dispose"
    // Set by hand and independent of the reports: firing report::prepared leaves it as it is. A
    // test that wants a start to succeed must set it, whether or not it also fires the report.
    bool prepared = false;

    void initialise(std::string_view id) override { calls.push_back("initialise " + std::string(id)); }
    void load(std::string_view id) override { calls.push_back("load " + std::string(id)); }
    bool is_prepared(std::string_view) const override { return prepared; }
    void play(std::string_view id) override { calls.push_back("play " + std::string(id)); }
    void dispose_resources() override { calls.push_back("dispose"); }

    // The registered callbacks, to fire reports as the SDK would.
    const ad_sdk::callbacks& get_callbacks() const { return callbacks_; }
};

// Puts a scripted utility into the scene under the name koukoku looks for.
scripted_utility& add_utility(test_context& t, std::string_view name)
{
    auto& u = t.world->create_object(std::string(name)).add_behaviour(std::make_unique<scripted_utility>());
    // The cast is unchecked, but the behaviour was created as a scripted_utility in the statement
    // above. The scene holds the object, so the reference is for use only while t is alive.
    return static_cast<scripted_utility&>(u);
}

// Fires one of the six reports.
enum class report { prepared, prepare_failed, start, finish, fail, close };

// Calls the registered callback directly, so its effect can be checked on the next line. Each test
// calls koukoku_init() before its first fire().
void fire(const scripted_utility& u, report r)
{
    const ad_sdk::callbacks& c = u.get_callbacks();
    // Neither string is a placement id from the config, yet the expected states are reached. What
    // tells a video's report from an interstitial's is the utility whose callbacks are fired.
    const std::string id = "id", net = "net";
    switch (r) {
    case report::prepared: c.on_prepare_success(id); break;
    // The code 37 is what a_failed_preparation_keeps_the_sdks_code expects to find in both error
    // fields.
    case report::prepare_failed: c.on_prepare_failure(id, 37); break;
    case report::start: c.on_start_playing(id, net); break;
    case report::finish: c.on_finish_playing(id, net); break;
    case report::fail: c.on_failed_playing(id, net); break;
    case report::close: c.on_close(id, net); break;
    }
}

// ---- Set-up -----------------------------------------------------------------------------

TEST(koukoku, set_up_initialises_then_loads_each_placement)
{
    test_context t;
    scripted_utility& reward = add_utility(t, ad_sdk::reward_object_name);
    scripted_utility& inter = add_utility(t, ad_sdk::inter_object_name);
    // Raised beforehand so that the three EXPECT_FALSE checks below prove that koukoku_init()
    // clears the flags, and do not just find them at their defaults.
    koukoku::is_movie_playOK = koukoku::is_movie_playing = koukoku::is_inter_playing = true;

    koukoku::koukoku_init();

    const std::string r(config::reward_placement_id), i(config::inter_placement_id);
    // Comparing whole lists pins the order, initialise before load, and also shows that set-up
    // plays nothing and that each utility receives only its own placement id.
    EXPECT_EQ(reward.calls, (std::vector<std::string>{"initialise " + r, "load " + r}));
    EXPECT_EQ(inter.calls, (std::vector<std::string>{"initialise " + i, "load " + i}));
    EXPECT_FALSE(koukoku::is_movie_playOK);
    EXPECT_FALSE(koukoku::is_movie_playing);
    EXPECT_FALSE(koukoku::is_inter_playing);
    EXPECT_EQ(koukoku::movie_status, 0);
    EXPECT_TRUE(t.log.lines.empty());

    koukoku::koukoku_finish();
    EXPECT_EQ(reward.calls.back(), "dispose");
    EXPECT_EQ(inter.calls.back(), "dispose");
}

TEST(koukoku, missing_utilities_are_logged_and_the_game_runs_without_ads)
{
    struct missing_case {
        bool has_reward, has_inter;
        std::vector<std::string> log;
    };
    const missing_case cases[] = {
        {false, false, {"NULL  inkwell reword", "NULL  inkwell inter"}},
        {false, true, {"NULL  inkwell reword"}},
        {true, false, {"NULL  inkwell inter"}},
    };
    for (const missing_case& c : cases) {
        test_context t;
        // The statuses are statics and outlive a pass. The first pass ends with inter_status at
        // -2, while the second has an interstitial utility and expects 0 after koukoku_init().
        koukoku::movie_status = koukoku::inter_status = 0;
        scripted_utility* reward = c.has_reward ? &add_utility(t, ad_sdk::reward_object_name) : nullptr;
        scripted_utility* inter = c.has_inter ? &add_utility(t, ad_sdk::inter_object_name) : nullptr;
        // Every utility that exists has an ad ready, so a -1 from a start below can only come from
        // the missing utility.
        if (reward) reward->prepared = true;
        if (inter) inter->prepared = true;

        koukoku::koukoku_init();
        EXPECT_EQ(t.log.lines, c.log);
        // A status of -100 marks a utility that was not found, apart from -1 for a failed
        // preparation and -3 for a failed playback.
        EXPECT_EQ(koukoku::movie_status, c.has_reward ? 0 : -100);
        EXPECT_EQ(koukoku::inter_status, c.has_inter ? 0 : -100);

        EXPECT_EQ(koukoku::start_movie_reward(), c.has_reward ? 0 : -1);
        EXPECT_EQ(koukoku::now_movie_play(), c.has_reward);
        EXPECT_EQ(koukoku::start_inter_disp(), c.has_inter ? 0 : -1);
        // The interstitial request writes its own status at once, without waiting for a report: 0
        // becomes 2 when it plays, and -100 becomes -2 when there is nothing to play.
        EXPECT_EQ(koukoku::inter_status, c.has_inter ? 2 : -2);
        EXPECT_EQ(koukoku::now_inter_play(), c.has_inter);
        // Runs in every pass, also with one or both utilities missing, so shutting down has to
        // cope with that too.
        koukoku::koukoku_finish();
        if (reward) {
            EXPECT_EQ(reward->calls.back(), "dispose");
        }
        if (inter) {
            EXPECT_EQ(inter->calls.back(), "dispose");
        }
    }
}

TEST(koukoku, placement_ids_are_24_lowercase_hexadecimal_digits)
{
    for (std::string_view id : {config::reward_placement_id, config::inter_placement_id}) {
        // The length check also catches an empty id, for which the digit loop below would pass
        // without testing anything.
        EXPECT_EQ(id.size(), 24u) << id;
        for (char ch : id) EXPECT_TRUE((ch >= '0' && ch <= '9') || (ch >= 'a' && ch <= 'f')) << id;
    }
    EXPECT_NE(config::reward_placement_id, config::inter_placement_id);
}

// ---- Rewarded video ---------------------------------------------------------------------

TEST(koukoku, a_request_without_a_prepared_video_changes_nothing_but_the_flags)
{
    test_context t;
    scripted_utility& reward = add_utility(t, ad_sdk::reward_object_name);
    add_utility(t, ad_sdk::inter_object_name);
    koukoku::koukoku_init();
    // Covers a status with no report yet (0), after a prepared report (1), after a close (4) and
    // after a failure (-3). A refused request must leave each of them in place.
    for (int status : {0, 1, 4, -3}) {
        koukoku::movie_status = status;
        // Both flags are raised again in each pass, so the checks below show that the refused
        // request itself lowers them.
        koukoku::is_movie_playOK = true;
        koukoku::is_movie_playing = true;
        EXPECT_EQ(koukoku::start_movie_reward(), -1);
        EXPECT_FALSE(koukoku::movie_play_OK());
        EXPECT_FALSE(koukoku::now_movie_play());
        EXPECT_EQ(koukoku::movie_status, status);
    }
    // The two entries are the initialise and load from koukoku_init(); four refused requests have
    // added nothing.
    EXPECT_EQ(reward.calls.size(), 2u);  // no play
}

TEST(koukoku, the_last_of_finish_failure_and_close_decides_the_reward)
{
    struct outcome_case {
        std::vector<report> reports;  // after the request
        bool playing, watched;
        int status;
    };
    // Each row lists the reports fired after a granted request, then the state they leave. In the
    // fourth, start sets 2, finish sets 5 and ends the playing with the reward granted, and close
    // moves the status to 4 while the reward stays. In the last, a prepared report during playback
    // must not pull the status back from 2 to 1.
    const outcome_case cases[] = {
        {{}, true, false, 1},
        {{report::start}, true, false, 2},
        {{report::start, report::finish}, false, true, 5},
        {{report::start, report::finish, report::close}, false, true, 4},
        {{report::start, report::close}, false, true, 4},  // closed early: still watched
        {{report::start, report::fail}, false, false, -3},  // failed, no close: nothing
        {{report::fail}, false, false, -3},
        {{report::start, report::prepared}, true, false, 2},
    };
    for (const outcome_case& c : cases) {
        test_context t;
        scripted_utility& reward = add_utility(t, ad_sdk::reward_object_name);
        // The status survives from the pass before, which may have left 2, and a prepared report
        // does not replace that value. Starting from 0 lets the check for 1 below hold in every
        // pass.
        koukoku::movie_status = 0;
        koukoku::koukoku_init();
        // The flag is what makes the request succeed, and the report is what moves the status to
        // 1; this test needs both.
        reward.prepared = true;
        fire(reward, report::prepared);
        EXPECT_EQ(koukoku::movie_status, 1);

        // Asserted, because the reports that follow mean nothing unless the video was requested
        // and granted.
        ASSERT_EQ(koukoku::start_movie_reward(), 0);
        EXPECT_EQ(reward.calls.back(), "play " + std::string(config::reward_placement_id));
        for (report r : c.reports) fire(reward, r);
        EXPECT_EQ(koukoku::now_movie_play(), c.playing) << c.reports.size();
        EXPECT_EQ(koukoku::movie_play_OK(), c.watched) << c.reports.size();
        EXPECT_EQ(koukoku::movie_status, c.status) << c.reports.size();
    }
}

TEST(koukoku, a_failed_preparation_keeps_the_sdks_code)
{
    test_context t;
    scripted_utility& reward = add_utility(t, ad_sdk::reward_object_name);
    scripted_utility& inter = add_utility(t, ad_sdk::inter_object_name);
    koukoku::koukoku_init();
    fire(reward, report::prepare_failed);
    fire(inter, report::prepare_failed);
    EXPECT_EQ(koukoku::movie_status, -1);
    EXPECT_EQ(koukoku::movie_error_code, 37);
    // Read before start_inter_disp() is called below, since a refused interstitial request writes
    // -2 over this value. A refused video request leaves movie_status alone.
    EXPECT_EQ(koukoku::inter_status, -1);
    EXPECT_EQ(koukoku::inter_error_code, 37);
    // Until the SDK prepares one, requests find nothing.
    EXPECT_EQ(koukoku::start_movie_reward(), -1);
    EXPECT_EQ(koukoku::start_inter_disp(), -1);
}

// ---- Interstitial -----------------------------------------------------------------------

TEST(koukoku, a_prepare_success_after_a_request_keeps_the_interstitial_status)
{
    struct request_case {
        bool prepared;
        int result, status;
    };
    // One refused and one granted request. The prepared report comes after either, and the status
    // must stay at -2 or 2 so that the answer to the request can still be polled.
    for (const request_case& c : {request_case{false, -1, -2}, request_case{true, 0, 2}}) {
        test_context t;
        scripted_utility& inter = add_utility(t, ad_sdk::inter_object_name);
        koukoku::inter_status = 0;
        koukoku::koukoku_init();
        inter.prepared = c.prepared;
        EXPECT_EQ(koukoku::start_inter_disp(), c.result);
        EXPECT_EQ(koukoku::inter_status, c.status);
        EXPECT_EQ(koukoku::now_inter_play(), c.prepared);
        fire(inter, report::prepared);
        EXPECT_EQ(koukoku::inter_status, c.status);
    }
}

TEST(koukoku, an_interstitial_plays_until_the_sdk_reports_its_end)
{
    // Any one of the three reports is enough to end the interstitial, so each is tried alone after
    // a start, with a fresh scene and a new koukoku_init().
    for (report end : {report::finish, report::close, report::fail}) {
        test_context t;
        scripted_utility& inter = add_utility(t, ad_sdk::inter_object_name);
        koukoku::koukoku_init();
        inter.prepared = true;
        ASSERT_EQ(koukoku::start_inter_disp(), 0);
        EXPECT_EQ(inter.calls.back(), "play " + std::string(config::inter_placement_id));
        fire(inter, report::start);
        EXPECT_TRUE(koukoku::now_inter_play());
        fire(inter, end);
        EXPECT_FALSE(koukoku::now_inter_play());
        EXPECT_FALSE(koukoku::movie_play_OK());  // an interstitial grants nothing
        // The same numbers as for the video: 5 for finish, 4 for close and -3 for failure.
        EXPECT_EQ(koukoku::inter_status, end == report::finish ? 5 : end == report::close ? 4 : -3);
    }
}

}  // namespace
}  // namespace quill

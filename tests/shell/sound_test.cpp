// The two sound players and the sound switch.
#include <gtest/gtest.h>

#include "engine/scene/audio.h"
#include "shell/main_calls.h"
#include "shell/state/main.h"
#include "sound/se_manager.h"
#include "support/test_context.h"

namespace quill {
namespace {

using testing::test_context;

// The context is declared first because members are built in order and destroyed in reverse: it
// exists before either SE_Add call and outlives both pointers. SE_Add(1) gives the effects player
// and SE_Add(0) the music player, whose type is 0.
struct players {
    test_context t;
    se_manager* se = se_manager::SE_Add(1);
    se_manager* bgm = se_manager::SE_Add(0);
    players() { t.run_frames(1); }  // the players attach their sources when they start
};

TEST(sound, players_take_their_kind_and_their_sources)
{
    players p;
    ASSERT_NE(p.se, nullptr);
    ASSERT_NE(p.bgm, nullptr);
    EXPECT_NE(p.se->type, 0);
    EXPECT_EQ(p.bgm->type, 0);
    EXPECT_NE(p.se->audioSource, nullptr);
    EXPECT_NE(p.bgm->audioSource, nullptr);
}

TEST(sound, switch_off_silences_both_and_leaves_the_sources_untouched)
{
    players p;
    p.bgm->se_on(0);
    const engine::audio_clip* clip = p.bgm->audioSource->get_clip();
    const int plays = p.bgm->audioSource->get_play_count();
    // Starting the music above left its own events, so the trace is emptied here and the later
    // check sees only calls made with the switch off.
    p.t.trace.events.clear();

    main::bgm_off = 1;
    p.se->se_on(3);
    p.bgm->se_on(0);
    EXPECT_EQ(p.se->audioSource->get_play_count(), 0);
    EXPECT_EQ(p.bgm->audioSource->get_play_count(), plays);
    EXPECT_EQ(p.bgm->audioSource->get_clip(), clip);
    EXPECT_TRUE(p.bgm->audioSource->is_looping());
    EXPECT_TRUE(p.t.trace.events.empty());

    main::bgm_off = 0;
    p.se->se_on(3);
    // A count of 1 after two se_on(3) calls shows that the silenced one was neither traced nor
    // held back to play later.
    EXPECT_EQ(p.t.trace.count_event("se 3"), 1);
}

TEST(sound, effects_are_one_shots_and_music_loops_from_the_start)
{
    players p;
    p.se->se_on(0);
    p.se->se_on(0);
    EXPECT_EQ(p.se->audioSource->get_play_count(), 2);
    EXPECT_FALSE(p.se->audioSource->is_looping());
    // Repeating a number is not dropped as a duplicate: two calls give two plays and two events.
    EXPECT_EQ(p.t.trace.count_event("se 0"), 2);

    p.bgm->se_on(0);
    p.bgm->se_on(0);
    EXPECT_TRUE(p.bgm->audioSource->is_looping());
    EXPECT_EQ(p.t.trace.count_event("bgm 0"), 2);
    p.bgm->se_off();
    EXPECT_EQ(p.t.trace.count_event("bgm stop"), 1);
}

TEST(sound, numbers_without_a_slot_are_silent)
{
    players p;
    p.se->se_on(-1);
    // With -1 below the range and 11 past it, both ends are covered.
    p.se->se_on(11);
    p.se->se_on(9);  // a slot the template leaves empty
    EXPECT_TRUE(p.t.trace.events.empty());
}

TEST(sound, press_and_cancel_play_effects_zero_and_one)
{
    players p;
    main::se = p.se;
    main_calls calls;
    calls.play_se = play_se;
    set_main_calls(calls);
    main::se_press();
    main::se_cansel();
    // Comparing the whole list also fixes the order and rules out extra events.
    EXPECT_EQ(p.t.trace.events, (std::vector<std::string>{"se 0", "se 1"}));
}

}  // namespace
}  // namespace quill

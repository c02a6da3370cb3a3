// The start and end of a stage's play: the stroke is emptied, the stage music starts and
// stops; without a music player only the stroke is touched.
#include <gtest/gtest.h>

#include "puzzle/quill_main.h"
#include "puzzle_fixture.h"
#include "screens/gamemain.h"
#include "shell/state/main.h"
#include "sound/se_manager.h"
#include "support/test_context.h"

namespace quill::testing {
namespace {

using qm = quill_main;

void fill_stroke()
{
    ASSERT_EQ(load_worked_example(), 0);
    qm::hint_play_num = 3;
    qm::replay_answer();
    qm::is_hint = true;
    gamemain::is_clear = true;
}

TEST(stage_start, empties_the_stroke_and_starts_the_music)
{
    test_context t;
    main::bgm = se_manager::SE_Add(0);
    t.run_frames(1);  // the player attaches its source when it starts
    fill_stroke();
    t.trace.events.clear();
    qm::quill_stage_start();
    EXPECT_EQ(qm::play_num, 0);
    EXPECT_EQ(qm::now_point, -1);
    EXPECT_FALSE(qm::is_hint);
    EXPECT_FALSE(gamemain::is_clear);
    EXPECT_EQ(t.trace.events, (std::vector<std::string>{"bgm 0"}));
    qm::quill_stage_end();
    EXPECT_EQ(t.trace.events, (std::vector<std::string>{"bgm 0", "bgm stop"}));
}

TEST(stage_start, without_a_music_player_only_the_stroke_changes)
{
    fill_stroke();
    qm::quill_stage_start();
    EXPECT_EQ(qm::play_num, 0);
    qm::quill_stage_end();
}

}  // namespace
}  // namespace quill::testing

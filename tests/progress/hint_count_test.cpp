// The hint count: grants stay within 0..999 without a save, a spent hint is saved at once
// and survives a restart.
#include <gtest/gtest.h>

#include <climits>

#include "progress/hint_count.h"
#include "progress/player_data.h"
#include "shell/state/main.h"
#include "support/test_context.h"

namespace quill {
namespace {

using testing::test_context;

// What a restart of the app does with the store: fresh fields, then the start-up load.
void restart()
{
    main::reset_state();
    player_data::vertioncheck();
    player_data::load_all();
}

TEST(hint_count, grants_are_kept_within_0_and_999_and_not_saved)
{
    const struct {
        int before, grant, after;
    } cases[] = {
        {997, 5, 999}, {999, 5, 999}, {2, -3, 0}, {0, 1, 1}, {10, 4, 14}, {0, INT_MAX, 999}, {500, INT_MIN, 0},
    };
    for (const auto& c : cases) {
        test_context t;
        main::hint_num = c.before;
        hint_count::get_hint_num(c.grant);
        EXPECT_EQ(main::hint_num, c.after) << c.before << " + " << c.grant;
        EXPECT_EQ(t.store.flush_count, 0);
        EXPECT_TRUE(t.store.values.empty());
    }
}

TEST(hint_count, a_spent_hint_is_saved_at_once_and_loads_after_a_restart)
{
    const struct {
        int before, after;
    } cases[] = {{3, 2}, {0, 0}, {1, 0}};
    for (const auto& c : cases) {
        test_context t;
        main::hint_num = c.before;
        hint_count::use_hint_num();
        EXPECT_EQ(main::hint_num, c.after) << c.before;
        EXPECT_EQ(t.store.flush_count, 1) << c.before;
        EXPECT_TRUE(t.log.has_line("SAVE VERTION 1"));

        restart();
        EXPECT_FALSE(t.log.has_line("LOAD ALL RESET")) << c.before;
        EXPECT_EQ(main::hint_num, c.after) << c.before;
    }
}

}  // namespace
}  // namespace quill

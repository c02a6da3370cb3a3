// Worlds of the harness taking turns with one game, as the crash test's saver and reader do:
// the game's host is the world that took it last, and a world that goes away leaves another
// world's hold alone.
#include <gtest/gtest.h>

#include <memory>

#include "app/boot.h"
#include "harness/headless_world.h"
#include "shell/state/host.h"

namespace quill {
namespace {

TEST(headless_worlds, take_turns_with_one_game)
{
    game_boot game;
    harness::headless_world a{harness::world_options{}, game};
    auto b = std::make_unique<harness::headless_world>(harness::world_options{}, game);

    a.set_as_host();
    EXPECT_EQ(host::ctx, &a.get_context());
    b->set_as_host();
    EXPECT_EQ(host::ctx, &b->get_context());
    a.set_as_host();
    EXPECT_EQ(host::ctx, &a.get_context()) << "handing the game back re-points the host";

    b.reset();
    EXPECT_EQ(host::ctx, &a.get_context()) << "a world going away took another's host with it";
}

TEST(headless_worlds, the_last_one_going_leaves_no_host)
{
    game_boot game;
    {
        harness::headless_world a{harness::world_options{}, game};
        a.begin();
        a.run_frame();
        EXPECT_EQ(host::ctx, &a.get_context());
    }
    EXPECT_EQ(host::ctx, nullptr);
}

}  // namespace
}  // namespace quill

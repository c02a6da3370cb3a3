// game_obj: its spawn log line, the first image set on it, its frame count and its end with
// the game whose number it was given.
#include <gtest/gtest.h>

#include "screens/game_obj.h"
#include "screens/gamemain.h"
#include "support/test_context.h"

namespace quill {
namespace {

using testing::test_context;

TEST(game_obj, logs_its_ids_shows_its_first_image_and_retires_with_its_game)
{
    test_context t;
    gamemain::stage_count = 4;
    screen_obj* o = load_screen_prefab("game_obj", 3, 1, 7, 10, 20, gamemain::stage_count);
    ASSERT_NE(o, nullptr);
    auto* g = dynamic_cast<game_obj*>(o);
    ASSERT_NE(g, nullptr);
    EXPECT_TRUE(t.log.has_line("SET PUZZLE_TEX id3 sub1 data7 page4"));

    const engine::sprite* picture = t.sprites.find_sprite("gam_clear_bd");
    g->sp_data[0] = picture;
    g->sp->enabled = false;
    const int order = g->sp->sorting_order;
    const std::size_t count = t.world->get_object_count();
    t.run_frames(3);
    EXPECT_EQ(g->ctr, 3);
    EXPECT_TRUE(g->sp->enabled);
    EXPECT_EQ(g->sp->image, picture);
    EXPECT_EQ(g->sp->sorting_order, order);  // the class sets no order of its own
    EXPECT_EQ(t.world->get_object_count(), count);

    gamemain::stage_count = 5;
    t.run_frames(1);
    EXPECT_EQ(t.world->get_object_count(), count - 1);
}

}  // namespace
}  // namespace quill

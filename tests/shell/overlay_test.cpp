// The overlays that stay for the whole run: where the shutter halves stand, which banner and
// how-to picture shows, how the squares rise.
#include <gtest/gtest.h>

#include "engine/prefab.h"
#include "shell/common_obj.h"
#include "shell/state/main.h"
#include "shell/maincamera.h"
#include "support/test_context.h"

namespace quill {
namespace {

using testing::get_image_name;
using testing::test_context;

common_obj* spawn_overlay(test_context& t, int id, int sub_id, float y = 0)
{
    const engine::prefab* p = t.prefabs->load_prefab("common_obj");
    EXPECT_NE(p, nullptr);
    engine::object* o = t.world->spawn(*p, {0, y, 0});
    auto* obj = o->get_behaviour<common_obj>();
    obj->Create_Setting(id, sub_id, 0, 0);
    return obj;
}

TEST(overlay, shutter_halves_follow_fade_time_and_v_scale)
{
    struct pose {
        float v_scale;
        int fade_time;
        float left_x;
    };
    const pose poses[] = {{1, 15, -930}, {1.2f, 30, -576}, {1, 0, -1380}, {1, 30, -480}};
    for (const pose& p : poses) {
        test_context t;
        auto* left = spawn_overlay(t, common_obj::id_shutter, 0);
        auto* right = spawn_overlay(t, common_obj::id_shutter, 1);
        t.run_frames(1);
        maincamera::v_scale = p.v_scale;
        main::fade_time = p.fade_time;
        t.run_frames(1);
        EXPECT_NEAR(left->get_owner().get_transform().position.x, p.left_x, 1e-3) << p.fade_time;
        EXPECT_NEAR(right->get_owner().get_transform().position.x, -p.left_x, 1e-3);
        EXPECT_FLOAT_EQ(left->get_owner().get_transform().scale.x, p.v_scale);
        EXPECT_EQ(left->sp->sorting_order, 1001);
        EXPECT_EQ(get_image_name(left->sp), "com_shutter00");
        EXPECT_EQ(get_image_name(right->sp), "com_shutter01");
    }
}

TEST(overlay, banner_picture_by_language_and_banner)
{
    test_context t;
    auto* banner = spawn_overlay(t, common_obj::id_banner, 0, -800);
    main::banner_on = true;
    main::area_tex_code = 3;
    main::banner_id = 1;
    t.run_frames(1);
    EXPECT_EQ(get_image_name(banner->sp), "com_ad_13");
    EXPECT_TRUE(banner->sp->enabled);
    EXPECT_EQ(banner->sp->sorting_order, 900);
    main::banner_on = false;
    t.run_frames(1);
    EXPECT_FALSE(banner->sp->enabled);
}

TEST(overlay, howto_panel_opens_from_half_width_in_ten_frames)
{
    test_context t;
    auto* panel = spawn_overlay(t, common_obj::id_howto, 0);
    main::area_tex_code = 2;
    main::now_disp_info = 4;
    const std::pair<int, float> frames[] = {{0, 0.5f}, {5, 0.75f}, {10, 1.0f}, {40, 1.0f}};
    for (auto [time, scale] : frames) {
        main::now_disp_info_time = time;
        t.run_frames(1);
        EXPECT_FLOAT_EQ(panel->get_owner().get_transform().scale.x, scale) << time;
        EXPECT_FLOAT_EQ(panel->get_owner().get_transform().scale.y, 1);
    }
    EXPECT_EQ(get_image_name(panel->sp), "gam_how_24");
    EXPECT_TRUE(panel->sp->enabled);
    main::now_disp_info = -1;
    t.run_frames(1);
    EXPECT_FALSE(panel->sp->enabled);
}

TEST(overlay, square_passing_the_top_reenters_at_the_bottom_with_new_values)
{
    test_context t;
    t.random.floats = {1.0f, 1.0f, 0.75f};  // start speed, then the first frame's fresh speed
    t.random.ints = {100, 999, -250};       // start column and height, then the fresh column
    auto* sq = spawn_overlay(t, common_obj::id_rising_square, 4);
    sq->yy = 999.5f;
    t.run_frames(1);
    EXPECT_FLOAT_EQ(sq->yy, -1000);
    EXPECT_FLOAT_EQ(sq->xx, -250);
    EXPECT_FLOAT_EQ(sq->get_owner().get_transform().position.y, -1000);
    EXPECT_EQ(get_image_name(sq->sp), "com_suq_01");
    EXPECT_EQ(sq->sp->sorting_order, 5);
    EXPECT_EQ(sq->sp->blend, engine::material::additive);

    sq->yy = 999.25f;
    sq->spd = 0.75f;
    t.run_frames(1);
    EXPECT_FLOAT_EQ(sq->yy, 1000);  // exactly on the edge stays for that frame
}

}  // namespace
}  // namespace quill

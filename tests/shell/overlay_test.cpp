// The overlays that stay for the whole run: where the shutter halves stand, which banner and
// how-to picture shows, how the squares rise.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "engine/core/image_file.h"
#include "engine/core/png_header.h"
#include "engine/scene/prefab.h"
#include "shell/common_obj.h"
#include "shell/state/main.h"
#include "shell/maincamera.h"
#include "support/test_context.h"

namespace quill {
namespace {

using testing::get_image_name;
using testing::test_context;

// Spawns the shared prefab at height y and lets Create_Setting turn it into the overlay chosen by
// id and sub_id. The object lives in the context's world, so the returned pointer must not be kept
// past that test_context. The null check is an EXPECT because gtest's ASSERT macros cannot be used
// in a function that returns a value.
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
    // left_x is -(480 + 30 * (30 - fade_time)) * v_scale. With fade_time 15 that is -(480 + 450) =
    // -930, and with 30 at v_scale 1.2 it is -480 * 1.2 = -576. So 30 is fully closed and 0 fully
    // open.
    const pose poses[] = {{1, 15, -930}, {1.2f, 30, -576}, {1, 0, -1380}, {1, 30, -480}};
    for (const pose& p : poses) {
        test_context t;
        auto* left = spawn_overlay(t, common_obj::id_shutter, 0);
        auto* right = spawn_overlay(t, common_obj::id_shutter, 1);
        // A frame runs before the pose is set, so the next one has to pick up the new fade_time
        // and v_scale; a half that read them only when spawned would fail.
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

TEST(overlay, shutter_and_background_cover_every_screen_shape)
{
    // Closed, the two halves cover the whole visible area and meet; open, both lie wholly
    // outside it; the background always covers it. Where v_scale alone already did all that
    // (every portrait shape), the pictures stand exactly where they always stood.
    struct shape {
        int w, h;          // pixels
        bool as_before;    // drawn at (v_scale, v_scale) and the old places
    };
    const shape shapes[] = {
        {1080, 1920, true}, {1080, 2340, true}, {720, 1600, true}, {1536, 2048, true}, {1440, 1920, true},
        {1000, 1080, false}, {1080, 1080, false}, {1920, 1080, false}, {2560, 1080, false}, {3840, 1080, false},
    };
    // The sizes the game sees: a picture shipped at half resolution counts each pixel twice.
    const engine::folder_reader files(QUILL_RESOURCES);
    // An image that is not found gives an empty optional, so the ASSERT below ends the test before
    // any size is dereferenced.
    auto get_size = [&](const char* name) -> std::optional<engine::image_size> {
        const auto file = engine::find_image_file(files, "image", name);
        if (!file) return std::nullopt;
        return engine::image_size{file->get_width(), file->get_height()};
    };
    const auto left_size = get_size("com_shutter00");
    const auto right_size = get_size("com_shutter01");
    const auto back_size = get_size("com_back_00");
    ASSERT_TRUE(left_size && right_size && back_size);
    struct box {
        float left, right, bottom, top;
    };
    // The position is the picture's centre, so each edge lies half the scaled size away from it,
    // with one image pixel counted as one virtual unit at scale 1.
    auto get_box = [](const common_obj* o, engine::image_size size) {
        const engine::transform& tr = o->get_owner().get_transform();
        const float hw = size.w * tr.scale.x / 2, hh = size.h * tr.scale.y / 2;
        return box{tr.position.x - hw, tr.position.x + hw, tr.position.y - hh, tr.position.y + hh};
    };
    for (const shape& s : shapes) {
        const std::string label = std::to_string(s.w) + "x" + std::to_string(s.h);
        test_context t;
        t.view.set_screen_size(s.w, s.h);
        maincamera cam;
        cam.cam = &t.view;
        // Has to run before the values below are read and before any overlay frame, because it
        // sets v_scale and the orthographic size for this screen shape.
        cam.on_frame();
        const float v = maincamera::v_scale;
        const float half_h = t.view.get_orthographic_size();
        // The orthographic size is half the visible height, and the aspect ratio turns it into
        // half the width: 1536x2048 with 960 gives 960 * 1536 / 2048 = 720.
        const float half_w = half_h * static_cast<float>(s.w) / static_cast<float>(s.h);
        auto* left = spawn_overlay(t, common_obj::id_shutter, 0);
        auto* right = spawn_overlay(t, common_obj::id_shutter, 1);
        auto* back = spawn_overlay(t, common_obj::id_background, 0);

        main::fade_time = 30;
        t.run_frames(1);
        const box l = get_box(left, *left_size), r = get_box(right, *right_size), b = get_box(back, *back_size);
        EXPECT_LE(l.left, -half_w) << label << ": closed, the left edge shows";
        EXPECT_GE(r.right, half_w) << label << ": closed, the right edge shows";
        // Touching edges are enough. At v_scale 1 the centres stand at -480 and 480, so two halves
        // of equal width meet once each is 960 wide.
        EXPECT_GE(l.right, r.left) << label << ": closed, the halves do not meet";
        EXPECT_TRUE(l.bottom <= -half_h && l.top >= half_h && r.bottom <= -half_h && r.top >= half_h) << label;
        EXPECT_TRUE(b.left <= -half_w && b.right >= half_w && b.bottom <= -half_h && b.top >= half_h)
            << label << ": the background leaves an edge bare";
        if (s.as_before) {
            // Compared exactly, not within a tolerance, so any extra widening applied to a
            // portrait shape shows up, however small.
            EXPECT_EQ(left->get_owner().get_transform().position.x, -480 * v) << label;
            EXPECT_EQ(left->get_owner().get_transform().scale.x, v) << label;
            EXPECT_EQ(back->get_owner().get_transform().scale.x, v) << label;
            EXPECT_EQ(back->get_owner().get_transform().scale.y, v) << label;
        }

        main::fade_time = 0;
        t.run_frames(1);
        EXPECT_LE(get_box(left, *left_size).right, -half_w) << label << ": open, the left half shows";
        EXPECT_GE(get_box(right, *right_size).left, half_w) << label << ": open, the right half shows";
        if (s.as_before) {
            EXPECT_EQ(right->get_owner().get_transform().position.x, 1380 * v) << label;
        }
    }
}

TEST(overlay, banner_picture_by_language_and_banner)
{
    test_context t;
    auto* banner = spawn_overlay(t, common_obj::id_banner, 0, -800);
    main::banner_on = true;
    // Language and banner get different values so that swapped digits would be noticed: banner 1
    // with language 3 must give com_ad_13.
    main::area_tex_code = 3;
    main::banner_id = 1;
    t.run_frames(1);
    EXPECT_EQ(get_image_name(banner->sp), "com_ad_13");
    EXPECT_TRUE(banner->sp->enabled);
    EXPECT_EQ(banner->sp->sorting_order, 900);
    // Hiding only disables the sprite; the object stays in the world and can be shown again.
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
    // The width scale is 0.5 + 0.05 * time, capped at 1: time 5 gives 0.75, time 10 gives 1, and
    // 40 checks that it grows no further.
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
    // The queued numbers are handed out in order, so they must match the order of the draws: -250
    // becomes the new column only if creation has used up exactly two ints.
    t.random.floats = {1.0f, 1.0f, 0.75f};  // start speed, then the first frame's fresh speed
    t.random.ints = {100, 999, -250};       // start column and height, then the fresh column
    auto* sq = spawn_overlay(t, common_obj::id_rising_square, 4);
    // Replaces the drawn start height, so that any speed above 0.5 carries the square past 1000 in
    // one frame.
    sq->yy = 999.5f;
    t.run_frames(1);
    EXPECT_FLOAT_EQ(sq->yy, -1000);
    EXPECT_FLOAT_EQ(sq->xx, -250);
    EXPECT_FLOAT_EQ(sq->get_owner().get_transform().position.y, -1000);
    EXPECT_EQ(get_image_name(sq->sp), "com_suq_01");
    EXPECT_EQ(sq->sp->sorting_order, 5);
    EXPECT_EQ(sq->sp->blend, engine::material::additive);

    // 999.25 + 0.75 is exactly 1000 in binary floating point, so this pins the comparison as
    // strictly greater than 1000, with no rounding to blur it.
    sq->yy = 999.25f;
    sq->spd = 0.75f;
    t.run_frames(1);
    EXPECT_FLOAT_EQ(sq->yy, 1000);  // exactly on the edge stays for that frame
}

}  // namespace
}  // namespace quill

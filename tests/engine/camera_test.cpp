// Pixel <-> virtual conversion of the orthographic camera on the screen shapes that matter.
#include <gtest/gtest.h>

#include "engine/scene/camera.h"

namespace {

struct camera_case {
    int w, h;            // screen, pixels
    float ortho;         // half visible height, units
    float px, py;        // a pixel
    float vx, vy;        // the virtual point it shows
};

class camera_conversion : public ::testing::TestWithParam<camera_case> {};

TEST_P(camera_conversion, pixel_to_virtual_and_back)
{
    const camera_case& c = GetParam();
    engine::camera cam;
    cam.set_screen_size(c.w, c.h);
    cam.set_orthographic_size(c.ortho);
    const engine::vec3 v = cam.get_screen_to_world({c.px, c.py, 10});
    EXPECT_FLOAT_EQ(v.x, c.vx);
    EXPECT_FLOAT_EQ(v.y, c.vy);
    EXPECT_FLOAT_EQ(v.z, 10) << "depth is kept";
    const engine::vec3 p = cam.get_world_to_screen(v);
    EXPECT_NEAR(p.x, c.px, 1e-3);
    EXPECT_NEAR(p.y, c.py, 1e-3);
}

INSTANTIATE_TEST_SUITE_P(
    screens, camera_conversion,
    ::testing::Values(camera_case{1080, 1920, 960, 540, 960, 0, 0},         // centre
                      camera_case{1080, 1920, 960, 0, 0, -540, 960},        // top left
                      camera_case{1080, 1920, 960, 1080, 1920, 540, -960},  // bottom right
                      camera_case{1080, 2340, 1170, 540, 0, 0, 1170},       // tall: top edge
                      camera_case{1080, 2340, 1170, 0, 1170, -540, 0},      // tall: left edge
                      camera_case{1536, 2048, 960, 0, 0, -720, 960},        // 3:4: wider view
                      camera_case{540, 960, 960, 270, 0, 0, 960}));         // half-size window

TEST(camera, pixels_per_unit_and_a_degenerate_camera)
{
    engine::camera cam;
    EXPECT_DOUBLE_EQ(cam.get_pixels_per_unit(), 1.0);
    cam.set_screen_size(540, 960);
    EXPECT_DOUBLE_EQ(cam.get_pixels_per_unit(), 0.5);
    cam.set_orthographic_size(0);
    EXPECT_DOUBLE_EQ(cam.get_pixels_per_unit(), 1.0) << "no division by zero";
}

}  // namespace

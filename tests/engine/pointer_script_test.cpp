// The headless pointer script: what parses, what is refused (and on which line), and how the
// player turns it into the pointer of each frame through the camera.
#include <gtest/gtest.h>

#include "engine/scene/camera.h"
#include "engine/run/pointer_script.h"

namespace {

TEST(pointer_script, reads_downs_ups_comments_and_blank_lines)
{
    std::string error;
    const auto events = engine::parse_pointer_script("# a tap and a drag\n"
                                                     "\n"
                                                     "10 down 0 0\n"
                                                     "  12\tup   # released\r\n"
                                                     "12 down -540.5 960.25\n"
                                                     "30 down +1e2 -3\n"
                                                     "40 up",
                                                     error);
    ASSERT_TRUE(events) << error;
    ASSERT_EQ(events->size(), 5u);
    EXPECT_EQ((*events)[0].frame, 10);
    EXPECT_TRUE((*events)[0].down);
    EXPECT_FALSE((*events)[1].down);
    EXPECT_EQ((*events)[2].frame, 12);
    EXPECT_FLOAT_EQ((*events)[2].x, -540.5f);
    EXPECT_FLOAT_EQ((*events)[2].y, 960.25f);
    EXPECT_FLOAT_EQ((*events)[3].x, 100);
    EXPECT_EQ((*events)[4].frame, 40);
}

struct bad_script {
    const char* text;
    const char* error_start;  // the message begins with this
};

class pointer_script_refuses : public ::testing::TestWithParam<bad_script> {};

TEST_P(pointer_script_refuses, with_the_line_number)
{
    std::string error;
    EXPECT_FALSE(engine::parse_pointer_script(GetParam().text, error));
    EXPECT_EQ(error.rfind(GetParam().error_start, 0), 0u) << error;
}

INSTANTIATE_TEST_SUITE_P(cases, pointer_script_refuses,
                         ::testing::Values(bad_script{"5 down 1 2\n3 up\n", "line 2: "},   // frames go back
                                           bad_script{"x down 1 2\n", "line 1: "},         // no frame
                                           bad_script{"-1 up\n", "line 1: "},              // negative frame
                                           bad_script{"1 down 1\n", "line 1: "},           // one coordinate
                                           bad_script{"1 down 1 2 3\n", "line 1: "},       // three
                                           bad_script{"1 down a 2\n", "line 1: "},         // not a number
                                           bad_script{"1 down nan 2\n", "line 1: "},       // not finite
                                           bad_script{"1 down 1e999 2\n", "line 1: "},     // out of range
                                           bad_script{"1 down 0x10 2\n", "line 1: "},      // hexadecimal
                                           bad_script{"#\n\n1 up now\n", "line 3: "},     // extra word
                                           bad_script{"1 press 3 4\n", "line 1: "},        // unknown verb
                                           bad_script{"1\n", "line 1: "},                  // frame only
                                           bad_script{"99999999999999999999 up\n", "line 1: "}));

TEST(pointer_player, holds_each_state_from_its_frame_and_places_it_through_the_camera)
{
    std::string error;
    auto events = engine::parse_pointer_script("2 down 0 1170\n2 down -540 0\n5 up\n", error);
    ASSERT_TRUE(events);
    engine::pointer_player player(std::move(*events));
    engine::camera cam;
    cam.set_screen_size(1080, 2340);
    cam.set_orthographic_size(1170);

    EXPECT_FALSE(player.get_pointer(0, cam).down);
    EXPECT_FALSE(player.get_pointer(1, cam).down);
    const engine::pointer_state at2 = player.get_pointer(2, cam);  // the later line of frame 2 wins
    EXPECT_TRUE(at2.down);
    EXPECT_FLOAT_EQ(at2.x, 0);
    EXPECT_FLOAT_EQ(at2.y, 1170);
    EXPECT_TRUE(player.get_pointer(4, cam).down);
    EXPECT_FALSE(player.get_pointer(5, cam).down);
    EXPECT_FALSE(player.get_pointer(100, cam).down);

    // What the game converts back is what the script said.
    const engine::vec3 back = cam.get_screen_to_world({at2.x, at2.y, 10});
    EXPECT_FLOAT_EQ(back.x, -540);
    EXPECT_FLOAT_EQ(back.y, 0);
}

}  // namespace

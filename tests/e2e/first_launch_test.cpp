// End to end: a first launch on a fresh store, as a player meets it.
#include <gtest/gtest.h>

#include <fstream>

#include "support/headless_run.h"

namespace quill {
namespace {

using testing::headless_run;

// PNG width and height from the IHDR chunk.
std::pair<int, int> read_png_size(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    unsigned char h[24] = {};
    in.read(reinterpret_cast<char*>(h), sizeof h);
    auto be32 = [&](int at) { return (h[at] << 24) | (h[at + 1] << 16) | (h[at + 2] << 8) | h[at + 3]; };
    return {be32(16), be32(20)};
}

TEST(first_launch, opens_the_settings_screen_with_the_shutter_open)
{
    headless_run r;
    const std::string shot = r.add_shot(100, "first.png");
    ASSERT_EQ(r.run(120, {"--screen", "1080x2340"}), 0);
    EXPECT_EQ(r.get_value("main.step"), "custom");
    EXPECT_EQ(r.get_value("main.fade_time"), "0");
    EXPECT_EQ(r.get_value("main.disp_info").substr(0, 1), "0");
    EXPECT_EQ(read_png_size(shot), std::make_pair(1080, 2340));
    // The first save happens when the sequencer passes "init", after the load.
    const int load = r.find_log("LOAD");
    ASSERT_GE(load, 0);
    EXPECT_GT(r.find_log("SAVE VERTION 1", load), load);
}

TEST(first_launch, wrong_options_exit_with_status_two)
{
    headless_run r;
    EXPECT_EQ(r.run(5, {"--screen", "wide"}), 2);
    EXPECT_EQ(r.run(5, {"--no-such-option"}), 2);
    EXPECT_EQ(r.run(5, {"--input", "/nonexistent/input.txt"}), 2);
}

}  // namespace
}  // namespace quill

// A stage text carrying terminal escapes, a NUL and broken UTF-8 reaches the game's log only
// escaped: the reader's row trace quotes every row as it was read, byte for byte, so the log
// file written by a headless run must hold those bytes as \xNN and nothing raw.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>

#include "support/headless_run.h"

namespace quill {
namespace {

using testing::headless_run;

TEST(quoted_input, stage_rows_reach_the_log_escaped)
{
    headless_run r;
    // The game's own pictures, templates and sounds, and a stage 1 of our own.
    const std::filesystem::path res = std::filesystem::path(r.get_folder()) / "resources";
    std::filesystem::create_directories(res / "Text");
    for (const char* part : {"image", "prefab", "sound"})
        std::filesystem::create_directory_symlink(std::filesystem::path(QUILL_RESOURCES) / part, res / part);
    std::ofstream(res / "Text/001.txt", std::ios::binary)
        << std::string("#POINT\x1b]0;owned\x07\n1,2\0\n\xff\xc0\xaf,9\n\xe6\x97\xa5\n", 32);
    r.add_tap(80, -350, 700, 1);  // leave the first-launch settings screen
    r.add_tap(160, 0, -100, 1);   // play
    ASSERT_EQ(r.run(300, {"--resources", res.string()}), 0);

    EXPECT_TRUE(r.has_log("LOAD: LINE:0  LENG:1  #POINT\\x1b]0;owned\\x07"));
    EXPECT_TRUE(r.has_log("LOAD: LINE:1  LENG:2  1,2\\x00"));
    EXPECT_TRUE(r.has_log("LOAD: LINE:2  LENG:2  \\xff\\xc0\\xaf,9"));
    EXPECT_TRUE(r.has_log("LOAD: LINE:3  LENG:1  \xe6\x97\xa5"));  // valid UTF-8 stays
    EXPECT_TRUE(r.has_log("LOAD RESULT:-12"));
    for (const std::string& line : r.get_log())
        EXPECT_TRUE(std::none_of(line.begin(), line.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20; }))
            << line;
}

}  // namespace
}  // namespace quill

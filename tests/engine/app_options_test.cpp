// The command line of the game and the harness: every option read, every wrong one refused
// with a one-line message, and the help text naming them all.
#include <gtest/gtest.h>

#include <initializer_list>

#include "app/boot.h"
#include "engine/run/app.h"

namespace {

// The game's own options (--ads) beside the engine's.
std::vector<engine::game_option> get_game_options() { return quill::game_boot().get_options(); }

// Parses the arguments after the program name.
std::optional<engine::app_options> parse(std::initializer_list<const char*> args, std::string& error)
{
    // The parser takes argv as main gets it, so the program name fills slot 0 and the arguments
    // follow. The const_cast only satisfies the char** type: these are string literals, and
    // writing through them would be undefined behaviour.
    std::vector<char*> argv{const_cast<char*>("quill")};
    for (const char* a : args) argv.push_back(const_cast<char*>(a));
    // argv has no closing null pointer here, unlike main's, so the count passed is the only mark
    // of where it ends.
    return engine::parse_app_options(static_cast<int>(argv.size()), argv.data(), get_game_options(), error);
}

TEST(app_options, defaults_are_the_windowed_game)
{
    std::string error;
    const auto o = parse({}, error);
    ASSERT_TRUE(o) << error;
    EXPECT_FALSE(o->headless);
    EXPECT_EQ(o->frames, -1);
    EXPECT_EQ(o->screen_w, 1080);
    EXPECT_EQ(o->screen_h, 1920);
    // The seed has a usable default, so has_seed is what tells a seed of 1 given on the command
    // line from none given.
    EXPECT_EQ(o->seed, 1u);
    EXPECT_FALSE(o->has_seed);
    EXPECT_EQ(o->get_game_value("--ads"), "ready");
    EXPECT_FALSE(o->now);
}

TEST(app_options, reads_every_option)
{
    std::string error;
    // Covers both spellings of a value, "--screen=1080x2340" and the value as the next argument.
    // --shot may be repeated and keeps its order; its value splits at the first colon only, so
    // "599:b:c.png" is frame 599 and file "b:c.png". Frame 599 is the last that --frames 600
    // allows, as frames count from 0. The seed is 2^64 - 1, the largest an unsigned 64-bit integer
    // holds.
    const auto o = parse({"--headless", "--frames", "600", "--input", "in.txt", "--screen=1080x2340", "--shot",
                          "10:a.png", "--shot", "599:b:c.png", "--data", "d", "--now", "2026-01-15T10:00:00",
                          "--seed", "18446744073709551615", "--ads", "missing", "--log", "l", "--trace", "t",
                          "--state-out", "s", "--resources", "r"},
                         error);
    ASSERT_TRUE(o) << error;
    EXPECT_TRUE(o->headless);
    EXPECT_EQ(o->frames, 600);
    EXPECT_EQ(o->input_file, "in.txt");
    EXPECT_EQ(o->screen_w, 1080);
    EXPECT_EQ(o->screen_h, 2340);
    ASSERT_EQ(o->shots.size(), 2u);
    EXPECT_EQ(o->shots[0], (std::pair<long, std::string>{10, "a.png"}));
    EXPECT_EQ(o->shots[1], (std::pair<long, std::string>{599, "b:c.png"}));
    EXPECT_EQ(o->data_dir, "d");
    ASSERT_TRUE(o->now);
    EXPECT_EQ(o->now->format_iso(), "2026-01-15T10:00:00");
    EXPECT_EQ(o->now->get_kind(), engine::time_kind::local);
    EXPECT_EQ(o->seed, 18446744073709551615u);
    EXPECT_TRUE(o->has_seed);
    EXPECT_EQ(o->get_game_value("--ads"), "missing");
    EXPECT_EQ(o->log_file, "l");
    EXPECT_EQ(o->trace_file, "t");
    EXPECT_EQ(o->state_out, "s");
    EXPECT_EQ(o->resources_dir, "r");
}

TEST(app_options, help_and_version_win_over_missing_requirements)
{
    std::string error;
    // --headless without --frames is an error by itself (see the refused cases below), yet with
    // --help the parse must succeed.
    auto o = parse({"--headless", "--help"}, error);
    ASSERT_TRUE(o) << error;
    EXPECT_TRUE(o->help);
    o = parse({"--version"}, error);
    ASSERT_TRUE(o);
    EXPECT_TRUE(o->version);
    EXPECT_NE(quill::game_boot().get_version(), "");
}

// One refused command line; args leaves out the program name, which the test puts in front.
struct bad_command_line {
    std::vector<const char*> args;
    const char* says;  // part of the message
};

class app_options_refuses : public ::testing::TestWithParam<bad_command_line> {};

TEST_P(app_options_refuses, with_a_one_line_message)
{
    // Built by hand because parse() takes an initializer_list, which cannot be made from a vector
    // at run time.
    std::vector<char*> argv{const_cast<char*>("quill")};
    for (const char* a : GetParam().args) argv.push_back(const_cast<char*>(a));
    std::string error;
    EXPECT_FALSE(engine::parse_app_options(static_cast<int>(argv.size()), argv.data(), get_game_options(), error));
    EXPECT_NE(error.find(GetParam().says), std::string::npos) << error;
    EXPECT_EQ(error.find('\n'), std::string::npos);
}

// The values sit just past what is accepted: trailing text after a number ("10x"), a zero or
// oversized screen width, an empty file name ("3:"), a day the calendar lacks (30 February), and a
// shot at frame 10 of a 10-frame run, whose last frame is 9.
INSTANTIATE_TEST_SUITE_P(
    cases, app_options_refuses,
    ::testing::Values(bad_command_line{{"--bogus"}, "--bogus"}, bad_command_line{{"stray"}, "stray"},
                      bad_command_line{{"--headless"}, "--frames"}, bad_command_line{{"--frames"}, "needs a value"},
                      bad_command_line{{"--frames", "-1"}, "--frames"}, bad_command_line{{"--frames", "10x"}, "--frames"},
                      bad_command_line{{"--screen", "1080"}, "--screen"}, bad_command_line{{"--screen", "0x10"}, "--screen"},
                      bad_command_line{{"--screen", "99999x10"}, "--screen"}, bad_command_line{{"--shot", "12"}, "--shot"},
                      bad_command_line{{"--shot", "x:a.png"}, "--shot"}, bad_command_line{{"--shot", "3:"}, "--shot"},
                      bad_command_line{{"--headless", "--frames", "10", "--shot", "10:a.png"}, "frame 10"},
                      bad_command_line{{"--now", "2026-02-30T10:00:00"}, "--now"},
                      bad_command_line{{"--now", "tomorrow"}, "--now"}, bad_command_line{{"--seed", "-3"}, "--seed"},
                      bad_command_line{{"--ads", "sometimes"}, "--ads"}, bad_command_line{{"--headless=yes"}, "no value"},
                      bad_command_line{{"--data", ""}, "--data"}));

TEST(app_usage, names_every_option)
{
    const std::string usage = engine::get_app_usage("quill", get_game_options());
    // This list is kept by hand, so a new option is checked only once it is added here. --ads
    // shows up in the text through the game options passed in above.
    for (const char* option : {"--headless", "--frames", "--input", "--screen", "--shot", "--data", "--now", "--seed",
                               "--ads", "--log", "--trace", "--state-out", "--resources", "--help", "--version"})
        EXPECT_NE(usage.find(option), std::string::npos) << option;
}

}  // namespace

// Numbers from text, as every reader of the game and its tools takes them: the whole text or
// nothing, and nothing written on a refusal.
#include <gtest/gtest.h>

#include <cstdint>
#include <string_view>

#include "engine/core/number_text.h"

namespace {

// A text, and what it reads as when it is a number of type T.
template <class T>
struct number_case {
    std::string_view text;
    bool is_number;  // reads as a T
    T value;         // what it reads as
};

TEST(parse_number, whole_numbers_are_the_whole_text_within_range)
{
    const number_case<int> cases[] = {
        {"0", true, 0},           {"42", true, 42},         {"-7", true, -7},
        {"2147483647", true, 2147483647},                   {"-2147483648", true, -2147483647 - 1},
        {"2147483648", false, 0}, {"", false, 0},           {"+3", false, 0},
        {" 3", false, 0},         {"3 ", false, 0},         {"3x", false, 0},
        {"0x10", false, 0},       {"1.5", false, 0},        {"-", false, 0},
    };
    for (const number_case<int>& c : cases) {
        int v = 99;
        EXPECT_EQ(engine::parse_number(c.text, v), c.is_number) << c.text;
        EXPECT_EQ(v, c.is_number ? c.value : 99) << c.text << ": nothing is written on a refusal";
    }
    std::uint64_t big = 0;
    EXPECT_TRUE(engine::parse_number("18446744073709551615", big));
    EXPECT_EQ(big, UINT64_MAX);
    EXPECT_FALSE(engine::parse_number("-1", big));
}

TEST(parse_number, decimals_are_the_whole_text_never_hexadecimal_or_out_of_range)
{
    const number_case<double> cases[] = {
        {"1.5", true, 1.5},   {"-0.25", true, -0.25}, {"3", true, 3},       {".5", true, 0.5},
        {"1e3", true, 1000},  {"", false, 0},         {" 1", false, 0},     {"1 ", false, 0},
        {"0x1p3", false, 0},  {"1e999", false, 0},    {"1e-999", false, 0}, {"1.5.2", false, 0},
    };
    for (const number_case<double>& c : cases) {
        double v = 99;
        EXPECT_EQ(engine::parse_number(c.text, v), c.is_number) << c.text;
        EXPECT_EQ(v, c.is_number ? c.value : 99) << c.text;
    }
    float f = 0;
    EXPECT_TRUE(engine::parse_number("0.1", f));
    EXPECT_EQ(f, 0.1f);
}

}  // namespace

// The stage reader: result codes, counts, the cleaning of rows, integer fields, tags, the
// caps of the tables, the state a failure leaves behind and the log lines.
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "puzzle/rules/load_stage_data.h"
#include "puzzle_fixture.h"
#include "screens/gamemain.h"
#include "support/test_context.h"

namespace quill::testing {
namespace {

const stage_data& stage() { return gamemain_state::stage_data_work; }

// The worked example row by row, so cases can change single rows.
const std::vector<std::string> worked_rows = {
    "#POINT", "200, 800", "800, 800", "800, 200", "200, 200", "#END",
    "#LINE", "0,1,0", "1,2,1", "2,3,0", "3,0,2", "#END",
    "#ANSER", "0, 1, 2, 3, 0, 3",
    "#QUEST", "0, 1, 0, 0, 0",
};

std::string join_rows(const std::vector<std::string>& rows, const std::string& end = "\n")
{
    std::string text;
    for (const std::string& r : rows) text += r + end;
    return text;
}

std::string repeat_rows(int n, const std::string& row)
{
    std::string text;
    for (int i = 0; i < n; ++i) text += row + "\n";
    return text;
}

std::string numbers(int n, int first = 0)
{
    std::string text;
    for (int i = 0; i < n; ++i) {
        if (i) text += ',';
        text += std::to_string(first + i);
    }
    return text;
}

// ---- Whole texts ------------------------------------------------------------------------

struct load_case {
    const char* name;
    std::string text;
    int result;
    int points, lines, anser, quest;  // counts after the load
};

void PrintTo(const load_case& c, std::ostream* os) { *os << c.name; }

std::vector<load_case> get_load_cases()
{
    const std::string tail = "#ANSER\n0,1\n#QUEST\n0\n";
    const std::string two_lines = "#LINE\n0,1,0\n1,0,0\n#END\n";
    std::vector<std::string> lower = worked_rows;
    lower[0] = "#point";
    lower[5] = "#End";
    lower[12] = "#anser";
    std::vector<std::string> mixed = worked_rows;
    mixed[0] = "#Point";
    mixed[6] = "#lInE";
    mixed[14] = "#Quest";
    return {
        {"worked_example", join_rows(worked_rows), 0, 4, 4, 6, 5},
        {"windows_line_ends", join_rows(worked_rows, "\r\n"), 0, 4, 4, 6, 5},
        {"no_final_line_end", join_rows(worked_rows).substr(0, join_rows(worked_rows).size() - 1), 0, 4, 4, 6, 5},
        {"tags_lower_case", join_rows(lower), 0, 4, 4, 6, 5},
        {"tags_mixed_case", join_rows(mixed), 0, 4, 4, 6, 5},
        {"spaces_inside_tags", "# POINT\n1,2\n3,4\n#E N D\n" + two_lines + tail, 0, 2, 2, 2, 1},
        {"sections_in_any_order_with_notes", "note\n" + tail + "x\n" + two_lines + "#POINT\n1,2\nskip me\n3,4\n#END\nend note\n", 0, 2, 2, 2, 1},
        {"only_first_tag_counts", "#POINT\n1,2\n3,4\n#END\n#POINT\n5,6\n7,8\n9,9\n#END\n" + two_lines + tail, 0, 2, 2, 2, 1},
        {"sections_share_one_end", "#POINT\n1,2\n3,4\n#LINE\n0,1,0\n1,0,0\n#END\n" + tail, 0, 2, 2, 2, 1},
        {"points_rows_with_three_fields", "#POINT\n1,2,3\n4,5,6\n#END\n" + two_lines + tail, -14, 0, 0, 0, 0},
        {"one_point_only", "#POINT\n1,2\n#END\n" + two_lines + tail, -14, 0, 0, 0, 0},
        {"seventy_points", "#POINT\n" + repeat_rows(70, "5,5") + "#END\n" + two_lines + tail, 0, 64, 2, 2, 1},
        {"hundred_forty_lines", "#POINT\n1,2\n3,4\n#END\n#LINE\n" + repeat_rows(140, "0,1,0") + "#END\n" + tail, 0, 2, 128, 2, 1},
        {"answer_with_a_word", "#POINT\n1,2\n3,4\n#END\n" + two_lines + "#ANSER\n0,x,1\n#QUEST\n0\n", 0, 2, 2, 2, 1},
        {"answer_row_empty", "#POINT\n1,2\n3,4\n#END\n" + two_lines + "#ANSER\n\n#QUEST\n0\n", 0, 2, 2, 0, 1},
        {"answer_200_entries", "#POINT\n1,2\n3,4\n#END\n" + two_lines + "#ANSER\n" + numbers(200) + "\n#QUEST\n" + numbers(130) + "\n", 0, 2, 2, 128, 128},
        {"answer_tag_on_last_row", "#POINT\n1,2\n3,4\n#END\n" + two_lines + "#QUEST\n0\n#ANSER", 0, 2, 2, 0, 1},
        {"quest_tag_on_last_row", "#POINT\n1,2\n3,4\n#END\n" + two_lines + "#ANSER\n0,1\n#QUEST", 0, 2, 2, 2, 0},
        {"answer_followed_by_quest_tag", "#POINT\n1,2\n3,4\n#END\n" + two_lines + "#ANSER\n#QUEST\n1,1\n", 0, 2, 2, 0, 2},
        {"empty_text", "", -12, 0, 0, 0, 0},
        {"no_point_tag", two_lines + tail, -12, 0, 0, 0, 0},
        {"point_tag_on_last_row", two_lines + tail + "#POINT", -13, 0, 0, 0, 0},
        {"point_end_only_before_tag", "#END\n#POINT\n1,2\n3,4\n", -13, 0, 0, 0, 0},
        {"no_line_tag", "#POINT\n1,2\n3,4\n#END\n" + tail, -22, 2, 0, 0, 0},
        {"no_end_after_lines", "#POINT\n1,2\n3,4\n#END\n" + tail + "#LINE\n0,1,0\n1,0,0\n", -23, 2, 0, 0, 0},
        {"one_line_only", "#POINT\n1,2\n3,4\n#END\n#LINE\n0,1,0\n0,1\n#END\n" + tail, -25, 2, 0, 0, 0},
        {"no_answer_tag", "#POINT\n1,2\n3,4\n#END\n" + two_lines + "#QUEST\n0\n", -32, 2, 2, 0, 0},
        {"no_quest_tag", join_rows({worked_rows.begin(), worked_rows.begin() + 14}), -42, 4, 4, 6, 0},
    };
}

class load_stage_text_test : public ::testing::TestWithParam<load_case> {};

TEST_P(load_stage_text_test, gives_result_and_counts)
{
    const load_case& c = GetParam();
    gamemain_state::stage_data_work.reset();
    EXPECT_EQ(load_stage_data::load_stage_text(c.text), c.result);
    EXPECT_EQ(stage().is_ok, c.result == 0);
    EXPECT_EQ(stage().point_num, c.points);
    EXPECT_EQ(stage().line_num, c.lines);
    EXPECT_EQ(stage().anser_num, c.anser);
    EXPECT_EQ(stage().quest_num, c.quest);
}

INSTANTIATE_TEST_SUITE_P(cases, load_stage_text_test, ::testing::ValuesIn(get_load_cases()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(stage_reader, worked_example_fills_every_table)
{
    ASSERT_EQ(load_worked_example(), 0);
    const stage_data& s = stage();
    EXPECT_EQ(s.point[0], (std::array<int, 2>{200, 800}));
    EXPECT_EQ(s.point[3], (std::array<int, 2>{200, 200}));
    EXPECT_EQ(s.point[4], (std::array<int, 2>{-1, -1}));  // beyond the count: as reset left it
    EXPECT_EQ(s.line[1], (std::array<int, 3>{1, 2, 1}));
    EXPECT_EQ(s.line[3], (std::array<int, 3>{3, 0, 2}));
    EXPECT_EQ((std::vector<int>(s.anser.begin(), s.anser.begin() + 6)), (std::vector<int>{0, 1, 2, 3, 0, 3}));
    EXPECT_EQ((std::vector<int>(s.quest.begin(), s.quest.begin() + 5)), (std::vector<int>{0, 1, 0, 0, 0}));
    EXPECT_EQ(load_stage_data::rowLength, 17);  // the final line feed gives one more, empty, row
    EXPECT_EQ(load_stage_data::columnLength, 129);
    EXPECT_EQ(load_stage_data::textMessage[1], "200,800");
    EXPECT_EQ(load_stage_data::textWords[load_stage_data::word_start[13] + 5], "3");
}

TEST(stage_reader, cleaning_drops_spaces_but_keeps_tabs)
{
    // Spaces vanish even between digits; a tab around digits is white space of the number,
    // but a tab after a tag makes it another text.
    ASSERT_EQ(load_text("#POINT\n1 0 0 , 2 0 0\n\t7\t,-8\n#END\n#LINE\n0,1,0\n1,0,0\n#END\n#ANSER\n0\n#QUEST\n\n"), 0);
    EXPECT_EQ(stage().point[0], (std::array<int, 2>{100, 200}));
    EXPECT_EQ(stage().point[1], (std::array<int, 2>{7, -8}));
    EXPECT_EQ(load_text("#POINT\t\n1,2\n3,4\n#END\n"), -12);
    EXPECT_EQ(load_stage_data::RemoveNewLine("a\r\nb\r"), "ab");
    EXPECT_EQ(load_stage_data::RemoveSpace(" a b\tc "), "ab\tc");
}

TEST(stage_reader, answer_word_is_skipped_and_numbers_kept_in_order)
{
    ASSERT_EQ(load_text("#POINT\n1,2\n3,4\n#END\n#LINE\n0,1,0\n1,0,0\n#END\n#ANSER\n0,x,1\n#QUEST\n,1,,0\n"), 0);
    EXPECT_EQ(stage().anser[0], 0);
    EXPECT_EQ(stage().anser[1], 1);
    EXPECT_EQ(stage().quest[0], 1);
    EXPECT_EQ(stage().quest[1], 0);
}

TEST(stage_reader, seventy_points_keep_the_first_sixty_four)
{
    std::string rows;
    for (int i = 0; i < 70; ++i) rows += std::to_string(i) + ",1\n";
    ASSERT_EQ(load_text("#POINT\n" + rows + "#END\n#LINE\n0,1,0\n1,0,0\n#END\n#ANSER\n0\n#QUEST\n0\n"), 0);
    EXPECT_EQ(stage().point[63][0], 63);
}

TEST(stage_reader, fields_past_the_table_width_are_left_out)
{
    // 129 words, then numbers: the numbers lie beyond the widest row the reader holds.
    std::string words;
    for (int i = 0; i < 129; ++i) words += "w,";
    const std::string text =
        "#POINT\n1,2\n3,4\n#END\n#LINE\n0,1,0\n1,0,0\n#END\n#ANSER\n" + words + "5,6,7\n#QUEST\n" + numbers(300) + "\n";
    EXPECT_EQ(load_text(text), 0);
    EXPECT_EQ(stage().anser_num, 0);
    EXPECT_EQ(stage().quest_num, 128);
    EXPECT_EQ(stage().quest[127], 127);
    const std::size_t answer_row = 9;
    EXPECT_EQ(load_stage_data::word_start[answer_row + 1] - load_stage_data::word_start[answer_row], 129u);
}

TEST(stage_reader, fields_held_are_the_fields_each_row_has)
{
    // Each row holds its own fields and no more: a long text of empty rows holds one empty
    // field a row, and a shorter text after it gives back what it no longer needs.
    const int empty_rows = 200000;
    EXPECT_EQ(load_text(std::string(empty_rows - 1, '\n')), -12);
    EXPECT_EQ(load_stage_data::rowLength, empty_rows);
    EXPECT_EQ(load_stage_data::textWords.size(), static_cast<std::size_t>(empty_rows));
    EXPECT_EQ(load_stage_data::word_start.back(), static_cast<std::size_t>(empty_rows));
    EXPECT_LE(load_stage_data::textWords.capacity(), 2u * empty_rows);

    ASSERT_EQ(load_worked_example(), 0);
    EXPECT_EQ(load_stage_data::textWords.size(), 38u);  // 1 a tag or empty row, 2 a point, 3 a line, 6 + 5
    EXPECT_LT(load_stage_data::textWords.capacity(), 10000u);
    EXPECT_LT(load_stage_data::textMessage.capacity(), 10000u);
}

TEST(stage_reader, a_load_reads_the_same_whatever_was_read_before_it)
{
    // The reader writes each text over the rows and cells the last one left: longer, wider,
    // shorter or failing texts before it must leave no trace in what a load gives.
    struct outcome {
        int result;
        std::vector<std::string> rows, words;
        std::vector<std::size_t> starts;
        std::vector<std::string> log;
        int points, lines, anser, quest;
        bool operator==(const outcome&) const = default;
    };
    test_context t;
    auto read = [&t](const std::string& text) {
        t.log.lines.clear();
        const int result = load_text(text);
        return outcome{result, load_stage_data::textMessage, load_stage_data::textWords, load_stage_data::word_start,
                       t.log.lines, stage().point_num, stage().line_num, stage().anser_num, stage().quest_num};
    };
    std::string wide;
    for (int i = 0; i < 140; ++i) wide += "w,";
    const std::string two_lines = "#LINE\n0,1,0\n1,0,0\n#END\n";
    const std::vector<std::string> texts = {
        join_rows(worked_rows),
        "#POINT\n" + repeat_rows(70, wide + "5,5") + "#END\n" + two_lines + "#ANSER\n" + numbers(200) + "\n#QUEST\n0\n",
        "#POINT\n1,2\n3,4\n#END\n" + two_lines + "#ANSER\n0,1\n#QUEST\n,,0,\n",
        "#POINT\n5,6\n#END\n",
        "",
        join_rows(worked_rows, "\r\n"),
    };
    std::vector<outcome> first;
    for (const std::string& text : texts) first.push_back(read(text));
    for (std::size_t after = 0; after < texts.size(); ++after)
        for (std::size_t i = 0; i < texts.size(); ++i) {
            read(texts[after]);
            EXPECT_TRUE(read(texts[i]) == first[i]) << "text " << i << " after text " << after;
        }
    // Read right after the wide text: its narrow rows hold nothing past their own fields.
    EXPECT_EQ(first[2].words[first[2].starts[1] + 1], "2");
    EXPECT_EQ(first[2].starts[2] - first[2].starts[1], 2u);
    EXPECT_EQ(first[2].words[first[2].starts[11] + 2], "0");
    EXPECT_EQ(first[3].rows.size(), 4u);
    EXPECT_EQ(first[3].words.size(), 5u);
    EXPECT_EQ(first[3].starts, (std::vector<std::size_t>{0, 1, 3, 4, 5}));
}

// ---- What a failure leaves behind -------------------------------------------------------

TEST(stage_reader, missing_quest_keeps_the_sections_before_it)
{
    std::vector<std::string> rows(worked_rows.begin(), worked_rows.begin() + 14);
    gamemain_state::stage_data_work.reset();
    gamemain_state::stage_data_work.quest[0] = 9;  // written by no one but the test
    EXPECT_EQ(load_stage_data::load_stage_text(join_rows(rows)), -42);
    EXPECT_FALSE(stage().is_ok);
    EXPECT_EQ(stage().anser[5], 3);
    EXPECT_EQ(stage().quest[0], 9);
}

TEST(stage_reader, failing_section_leaves_its_rows_but_not_its_count)
{
    EXPECT_EQ(load_text("#POINT\n1,2\n3,4\n#END\n#LINE\n0,1,7\n#END\n#ANSER\n0\n#QUEST\n0\n"), -25);
    EXPECT_EQ(stage().point_num, 2);
    EXPECT_EQ(stage().line_num, 0);
    EXPECT_EQ(stage().line[0], (std::array<int, 3>{0, 1, 7}));
    EXPECT_EQ(stage().anser_num, 0);

    EXPECT_EQ(load_text("#POINT\n5,6\n#END\n"), -14);
    EXPECT_EQ(stage().point_num, 0);
    EXPECT_EQ(stage().point[0], (std::array<int, 2>{5, 6}));
}

TEST(stage_reader, never_clears_is_ok_itself)
{
    ASSERT_EQ(load_worked_example(), 0);
    // The game flow clears is_ok before loading; without that a failed load leaves it standing.
    EXPECT_EQ(load_stage_data::load_stage_text("nothing here"), -12);
    EXPECT_TRUE(stage().is_ok);
}

// ---- Integer fields ---------------------------------------------------------------------

struct field_case {
    const char* text;
    bool is_int;
    int value;
};

void PrintTo(const field_case& c, std::ostream* os)
{
    *os << '"';
    for (const char* p = c.text; *p; ++p) {
        const auto b = static_cast<unsigned char>(*p);
        if (b >= 0x21 && b < 0x7f) *os << *p;
        else *os << "\\x" << "0123456789abcdef"[b >> 4] << "0123456789abcdef"[b & 15];
    }
    *os << '"';
}

class field_int_test : public ::testing::TestWithParam<field_case> {};

TEST_P(field_int_test, reads_32_bit_decimals_only)
{
    const field_case& c = GetParam();
    int value = 12345;
    EXPECT_EQ(load_stage_data::get_field_int(c.text, value), c.is_int) << '"' << c.text << '"';
    EXPECT_EQ(value, c.is_int ? c.value : 12345);
}

INSTANTIATE_TEST_SUITE_P(
    cases, field_int_test,
    ::testing::Values(field_case{"0", true, 0}, field_case{"42", true, 42}, field_case{"+7", true, 7},
                      field_case{"-7", true, -7}, field_case{"-0", true, 0}, field_case{"007", true, 7},
                      field_case{"\t12\t", true, 12}, field_case{" 12 ", true, 12}, field_case{"\v\f3\r", true, 3},
                      field_case{"2147483647", true, INT_MAX}, field_case{"-2147483648", true, INT_MIN},
                      field_case{"00000000002147483647", true, INT_MAX}, field_case{"2147483648", false, 0},
                      field_case{"-2147483649", false, 0}, field_case{"99999999999999999999", false, 0},
                      field_case{"", false, 0}, field_case{"\t", false, 0}, field_case{"+", false, 0},
                      field_case{"-", false, 0}, field_case{"+-1", false, 0}, field_case{"1.5", false, 0},
                      field_case{"1e3", false, 0}, field_case{"0x10", false, 0}, field_case{"12a", false, 0},
                      field_case{"1\t2", false, 0}, field_case{"- 1", false, 0}, field_case{"#END", false, 0},
                      field_case{"\xef\xbc\x91", false, 0}));

// ---- Resources and log lines ------------------------------------------------------------

TEST(stage_reader, stage_path_has_at_least_three_digits)
{
    EXPECT_EQ(load_stage_data::get_stage_path(1), "Text/001");
    EXPECT_EQ(load_stage_data::get_stage_path(7), "Text/007");
    EXPECT_EQ(load_stage_data::get_stage_path(42), "Text/042");
    EXPECT_EQ(load_stage_data::get_stage_path(123), "Text/123");
    EXPECT_EQ(load_stage_data::get_stage_path(250), "Text/250");
    EXPECT_EQ(load_stage_data::get_stage_path(1000), "Text/1000");
}

TEST(stage_reader, load_stage_reads_the_resource_of_the_stage)
{
    test_context t;
    t.files.use_resource_folder = false;
    t.files.texts["Text/007"] = read_fixture("worked_example.txt");
    t.files.texts["Text/123"] = "#POINT\n1,2\n3,4\n#END\n";
    gamemain_state::stage_data_work.reset();
    EXPECT_EQ(load_stage_data::load_stage(7), 0);
    EXPECT_EQ(stage().point_num, 4);
    EXPECT_EQ(load_stage_data::load_stage(123), -22);
    EXPECT_EQ(load_stage_data::load_stage(8), -1);
    EXPECT_EQ(t.log.count_line("LOAD ERROR STAGE : Text/008"), 1);
}

TEST(stage_reader, without_a_host_every_stage_is_missing)
{
    EXPECT_EQ(load_stage_data::load_stage(1), -1);
}

TEST(stage_reader, logs_every_row_and_every_answer_entry)
{
    test_context t;
    t.log.lines.clear();
    ASSERT_EQ(load_worked_example(), 0);
    const std::vector<std::string> expected_in_order = {
        "STAGE DATA RESET",
        "STAGE DATA RESET OK",
        "LOAD: LINE:0  LENG:1  #POINT",
        "LOAD: LINE:1  LENG:2  200,800",
        "LOAD: LINE:13  LENG:6  0,1,2,3,0,3",
        "LOAD: LINE:16  LENG:1  ",
        "anser n0 i:13 li:0  : 0",
        "anser n5 i:13 li:5  : 3",
    };
    std::size_t at = 0;
    for (const std::string& line : t.log.lines)
        if (at < expected_in_order.size() && line == expected_in_order[at]) ++at;
    EXPECT_EQ(at, expected_in_order.size()) << "missing or out of order: " << expected_in_order[at];
    int anser_lines = 0;
    for (const std::string& line : t.log.lines) anser_lines += line.rfind("anser n", 0) == 0;
    EXPECT_EQ(anser_lines, 6);
    EXPECT_EQ(t.log.lines.size(), 2u + 17u + 6u);  // reset, rows, answer entries; nothing else
}

}  // namespace
}  // namespace quill::testing

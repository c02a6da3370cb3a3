// load_stage_data: the stage reader. Stage n is the text resource "Text/" + n with at least
// three digits; its rows carry the sections "#POINT", "#LINE", "#ANSER" and "#QUEST" (the
// first two closed by "#END"). The reader fills the record it is given (the game's one record,
// gamemain_state::stage_data_work, for load_stage and load_stage_text) and reports how far
// it got by a result code; it never raises. The text parsing is split from the resource
// lookup so that the makers' tools read stage files through exactly the same code.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "puzzle/rules/stage_data.h"

namespace quill {

// Where each accepted entry of the last stage read came from, by row of its text; the
// stage checker names rows with it. The game itself does not ask for it.
struct stage_rows {
    std::array<int, stage_data::max_point> point{};  // row of point p
    std::array<int, stage_data::max_line> line{};    // row of line i
    int anser = -1;                                  // row the answer entries came from, or -1
    int quest = -1;                                  // row the numbered-move flags came from, or -1
};

class load_stage_data {
public:
    // ---- Results of a load ---------------------------------------------------------------
    static constexpr int result_ok = 0;              // all four sections read
    static constexpr int result_no_text = -1;        // no text resource at the path
    static constexpr int result_no_point_tag = -12;  // no "#POINT" row
    static constexpr int result_no_point_end = -13;  // no "#END" after it
    static constexpr int result_few_points = -14;    // fewer than 2 points
    static constexpr int result_no_line_tag = -22;   // no "#LINE" row
    static constexpr int result_no_line_end = -23;   // no "#END" after it
    static constexpr int result_few_lines = -25;     // fewer than 2 lines
    static constexpr int result_no_anser_tag = -32;  // no "#ANSER" row
    static constexpr int result_no_quest_tag = -42;  // no "#QUEST" row

    static constexpr int field_columns = 129;        // most fields a row may hold

    // ---- The last text read --------------------------------------------------------------
    // Its fields, each with what a new process starts with.
    struct text_state {
        std::vector<std::string> textMessage;     // its rows, cleaned
        std::vector<std::string> textWords;       // its fields, row after row, each row's own only
        std::vector<std::size_t> word_start;      // row i's fields: textWords[word_start[i]] on, rowLength + 1 entries
        int rowLength = 0;                        // rows of it
        int columnLength = field_columns;         // most fields a row holds, always 129
    };
    static text_state last_text;                  // every field below lives here
    static inline std::vector<std::string>& textMessage = last_text.textMessage;
    static inline std::vector<std::string>& textWords = last_text.textWords;
    static inline std::vector<std::size_t>& word_start = last_text.word_start;
    static inline int& rowLength = last_text.rowLength;
    static inline int& columnLength = last_text.columnLength;

    // Forgets the last text read, as a new process starts.
    static void reset_state() { last_text = text_state{}; }

    // Reads stage lv from its text resource into gamemain_state::stage_data_work; a result_ code.
    static int load_stage(int lv);
    // Reads a stage text into gamemain_state::stage_data_work, with the results of load_stage
    // (never result_no_text); rows, when given, receives where each entry came from.
    static int load_stage_text(std::string_view text, stage_rows* rows = nullptr);
    // Reads a stage text into stage as load_stage_text does (the record is not emptied
    // first: the caller resets it).
    static int read_stage_text(std::string_view text, stage_data& stage, stage_rows* rows = nullptr);
    // The resource path of stage lv ("Text/007").
    static std::string get_stage_path(int lv);
    // The text without carriage returns and line feeds.
    static std::string RemoveNewLine(std::string_view self);
    // The text without space characters (other white space stays).
    static std::string RemoveSpace(std::string_view self);
    // Whether a field reads as a 32-bit signed decimal, with optional sign and white space
    // around it; the value goes to value when it does.
    static bool get_field_int(std::string_view field, int& value);

private:
    // The results a table section reports when its tag, its "#END" or its rows are missing.
    struct section_results {
        int no_tag;   // no tag row
        int no_end;   // no "#END" after it
        int too_few;  // fewer than 2 rows of the right shape
    };

    // Reads the rows from the first tag_name row up to the first "#END" after it that hold
    // exactly N integer fields into table (at most M), noting each one's row; sets count and
    // returns result_ok, or one of results.
    template <std::size_t N, std::size_t M>
    static int read_table_section(std::string_view tag_name, section_results results,
                                  std::array<std::array<int, N>, M>& table, std::array<int, M>& rows, int& count);
    // The first row at or after start_line whose cleaned text is str, letter case aside; -1.
    static int get_line_txt(int start_line, std::string_view str);
};

}  // namespace quill

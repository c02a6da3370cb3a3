// The stage reader: rows, fields, tags and the four sections of a stage text. Every section
// is found by searching for its tag from the first row, so sections may come in any order and
// notes may sit anywhere outside them. Rows of the wrong shape are skipped without a word;
// only the missing pieces of a stage are failures, reported by the result code.
#include "puzzle/rules/load_stage_data.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <span>

#include "engine/services/services.h"
#include "puzzle/rules/game_state.h"
#include "shell/state/host.h"
#include "shell/state/log.h"

namespace quill {

load_stage_data::text_state load_stage_data::last_text;

namespace {

// ---- Text helpers -----------------------------------------------------------------------

// The white space a number may carry around its digits.
bool is_number_space(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

char to_lower_ascii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool is_same_text_ignoring_case(std::string_view a, std::string_view b)
{
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (to_lower_ascii(a[i]) != to_lower_ascii(b[i])) return false;
    return true;
}

// Characters the cleaning of a row drops.
bool is_line_end(char c) { return c == '\r' || c == '\n'; }
bool is_space(char c) { return c == ' '; }

// The rows of text: one per line feed, and one more after the last.
std::size_t count_rows(std::string_view text)
{
    std::size_t rows = 1;
    for (char c : text) rows += c == '\n';
    return rows;
}

// The fields the rows of text hold: each row's own, no more than a row may hold. Known
// before the rows are cut, so the field list is allocated once at its size, not grown by
// doubling to as much again.
std::size_t count_held_fields(std::string_view text)
{
    const std::size_t width = static_cast<std::size_t>(load_stage_data::field_columns);
    std::size_t total = 0;
    std::size_t in_row = 1;
    for (char c : text) {
        if (c == ',') {
            ++in_row;
        } else if (c == '\n') {
            total += std::min(in_row, width);
            in_row = 1;
        }
    }
    return total + std::min(in_row, width);
}

// The fields of a row that the reader looks at (row i's: words[start[i]] on): no more than
// a row may hold.
std::span<const std::string> get_row_fields(const std::vector<std::string>& words, const std::vector<std::size_t>& start,
                                            int row)
{
    const std::size_t i = static_cast<std::size_t>(row);
    return {words.data() + start[i], start[i + 1] - start[i]};
}

// Appends the row's comma-separated fields (empty ones included, "" is one empty field) to
// the field list words from entry next on, writing over the strings the last text left there;
// fields past the 129th are beyond what a row may hold and are left out. Returns how many
// fields the row has, those left out included; next moves past the ones kept.
std::size_t append_row_fields(const std::string& row, std::vector<std::string>& words, std::size_t& next)
{
    const std::size_t width = static_cast<std::size_t>(load_stage_data::field_columns);
    std::size_t fields = 0;
    std::size_t from = 0;
    for (;;) {
        const std::size_t comma = row.find(',', from);
        const std::size_t end = comma == std::string::npos ? row.size() : comma;
        if (fields < width) {
            if (next == words.size()) words.emplace_back();
            words[next++].assign(row, from, end - from);
        }
        ++fields;
        if (comma == std::string::npos) break;
        from = comma + 1;
    }
    return fields;
}

// Gives back what a far longer text left reserved, so that the reader holds about what its
// last text needs.
template <class T>
void release_excess(std::vector<T>& list)
{
    constexpr std::size_t small = 4096;  // entries always worth keeping
    if (list.capacity() > small && list.capacity() > 4 * list.size()) list.shrink_to_fit();
}

// Cuts the text into rows, cleans them and lists their fields (row i's from words[start[i]]
// on), logging every row; returns the number of rows. The rows and fields of the last text
// are written over where they are, so that a load allocates only where a text is longer than
// those before it; a row holds only the fields it has.
std::size_t read_rows(std::string_view text, std::vector<std::string>& rows, std::vector<std::string>& words,
                      std::vector<std::size_t>& start)
{
    const std::size_t row_count = count_rows(text);
    rows.resize(row_count);
    start.resize(row_count + 1);
    words.reserve(count_held_fields(text));

    std::size_t from = 0;
    std::size_t next = 0;
    for (std::size_t i = 0; i < row_count; ++i) {
        std::size_t lf = text.find('\n', from);
        if (lf == std::string_view::npos) lf = text.size();
        std::string& row = rows[i];
        row.assign(text.substr(from, lf - from));
        std::erase_if(row, [](char c) { return is_line_end(c) || is_space(c); });
        from = lf + 1;
        start[i] = next;
        const std::size_t fields = append_row_fields(row, words, next);
        log_line("LOAD: LINE:", static_cast<int>(i), "  LENG:", static_cast<int>(fields), "  ", row);
    }
    start[row_count] = next;
    words.resize(next);
    release_excess(rows);
    release_excess(words);
    release_excess(start);
    return row_count;
}

// Appends the integer fields of rows tag and tag + 1 (of row_count rows, listed in words and
// start) to entries, up to its size; a tag on the last row leaves nothing to read. Returns the
// number of entries. With log_anser, every entry is logged as the answer's are.
int read_number_row(const std::vector<std::string>& words, const std::vector<std::size_t>& start, int row_count,
                    int tag, int* entries, int max_entries, bool log_anser)
{
    int count = 0;
    for (int i = tag; i <= tag + 1 && i < row_count; ++i) {
        const std::span<const std::string> fields = get_row_fields(words, start, i);
        for (std::size_t j = 0; j < fields.size() && count < max_entries; ++j) {
            int value = 0;
            if (!load_stage_data::get_field_int(fields[j], value)) continue;
            entries[count] = value;
            if (log_anser) log_line("anser n", count, " i:", i, " li:", static_cast<int>(j), "  : ", value);
            ++count;
        }
    }
    return count;
}

}  // namespace

// ---- Cleaning and fields ----------------------------------------------------------------

std::string load_stage_data::RemoveNewLine(std::string_view self)
{
    std::string out(self);
    std::erase_if(out, is_line_end);
    return out;
}

std::string load_stage_data::RemoveSpace(std::string_view self)
{
    std::string out(self);
    std::erase_if(out, is_space);
    return out;
}

bool load_stage_data::get_field_int(std::string_view field, int& value)
{
    std::size_t i = 0;
    const std::size_t n = field.size();
    while (i < n && is_number_space(field[i])) ++i;
    bool negative = false;
    if (i < n && (field[i] == '+' || field[i] == '-')) {
        negative = field[i] == '-';
        ++i;
    }
    const std::size_t first_digit = i;
    // One more than the largest magnitude, so an out-of-range value is caught before it grows.
    constexpr std::int64_t limit = std::int64_t{1} << 31;
    std::int64_t magnitude = 0;
    while (i < n && field[i] >= '0' && field[i] <= '9') {
        magnitude = magnitude * 10 + (field[i] - '0');
        if (magnitude > limit) return false;
        ++i;
    }
    if (i == first_digit) return false;
    while (i < n && is_number_space(field[i])) ++i;
    if (i != n) return false;
    const std::int64_t signed_value = negative ? -magnitude : magnitude;
    if (signed_value > INT32_MAX || signed_value < INT32_MIN) return false;
    value = static_cast<int>(signed_value);
    return true;
}

int load_stage_data::get_line_txt(int start_line, std::string_view str)
{
    for (int i = start_line < 0 ? 0 : start_line; i < rowLength; ++i)
        if (is_same_text_ignoring_case(textMessage[static_cast<std::size_t>(i)], str)) return i;
    return -1;
}

// ---- Loading ----------------------------------------------------------------------------

template <std::size_t N, std::size_t M>
int load_stage_data::read_table_section(std::string_view tag_name, section_results results,
                                        std::array<std::array<int, N>, M>& table, std::array<int, M>& rows,
                                        int& count)
{
    const int tag = get_line_txt(0, tag_name);
    if (tag < 0) return results.no_tag;
    const int end = get_line_txt(tag + 1, "#END");
    if (end <= tag) return results.no_end;
    int read = 0;
    for (int i = tag; i < end && read < static_cast<int>(M); ++i) {
        const std::span<const std::string> fields = get_row_fields(textWords, word_start, i);
        if (fields.size() != N) continue;
        std::array<int, N> values{};
        bool all_int = true;
        for (std::size_t j = 0; j < N && all_int; ++j) all_int = get_field_int(fields[j], values[j]);
        if (!all_int) continue;
        table[static_cast<std::size_t>(read)] = values;
        rows[static_cast<std::size_t>(read)] = i;
        ++read;
    }
    // The rows read so far stay in the table; only a complete section sets its count.
    if (read < 2) return results.too_few;
    count = read;
    return result_ok;
}

std::string load_stage_data::get_stage_path(int lv)
{
    // Written the way the numeric pattern "Text/000" writes a number: at least three digits,
    // and a minus sign ahead of the whole text.
    const std::int64_t wide = lv;
    std::string digits = std::to_string(wide < 0 ? -wide : wide);
    if (digits.size() < 3) digits.insert(0, 3 - digits.size(), '0');
    return std::string(lv < 0 ? "-" : "") + "Text/" + digits;
}

int load_stage_data::load_stage(int lv)
{
    const std::string path = get_stage_path(lv);
    std::optional<std::string> text;
    if (host::ctx) text = host::ctx->files.load_text(path);
    if (!text) {
        log_line("LOAD ERROR STAGE : ", path);
        return result_no_text;
    }
    return load_stage_text(*text);
}

int load_stage_data::load_stage_text(std::string_view text, stage_rows* rows)
{
    return read_stage_text(text, gamemain_state::stage_data_work, rows);
}

int load_stage_data::read_stage_text(std::string_view text, stage_data& stage, stage_rows* rows)
{
    // However the read ends, the record has been written.
    struct change_mark {
        stage_data& s;
        ~change_mark() { s.mark_changed(); }
    } mark{stage};
    stage_rows ignored;
    stage_rows& where = rows ? *rows : ignored;
    where = stage_rows{};

    columnLength = field_columns;
    rowLength = static_cast<int>(read_rows(text, textMessage, textWords, word_start));

    int result = read_table_section("#POINT", {result_no_point_tag, result_no_point_end, result_few_points},
                                    stage.point, where.point, stage.point_num);
    if (result != result_ok) return result;
    result = read_table_section("#LINE", {result_no_line_tag, result_no_line_end, result_few_lines}, stage.line,
                                where.line, stage.line_num);
    if (result != result_ok) return result;

    // The answer and the numbered moves: the integer fields of the row after the tag.
    int tag = get_line_txt(0, "#ANSER");
    if (tag < 0) return result_no_anser_tag;
    stage.anser_num = read_number_row(textWords, word_start, rowLength, tag, stage.anser.data(), stage_data::max_anser, true);
    if (tag + 1 < rowLength) where.anser = tag + 1;

    tag = get_line_txt(0, "#QUEST");
    if (tag < 0) return result_no_quest_tag;
    stage.quest_num = read_number_row(textWords, word_start, rowLength, tag, stage.quest.data(), stage_data::max_quest, false);
    if (tag + 1 < rowLength) where.quest = tag + 1;

    stage.is_ok = true;
    return result_ok;
}

}  // namespace quill

// stage_data: one stage in memory, the figure (points and lines), its known answer and the
// numbered moves. The tables have fixed sizes so that a stage can never outgrow them; the
// counts say how much of each table belongs to the stage. The game keeps exactly one record,
// gamemain_state::stage_data_work, and refills it for every game; the stage tools keep their own.
#pragma once

#include <array>
#include <cstdint>

namespace quill {

// The kinds of line, as the third field of a stage text's line row numbers them.
enum class line_type : int {
    plain = 0,            // traced once, either way
    one_way = 1,          // traced once, first point to second (arrows)
    doubled = 2,          // traced twice, either way (thick pink)
    doubled_one_way = 3,  // traced twice, first point to second
};

// Whether a line of type t (the stage text's number) is traced twice.
constexpr bool is_doubled_line(int t)
{
    return t == static_cast<int>(line_type::doubled) || t == static_cast<int>(line_type::doubled_one_way);
}

// Whether a line of type t may be traced from its second point to its first; any number
// that names no kind counts as one-way.
constexpr bool is_two_way_line(int t)
{
    return t == static_cast<int>(line_type::plain) || t == static_cast<int>(line_type::doubled);
}

// Whether a line of type t carries arrows: one of the two one-way kinds.
constexpr bool is_one_way_line(int t)
{
    return t == static_cast<int>(line_type::one_way) || t == static_cast<int>(line_type::doubled_one_way);
}

class stage_data {
public:
    static constexpr int max_point = 64;   // rows of point
    static constexpr int max_line = 128;   // rows of line
    static constexpr int max_anser = 128;  // entries of anser
    static constexpr int max_quest = 128;  // entries of quest

    bool is_ok = false;                                // all four sections were read
    int point_num = 0;                                 // points of the figure
    int line_num = 0;                                  // lines of the figure
    int anser_num = 0;                                 // entries of the answer
    int quest_num = 0;                                 // entries of the numbered-move list
    std::array<std::array<int, 2>, max_point> point{}; // (x, y) in stage coordinates
    std::array<std::array<int, 3>, max_line> line{};   // (first point, second point, line_type)
    std::array<int, max_anser> anser{};                // point numbers of one valid stroke
    std::array<int, max_quest> quest{};                // 1: answer step k is move k + 1 only
    // Which filling of a record this is: every record, every reset and every read of a stage
    // text takes a number no record had before, so what is worked out from a stage (its
    // points on the screen, its doubled lines) is known to be stale when the number differs.
    // Whoever fills a record other than right after a reset calls mark_changed.
    std::uint64_t revision = take_revision();

    // An empty record: counts 0, not loaded.
    stage_data() = default;
    // Empties the record for the next load (points at -1, everything else 0).
    void reset();
    // Tells whoever keeps values worked out from the record that it has been written.
    void mark_changed() { revision = take_revision(); }

private:
    // A revision number never handed out before.
    static std::uint64_t take_revision();
};

}  // namespace quill

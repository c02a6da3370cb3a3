// stage_data: one stage in memory, the figure (points and lines), its known answer and the
// numbered moves. The tables have fixed sizes so that a stage can never outgrow them; the
// counts say how much of each table belongs to the stage. The game keeps exactly one record,
// gamemain::stage_data_work, and refills it for every game.
#pragma once

#include <array>
#include <cstdint>

namespace quill {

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
    std::array<std::array<int, 3>, max_line> line{};   // (first point, second point, type)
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

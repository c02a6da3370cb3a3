// Stages for the puzzle tests: the worked example (a square with a one-way right side and a
// doubled left side) from its fixture file, and small records built in place.
#pragma once

#include <fstream>
#include <initializer_list>
#include <sstream>
#include <string>
#include <utility>

#include "puzzle/rules/load_stage_data.h"
#include "puzzle/quill_main.h"
#include "screens/gamemain.h"

namespace quill::testing {

// The text of a fixture file under tests/fixtures/puzzle.
inline std::string read_fixture(const std::string& name)
{
    std::ifstream in(std::string(QUILL_SOURCE_DIR) + "/tests/fixtures/puzzle/" + name, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Loads a stage text into the stage record as the game does (emptied first); the result.
inline int load_text(const std::string& text)
{
    gamemain_state::stage_data_work.reset();
    return load_stage_data::load_stage_text(text);
}

// Loads the worked example: points 0..3 (lower left, lower right, upper right, upper left),
// lines 0-1 type 0, 1->2 type 1, 2-3 type 0, 3-0 type 2, answer 0 1 2 3 0 3, step 1 numbered.
inline int load_worked_example() { return load_text(read_fixture("worked_example.txt")); }

// Fills the record s directly (emptied first): points, lines, answer and flags.
inline void fill_stage(stage_data& s, std::initializer_list<std::pair<int, int>> points,
                       std::initializer_list<std::array<int, 3>> lines, std::initializer_list<int> anser = {},
                       std::initializer_list<int> quest = {})
{
    s.reset();
    for (auto [x, y] : points) s.point[static_cast<std::size_t>(s.point_num++)] = {x, y};
    for (const auto& l : lines) s.line[static_cast<std::size_t>(s.line_num++)] = l;
    for (int a : anser) s.anser[static_cast<std::size_t>(s.anser_num++)] = a;
    for (int q : quest) s.quest[static_cast<std::size_t>(s.quest_num++)] = q;
    s.is_ok = true;
}

// A record of its own built in place (see fill_stage).
inline stage_data make_stage(std::initializer_list<std::pair<int, int>> points,
                             std::initializer_list<std::array<int, 3>> lines, std::initializer_list<int> anser = {},
                             std::initializer_list<int> quest = {})
{
    stage_data s;
    fill_stage(s, points, lines, anser, quest);
    return s;
}

// Fills the game's stage record directly (see fill_stage).
inline void set_stage(std::initializer_list<std::pair<int, int>> points,
                      std::initializer_list<std::array<int, 3>> lines, std::initializer_list<int> anser = {},
                      std::initializer_list<int> quest = {})
{
    fill_stage(gamemain_state::stage_data_work, points, lines, anser, quest);
}

// Reads a stage text into s (emptied first); the result.
inline int read_stage(const std::string& text, stage_data& s)
{
    s.reset();
    return load_stage_data::read_stage_text(text, s);
}

// Adds move from -> to to the stroke k as the touch rule would, with turn kept as the play
// screen keeps it (play_num at the end of every frame).
inline void add_move(stroke& k, int from, int to)
{
    auto& m = k.play_line[static_cast<std::size_t>(k.play_num)];
    m[0] = from;
    m[1] = to;
    ++k.play_num;
    k.now_point = to;
    k.turn = k.play_num;
}

// Adds move from -> to to the game's stroke (see add_move).
inline void make_move(int from, int to) { add_move(quill_main::game_stroke, from, to); }

}  // namespace quill::testing

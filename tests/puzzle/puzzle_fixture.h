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

// Fills the stage record directly: points, lines, answer and flags.
inline void set_stage(std::initializer_list<std::pair<int, int>> points,
                      std::initializer_list<std::array<int, 3>> lines, std::initializer_list<int> anser = {},
                      std::initializer_list<int> quest = {})
{
    stage_data& s = gamemain_state::stage_data_work;
    s.reset();
    for (auto [x, y] : points) s.point[static_cast<std::size_t>(s.point_num++)] = {x, y};
    for (const auto& l : lines) s.line[static_cast<std::size_t>(s.line_num++)] = l;
    for (int a : anser) s.anser[static_cast<std::size_t>(s.anser_num++)] = a;
    for (int q : quest) s.quest[static_cast<std::size_t>(s.quest_num++)] = q;
    s.is_ok = true;
}

// Adds move from -> to to the stroke as the touch rule would, with turn kept as the play
// screen keeps it (play_num at the end of every frame).
inline void make_move(int from, int to)
{
    auto& m = quill_main::play_line[static_cast<std::size_t>(quill_main::play_num)];
    m[0] = from;
    m[1] = to;
    ++quill_main::play_num;
    quill_main::now_point = to;
    quill_main::turn = quill_main::play_num;
}

}  // namespace quill::testing

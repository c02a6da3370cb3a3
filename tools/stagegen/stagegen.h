// stagegen: builds the game's 250 stage texts from the recipe (tools/stagegen/recipe.txt).
// A recipe row names a figure family and its parameters (or a hand-drawn figure); the
// generator lays the figure out, checks that it can be read and touched on the board, finds
// an answer that a sliding finger can follow under the game's touch rule, and picks the
// one-way lines and numbered moves that bring the stage near its place on the difficulty
// curve. Everything is deterministic: the same recipe gives the same bytes.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "puzzle/rules/stage_data.h"
#include "puzzle/rules/stroke.h"

namespace stagegen {

class random_source;

// ---- Figures ----------------------------------------------------------------------------

// A position in stage units (x right, y down; the board shows 0..1000).
struct vec2 {
    double x = 0;  // stage x
    double y = 0;  // stage y
};

// A line of a figure before its type is chosen.
struct figure_line {
    int a = 0;             // first point
    int b = 0;             // second point
    bool doubled = false;  // traced twice
};

// Points and lines as a family lays them out.
struct figure {
    std::vector<vec2> points;         // stage units, not yet rounded
    std::vector<figure_line> lines;   // no two on the same pair of points
};

// A stage as it is written: whole coordinates, typed lines, the answer and the flags.
struct stage {
    std::vector<std::array<int, 2>> points;  // (x, y)
    std::vector<std::array<int, 3>> lines;   // (first, second, type 0..3)
    std::vector<int> anser;                  // point numbers of the answer stroke
    std::vector<int> quest;                  // one entry per answer step, 1 = numbered
};

// Line types of the stage texts, as the game's stage record names them.
constexpr int type_plain = static_cast<int>(quill::line_type::plain);                      // once, either way
constexpr int type_one_way = static_cast<int>(quill::line_type::one_way);                  // once, first point to second
constexpr int type_doubled = static_cast<int>(quill::line_type::doubled);                  // twice, either way
constexpr int type_doubled_one_way = static_cast<int>(quill::line_type::doubled_one_way);  // twice, first point to second

// ---- Recipe -----------------------------------------------------------------------------

// key=value parameters of one recipe row.
class params {
public:
    std::map<std::string, std::string> values;  // as written

    // A number, or fallback when the key is absent.
    double get_num(const std::string& key, double fallback) const;
    // A text, or fallback.
    std::string get_text(const std::string& key, const std::string& fallback) const;
    // A comma-separated list of numbers (empty when absent).
    std::vector<double> get_list(const std::string& key) const;
    // Whether the key was given.
    bool has(const std::string& key) const;
};

// One stage of the recipe.
struct recipe_stage {
    int number = 0;       // stage number, 1..250
    std::string family;   // figure family or "draw"
    params args;          // its parameters
    int source_line = 0;  // row of the recipe, for messages
};

// A hand-drawn figure of the recipe ("figure NAME KIND" block).
struct drawn_figure {
    std::string kind;                         // its picture family (animal, vehicle...)
    std::string title;                        // what a player calls it, if not its name
    std::vector<vec2> points;                 // as drawn
    std::vector<std::array<int, 3>> lines;    // (a, b, doubled 0/1)
};

// The whole recipe.
struct recipe {
    std::vector<recipe_stage> stages;                   // in stage order
    std::map<std::string, drawn_figure> drawings;       // by name
};

// Reads a recipe text; on a fault, error says where and the result is empty.
recipe parse_recipe(const std::string& text, std::string& error);

// The families a player sees as pictures rather than patterns: the kinds of the hand-drawn
// figures, and the tower family. Sorted by name.
constexpr const char* picture_families[] = {"animal", "bird",  "boat", "building", "clothes", "food",  "insect",
                                            "letter", "music", "object", "plant", "sea",     "sign",    "sky",   "tool",
                                            "tower",  "vehicle", "weather"};

// The family a stage comes from: the row's family, or for a hand-drawn figure its kind.
std::string get_stage_family(const recipe_stage& row, const recipe& all);
// Whether a family is one of picture_families.
bool is_picture_family(const std::string& family);
// What is wrong with the pack's mix of families (empty when nothing): pictures on every page
// from the third on, no two neighbours from one family, something new on every page.
std::vector<std::string> check_variety(const recipe& all);

// ---- Building -----------------------------------------------------------------------------

// Lays out the figure of a recipe stage; error says what is wrong with the row.
std::optional<figure> build_figure(const recipe_stage& row, const recipe& all, std::string& error);

// What is wrong with a figure for play by touch at the normal zoom (empty when nothing).
std::vector<std::string> check_geometry(const stage& s);

// Doubles lines so that at most keep_odd (0 or 2) points have an odd number of tracings.
void fix_parity(figure& f, int keep_odd);

// ---- Answers and the slide --------------------------------------------------------------

// The board's view of the stage points: virtual positions at the normal zoom, as the game
// computes them.
struct board_points {
    std::vector<float> x;  // virtual x
    std::vector<float> y;  // virtual y
};

// Where the game shows each point at the normal zoom.
board_points get_board_points(const stage& s);

// Tuning of the answer search.
struct search_options {
    std::uint64_t seed = 1;               // varies the order in which moves are tried
    std::vector<float> speeds{25.0f};     // finger speeds the answer must slide at
    std::uint64_t budget = 400000;        // search nodes per start point
};

// An Euler trail of the stage's lines (types 0 and 2 only so far) that a finger sliding at
// every given speed draws exactly; empty when none was found.
std::vector<int> find_answer(const stage& s, const search_options& opt);

// Slides a finger along the answer under the game's own touch rule (quill_rules) at the
// given speed; empty when the moves made are exactly the answer's, else what went wrong.
std::string slide_with_game_rules(const stage& s, float speed);

// Replays the answer by touch through the game's rules and checks what a stage must keep;
// empty when it passes.
std::vector<std::string> validate_with_game_rules(const stage& s);

// The stage with one_way one-way lines and numbered numbered moves, chosen by rng, on the
// answer anser (fewer where the figure has no more room for them).
stage decorate(const stage& base, const std::vector<int>& anser, int one_way, int numbered, random_source& rng);

// ---- Difficulty ---------------------------------------------------------------------------

// Difficulty figures of a stage.
struct difficulty {
    double score = 0;          // -log10 of the chance that random moves complete the figure
    double mean_branch = 0;    // allowed moves per answer step, on average
    int max_branch = 0;        // most allowed moves at one answer step
};

// Estimates the difficulty by sampled random strokes under the game's rules (seeded).
difficulty estimate_difficulty(const stage& s, std::uint64_t seed, int samples_per_start);
// The pack's measure of a finished stage: one fixed seed and more strokes than a variant's
// quick estimate, so the difficulty table and the stage tests report the same figures.
difficulty measure_difficulty(const stage& s);

// ---- Output -------------------------------------------------------------------------------

// The stage text ("\n" line ends).
std::string format_stage(const stage& s);

// The SVG drawing of one thumbnail at (ox, oy), size px, with its stage number and its
// subject (plain text: letters, digits and spaces).
std::string draw_thumbnail(const stage& s, int number, const std::string& subject, double ox, double oy, double size);

// ---- Small helpers ------------------------------------------------------------------------

// Whether a-b and p-q are the same pair of points, either way round.
inline bool is_same_pair(int a, int b, int p, int q) { return (a == p && b == q) || (a == q && b == p); }

// The stage reader keeps the last text's rows in static fields: every read of a stage text
// from more than one thread holds this lock.
std::unique_lock<std::recursive_mutex> lock_game_rules();

// The stage as the game's stage record, as if it had been read.
quill::stage_data get_stage_record(const stage& s);
// What the game's touch rule reads besides the stroke, at the normal zoom, with the game's
// reach and lock; at_normal_zoom receives the points' positions and must outlive the board.
quill::touch_board get_touch_board(const quill::stage_data& d, quill::board_positions& at_normal_zoom);

// A seeded generator with a fixed sequence on every platform (splitmix64).
class random_source {
public:
    explicit random_source(std::uint64_t seed) : state_(seed) {}
    // The next 64 random bits.
    std::uint64_t get_next();
    // A whole number in [0, n).
    int get_below(int n);
    // A number in [0, 1).
    double get_unit();

private:
    std::uint64_t state_;  // splitmix64 state
};

}  // namespace stagegen

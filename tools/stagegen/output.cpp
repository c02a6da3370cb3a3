// What stagegen writes: the stage texts in the game's format, and the thumbnails of the
// contact sheet, drawn the way the board shows a stage (white lines, thicker pink doubled
// lines, arrows at 35 % and 65 % of one-way lines, the numbers of numbered moves at their
// midpoints).
#include <cmath>
#include <cstdio>
#include <numbers>
#include <sstream>

#include "tools/stagegen/stagegen.h"

namespace stagegen {

namespace {

constexpr const char* line_colour = "#ffffff";
constexpr const char* doubled_colour = "rgb(255,34,87)";
// The outlines of arrows and points and the fill of the number discs repeat this value as a
// literal, so a new board colour has to be changed there as well.
constexpr const char* board_colour = "#1b2433";
constexpr const char* number_colour = "#ffe14d";

// Fixed notation with one decimal keeps exponents out of the SVG: 4.9536 becomes 5.0.
std::string format_number(double v)
{
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.1f", v);
    return buf;
}

}  // namespace

// The sections come in a fixed order, and only the points and lines are closed by #END. Answer and
// flags take one row each, with the comma written before every entry but the first: an answer of
// 0, 1, 2 with its second move numbered gives "0, 1, 2", then #QUEST, then "0, 1".
std::string format_stage(const stage& s)
{
    std::ostringstream out;
    out << "#POINT\n";
    for (const auto& p : s.points) out << p[0] << ", " << p[1] << "\n";
    out << "#END\n#LINE\n";
    for (const auto& l : s.lines) out << l[0] << "," << l[1] << "," << l[2] << "\n";
    out << "#END\n#ANSER\n";
    for (std::size_t i = 0; i < s.anser.size(); ++i) out << (i ? ", " : "") << s.anser[i];
    out << "\n#QUEST\n";
    for (std::size_t i = 0; i < s.quest.size(); ++i) out << (i ? ", " : "") << s.quest[i];
    out << "\n";
    return out.str();
}

// Returns bare SVG elements, which the caller must place inside an svg element. SVG paints in
// document order, so the sequence here decides what covers what: panel, texts, lines, arrows,
// points, then numbers.
std::string draw_thumbnail(const stage& s, int number, const std::string& subject, double ox, double oy, double size)
{
    std::ostringstream out;
    const double board = size * 0.86;            // stage 0..1000 spans this
    const double margin = (size - board) / 2;
    const double unit = board / 1000.0;          // thumbnail units per stage unit
    auto px = [&](int p) { return ox + margin + s.points[static_cast<std::size_t>(p)][0] * unit; };
    // The extra 6 moves the drawing down, clear of the header texts. At size 300 the margin is 21
    // and the unit 0.258, so stage y 0 lands at oy + 27 and y 1000 at oy + 285, still inside the
    // panel.
    auto py = [&](int p) { return oy + margin + 6 + s.points[static_cast<std::size_t>(p)][1] * unit; };
    out << "<rect x='" << format_number(ox + 2) << "' y='" << format_number(oy + 2) << "' width='" << format_number(size - 4)
        << "' height='" << format_number(size - 4) << "' rx='10' fill='" << board_colour << "'/>\n";
    out << "<text x='" << format_number(ox + 12) << "' y='" << format_number(oy + 26)
        << "' font-family='DejaVu Sans' font-size='20' font-weight='bold' fill='#9fb3c8'>" << number << "</text>\n";
    // The subject, so that a look at the sheet tells whether the picture reads as what it means.
    out << "<text x='" << format_number(ox + size - 12) << "' y='" << format_number(oy + 26)
        << "' text-anchor='end' font-family='DejaVu Sans' font-size='17' fill='#9fb3c8'>" << subject << "</text>\n";
    // At size 300 thin is 2.322 and thick about 4.95. The floor of 2 takes over once 9 * unit
    // drops below it, at sizes under about 259.
    const double thin = std::max(2.0, 9 * unit), thick = thin * 4 / 3 * 1.6;
    // Doubled lines under plain ones, so crossings stay readable.
    for (int pass = 0; pass < 2; ++pass)
        for (const auto& l : s.lines) {
            const bool doubled = l[2] == type_doubled || l[2] == type_doubled_one_way;
            // Pass 0 lets only doubled lines through and pass 1 only the others, so each line is
            // drawn once.
            if (doubled != (pass == 0)) continue;
            out << "<line x1='" << format_number(px(l[0])) << "' y1='" << format_number(py(l[0])) << "' x2='"
                << format_number(px(l[1])) << "' y2='" << format_number(py(l[1])) << "' stroke='"
                << (doubled ? doubled_colour : line_colour) << "' stroke-width='" << format_number(doubled ? thick : thin)
                << "' stroke-linecap='round'/>\n";
        }
    for (const auto& l : s.lines) {
        if (l[2] != type_one_way && l[2] != type_doubled_one_way) continue;
        const double ax = px(l[0]), ay = py(l[0]), bx = px(l[1]), by = py(l[1]);
        // Stage y and SVG y both grow downwards, so the angle needs no sign change: a line running
        // straight down gives 90, which turns the tip from right to down.
        const double ang = std::atan2(by - ay, bx - ax) * 180 / std::numbers::pi;
        for (double t : {0.35, 0.65}) {
            const double x = ax + (bx - ax) * t, y = ay + (by - ay) * t;
            const double a = 11;  // arrow half length
            // The arrow is outlined around the origin with its tip at x = 11, then rotated and
            // only then moved into place. Its size is fixed and does not follow the thumbnail's
            // size.
            out << "<polygon points='" << format_number(a) << ",0 " << format_number(-a) << "," << format_number(-a * 0.8) << " "
                << format_number(-a * 0.45) << ",0 " << format_number(-a) << "," << format_number(a * 0.8)
                << "' fill='#7fe0ff' stroke='#1b2433' stroke-width='1.5' transform='translate(" << format_number(x) << ","
                << format_number(y) << ") rotate(" << format_number(ang) << ")'/>\n";
        }
    }
    for (std::size_t p = 0; p < s.points.size(); ++p)
        out << "<circle cx='" << format_number(px(static_cast<int>(p))) << "' cy='" << format_number(py(static_cast<int>(p)))
            << "' r='" << format_number(std::max(3.5, 16 * unit)) << "' fill='#ffffff' stroke='#1b2433' stroke-width='1.5'/>\n";
    // Step k runs from anser[k] to anser[k + 1], so the second test keeps that read in range;
    // written as a sum, it also holds for an empty answer, where size() - 1 would wrap around.
    for (std::size_t k = 0; k < s.quest.size() && k + 1 < s.anser.size(); ++k) {
        if (s.quest[k] != 1) continue;
        const double x = (px(s.anser[k]) + px(s.anser[k + 1])) / 2, y = (py(s.anser[k]) + py(s.anser[k + 1])) / 2;
        out << "<circle cx='" << format_number(x) << "' cy='" << format_number(y) << "' r='11' fill='#1b2433' stroke='"
            << number_colour << "' stroke-width='1.5'/>\n";
        // The label is the move's position in the answer, not a running count: flags 0, 1, 0, 1
        // show 2 and 4. From 10 on a smaller font fits two digits in the disc.
        out << "<text x='" << format_number(x) << "' y='" << format_number(y + 5) << "' text-anchor='middle' font-family='DejaVu Sans' "
            << "font-size='" << (k + 1 >= 10 ? 11 : 14) << "' font-weight='bold' fill='" << number_colour << "'>" << k + 1 << "</text>\n";
    }
    return out.str();
}

}  // namespace stagegen

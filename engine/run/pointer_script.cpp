// Reading and playing the pointer script. Whole numbers are read with from_chars and
// decimals with strtof in the "C" locale (which the game never leaves), so the script means
// the same everywhere; not every C++ library reads decimals with from_chars.
#include "engine/run/pointer_script.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string>
#include <type_traits>

namespace engine {

namespace {

// The words are views into the caller's text, not copies, so they last only as long as that text
// does. Carriage return counts as a blank, so lines ending in CRLF read the same as plain ones.
std::vector<std::string_view> split_words(std::string_view line)
{
    std::vector<std::string_view> words;
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r')) ++i;
        const std::size_t start = i;
        while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') ++i;
        // Trailing blanks leave start at the end of the line; without this test they would add an
        // empty word and upset the word counts checked later.
        if (i > start) words.push_back(line.substr(start, i - start));
    }
    return words;
}

template <class T>
bool parse_number(std::string_view word, T& out)
{
    // from_chars refuses a leading plus sign, so it is dropped here for both kinds of number.
    if (!word.empty() && word.front() == '+') word.remove_prefix(1);
    if (word.empty()) return false;
    if constexpr (std::is_floating_point_v<T>) {
        // strtof would also take hexadecimal; the script's decimals never are.
        if (word.find_first_of("xX") != std::string_view::npos) return false;
        // strtod needs a terminating zero, which a view into the middle of a line lacks.
        const std::string text(word);
        char* end = nullptr;
        // strtod sets errno on a range error but never clears it, so an old ERANGE would reject a
        // good number.
        errno = 0;
        const T v = static_cast<T>(std::strtod(text.c_str(), &end));
        if (end != text.c_str() + text.size() || errno == ERANGE) return false;
        out = v;
        return true;
    } else {
        const char* end = word.data() + word.size();
        const auto [ptr, ec] = std::from_chars(word.data(), end, out);
        // Reading stops at the first non-digit: "12ab" yields 12 with ptr short of end, and is
        // refused.
        return ec == std::errc() && ptr == end;
    }
}

}  // namespace

std::optional<std::vector<pointer_event>> parse_pointer_script(std::string_view text, std::string& error)
{
    std::vector<pointer_event> events;
    long last_frame = 0;
    std::size_t line_number = 0;
    while (!text.empty()) {
        ++line_number;
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        // A last line without a newline needs its own case: npos + 1 wraps to 0, nothing would be
        // removed and the loop would never end.
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        if (const std::size_t hash = line.find('#'); hash != std::string_view::npos) line = line.substr(0, hash);

        const std::vector<std::string_view> words = split_words(line);
        if (words.empty()) continue;
        auto fail = [&](const std::string& why) {
            error = "line " + std::to_string(line_number) + ": " + why;
            return std::nullopt;
        };

        pointer_event e;
        if (!parse_number(words[0], e.frame) || e.frame < 0) return fail("bad frame '" + std::string(words[0]) + "'");
        // Equal frames pass, and playback applies them in file order, so the last one wins.
        if (e.frame < last_frame) return fail("frame " + std::to_string(e.frame) + " comes after frame " + std::to_string(last_frame));
        if (words.size() >= 2 && words[1] == "down") {
            if (words.size() != 4) return fail("expected 'F down X Y'");
            // strtod accepts "inf" and "nan", hence the finite test.
            if (!parse_number(words[2], e.x) || !parse_number(words[3], e.y) || !std::isfinite(e.x) || !std::isfinite(e.y))
                return fail("bad position");
            e.down = true;
        } else if (words.size() >= 2 && words[1] == "up") {
            if (words.size() != 2) return fail("expected 'F up'");
        } else {
            return fail("expected 'down' or 'up' after the frame");
        }
        last_frame = e.frame;
        events.push_back(e);
    }
    return events;
}

// Events are applied once and never rewound. With down at 3 and up at 10, frames 3 to 9 are down.
pointer_state pointer_player::get_pointer(long frame, const camera& view)
{
    while (next_ < events_.size() && events_[next_].frame <= frame) current_ = events_[next_++];
    pointer_state p;
    p.down = current_.down;
    if (p.down) {
        // Converted on each call, so a held pointer keeps its virtual position when the camera
        // changes.
        const vec3 pixel = view.get_world_to_screen({current_.x, current_.y, 0});
        p.x = pixel.x;
        p.y = pixel.y;
    }
    return p;
}

}  // namespace engine


// The game's log. Lines are built from pieces the way the game's log lines are written:
// text and numbers concatenated with nothing between them, numbers in plain decimal, bools
// as "True" and "False". The sink is set at start-up; without one lines go nowhere, which is
// what the rule tools want.
#pragma once

#include <charconv>
#include <concepts>
#include <string>
#include <string_view>

namespace engine {
class log_sink;
}

namespace quill {

// Sets where log lines go (none: dropped).
void set_log_sink(engine::log_sink* sink);
// Whether a sink is set.
bool is_log_on();
// Writes one finished line.
void write_log(std::string_view line);

namespace detail {
inline void append_piece(std::string& s, std::string_view v) { s.append(v); }
inline void append_piece(std::string& s, const char* v) { s.append(v); }
inline void append_piece(std::string& s, const std::string& v) { s.append(v); }
inline void append_piece(std::string& s, bool v) { s.append(v ? "True" : "False"); }
inline void append_piece(std::string& s, char v) { s.push_back(v); }
template <std::integral T>
    requires(!std::same_as<T, bool> && !std::same_as<T, char>)
void append_piece(std::string& s, T v)
{
    char buf[24];
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    s.append(buf, r.ptr);
}

// The text of the line being built. Lines share one buffer that keeps its storage from line
// to line, so logging allocates only for a line longer than any before it; a line begun while
// another is still being built (a sink that logs) gets a buffer of its own.
class line_text {
public:
    line_text();
    ~line_text();
    line_text(const line_text&) = delete;
    line_text& operator=(const line_text&) = delete;
    // The line's text so far.
    std::string& get() { return *text_; }

private:
    std::string* text_;  // the shared buffer, or own_ while that is taken
    std::string own_;    // empty unless the shared buffer is taken
};
}  // namespace detail

// Writes one line made of the pieces, concatenated.
template <class... P>
void log_line(const P&... pieces)
{
    if (!is_log_on()) return;
    detail::line_text line;
    (detail::append_piece(line.get(), pieces), ...);
    write_log(line.get());
}

}  // namespace quill

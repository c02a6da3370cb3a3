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
}  // namespace detail

// Writes one line made of the pieces, concatenated.
template <class... P>
void log_line(const P&... pieces)
{
    if (!is_log_on()) return;
    std::string s;
    (detail::append_piece(s, pieces), ...);
    write_log(s);
}

}  // namespace quill

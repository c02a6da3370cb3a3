// Text from outside (a pointer script, an option, a stage row, a store entry, a file name)
// made safe to write to a terminal or a log: every byte below 0x20, 0x7f, every byte of a C1
// control (U+0080 to U+009F, which some terminals obey as escapes) and every byte that is not
// part of valid UTF-8 is written \xNN (two lower-case hex digits). Everything else, valid
// UTF-8 of any script included, is kept as it is, so a text that was safe reads unchanged.
#pragma once

#include <string>
#include <string_view>

namespace engine {

// Appends text to out, escaped.
void append_escaped_text(std::string& out, std::string_view text);
// The text, escaped.
std::string get_escaped_text(std::string_view text);
// Whether the text is kept as it is by the escaping.
bool is_escape_free(std::string_view text);

}  // namespace engine

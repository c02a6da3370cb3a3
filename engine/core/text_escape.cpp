// Escaping text for terminals and logs. UTF-8 is checked as the standard defines it: no
// overlong forms, no surrogates (U+D800 to U+DFFF), nothing above U+10FFFF; a sequence that
// breaks off is escaped byte by byte, and reading resumes at the byte that broke it.
#include "engine/core/text_escape.h"

namespace engine {

namespace {

// The length of the valid, printable UTF-8 sequence at text[i], or 0 when its first byte
// must be escaped.
std::size_t get_kept_length(std::string_view text, std::size_t i)
{
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char c = byte(i);
    if (c < 0x20 || c == 0x7f) return 0;
    if (c < 0x80) return 1;
    std::size_t n = 0;
    unsigned char lo = 0x80, hi = 0xbf;  // the range of the second byte
    if (c >= 0xc2 && c <= 0xdf) n = 2;
    else if (c == 0xe0) n = 3, lo = 0xa0;
    else if (c == 0xed) n = 3, hi = 0x9f;
    else if (c >= 0xe1 && c <= 0xef) n = 3;
    else if (c == 0xf0) n = 4, lo = 0x90;
    else if (c == 0xf4) n = 4, hi = 0x8f;
    else if (c >= 0xf1 && c <= 0xf3) n = 4;
    else return 0;
    if (i + n > text.size()) return 0;
    if (byte(i + 1) < lo || byte(i + 1) > hi) return 0;
    for (std::size_t k = 2; k < n; ++k)
        if (byte(i + k) < 0x80 || byte(i + k) > 0xbf) return 0;
    if (c == 0xc2 && byte(i + 1) <= 0x9f) return 0;  // a C1 control
    return n;
}

void append_byte_escape(std::string& out, unsigned char c)
{
    static constexpr char hex[] = "0123456789abcdef";
    out += "\\x";
    out += hex[c >> 4];
    out += hex[c & 0xf];
}

}  // namespace

void append_escaped_text(std::string& out, std::string_view text)
{
    std::size_t i = 0;
    while (i < text.size()) {
        const std::size_t n = get_kept_length(text, i);
        if (n == 0) {
            append_byte_escape(out, static_cast<unsigned char>(text[i]));
            ++i;
        } else {
            out.append(text, i, n);
            i += n;
        }
    }
}

std::string get_escaped_text(std::string_view text)
{
    if (is_escape_free(text)) return std::string(text);
    std::string out;
    out.reserve(text.size() + 16);
    append_escaped_text(out, text);
    return out;
}

bool is_escape_free(std::string_view text)
{
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t n = get_kept_length(text, i);
        if (n == 0) return false;
        i += n;
    }
    return true;
}

}  // namespace engine

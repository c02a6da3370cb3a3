// Numbers read from text, the one way the engine, the game and its tools do it: the whole text
// is the number, or it is no number, and nothing is written until it is. Whole numbers are read
// with from_chars: an optional '-', then decimal digits, within the type's range (no '+', no
// white space, no hexadecimal), the same on every library. Decimals are read with strtod in
// the "C" locale, since not every C++ library reads them with from_chars: a sign, digits, a
// point, an exponent (and "inf" and "nan", which a caller wanting a finite value refuses), but
// never in hexadecimal, never after white space and never beyond double's range. A format that
// allows more (a leading '+' on a whole number, white space around) trims it before asking.
#pragma once

#include <charconv>
#include <string_view>
#include <system_error>
#include <type_traits>

namespace engine {

// Whether all of text reads as a decimal within double's range; the value goes to out only then.
bool parse_decimal(std::string_view text, double& out);

// Whether all of text reads as a number of type T (see above); the value goes to out only then.
template <class T>
bool parse_number(std::string_view text, T& out)
{
    if constexpr (std::is_floating_point_v<T>) {
        double v = 0;
        if (!parse_decimal(text, v)) return false;
        out = static_cast<T>(v);
        return true;
    } else {
        if (text.empty()) return false;
        T v{};
        const char* end = text.data() + text.size();
        const auto [ptr, ec] = std::from_chars(text.data(), end, v);
        if (ec != std::errc() || ptr != end) return false;
        out = v;
        return true;
    }
}

}  // namespace engine

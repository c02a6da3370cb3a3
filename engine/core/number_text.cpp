// Decimals through strtod, held to the whole text.
#include "engine/core/number_text.h"

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <string>

namespace engine {

bool parse_decimal(std::string_view text, double& out)
{
    // strtod would also skip white space and take hexadecimal; a number here is neither.
    if (text.empty() || std::isspace(static_cast<unsigned char>(text.front())) ||
        text.find_first_of("xX") != std::string_view::npos)
        return false;
    const std::string whole(text);
    char* end = nullptr;
    errno = 0;
    const double v = std::strtod(whole.c_str(), &end);
    if (end != whole.c_str() + whole.size() || errno == ERANGE) return false;
    out = v;
    return true;
}

}  // namespace engine

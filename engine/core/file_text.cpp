// Whole-file reads through a binary stream, so the bytes come back exactly as stored.
#include "engine/core/file_text.h"

#include <fstream>
#include <sstream>

namespace engine {

std::optional<std::string> read_file_text(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream text;
    text << in.rdbuf();
    if (in.bad()) return std::nullopt;
    return text.str();
}

}  // namespace engine

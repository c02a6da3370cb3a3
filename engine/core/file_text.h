// Reading a whole file as text, the one way the engine does it (templates, text resources,
// the pointer script, the preference store).
#pragma once

#include <optional>
#include <string>

namespace engine {

// The file's bytes, or nothing when it cannot be opened or read.
std::optional<std::string> read_file_text(const std::string& path);

}  // namespace engine

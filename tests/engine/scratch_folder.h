// A fresh folder under the system's temporary folder for one test, removed afterwards, and a
// few file helpers the engine tests share.
#pragma once

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "engine/core/temp_folder.h"

namespace engine_testing {

// A temporary folder of one test's own.
class scratch_folder : public engine::temp_folder {
public:
    scratch_folder() : engine::temp_folder("quill-test") {}
};

// Writes text to path, replacing the file.
inline void write_text(const std::string& path, const std::string& text)
{
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

// The whole file, or "" when it cannot be read.
inline std::string read_text(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

}  // namespace engine_testing

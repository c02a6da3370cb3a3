// Temporary folders.
#include "harness/scratch_dir.h"

#include <cstdlib>
#include <filesystem>

namespace harness {

scratch_dir::~scratch_dir()
{
    for (const std::string& path : made_) {
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
}

std::string scratch_dir::make(const std::string& prefix)
{
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/" + prefix + ".XXXXXX";
    if (!mkdtemp(pattern.data())) return "";
    made_.push_back(pattern);
    return pattern;
}

}  // namespace harness

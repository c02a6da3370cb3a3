// Temporary folders, kept until the end.
#include "harness/scratch_dir.h"

namespace harness {

std::string scratch_dir::make(const std::string& prefix)
{
    made_.push_back(std::make_unique<engine::temp_folder>(prefix));
    return made_.back()->get_path();
}

}  // namespace harness

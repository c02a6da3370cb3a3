// Temporary folders that the soak's runs and the benchmarks make and remove again when they
// are done: as many as they ask for, all going with this object.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/temp_folder.h"

namespace harness {

class scratch_dir {
public:
    // A new empty folder in the system's temporary folder whose name starts with prefix; ""
    // when none could be made. It is removed with everything in it when this object goes.
    std::string make(const std::string& prefix);

private:
    std::vector<std::unique_ptr<engine::temp_folder>> made_;  // every folder made, in order
};

}  // namespace harness

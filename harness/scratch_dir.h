// Temporary folders that the soak's runs make and remove again when they are done.
#pragma once

#include <string>
#include <vector>

namespace harness {

class scratch_dir {
public:
    scratch_dir() = default;
    ~scratch_dir();
    scratch_dir(const scratch_dir&) = delete;
    scratch_dir& operator=(const scratch_dir&) = delete;

    // A new empty folder under TMPDIR (or /tmp) whose name starts with prefix; "" when none
    // could be made. It is removed with everything in it when this object goes.
    std::string make(const std::string& prefix);

private:
    std::vector<std::string> made_;
};

}  // namespace harness

// A folder made for one run, test or tool and removed with everything in it when it goes: the
// game's data folder when the platform gives none, the tests' scratch folders, the soak's and
// the benchmarks' runs. One way to make them, so each is unique, private to its maker (mkdtemp
// makes it 0700) and never left behind, even when its maker took its own permissions away.
#pragma once

#include <string>

namespace engine {

class temp_folder {
public:
    // Makes NAME-XXXXXX in the system's temporary folder (TMPDIR, else /tmp); no path when it
    // cannot.
    explicit temp_folder(const std::string& name);
    ~temp_folder();
    temp_folder(const temp_folder&) = delete;
    temp_folder& operator=(const temp_folder&) = delete;
    // The folder, or "" when none could be made.
    const std::string& get_path() const { return path_; }
    // A path inside it.
    std::string get_file(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;  // the folder made, or ""
};

}  // namespace engine

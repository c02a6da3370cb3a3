// Temporary folders: made with mkdtemp, removed whole.
#include "engine/core/temp_folder.h"

#include <cstdlib>
#include <filesystem>

namespace engine {

temp_folder::temp_folder(const std::string& name)
{
    std::error_code ec;
    std::string pattern = (std::filesystem::temp_directory_path(ec) / (name + "-XXXXXX")).string();
    if (ec) pattern = "/tmp/" + name + "-XXXXXX";
    if (char* made = mkdtemp(pattern.data())) path_ = made;
}

temp_folder::~temp_folder()
{
    if (path_.empty()) return;
    std::error_code ec;
    // A test may have made the folder unwritable to see a failure; it still goes.
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all, std::filesystem::perm_options::add, ec);
    std::filesystem::remove_all(path_, ec);
}

}  // namespace engine

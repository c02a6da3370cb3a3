// Resource files by kind: the caps, and the reads through the bounded reader.
#include "engine/core/resource_file.h"

namespace engine {

std::size_t get_resource_limit(resource_kind kind)
{
    switch (kind) {
    case resource_kind::text: return max_text_bytes;
    case resource_kind::object_template: return max_template_bytes;
    case resource_kind::picture: return 16u << 20;  // the largest shipped is 100 KB; a 4096 x 4096 PNG fits
    case resource_kind::sound: return 32u << 20;    // the music is 520 KB
    case resource_kind::font: return 32u << 20;     // large system fonts with many scripts run to 20 MB
    }
    return 0;
}

file_read read_resource_file(const std::string& path, resource_kind kind, file_io& io)
{
    return read_whole_file(path, get_resource_limit(kind), io);
}

file_read read_resource_head(const std::string& path, resource_kind kind, std::size_t head_bytes, file_io& io)
{
    return read_file_head(path, head_bytes, get_resource_limit(kind), io);
}

file_read folder_reader::read_file(std::string_view path, resource_kind kind) const
{
    return read_resource_file(get_location(path), kind, io_);
}

file_read folder_reader::read_head(std::string_view path, resource_kind kind, std::size_t head_bytes) const
{
    return read_resource_head(get_location(path), kind, head_bytes, io_);
}

std::string folder_reader::get_location(std::string_view path) const { return get_resource_path(root_, path); }

std::string get_resource_path(std::string_view folder, std::string_view name)
{
    if (folder.empty()) return std::string(name);
    std::string path(folder);
    path += '/';
    path += name;
    return path;
}

}  // namespace engine

// Image files: the size comes from the PNG header (png_header.h); nothing else of the file
// is read until its pixels are wanted.
#include "engine/core/image_file.h"

#include "engine/core/png_header.h"

namespace engine {

std::optional<image_file> read_image_file(const resource_reader& files, std::string_view path)
{
    const std::optional<image_size> size = read_png_size(files, path);
    if (!size) return std::nullopt;
    image_file f;
    f.path = std::string(path);
    f.pixel_width = size->w;
    f.pixel_height = size->h;
    return f;
}

std::optional<image_file> find_image_file(const resource_reader& files, std::string_view folder, std::string_view name)
{
    const std::string stem = get_resource_path(folder, name);
    if (auto full = read_image_file(files, stem + ".png")) return full;
    auto half = read_image_file(files, stem + std::string(half_resolution_suffix) + ".png");
    if (half) half->units_per_pixel = 2;
    return half;
}

}  // namespace engine

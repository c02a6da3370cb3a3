// Where an image's file lies and how big it is, told from the PNG header alone. An image may
// ship at half resolution, as NAME@0.5x.png: its pixels then stand for two virtual units
// each, so the game still sees the image at its full size (one unit per pixel of the
// original) while it takes a quarter of the memory. The art pipeline decides which images
// ship that way (large, smooth pictures a phone shows at about half size anyway); the
// engine only looks at the files.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "engine/core/resource_file.h"

namespace engine {

// The file name suffix of an image shipped at half resolution.
inline constexpr std::string_view half_resolution_suffix = "@0.5x";

// The file of one image.
struct image_file {
    std::string path;         // the PNG's resource path
    int pixel_width = 0;      // pixels in the file
    int pixel_height = 0;
    int units_per_pixel = 1;  // virtual units one pixel stands for: 1, or 2 at half resolution

    // Width in virtual units (pixels of the full-resolution original).
    int get_width() const { return pixel_width * units_per_pixel; }
    // Height in virtual units.
    int get_height() const { return pixel_height * units_per_pixel; }
};

// The file at the resource path with its size from its PNG header; none when it is missing
// or no PNG.
std::optional<image_file> read_image_file(const resource_reader& files, std::string_view path);

// The file of image NAME in the resources' folder: NAME.png at full resolution when it
// exists, else NAME@0.5x.png at half resolution; none when neither is a PNG.
std::optional<image_file> find_image_file(const resource_reader& files, std::string_view folder, std::string_view name);

}  // namespace engine

// The size a PNG file declares in its header, read without decoding it, and the largest
// image the game agrees to decode. A decoded image takes 4 bytes a pixel several times over
// (surface, converted copy, texture), so the size is checked before anything is decoded.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "engine/core/resource_file.h"

namespace engine {

struct image_size {
    int w = 0;  // pixels
    int h = 0;  // pixels
};

// Images wider or taller than this are refused: four times the largest picture the game
// ships, and a 64 MB surface at most.
inline constexpr int max_image_side = 4096;

// The size in the header bytes (signature, then the IHDR chunk), or none when they do not
// begin a PNG or declare a side of 0 or above 2^31 - 1.
std::optional<image_size> get_png_size(std::string_view head);
// The size the PNG file at the resource path declares, or none (no plain file within the
// picture cap, or not a PNG).
std::optional<image_size> read_png_size(const resource_reader& files, std::string_view path);
// Whether bytes hold a PNG whose chunks, from the signature to IEND, each lie within them.
// The decoder meets a chunk that claims more than the file holds by reading on past the end
// without stopping, so such a file is never handed to it.
bool is_png_chunk_layout_whole(std::string_view bytes);
// Whether an image of this size may be decoded.
inline bool is_image_size_allowed(image_size s) { return s.w <= max_image_side && s.h <= max_image_side; }

}  // namespace engine

// Image files: the IHDR chunk that a PNG must carry right after its 8-byte signature holds
// the width and height, bytes 16 to 23, big-endian; nothing else of the file is read.
#include "engine/image_file.h"

#include <array>
#include <cstdint>
#include <fstream>

namespace engine {

namespace {

constexpr std::uint32_t max_header_side = 1u << 16;  // pixels; anything larger is no image of ours

}  // namespace

std::optional<image_file> read_png_header(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::array<unsigned char, 24> head{};
    if (!in.read(reinterpret_cast<char*>(head.data()), head.size())) return std::nullopt;
    static constexpr std::array<unsigned char, 8> signature = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    for (std::size_t i = 0; i < signature.size(); ++i)
        if (head[i] != signature[i]) return std::nullopt;
    auto read_u32 = [&](std::size_t at) {
        return (std::uint32_t{head[at]} << 24) | (std::uint32_t{head[at + 1]} << 16) |
               (std::uint32_t{head[at + 2]} << 8) | std::uint32_t{head[at + 3]};
    };
    const std::uint32_t w = read_u32(16);
    const std::uint32_t h = read_u32(20);
    if (w == 0 || h == 0 || w > max_header_side || h > max_header_side) return std::nullopt;
    image_file f;
    f.path = path;
    f.pixel_width = static_cast<int>(w);
    f.pixel_height = static_cast<int>(h);
    return f;
}

std::optional<image_file> find_image_file(const std::string& folder, std::string_view name)
{
    const std::string stem = folder + "/" + std::string(name);
    if (auto full = read_png_header(stem + ".png")) return full;
    auto half = read_png_header(stem + std::string(half_resolution_suffix) + ".png");
    if (half) half->units_per_pixel = 2;
    return half;
}

}  // namespace engine

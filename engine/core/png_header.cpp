// Reading a PNG header: an 8-byte signature, then the IHDR chunk (length, "IHDR", width,
// height, both big-endian), which the format requires to come first; and walking the chunks
// (length, tag, data, CRC each) to the IEND that closes them.
#include "engine/core/png_header.h"

#include <cstdint>

#include "engine/core/resource_file.h"

namespace engine {

namespace {
constexpr std::size_t header_bytes = 24;  // signature, IHDR length and tag, width, height
constexpr std::string_view png_signature{"\x89PNG\r\n\x1a\n", 8};

std::uint32_t get_u32_be(std::string_view b, std::size_t at)
{
    return std::uint32_t(static_cast<unsigned char>(b[at])) << 24 |
           std::uint32_t(static_cast<unsigned char>(b[at + 1])) << 16 |
           std::uint32_t(static_cast<unsigned char>(b[at + 2])) << 8 | std::uint32_t(static_cast<unsigned char>(b[at + 3]));
}
}  // namespace

std::optional<image_size> get_png_size(std::string_view head)
{
    if (head.size() < header_bytes || head.substr(0, 8) != png_signature || head.substr(12, 4) != "IHDR")
        return std::nullopt;
    const std::uint32_t w = get_u32_be(head, 16);
    const std::uint32_t h = get_u32_be(head, 20);
    // PNG itself allows no side of 0 nor above 2^31 - 1.
    if (w == 0 || h == 0 || w > INT32_MAX || h > INT32_MAX) return std::nullopt;
    return image_size{static_cast<int>(w), static_cast<int>(h)};
}

bool is_png_chunk_layout_whole(std::string_view bytes)
{
    if (bytes.size() < png_signature.size() || bytes.substr(0, png_signature.size()) != png_signature) return false;
    constexpr std::size_t chunk_frame = 12;  // length, tag, CRC
    for (std::size_t at = png_signature.size(); bytes.size() - at >= chunk_frame;) {
        const std::uint32_t length = get_u32_be(bytes, at);
        if (length > INT32_MAX || length > bytes.size() - at - chunk_frame) return false;
        if (bytes.substr(at + 4, 4) == "IEND") return true;
        at += chunk_frame + length;
    }
    return false;
}

std::optional<image_size> read_png_size(const resource_reader& files, std::string_view path)
{
    // Through the resource reader: a FIFO or a device under a picture's name would otherwise
    // stop the game here, and a file too large to decode is no picture either.
    const file_read head = files.read_head(path, resource_kind::picture, header_bytes);
    if (!head.text) return std::nullopt;
    return get_png_size(*head.text);
}

}  // namespace engine

// A PNG decoded a piece at a time, so that one large picture need not hold a browser's page
// for as long as it takes to decode whole: libpng's progressive reader is fed a few kilobytes
// of the file at a time, and the caller says when a frame's share is used up. What comes out
// is the surface SDL_image's IMG_Load gives for the same file, byte for byte and in the same
// format (its colour key and palette too), so the pictures drawn do not depend on how they
// were read.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

struct SDL_Surface;

namespace engine {

class png_piece_reader {
public:
    // bytes: the whole file; piece_bytes: how much of it each piece decodes.
    explicit png_piece_reader(std::string bytes, std::size_t piece_bytes = 4096);
    ~png_piece_reader();
    png_piece_reader(const png_piece_reader&) = delete;
    png_piece_reader& operator=(const png_piece_reader&) = delete;

    // Decodes pieces until SDL's performance counter passes deadline (at least one piece
    // whatever the time); true once the picture is whole or the file has failed.
    bool read_until(std::uint64_t deadline);
    // The picture once whole, the caller's to free; null when the file failed (see get_error)
    // or the picture is not whole yet.
    SDL_Surface* take_surface();
    // Why the file failed, or empty.
    const std::string& get_error() const;

    struct state;  // libpng's reader and the picture so far

private:
    std::unique_ptr<state> s_;
};

}  // namespace engine

// A filtered (bilinear) stretch of 4-byte pixels done with the arithmetic of SDL's software
// renderer: sample points from 16.16 fixed-point steps, 7-bit weights, every channel summed
// at full precision and shifted once. The renderer's own stretch samples all four
// neighbours for every pixel it writes; this one blends each source row across once and
// then only mixes two rows per pixel, which gives the same integers for a fraction of the
// work. It knows nothing of SDL: the drawer checks it against the renderer before use.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace engine {

// Where an output pixel samples along one axis: the source pixel and how much of the next
// one goes in.
struct stretch_tap {
    int index = 0;   // the first source pixel
    int weight = 0;  // 0..127: the next pixel's share in 128ths; 0: the first pixel alone
};

// The taps of stretching n source pixels to m (both at least 1), into taps (m of them).
void get_stretch_taps(int n, int m, std::vector<stretch_tap>& taps);

// A window of a stretch: the source, the whole stretched size, and which of its pixels to
// write.
struct stretch_window {
    const std::uint8_t* src = nullptr;  // the source's first pixel, 4 bytes each
    int src_pitch = 0;                  // bytes from one source row to the next
    int src_w = 0;                      // source pixels, at least 2 each way
    int src_h = 0;
    int out_w = 0;                      // the whole stretched size
    int out_h = 0;
    int x0 = 0;                         // the stretched pixels to write: [x0, x1) x [y0, y1)
    int y0 = 0;
    int x1 = 0;
    int y1 = 0;
};

// Writes a window's pixels, reusing its buffers: once they have grown to the window's size
// a stretch allocates nothing.
class filtered_stretcher {
public:
    // Stretches the window into dst (its first pixel the window's top left), dst_pitch bytes a row.
    void stretch(const stretch_window& w, std::uint8_t* dst, int dst_pitch);

private:
    // Makes the window's columns: where each reads its pair of source pixels, and their weights.
    void get_columns(const stretch_window& w);
    // Blends source row y across into row (4 sums per output pixel of the window).
    void blend_row(const stretch_window& w, int y, std::uint16_t* row) const;
    // Mixes two rows blended across, the bottom one by weight 128ths, into lanes bytes of out.
    static void mix_rows(const std::uint16_t* top, const std::uint16_t* bottom, int weight, std::size_t lanes,
                         std::uint8_t* out);

    std::vector<stretch_tap> across_;  // taps of every stretched column
    int across_n_ = 0;                 // the source width they were made for
    std::vector<stretch_tap> down_;    // taps of every stretched row
    int down_n_ = 0;                   // the source height they were made for
    std::array<int, 4> columns_for_{};       // source width, stretched width, x0, x1 of the columns
    std::vector<int> offsets_;               // bytes into a source row of each column's pair
    std::vector<std::uint16_t> weights_;     // each column's two weights, 4 lanes each
    std::vector<std::uint16_t> rows_;        // two source rows blended across
};

}  // namespace engine

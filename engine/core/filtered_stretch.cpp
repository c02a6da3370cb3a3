// The filtered stretch, in two passes that give the renderer's integers: a stretched pixel
// is (wy' * (wx' * a + wx * b) + wy * (wx' * c + wx * d)) >> 14 with weights in 128ths, a sum
// of products with no rounding before the last shift, so blending across first and down
// second is exact. A row blended across is kept while the next stretched rows still use it.
#include "engine/core/filtered_stretch.h"

#include <algorithm>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace engine {

namespace {

constexpr int weight_one = 128;  // a whole pixel, in the weights' 128ths

}  // namespace

void get_stretch_taps(int n, int m, std::vector<stretch_tap>& taps)
{
    taps.resize(static_cast<std::size_t>(std::max(m, 0)));
    if (n < 1 || m < 1) return;
    // Steps of 1/65536 of a source pixel; the first output pixel's centre, half a step in,
    // rounded the renderer's way, then taken back to the pixel's own origin.
    const int step = static_cast<int>((static_cast<std::int64_t>(n) << 16) / m);
    const int half = 0x8000;
    const int first = static_cast<int>((static_cast<std::int64_t>(step) * half + half) >> 16) - half;
    for (int j = 0; j < m; ++j) {
        const int at = first + j * step;
        stretch_tap& t = taps[static_cast<std::size_t>(j)];
        if (at < 0) {
            t = {0, 0};  // before the first pixel's centre: the first pixel alone
        } else if ((at >> 16) > n - 2) {
            t = {n - 1, 0};  // past the last pixel's centre: the last pixel alone
        } else {
            t = {at >> 16, (at >> 9) & (weight_one - 1)};
        }
    }
}

void filtered_stretcher::get_columns(const stretch_window& w)
{
    if (columns_for_ == std::array<int, 4>{w.src_w, w.out_w, w.x0, w.x1}) return;
    columns_for_ = {w.src_w, w.out_w, w.x0, w.x1};
    offsets_.clear();
    weights_.clear();
    for (int j = w.x0; j < w.x1; ++j) {
        stretch_tap t = across_[static_cast<std::size_t>(j)];
        int a = weight_one - t.weight, b = t.weight;
        // The last pixel alone is read as all of the next after the one before it, so
        // that a pair of pixels is always there to read.
        if (b == 0 && t.index == w.src_w - 1) t.index -= 1, a = 0, b = weight_one;
        offsets_.push_back(t.index * 4);
        for (int k = 0; k < 4; ++k) weights_.push_back(static_cast<std::uint16_t>(a));
        for (int k = 0; k < 4; ++k) weights_.push_back(static_cast<std::uint16_t>(b));
    }
}

void filtered_stretcher::blend_row(const stretch_window& w, int y, std::uint16_t* row) const
{
    const std::uint8_t* src = w.src + static_cast<std::ptrdiff_t>(y) * w.src_pitch;
    const std::size_t n = offsets_.size();
    std::size_t j = 0;
#if defined(__SSE2__)
    // Two stretched pixels at a time: each pair of source pixels widened to 16 bits, weighed,
    // and its halves added. Each column's weights are 16 bytes from the start of a vector's
    // storage, which new aligns to 16 here, so they are read aligned.
    static_assert(__STDCPP_DEFAULT_NEW_ALIGNMENT__ >= 16);
    const __m128i zero = _mm_setzero_si128();
    for (; j + 2 <= n; j += 2) {
        __m128i p0 = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(src + offsets_[j]));
        __m128i p1 = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(src + offsets_[j + 1]));
        p0 = _mm_mullo_epi16(_mm_unpacklo_epi8(p0, zero), _mm_load_si128(reinterpret_cast<const __m128i*>(&weights_[8 * j])));
        p1 = _mm_mullo_epi16(_mm_unpacklo_epi8(p1, zero), _mm_load_si128(reinterpret_cast<const __m128i*>(&weights_[8 * j + 8])));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(row + 4 * j),
                         _mm_add_epi16(_mm_unpacklo_epi64(p0, p1), _mm_unpackhi_epi64(p0, p1)));
    }
#endif
    for (; j < n; ++j) {
        const std::uint8_t* p = src + offsets_[j];
        for (int k = 0; k < 4; ++k)
            row[4 * j + static_cast<std::size_t>(k)] = static_cast<std::uint16_t>(weights_[8 * j + static_cast<std::size_t>(k)] * p[k] + weights_[8 * j + 4 + static_cast<std::size_t>(k)] * p[4 + k]);
    }
}

void filtered_stretcher::mix_rows(const std::uint16_t* top, const std::uint16_t* bottom, int weight, std::size_t lanes,
                                  std::uint8_t* out)
{
    const auto a = static_cast<std::uint32_t>(weight_one - weight);
    const auto b = static_cast<std::uint32_t>(weight);
    std::size_t k = 0;
#if defined(__SSE2__)
    // Eight pixels at a time: the two rows' lanes interleaved and summed in 32 bits by pairs;
    // the rows are 16-byte aligned (see stretch).
    const __m128i ab = _mm_set1_epi32(static_cast<int>(b << 16 | a));
    auto mix_four = [&](std::size_t at) {
        const __m128i t0 = _mm_load_si128(reinterpret_cast<const __m128i*>(top + at));
        const __m128i t1 = _mm_load_si128(reinterpret_cast<const __m128i*>(top + at + 8));
        const __m128i b0 = _mm_load_si128(reinterpret_cast<const __m128i*>(bottom + at));
        const __m128i b1 = _mm_load_si128(reinterpret_cast<const __m128i*>(bottom + at + 8));
        const __m128i s0 = _mm_srli_epi32(_mm_madd_epi16(_mm_unpacklo_epi16(t0, b0), ab), 14);
        const __m128i s1 = _mm_srli_epi32(_mm_madd_epi16(_mm_unpackhi_epi16(t0, b0), ab), 14);
        const __m128i s2 = _mm_srli_epi32(_mm_madd_epi16(_mm_unpacklo_epi16(t1, b1), ab), 14);
        const __m128i s3 = _mm_srli_epi32(_mm_madd_epi16(_mm_unpackhi_epi16(t1, b1), ab), 14);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + at),
                         _mm_packus_epi16(_mm_packs_epi32(s0, s1), _mm_packs_epi32(s2, s3)));
    };
    for (; k + 32 <= lanes; k += 32) {
        mix_four(k);
        mix_four(k + 16);
    }
    for (; k + 16 <= lanes; k += 16) mix_four(k);
#endif
    for (; k < lanes; ++k) out[k] = static_cast<std::uint8_t>((a * top[k] + b * bottom[k]) >> 14);
}

void filtered_stretcher::stretch(const stretch_window& w, std::uint8_t* dst, int dst_pitch)
{
    if (w.x0 >= w.x1 || w.y0 >= w.y1) return;
    if (across_.size() != static_cast<std::size_t>(w.out_w) || across_n_ != w.src_w) {
        get_stretch_taps(w.src_w, w.out_w, across_);
        across_n_ = w.src_w;
        columns_for_ = {};
    }
    if (down_.size() != static_cast<std::size_t>(w.out_h) || down_n_ != w.src_h) {
        get_stretch_taps(w.src_h, w.out_h, down_);
        down_n_ = w.src_h;
    }
    get_columns(w);
    const std::size_t lanes = static_cast<std::size_t>(w.x1 - w.x0) * 4;
    // Each row buffer starts 16 bytes on from the other's start, so both are read aligned.
    const std::size_t stride = (lanes + 7) / 8 * 8;
    rows_.resize(2 * stride);
    int row_of[2] = {-1, -1};  // the source row each buffer holds blended
    // The buffer holding source row y blended across, made in the one not holding keep.
    auto get_row = [&](int y, int keep) -> const std::uint16_t* {
        for (int s = 0; s < 2; ++s)
            if (row_of[s] == y) return rows_.data() + static_cast<std::size_t>(s) * stride;
        const int s = row_of[0] == keep ? 1 : 0;
        blend_row(w, y, rows_.data() + static_cast<std::size_t>(s) * stride);
        row_of[s] = y;
        return rows_.data() + static_cast<std::size_t>(s) * stride;
    };
    for (int i = w.y0; i < w.y1; ++i) {
        const stretch_tap& t = down_[static_cast<std::size_t>(i)];
        const int next = t.weight != 0 ? t.index + 1 : t.index;
        const std::uint16_t* top = get_row(t.index, next);
        const std::uint16_t* bottom = get_row(next, t.index);
        mix_rows(top, bottom, t.weight, lanes, dst + static_cast<std::ptrdiff_t>(i - w.y0) * dst_pitch);
    }
}

}  // namespace engine

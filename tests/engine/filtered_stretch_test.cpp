// Our filtered stretch must give the software renderer's very bytes, or the drawer's bands
// would show: every size, factor, cut of the source and window of the result below is
// stretched both ways and compared byte for byte, in the two formats images are kept in.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include <SDL.h>

#include "engine/core/filtered_stretch.h"
#include "offscreen_canvas.h"

namespace {

// Pixels whose every byte differs from its neighbours', alpha included.
std::vector<Uint32> make_noise(int w, int h, Uint32 seed)
{
    std::vector<Uint32> p(static_cast<std::size_t>(w * h));
    Uint32 x = seed;
    for (Uint32& v : p) {
        x ^= x << 13, x ^= x >> 17, x ^= x << 5;
        v = x;
    }
    return p;
}

// The renderer's stretch of src (of a w x h image of the format) to out_w x out_h, read back.
std::vector<Uint32> stretch_by_renderer(SDL_Renderer* renderer, const std::vector<Uint32>& image, int w, int h,
                                        Uint32 format, const SDL_Rect& src, int out_w, int out_h)
{
    std::vector<Uint32> out(static_cast<std::size_t>(out_w * out_h));
    SDL_Texture* source = SDL_CreateTexture(renderer, format, SDL_TEXTUREACCESS_STATIC, w, h);
    SDL_Texture* target = SDL_CreateTexture(renderer, format, SDL_TEXTUREACCESS_TARGET, out_w, out_h);
    EXPECT_NE(source, nullptr);
    EXPECT_NE(target, nullptr);
    SDL_UpdateTexture(source, nullptr, image.data(), w * 4);
    SDL_SetTextureScaleMode(source, SDL_ScaleModeLinear);
    SDL_SetTextureBlendMode(source, SDL_BLENDMODE_NONE);
    const SDL_Rect whole{0, 0, out_w, out_h};
    SDL_SetRenderTarget(renderer, target);
    SDL_RenderCopy(renderer, source, &src, &whole);
    SDL_RenderReadPixels(renderer, &whole, format, out.data(), out_w * 4);
    SDL_SetRenderTarget(renderer, nullptr);
    SDL_DestroyTexture(target);
    SDL_DestroyTexture(source);
    return out;
}

}  // namespace

TEST(filtered_stretch, gives_the_renderers_bytes_for_every_size_cut_and_window)
{
    struct stretch_case {
        const char* what;
        int w, h;        // the image
        SDL_Rect src;    // the part stretched
        int out_w, out_h;
        SDL_Rect window; // the stretched pixels compared
    };
    const stretch_case cases[] = {
        {"twice, whole", 9, 7, {0, 0, 9, 7}, 18, 14, {0, 0, 18, 14}},
        {"twice, a band cut out of a wider image", 40, 30, {5, 8, 20, 6}, 40, 12, {3, 2, 34, 8}},
        {"four times across, twice down", 12, 10, {1, 2, 6, 4}, 24, 8, {0, 0, 24, 8}},
        {"twice across, eight times down", 10, 10, {2, 1, 5, 6}, 10, 48, {1, 5, 8, 40}},
        {"two pixels each way, the least it takes", 2, 2, {0, 0, 2, 2}, 8, 4, {0, 0, 8, 4}},
        {"a single column of the result", 16, 16, {3, 3, 8, 8}, 16, 16, {7, 0, 1, 16}},
        {"three times: not a power of two", 11, 9, {0, 0, 11, 9}, 33, 27, {0, 0, 33, 27}},
        {"an odd factor each way", 7, 5, {0, 0, 7, 5}, 19, 23, {2, 3, 15, 17}},
        {"shrunk", 20, 16, {0, 0, 20, 16}, 13, 6, {0, 0, 13, 6}},
        {"the background's band at the design size", 740, 980, {0, 238, 542, 18}, 1084, 36, {2, 2, 1080, 32}},
    };
    engine_testing::offscreen_canvas canvas{16, 16};
    SDL_Renderer* renderer = canvas.get_renderer();
    ASSERT_NE(renderer, nullptr);
    engine::filtered_stretcher stretcher;  // one for all: its kept buffers must not leak between cases
    for (const Uint32 format : {Uint32{SDL_PIXELFORMAT_ARGB8888}, Uint32{SDL_PIXELFORMAT_RGB888}}) {
        for (const stretch_case& c : cases) {
            const std::vector<Uint32> image = make_noise(c.w, c.h, static_cast<Uint32>(c.w * 131 + c.out_h));
            const std::vector<Uint32> theirs = stretch_by_renderer(renderer, image, c.w, c.h, format, c.src, c.out_w, c.out_h);
            std::vector<Uint32> ours(static_cast<std::size_t>(c.window.w * c.window.h), 0xDEADBEEFu);
            const auto* first = reinterpret_cast<const std::uint8_t*>(image.data() + c.src.y * c.w + c.src.x);
            stretcher.stretch({first, c.w * 4, c.src.w, c.src.h, c.out_w, c.out_h, c.window.x, c.window.y,
                               c.window.x + c.window.w, c.window.y + c.window.h},
                              reinterpret_cast<std::uint8_t*>(ours.data()), c.window.w * 4);
            int differing = 0;
            for (int y = 0; y < c.window.h; ++y)
                for (int x = 0; x < c.window.w; ++x)
                    differing += ours[static_cast<std::size_t>(y * c.window.w + x)] !=
                                 theirs[static_cast<std::size_t>((c.window.y + y) * c.out_w + c.window.x + x)];
            EXPECT_EQ(differing, 0) << c.what << ", " << SDL_GetPixelFormatName(format);
        }
    }
}

TEST(filtered_stretch, taps_stay_within_the_source_at_both_ends)
{
    std::vector<engine::stretch_tap> taps;
    for (const auto& [n, m] : {std::pair{2, 4}, std::pair{740, 1480}, std::pair{5, 3}, std::pair{1, 6}, std::pair{9, 64}}) {
        engine::get_stretch_taps(n, m, taps);
        ASSERT_EQ(taps.size(), static_cast<std::size_t>(m));
        for (const engine::stretch_tap& t : taps) {
            EXPECT_GE(t.index, 0);
            // A pixel blended with the next must have one.
            EXPECT_LT(t.index + (t.weight != 0 ? 1 : 0), n) << n << " -> " << m;
        }
        // The first and last pixels of an enlargement are the source's own edges.
        if (m > n) {
            EXPECT_EQ(taps.front().index, 0);
            EXPECT_EQ(taps.front().weight, 0);
            EXPECT_EQ(taps.back().index, n - 1);
            EXPECT_EQ(taps.back().weight, 0);
        }
    }
}

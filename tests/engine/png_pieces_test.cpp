// A PNG decoded a piece at a time gives what IMG_Load gives for the same file: the same
// surface format, pixels, colour key and palette, for every kind of PNG the art could ship
// (true colour with and without alpha, palettes with a colour key or with translucent entries,
// grey of every depth, 16-bit channels, interlaced files down to a single pixel), fed in
// pieces small enough to split every chunk, and so do the game's own pictures. A damaged file
// fails as it does for IMG_Load. The loader given a deadline draws the same pictures, made
// over several calls.
#include <gtest/gtest.h>

#include <algorithm>
#include <csetjmp>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <SDL.h>
#include <SDL_image.h>
#include <png.h>

#include "engine/scene/sprite.h"
#include "engine/sdl/sdl_video.h"
#include "engine/services/png_pieces.h"
#include "offscreen_canvas.h"
#include "packed_reader.h"

namespace {

// The table below must keep to one rule: a palette kind with transparency needs at least 2 bits a
// pixel, since up to four alpha entries are set and handed over and a 1-bit palette has only two.
struct png_kind {
    const char* name;
    int color_type;   // PNG_COLOR_TYPE_...
    int bit_depth;
    bool interlaced;
    int transparency; // 0: none; palette: 1 one clear entry, 2 translucent ones; else 1 a key colour
    int width;
    int height;
};

// libpng calls this for each run of bytes it puts out, in file order. The io pointer is the
// std::string handed to png_set_write_fn, so appending builds up the file.
void append_bytes(png_structp png, png_bytep data, png_size_t size)
{
    static_cast<std::string*>(png_get_io_ptr(png))->append(reinterpret_cast<const char*>(data), size);
}

// The file's chunks from its rows; false when libpng stopped at an error. Nothing with a
// destructor lives here: an error leaves by longjmp.
bool write_with_libpng(png_structp png, png_infop info, const png_kind& k, png_bytepp rows, png_colorp palette,
                       int palette_count, png_bytep alphas, std::string* file)
{
    // libpng's default error handler jumps back here with a non-zero value. The jump is only valid
    // while this function is running, so the libpng calls that write the file stay inside it.
    if (setjmp(png_jmpbuf(png))) return false;
    png_set_write_fn(png, file, append_bytes, nullptr);
    png_set_IHDR(png, info, k.width, k.height, k.bit_depth, k.color_type,
                 k.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_color_16 key{};
    if (k.color_type == PNG_COLOR_TYPE_PALETTE) {
        png_set_PLTE(png, info, palette, palette_count);
        if (k.transparency == 1) {
            // One clear entry among opaque ones can be told by a single colour key, while the 128
            // of the other branch needs real alpha. Palette entries past the count given here are
            // opaque.
            alphas[1] = 0;
            png_set_tRNS(png, info, alphas, 3, nullptr);
        } else if (k.transparency == 2) {
            alphas[0] = 0;
            alphas[2] = 128;
            png_set_tRNS(png, info, alphas, 4, nullptr);
        }
    } else if (k.transparency == 1) {
        // One below the highest sample value, so it fits any depth: 8 bits give 256 - 2 = 254 for
        // each channel.
        key.red = key.green = key.blue = key.gray = static_cast<png_uint_16>((1u << k.bit_depth) - 2);
        png_set_tRNS(png, info, nullptr, 0, &key);
    }
    png_write_info(png, info);
    // Takes whole rows even for an interlaced file, as libpng picks the pixels of each Adam7 pass
    // itself. The header chunks must be out before it and the end chunk after it.
    png_write_image(png, rows);
    png_write_end(png, info);
    return true;
}

// A file of that kind with pixels from a fixed sequence, written by libpng.
std::string write_png_file(const png_kind& k)
{
    std::string file;
    // With no error handlers given, libpng falls back on the longjmp that write_with_libpng
    // catches.
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    const int channels = k.color_type == PNG_COLOR_TYPE_RGB         ? 3
                         : k.color_type == PNG_COLOR_TYPE_RGBA      ? 4
                         : k.color_type == PNG_COLOR_TYPE_GRAY_ALPHA ? 2
                                                                      : 1;
    // Bits rounded up to whole bytes: 45 pixels of 1 bit are (45 + 7) / 8 = 6 bytes, with 3 bits
    // of the last one unused.
    const std::size_t row_bytes = (static_cast<std::size_t>(k.width) * channels * k.bit_depth + 7) / 8;
    std::vector<png_byte> pixels(row_bytes * k.height);
    unsigned seed = 12345;
    for (std::size_t i = 0; i < pixels.size(); ++i) {
        // The unsigned product wraps, which is well defined, and the fixed seed gives the same
        // file on every run. The byte is taken from bit 16 up because the low bits of such a
        // generator repeat quickly.
        seed = seed * 1103515245u + 12345u;
        // Runs of the same byte as well as noise, so that the deflate stream has both.
        pixels[i] = (i / 40) % 3 == 0 ? static_cast<png_byte>(i / 40) : static_cast<png_byte>(seed >> 16);
    }
    std::vector<png_bytep> rows(k.height);
    // These point into pixels, which must not be resized from here on.
    for (int y = 0; y < k.height; ++y) rows[y] = pixels.data() + y * row_bytes;
    // One entry for every value a pixel can hold, so that any noise byte is made of valid indices:
    // 4 bits give 16. The cap keeps 16-bit kinds, which use no palette, from building 65536.
    std::vector<png_color> palette(1u << std::min(k.bit_depth, 8));
    for (std::size_t i = 0; i < palette.size(); ++i)
        palette[i] = {static_cast<png_byte>(i * 7), static_cast<png_byte>(255 - i), static_cast<png_byte>(i * 13)};
    std::vector<png_byte> alphas(palette.size(), 255);
    if (!write_with_libpng(png, info, k, rows.data(), palette.data(), static_cast<int>(palette.size()), alphas.data(),
                           &file))
        ADD_FAILURE() << "libpng could not write " << k.name;
    png_destroy_write_struct(&png, &info);
    return file;
}

// The caller frees the surface, which is null when the file will not decode. IMG_LoadPNG_RW leaves
// the stream open, so it is closed here on success and failure alike.
SDL_Surface* load_with_sdl_image(const std::string& file)
{
    SDL_RWops* bytes = SDL_RWFromConstMem(file.data(), static_cast<int>(file.size()));
    if (!bytes) return nullptr;  // an empty file is no memory to read
    SDL_Surface* surface = IMG_LoadPNG_RW(bytes);
    SDL_RWclose(bytes);
    return surface;
}

// The reader's surface, and how many pieces it took.
SDL_Surface* load_in_pieces(const std::string& file, std::size_t piece_bytes, int& pieces, std::string& error)
{
    engine::png_piece_reader reader(file, piece_bytes);
    // Starts at one because the call that returns true is not counted by the loop: false, false,
    // true makes 3. The loop has no other way out, so read_until has to return true after a
    // failure as well.
    pieces = 1;
    while (!reader.read_until(0)) ++pieces;  // a deadline long past: one piece a call
    error = reader.get_error();
    // The surface passes to the caller, who frees it; the reader itself ends here.
    return reader.take_surface();
}

// The checks that later lines depend on are ASSERTs: a null surface, or another size or palette
// length, would make the reads below go wrong. An ASSERT leaves only this function, so the caller
// still frees both surfaces and goes on to its next picture.
void expect_same_surface(SDL_Surface* want, SDL_Surface* got, const char* name)
{
    ASSERT_TRUE(want) << name << ": " << IMG_GetError();
    ASSERT_TRUE(got) << name;
    // Made into a std::string so that the text is compared, not two pointers.
    EXPECT_EQ(SDL_GetPixelFormatName(got->format->format), std::string(SDL_GetPixelFormatName(want->format->format)))
        << name;
    ASSERT_EQ(got->w, want->w) << name;
    ASSERT_EQ(got->h, want->h) << name;
    ASSERT_EQ(got->format->BytesPerPixel, want->format->BytesPerPixel) << name;
    EXPECT_EQ(got->format->Amask, want->format->Amask) << name;
    Uint32 want_key = 0, got_key = 0;
    // The return codes tell whether each surface has a key at all. Without one nothing is written,
    // so both keys stay 0 and the next check still holds.
    EXPECT_EQ(SDL_GetColorKey(got, &got_key), SDL_GetColorKey(want, &want_key)) << name;
    EXPECT_EQ(got_key, want_key) << name;
    ASSERT_EQ(got->format->palette != nullptr, want->format->palette != nullptr) << name;
    if (want->format->palette) {
        ASSERT_EQ(got->format->palette->ncolors, want->format->palette->ncolors) << name;
        EXPECT_EQ(std::memcmp(got->format->palette->colors, want->format->palette->colors,
                              sizeof(SDL_Color) * want->format->palette->ncolors),
                  0)
            << name;
    }
    // Only the pixels of a row are compared, as the padding up to the pitch may hold anything: 53
    // RGB pixels are 159 bytes in a pitch of 160. Each surface steps by its own pitch.
    const std::size_t row = static_cast<std::size_t>(want->w) * want->format->BytesPerPixel;
    for (int y = 0; y < want->h; ++y)
        ASSERT_EQ(std::memcmp(static_cast<const Uint8*>(got->pixels) + y * got->pitch,
                              static_cast<const Uint8*>(want->pixels) + y * want->pitch, row),
                  0)
            << name << ": row " << y;
}

// Odd widths make rows of less than 8 bits a pixel end inside a byte. The tiny interlaced kinds
// leave Adam7 passes empty: one pixel fills only the first, one row of 7 has nothing in passes 3,
// 5 and 7, and one column of 7 nothing in 2, 4 and 6.
const png_kind kinds[] = {
    {"rgb", PNG_COLOR_TYPE_RGB, 8, false, 0, 53, 31},
    {"rgba", PNG_COLOR_TYPE_RGBA, 8, false, 0, 53, 31},
    {"rgb with a key colour", PNG_COLOR_TYPE_RGB, 8, false, 1, 20, 9},
    {"rgb 16-bit", PNG_COLOR_TYPE_RGB, 16, false, 0, 33, 17},
    {"rgba 16-bit", PNG_COLOR_TYPE_RGBA, 16, false, 0, 33, 17},
    {"palette", PNG_COLOR_TYPE_PALETTE, 8, false, 0, 61, 23},
    {"palette with one clear entry", PNG_COLOR_TYPE_PALETTE, 8, false, 1, 61, 23},
    {"palette with translucent entries", PNG_COLOR_TYPE_PALETTE, 8, false, 2, 61, 23},
    {"palette of 4 bits", PNG_COLOR_TYPE_PALETTE, 4, false, 1, 45, 12},
    {"palette of 1 bit", PNG_COLOR_TYPE_PALETTE, 1, false, 0, 45, 12},
    {"grey", PNG_COLOR_TYPE_GRAY, 8, false, 0, 40, 20},
    {"grey of 1 bit", PNG_COLOR_TYPE_GRAY, 1, false, 0, 43, 20},
    {"grey of 4 bits", PNG_COLOR_TYPE_GRAY, 4, false, 0, 43, 20},
    {"grey 16-bit", PNG_COLOR_TYPE_GRAY, 16, false, 0, 40, 20},
    {"grey with alpha", PNG_COLOR_TYPE_GRAY_ALPHA, 8, false, 0, 40, 20},
    {"grey with alpha 16-bit", PNG_COLOR_TYPE_GRAY_ALPHA, 16, false, 0, 40, 20},
    {"interlaced rgba", PNG_COLOR_TYPE_RGBA, 8, true, 0, 37, 29},
    {"interlaced rgb 16-bit", PNG_COLOR_TYPE_RGB, 16, true, 0, 19, 13},
    {"interlaced palette of 2 bits", PNG_COLOR_TYPE_PALETTE, 2, true, 1, 37, 29},
    {"interlaced grey", PNG_COLOR_TYPE_GRAY, 8, true, 0, 23, 11},
    {"interlaced, one pixel", PNG_COLOR_TYPE_RGBA, 8, true, 0, 1, 1},
    {"interlaced, one row", PNG_COLOR_TYPE_RGB, 8, true, 0, 7, 1},
    {"interlaced, one column", PNG_COLOR_TYPE_RGB, 8, true, 0, 1, 7},
    {"large, in many pieces", PNG_COLOR_TYPE_RGB, 8, false, 0, 300, 200},
};

TEST(png_pieces, every_kind_of_png_comes_out_as_img_load_gives_it)
{
    for (const png_kind& k : kinds) {
        const std::string file = write_png_file(k);
        SDL_Surface* want = load_with_sdl_image(file);
        for (std::size_t piece_bytes : {std::size_t{61}, std::size_t{4096}}) {
            int pieces = 0;
            std::string error;
            SDL_Surface* got = load_in_pieces(file, piece_bytes, pieces, error);
            expect_same_surface(want, got, k.name);
            EXPECT_EQ(error, "") << k.name;
            // A file this long cannot fit in one piece: over 122 bytes for pieces of 61, over 8192
            // for pieces of 4096. Shorter ones may finish in the first call, so nothing is asked
            // of them.
            if (file.size() > 2 * piece_bytes) {
                EXPECT_GT(pieces, 1) << k.name;
            }
            SDL_FreeSurface(got);
        }
        SDL_FreeSurface(want);
    }
}

TEST(png_pieces, the_games_own_pictures_come_out_as_img_load_gives_them)
{
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(QUILL_RESOURCES "/image")) {
        if (entry.path().extension() != ".png") continue;
        std::ifstream in(entry.path(), std::ios::binary);
        const std::string file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        SDL_Surface* want = load_with_sdl_image(file);
        int pieces = 0;
        std::string error;
        SDL_Surface* got = load_in_pieces(file, 4096, pieces, error);
        // The temporary file name lives until the call returns, which is as long as the pointer is
        // used.
        expect_same_surface(want, got, entry.path().filename().c_str());
        SDL_FreeSurface(got);
        SDL_FreeSurface(want);
        ++files;
    }
    // Without this, a folder with no pictures in it would pass, having compared nothing.
    EXPECT_GT(files, 100);
}

TEST(png_pieces, a_damaged_file_fails_as_it_does_for_img_load)
{
    const std::string file = write_png_file({"rgba", PNG_COLOR_TYPE_RGBA, 8, false, 0, 53, 31});
    const std::size_t idat = file.find("IDAT");
    ASSERT_NE(idat, std::string::npos);
    std::string flipped = file;
    // The chunk's data starts 4 bytes after its name, so this is byte 36 of the data. An XOR with
    // a non-zero value is sure to change it.
    flipped[idat + 40] = static_cast<char>(flipped[idat + 40] ^ 0x55);  // inside the pixels: the CRC fails
    const struct {
        const char* name;
        std::string bytes;
    } damaged[] = {
        {"cut in the pixels", file.substr(0, idat + 60)},
        {"cut in the header", file.substr(0, 20)},
        {"a byte of the pixels changed", flipped},
        {"not a PNG", "GIF89a and the rest"},
        {"empty", ""},
    };
    for (const auto& d : damaged) {
        SDL_Surface* want = load_with_sdl_image(d.bytes);
        // Checks the premise first: the file has to be one that SDL_image refuses too.
        EXPECT_EQ(want, nullptr) << d.name;
        SDL_FreeSurface(want);
        int pieces = 0;
        std::string error;
        SDL_Surface* got = load_in_pieces(d.bytes, 61, pieces, error);
        EXPECT_EQ(got, nullptr) << d.name;
        EXPECT_NE(error, "") << d.name;
        SDL_FreeSurface(got);
    }
}

// The picture as a loader draws it, one pixel a unit, on a canvas of its size; calls: how many
// load_pixels took (with a deadline, one piece or band a call).
std::vector<Uint8> draw_loaded(const std::string& file, int w, int h, std::uint64_t deadline, int& calls,
                               bool unload_midway = false)
{
    engine_testing::packed_reader packed;
    // Stored under a plain name, so that even the @0.5x picture counts one unit a pixel here and
    // fits a canvas of its pixel size.
    packed.files["art/it.png"] = file;
    engine_testing::offscreen_canvas canvas{w, h};
    engine::sdl_image_loader loader{canvas.get_renderer(), packed, "art"};
    // For the loader 0 means no deadline and 1 one long past, unlike read_until, where 0 is itself
    // a time long past.
    loader.set_read_deadline(deadline);
    const std::unique_ptr<engine::sprite> image = loader.load_image("it");
    if (!image) return {};
    calls = 1;
    // The cap ends the test when a picture never completes, instead of letting it hang.
    while (!loader.load_pixels(*image) && calls < 10000) {
        // Happens at most once, after a third call that left the picture unfinished; the calls
        // after it have to begin the picture again.
        if (unload_midway && calls == 3) loader.unload_pixels(*image);
        ++calls;
    }
    SDL_RenderCopy(canvas.get_renderer(), static_cast<SDL_Texture*>(image->get_texture()), nullptr, nullptr);
    SDL_Surface* drawn = canvas.get_surface();
    const auto* first = static_cast<const Uint8*>(drawn->pixels);
    // Copied out because the canvas and its pixels go when this function returns.
    return {first, first + drawn->pitch * drawn->h};
}

TEST(png_pieces, the_loader_with_a_deadline_draws_the_picture_it_draws_without_one)
{
    for (const char* name : {"opt_lng_00.png", "com_back_btn.png", "com_shutter00@0.5x.png"}) {
        std::ifstream in(std::string(QUILL_RESOURCES "/image/") + name, std::ios::binary);
        const std::string file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        SDL_Surface* size = load_with_sdl_image(file);
        ASSERT_NE(size, nullptr) << name;
        const int w = size->w, h = size->h;
        SDL_FreeSurface(size);
        int whole_calls = 0, piece_calls = 0, restarted_calls = 0;
        const std::vector<Uint8> whole = draw_loaded(file, w, h, 0, whole_calls);
        const std::vector<Uint8> pieces = draw_loaded(file, w, h, 1, piece_calls);
        const std::vector<Uint8> restarted = draw_loaded(file, w, h, 1, restarted_calls, true);
        // A picture the loader cannot find gives an empty result, and two empty ones would compare
        // equal below.
        ASSERT_FALSE(whole.empty()) << name;
        EXPECT_EQ(whole_calls, 1) << name;
        // Shows that the deadline really split the work; otherwise the comparison would only set
        // one whole load against another.
        EXPECT_GT(piece_calls, 2) << name;
        EXPECT_TRUE(pieces == whole) << name;
        EXPECT_TRUE(restarted == whole) << name << ": given back half read, then read again";
    }
}

}  // namespace

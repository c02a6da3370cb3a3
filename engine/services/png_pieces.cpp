// A PNG decoded a piece at a time (see png_pieces.h). The reader asks libpng for what SDL_image
// asks it for when it reads a PNG (16-bit channels cut to 8, pixels of fewer bits unpacked, grey
// widened, one fully transparent palette entry as a colour key and any other transparency as
// an alpha channel, grey with alpha as RGBA), and makes the same surface, so its pixels, format,
// colour key and palette are the ones IMG_Load gives. Like IMG_Load it stops once the last row
// is in: what follows the pixels in the file is not read.
#include "engine/services/png_pieces.h"

#include <algorithm>
#include <csetjmp>

#include <SDL.h>
#include <png.h>

namespace engine {

struct png_piece_reader::state {
    std::string bytes;          // the whole file
    std::size_t piece_bytes;    // fed to libpng at a time
    std::size_t fed = 0;        // bytes fed so far
    png_structp png = nullptr;  // libpng's reader, null when it could not be made
    png_infop info = nullptr;
    SDL_Surface* surface = nullptr;  // made once the header is read
    int last_pass = 0;          // the last interlace pass that has pixels (0: not interlaced)
    bool whole = false;         // every row is in
    bool failed = false;
    std::string error;          // why it failed
};

namespace {

using state = png_piece_reader::state;

// Adam7's passes: the first column and row of each, and its steps across and down.
constexpr int pass_starts_x[7] = {0, 4, 0, 2, 0, 1, 0};
constexpr int pass_starts_y[7] = {0, 0, 4, 0, 2, 0, 1};

[[noreturn]] void fail_png(png_structp png, png_const_charp message)
{
    auto& s = *static_cast<state*>(png_get_error_ptr(png));
    if (s.error.empty()) s.error = message ? message : "the PNG could not be read";
    png_longjmp(png, 1);
}

// What SDL_image passes over, this reader does too.
void ignore_warning(png_structp, png_const_charp) {}

// The header is in: the transformations and the surface.
void take_header(png_structp png, png_infop info)
{
    auto& s = *static_cast<state*>(png_get_progressive_ptr(png));
    png_uint_32 width = 0, height = 0;
    int bit_depth = 0, color_type = 0, interlace = 0;
    png_get_IHDR(png, info, &width, &height, &bit_depth, &color_type, &interlace, nullptr, nullptr);
    png_set_strip_16(png);
    png_set_interlace_handling(png);
    png_set_packing(png);
    if (color_type == PNG_COLOR_TYPE_GRAY) png_set_expand(png);
    int key = -1;
    png_color_16p key_colour = nullptr;
    if (png_get_valid(png, info, PNG_INFO_tRNS)) {
        png_bytep alphas = nullptr;
        int count = 0;
        png_get_tRNS(png, info, &alphas, &count, &key_colour);
        if (color_type == PNG_COLOR_TYPE_PALETTE) {
            // Entries all opaque but one fully clear: that one is the colour key.
            int clear = -1, i = 0;
            for (; i < count; ++i) {
                if (alphas[i] == 0) {
                    if (clear >= 0) break;
                    clear = i;
                } else if (alphas[i] != 255) {
                    break;
                }
            }
            if (i == count)
                key = clear;
            else
                png_set_expand(png);
        } else {
            key = 0;
        }
    }
    if (color_type == PNG_COLOR_TYPE_GRAY_ALPHA) png_set_gray_to_rgb(png);
    png_read_update_info(png, info);
    png_get_IHDR(png, info, &width, &height, &bit_depth, &color_type, &interlace, nullptr, nullptr);

    const int channels = png_get_channels(png, info);
    Uint32 r = 0, g = 0, b = 0, a = 0;
    if (channels >= 3) {
        const bool big = SDL_BYTEORDER == SDL_BIG_ENDIAN;
        const int shift = big && channels == 3 ? 8 : 0;
        r = (big ? 0xFF000000u : 0x000000FFu) >> shift;
        g = (big ? 0x00FF0000u : 0x0000FF00u) >> shift;
        b = (big ? 0x0000FF00u : 0x00FF0000u) >> shift;
        a = channels == 4 ? (big ? 0x000000FFu : 0xFF000000u) : 0;
    }
    s.surface = SDL_CreateRGBSurface(SDL_SWSURFACE, static_cast<int>(width), static_cast<int>(height),
                                     bit_depth * channels, r, g, b, a);
    if (!s.surface) {
        s.error = SDL_GetError();
        png_error(png, "no surface for the picture");
    }
    if (key != -1) {
        if (color_type != PNG_COLOR_TYPE_PALETTE)
            key = static_cast<int>(SDL_MapRGB(s.surface->format, static_cast<Uint8>(key_colour->red),
                                              static_cast<Uint8>(key_colour->green),
                                              static_cast<Uint8>(key_colour->blue)));
        SDL_SetColorKey(s.surface, SDL_TRUE, static_cast<Uint32>(key));
    }
    if (interlace != PNG_INTERLACE_NONE)
        for (int pass = 0; pass < 7; ++pass)
            if (width > static_cast<png_uint_32>(pass_starts_x[pass]) &&
                height > static_cast<png_uint_32>(pass_starts_y[pass]))
                s.last_pass = pass;

    // The palette, as SDL_image fills it: a grey ramp for grey, else the file's.
    if (SDL_Palette* palette = s.surface->format->palette) {
        if (color_type == PNG_COLOR_TYPE_GRAY) {
            palette->ncolors = 256;
            for (int i = 0; i < 256; ++i)
                palette->colors[i].r = palette->colors[i].g = palette->colors[i].b = static_cast<Uint8>(i);
        } else {
            png_colorp colours = nullptr;
            int count = 0;
            png_get_PLTE(png, info, &colours, &count);
            if (count > 0) {
                palette->ncolors = count;
                for (int i = 0; i < count; ++i) {
                    palette->colors[i].r = colours[i].red;
                    palette->colors[i].g = colours[i].green;
                    palette->colors[i].b = colours[i].blue;
                }
            }
        }
    }
}

// A row of a pass is in (interlaced, each pass brings every row; null: this one has nothing
// new in this pass).
void take_row(png_structp png, png_bytep row, png_uint_32 row_number, int pass)
{
    auto& s = *static_cast<state*>(png_get_progressive_ptr(png));
    if (!s.surface || row_number >= static_cast<png_uint_32>(s.surface->h)) return;
    if (row)
        png_progressive_combine_row(png, static_cast<png_bytep>(s.surface->pixels) + row_number * s.surface->pitch,
                                    row);
    if (pass == s.last_pass && row_number + 1 == static_cast<png_uint_32>(s.surface->h)) s.whole = true;
}

void take_end(png_structp png, png_infop)
{
    auto& s = *static_cast<state*>(png_get_progressive_ptr(png));
    if (s.surface) s.whole = true;
}

// Feeds the next count bytes; false when libpng stopped at an error. Nothing with a destructor
// lives in this frame: an error leaves it by longjmp.
bool feed_piece(state& s, std::size_t count)
{
    png_bytep data = reinterpret_cast<png_bytep>(s.bytes.data()) + s.fed;
    if (setjmp(png_jmpbuf(s.png))) return false;
    png_process_data(s.png, s.info, data, count);
    return true;
}

}  // namespace

png_piece_reader::png_piece_reader(std::string bytes, std::size_t piece_bytes) : s_(std::make_unique<state>())
{
    s_->bytes = std::move(bytes);
    s_->piece_bytes = std::max<std::size_t>(1, piece_bytes);
    s_->png = png_create_read_struct(PNG_LIBPNG_VER_STRING, s_.get(), fail_png, ignore_warning);
    if (s_->png) s_->info = png_create_info_struct(s_->png);
    if (!s_->png || !s_->info) {
        s_->failed = true;
        s_->error = "out of memory for the PNG reader";
        return;
    }
    png_set_progressive_read_fn(s_->png, s_.get(), take_header, take_row, take_end);
}

png_piece_reader::~png_piece_reader()
{
    if (s_->png) png_destroy_read_struct(&s_->png, s_->info ? &s_->info : nullptr, nullptr);
    if (s_->surface) SDL_FreeSurface(s_->surface);
}

bool png_piece_reader::read_until(std::uint64_t deadline)
{
    state& s = *s_;
    while (!s.whole && !s.failed) {
        if (s.fed >= s.bytes.size()) {
            s.failed = true;
            s.error = "the file ends before the picture does";
            break;
        }
        const std::size_t count = std::min(s.piece_bytes, s.bytes.size() - s.fed);
        const bool fed = feed_piece(s, count);
        s.fed += count;
        // An error after the last row is in is past what IMG_Load reads.
        if (!fed && !s.whole) s.failed = true;
        if (SDL_GetPerformanceCounter() >= deadline) break;
    }
    return s.whole || s.failed;
}

SDL_Surface* png_piece_reader::take_surface()
{
    if (!s_->whole || s_->failed) return nullptr;
    SDL_Surface* surface = s_->surface;
    s_->surface = nullptr;
    return surface;
}

const std::string& png_piece_reader::get_error() const { return s_->error; }

}  // namespace engine

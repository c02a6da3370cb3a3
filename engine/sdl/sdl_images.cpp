// SDL images: sprites read from PNG files, their size from the header first and their pixels at
// the first drawing (decoded from the file's bytes in memory, whole or, given a deadline, a
// piece a frame), converted once to the texture format the screen draws fastest. Kept apart
// from the drawer so each file stays one job.
#include "engine/sdl/sdl_video.h"

#include <algorithm>
#include <optional>
#include <string>

#include <SDL.h>
#include <SDL_image.h>

#include "engine/core/png_header.h"
#include "engine/core/resource_file.h"
#include "engine/services/png_pieces.h"

namespace engine {

// ---- Images -----------------------------------------------------------------------------

namespace {

// Whether no pixel of the surface lets anything show through. Only what can be told cheaply
// counts: a colour key or a palette says no.
bool is_surface_opaque(SDL_Surface* surface)
{
    const SDL_PixelFormat* f = surface->format;
    if (SDL_HasColorKey(surface) || f->palette) return false;
    if (f->Amask == 0) return true;
    if (f->BytesPerPixel != 4 || SDL_LockSurface(surface) != 0) return false;
    bool opaque = true;
    for (int y = 0; y < surface->h && opaque; ++y) {
        const Uint8* bytes = static_cast<const Uint8*>(surface->pixels) + y * surface->pitch;
        const auto* row = reinterpret_cast<const Uint32*>(bytes);
        for (int x = 0; x < surface->w; ++x)
            if ((row[x] & f->Amask) != f->Amask) {
                opaque = false;
                break;
            }
    }
    SDL_UnlockSurface(surface);
    return opaque;
}

}  // namespace

// A texture filled a band of rows at a time from its converted pixels; it is drawn only once
// full, so every frame shows either the whole picture or none of it.
struct texture_upload {
    SDL_Surface* pixels = nullptr;  // in the texture's format, freed once copied
    SDL_Texture* texture = nullptr; // the sprite's once full
    int rows_done = 0;              // rows copied so far, from the top
    bool opaque = false;            // no pixel lets anything through

    texture_upload() = default;
    texture_upload(const texture_upload&) = delete;
    texture_upload& operator=(const texture_upload&) = delete;
    ~texture_upload()
    {
        if (pixels) SDL_FreeSurface(pixels);
        if (texture) SDL_DestroyTexture(texture);
    }
};

sdl_sprite::sdl_sprite(int width, int height, SDL_Texture* texture, bool opaque)
    : sprite(width, height, texture, opaque)
{
}

sdl_sprite::sdl_sprite(image_file file)
    : sprite(file.get_width(), file.get_height(), file.pixel_width, file.pixel_height), path_(std::move(file.path))
{
}

sdl_sprite::~sdl_sprite()
{
    if (auto* t = static_cast<SDL_Texture*>(get_texture())) SDL_DestroyTexture(t);
}

sdl_image_loader::sdl_image_loader(SDL_Renderer* renderer, const resource_reader& files, std::string folder,
                                   log_sink* log, std::uint32_t screen_format)
    : renderer_(renderer), files_(files), folder_(std::move(folder)), opaque_format_(SDL_PIXELFORMAT_ARGB8888), log_(log)
{
    // Only a 32-bit format the renderer takes for textures; anything else would cost a
    // conversion of its own at every copy.
    SDL_RendererInfo info{};
    if (screen_format == 0 || SDL_BYTESPERPIXEL(screen_format) != 4 || SDL_ISPIXELFORMAT_INDEXED(screen_format) ||
        SDL_GetRendererInfo(renderer_, &info) != 0)
        return;
    for (Uint32 i = 0; i < info.num_texture_formats; ++i)
        if (info.texture_formats[i] == screen_format) opaque_format_ = screen_format;
}

std::uint32_t sdl_image_loader::get_texture_format(bool opaque) const
{
    return opaque ? opaque_format_ : static_cast<std::uint32_t>(SDL_PIXELFORMAT_ARGB8888);
}

std::unique_ptr<sprite> sdl_image_loader::load_image(std::string_view name)
{
    std::optional<image_file> file = find_image_file(files_, folder_, name);
    if (!file) {
        if (miss_listener_) miss_listener_(name);
        return nullptr;
    }
    // Only a PNG whose header is read and allowed is decoded: any other content would reach
    // a decoder whose size nobody checked.
    if (!is_image_size_allowed({file->pixel_width, file->pixel_height})) {
        if (log_)
            log_->write_line("IMAGE TOO LARGE : image/" + std::string(name) + " " + std::to_string(file->pixel_width) +
                             "x" + std::to_string(file->pixel_height));
        return nullptr;
    }
    return std::make_unique<sdl_sprite>(std::move(*file));
}

bool sdl_image_loader::load_pixels(sprite& image)
{
    auto* s = dynamic_cast<sdl_sprite*>(&image);
    if (!s || s->failed_ || s->path_.empty()) return s && s->get_texture();
    if (s->get_texture()) return true;
    s->failed_ = true;
    const std::string where = files_.get_location(s->path_);  // as messages name it
    if (s->uploading_) return fill_texture(*s, where);
    SDL_Surface* decoded = nullptr;
    if (s->reading_) {
        if (!s->reading_->read_until(read_deadline_)) {
            s->failed_ = false;
            return false;
        }
        decoded = s->reading_->take_surface();
        const std::string error = s->reading_->get_error();
        s->reading_.reset();
        if (!decoded) {
            SDL_Log("image %s failed: %s", where.c_str(), error.c_str());
            return false;
        }
    } else {
        // Read whole and decoded from memory, and only once every chunk is seen to end within
        // the file: one that claims more than the file holds keeps the decoder reading for good.
        file_read file = files_.read_file(s->path_, resource_kind::picture);
        if (!file.text) {
            SDL_Log("image %s failed: %s", where.c_str(), file.reason.c_str());
            return false;
        }
        if (!is_png_chunk_layout_whole(*file.text)) {
            SDL_Log("image %s failed: a chunk runs past the end of the file", where.c_str());
            return false;
        }
        if (read_deadline_ != 0) {
            // The same pixels, decoded in pieces within each frame's share of time.
            s->reading_ = std::make_unique<png_piece_reader>(std::move(*file.text));
            s->failed_ = false;
            return load_pixels(image);
        }
        SDL_RWops* bytes = SDL_RWFromConstMem(file.text->data(), static_cast<int>(file.text->size()));
        decoded = bytes ? IMG_LoadPNG_RW(bytes) : nullptr;
        if (bytes) SDL_RWclose(bytes);
        if (!decoded) {
            SDL_Log("image %s failed: %s", where.c_str(), IMG_GetError());
            return false;
        }
    }
    // A file changed since its header was read is not drawn at a size other than the one
    // the game was told.
    if (decoded->w != s->get_pixel_width() || decoded->h != s->get_pixel_height()) {
        SDL_Log("image %s changed size while the game ran", where.c_str());
        SDL_FreeSurface(decoded);
        return false;
    }
    // A palette image (the art pipeline's smallest form of many pictures) may come as indexed
    // pixels; in true colour its opacity is read from its pixels like any other's, so an
    // opaque one gets the screen's format and an unblended copy. The indexed copy goes first.
    if (decoded->format->palette) {
        SDL_Surface* full = SDL_ConvertSurfaceFormat(decoded, SDL_PIXELFORMAT_ARGB8888, 0);
        SDL_FreeSurface(decoded);
        if (!full) {
            SDL_Log("image %s failed: %s", where.c_str(), SDL_GetError());
            return false;
        }
        decoded = full;
    }
    const bool opaque = is_surface_opaque(decoded);
    const Uint32 format = get_texture_format(opaque);
    SDL_Surface* converted = SDL_ConvertSurfaceFormat(decoded, format, 0);
    SDL_FreeSurface(decoded);
    if (!converted) {
        SDL_Log("image %s failed: %s", where.c_str(), SDL_GetError());
        return false;
    }
    SDL_Texture* texture = SDL_CreateTexture(renderer_, format, SDL_TEXTUREACCESS_STATIC, converted->w, converted->h);
    if (texture && read_deadline_ != 0) {
        // The texture's copy costs a browser's page about as much as the decoding did.
        s->uploading_ = std::make_unique<texture_upload>();
        s->uploading_->pixels = converted;
        s->uploading_->texture = texture;
        s->uploading_->opaque = opaque;
        return fill_texture(*s, where);
    }
    const bool filled = texture && SDL_UpdateTexture(texture, nullptr, converted->pixels, converted->pitch) == 0;
    SDL_FreeSurface(converted);
    if (!filled) {
        SDL_Log("texture for %s failed: %s", where.c_str(), SDL_GetError());
        if (texture) SDL_DestroyTexture(texture);
        return false;
    }
    set_texture(*s, texture, opaque);
    return true;
}

bool sdl_image_loader::fill_texture(sdl_sprite& s, const std::string& where)
{
    texture_upload& up = *s.uploading_;
    constexpr int band_rows = 32;
    do {
        const SDL_Rect band{0, up.rows_done, up.pixels->w, std::min(band_rows, up.pixels->h - up.rows_done)};
        const auto* first = static_cast<const Uint8*>(up.pixels->pixels) + up.rows_done * up.pixels->pitch;
        if (SDL_UpdateTexture(up.texture, &band, first, up.pixels->pitch) != 0) {
            SDL_Log("texture for %s failed: %s", where.c_str(), SDL_GetError());
            s.uploading_.reset();
            return false;
        }
        up.rows_done += band.h;
    } while (up.rows_done < up.pixels->h && SDL_GetPerformanceCounter() < read_deadline_);
    if (up.rows_done < up.pixels->h) {
        s.failed_ = false;
        return false;
    }
    SDL_Texture* texture = up.texture;
    up.texture = nullptr;
    const bool opaque = up.opaque;
    s.uploading_.reset();
    set_texture(s, texture, opaque);
    return true;
}

void sdl_image_loader::set_texture(sdl_sprite& s, SDL_Texture* texture, bool opaque)
{
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    // A picture shipped at half resolution is always drawn enlarged; sampled to the nearest
    // pixel it would show its pixels as blocks.
    if (s.get_pixel_width() < s.get_width()) SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
    s.failed_ = false;
    s.set_pixels(texture, opaque);
}

void sdl_image_loader::unload_pixels(sprite& image)
{
    auto* s = dynamic_cast<sdl_sprite*>(&image);
    // A sprite made from a texture has no file to read it back from.
    if (!s || s->path_.empty()) return;
    s->reading_.reset();
    s->uploading_.reset();
    if (auto* t = static_cast<SDL_Texture*>(s->get_texture())) SDL_DestroyTexture(t);
    s->set_pixels(nullptr, false);
}

}  // namespace engine

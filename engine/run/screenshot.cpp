// The screenshot writer: --shot PNGs from the headless loop's offscreen surface, or read
// back from the window's renderer before it presents.
#include "engine/run/screenshot.h"

#include <memory>

#include <SDL_image.h>

namespace engine {

namespace {

struct surface_deleter {
    void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};

// The byte order a PNG of 8-bit RGBA holds: the writer would convert any other format into
// a whole second copy of the screen first.
constexpr Uint32 png_format = SDL_PIXELFORMAT_RGBA32;

// Turns the surface's pixels into format, where they are; false when they cannot be.
bool convert_in_place(SDL_Surface* surface, Uint32 from, Uint32 to)
{
    return SDL_ConvertPixels(surface->w, surface->h, from, surface->pixels, surface->pitch, to, surface->pixels,
                             surface->pitch) == 0;
}

bool write_png(SDL_Surface* surface, const std::string& path, std::string& error)
{
    if (IMG_SavePNG(surface, path.c_str()) == 0) return true;
    error = "cannot write " + path;
    return false;
}

}  // namespace

bool save_png(SDL_Surface* surface, const std::string& path, std::string& error)
{
    const Uint32 format = surface->format->format;
    const bool swizzle = format != png_format && SDL_BITSPERPIXEL(format) == 32 && SDL_BYTESPERPIXEL(format) == 4 &&
                         !SDL_MUSTLOCK(surface);
    if (!swizzle || !convert_in_place(surface, format, png_format)) return write_png(surface, path, error);
    // The same pixels seen in the writer's order, then put back for the frames after.
    std::unique_ptr<SDL_Surface, surface_deleter> view(
        SDL_CreateRGBSurfaceWithFormatFrom(surface->pixels, surface->w, surface->h, 32, surface->pitch, png_format));
    const bool ok = view ? write_png(view.get(), path, error) : write_png(surface, path, error);
    convert_in_place(surface, png_format, format);
    return ok;
}

bool write_shots_of_frame(const app_options& opt, long f, SDL_Surface* surface, std::string& error)
{
    for (const auto& [frame, path] : opt.shots)
        if (frame == f && !save_png(surface, path, error)) return false;
    return true;
}

bool has_shot_at(const app_options& opt, long f)
{
    for (const auto& shot : opt.shots)
        if (shot.first == f) return true;
    return false;
}

bool save_window_shot(SDL_Renderer* renderer, const std::string& path, std::string& error)
{
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer, &w, &h);
    std::unique_ptr<SDL_Surface, surface_deleter> shot(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, png_format));
    if (!shot || SDL_RenderReadPixels(renderer, nullptr, png_format, shot->pixels, shot->pitch) != 0) {
        error = "cannot read the window for " + path;
        return false;
    }
    return save_png(shot.get(), path, error);
}


}  // namespace engine

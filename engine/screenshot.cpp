// The screenshot writer: --shot PNGs from the headless loop's offscreen surface, or read
// back from the window's renderer before it presents.
#include "engine/screenshot.h"

#include <memory>

#include <SDL_image.h>

namespace engine {

namespace {

// Lets a unique_ptr free the surface on every way out of save_window_shot, the failed read
// included.
struct surface_deleter {
    void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};

}  // namespace

bool save_png(SDL_Surface* surface, const std::string& path, std::string& error)
{
    if (IMG_SavePNG(surface, path.c_str()) == 0) return true;
    error = "cannot write " + path;
    return false;
}

// Entries may share a frame: with shots {5, a}, {5, b} and f = 5, both are written in order, but
// if a fails, b isn't tried. True when none is due.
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
    // Output pixels, which on a high-DPI display can outnumber the window's own units.
    SDL_GetRendererOutputSize(renderer, &w, &h);
    std::unique_ptr<SDL_Surface, surface_deleter> shot(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888));
    // The format must match the surface's, since the pixels land directly in its buffer. The null
    // test comes first because shot is dereferenced next.
    if (!shot || SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, shot->pixels, shot->pitch) != 0) {
        error = "cannot read the window for " + path;
        return false;
    }
    return save_png(shot.get(), path, error);
}


}  // namespace engine

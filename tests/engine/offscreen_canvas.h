// An ARGB surface with SDL's software renderer drawing into it, for tests that look at the
// pixels the engine's drawing gives; no window or video driver needed.
#pragma once

#include <SDL.h>

namespace engine_testing {

class offscreen_canvas {
public:
    offscreen_canvas(int w, int h)
        : surface_(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888)),
          renderer_(surface_ ? SDL_CreateSoftwareRenderer(surface_) : nullptr)
    {
    }
    ~offscreen_canvas()
    {
        if (renderer_) SDL_DestroyRenderer(renderer_);
        if (surface_) SDL_FreeSurface(surface_);
    }
    offscreen_canvas(const offscreen_canvas&) = delete;
    offscreen_canvas& operator=(const offscreen_canvas&) = delete;

    // The pixels drawn into.
    SDL_Surface* get_surface() const { return surface_; }
    // The renderer drawing into them, or none when either could not be made.
    SDL_Renderer* get_renderer() const { return renderer_; }

private:
    SDL_Surface* surface_;
    SDL_Renderer* renderer_;
};

}  // namespace engine_testing

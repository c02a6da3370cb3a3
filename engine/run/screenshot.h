// The screenshot writer: PNGs of what a frame shows, for --shot, from an offscreen surface
// (headless) or read back from the window's renderer.
#pragma once

#include <string>

#include <SDL.h>

#include "engine/run/app.h"

namespace engine {

// Whether a shot of frame f was asked for.
bool has_shot_at(const app_options& opt, long f);
// Writes a PNG of a surface; false with a message when it cannot. The pixels are put in the
// PNG's byte order where they are while it is written (no second copy), then put back.
bool save_png(SDL_Surface* surface, const std::string& path, std::string& error);
// Writes the shots of frame f from surface; false with a message when one fails.
bool write_shots_of_frame(const app_options& opt, long f, SDL_Surface* surface, std::string& error);
// Reads back what the renderer shows (before present) and writes it; false with a message.
bool save_window_shot(SDL_Renderer* renderer, const std::string& path, std::string& error);

}  // namespace engine

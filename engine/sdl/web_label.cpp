// The browser's stand-in for the GUI pass's text label (sdl_label.cpp on the desktop). The
// label only serves debugging, which the shipped page never shows, and the font library
// behind it would be a large share of the page's WebAssembly; so the browser build links no
// font library, and a label asked for is left out, said once in SDL's log as a desktop with
// no font says it.
#include <SDL.h>

#include "engine/sdl/sdl_video.h"

namespace engine {

void load_label_library() {}

void unload_label_library() {}

const std::vector<std::string>& get_label_font_paths()
{
    static const std::vector<std::string> none;
    return none;
}

sdl_gui::~sdl_gui() = default;

void sdl_gui::draw_label(rect, std::string_view text, int, color)
{
    if (text.empty() || font_missing_) return;
    SDL_Log("labels are not drawn in the browser");
    font_missing_ = true;
}

}  // namespace engine

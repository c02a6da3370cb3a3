// The GUI pass's text label drawn with SDL_ttf, and the font library's start and end. Only the
// desktop builds this: the browser game shows no label and ships without the font library
// (web_label.cpp stands in for this file there).
#include <algorithm>
#include <string>

#include <SDL.h>
#include <SDL_ttf.h>

#include "engine/core/resource_file.h"
#include "engine/sdl/sdl_video.h"

namespace engine {

void load_label_library() { TTF_Init(); }

void unload_label_library()
{
    if (TTF_WasInit()) TTF_Quit();
}

// ---- GUI label --------------------------------------------------------------------------

const std::vector<std::string>& get_label_font_paths()
{
    static const std::vector<std::string> paths = {
        "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
        "/usr/share/fonts/truetype/liberation/LiberationSans-Regular.ttf",
        "/usr/share/fonts/truetype/freefont/FreeSans.ttf",
    };
    return paths;
}

namespace {

// A font at size read from bytes, which must outlive it; none when they are no font.
TTF_Font* open_font(const std::string& bytes, int size)
{
    SDL_RWops* in = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    return in ? TTF_OpenFontRW(in, 1, size) : nullptr;
}

}  // namespace

sdl_gui::~sdl_gui()
{
    for (auto& [size, font] : fonts_)
        if (font) TTF_CloseFont(font);
}

TTF_Font* sdl_gui::get_font(int size)
{
    if (font_missing_) return nullptr;
    if (const auto it = fonts_.find(size); it != fonts_.end()) return it->second;
    if (!TTF_WasInit() && TTF_Init() != 0) {
        SDL_Log("font library failed: %s; labels are not drawn", TTF_GetError());
        font_missing_ = true;
        return nullptr;
    }
    TTF_Font* font = nullptr;
    if (!font_bytes_.empty()) {
        font = open_font(font_bytes_, size);
    } else {
        for (const std::string& path : font_paths_) {
            file_read file = read_resource_file(path, resource_kind::font);
            if (!file.text) continue;
            font_bytes_ = std::move(*file.text);
            font = open_font(font_bytes_, size);
            if (font) break;
            font_bytes_.clear();
        }
    }
    if (!font) {
        SDL_Log("no label font found; labels are not drawn");
        font_missing_ = true;
        return nullptr;
    }
    fonts_.emplace(size, font);
    return font;
}

void sdl_gui::draw_label(rect where, std::string_view text, int font_size, color text_color)
{
    if (text.empty() || !(where.w > 0) || !(where.h > 0)) return;
    TTF_Font* font = get_font(std::clamp(font_size, 1, 512));
    if (!font) return;
    const SDL_Color c{get_channel_byte(text_color.r), get_channel_byte(text_color.g), get_channel_byte(text_color.b),
                      get_channel_byte(text_color.a)};
    const std::string z(text);
    const auto wrap = static_cast<Uint32>(std::min(where.w, 65535.0f));
    SDL_Surface* surface = TTF_RenderUTF8_Blended_Wrapped(font, z.c_str(), c, wrap);
    if (!surface) return;
    SDL_Texture* texture = SDL_CreateTextureFromSurface(renderer_, surface);
    // What does not fit the rectangle is cut off, not squeezed.
    const int w = std::min(surface->w, static_cast<int>(where.w));
    const int h = std::min(surface->h, static_cast<int>(where.h));
    SDL_FreeSurface(surface);
    if (!texture) return;
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    const SDL_Rect src{0, 0, w, h};
    const SDL_FRect dst{where.x, where.y, static_cast<float>(w), static_cast<float>(h)};
    SDL_RenderCopyF(renderer_, texture, &src, &dst);
    SDL_DestroyTexture(texture);
}

}  // namespace engine

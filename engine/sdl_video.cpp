// SDL drawing: textures from PNGs, the draw list, and the text label.
#include "engine/sdl_video.h"

#include <algorithm>

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

namespace engine {

// ---- Images -----------------------------------------------------------------------------

sdl_sprite::sdl_sprite(int width, int height, SDL_Texture* texture) : sprite(width, height, texture) {}

sdl_sprite::~sdl_sprite()
{
    // The renderer must still exist here, since destroying an SDL renderer frees its textures too.
    if (auto* t = static_cast<SDL_Texture*>(get_texture())) SDL_DestroyTexture(t);
}

// Goes from file to surface to texture and returns null if either step fails; only a failed
// texture is logged, so a missing file is silent here.
std::unique_ptr<sprite> sdl_image_loader::load_image(std::string_view name)
{
    const std::string path = folder_ + "/" + std::string(name) + ".png";
    SDL_Surface* surface = IMG_Load(path.c_str());
    if (!surface) return nullptr;
    SDL_Texture* texture = SDL_CreateTextureFromSurface(renderer_, surface);
    // The size is read now because the surface is freed before the sprite is made.
    const int w = surface->w;
    const int h = surface->h;
    SDL_FreeSurface(surface);
    if (!texture) {
        SDL_Log("texture for %s failed: %s", path.c_str(), SDL_GetError());
        return nullptr;
    }
    return std::make_unique<sdl_sprite>(w, h, texture);
}

// ---- Sprites ----------------------------------------------------------------------------

void draw_sprites(SDL_Renderer* renderer, const std::vector<draw_item>& items)
{
    // Each item's image must be non-null; only a missing texture is skipped.
    for (const draw_item& item : items) {
        auto* texture = static_cast<SDL_Texture*>(item.image->get_texture());
        if (!texture) continue;
        // A texture is shared by every object showing the image, so its state is set per copy.
        SDL_SetTextureColorMod(texture, item.r, item.g, item.b);
        SDL_SetTextureAlphaMod(texture, item.a);
        SDL_SetTextureBlendMode(texture, item.blend == material::additive ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND);
        const SDL_FRect dst{item.x, item.y, item.w, item.h};
        int flip = SDL_FLIP_NONE;
        if (item.flip_x) flip |= SDL_FLIP_HORIZONTAL;
        if (item.flip_y) flip |= SDL_FLIP_VERTICAL;
        // The null source takes the whole texture and the null centre turns it about the middle of
        // dst, by degrees clockwise.
        SDL_RenderCopyExF(renderer, texture, nullptr, &dst, item.angle, nullptr, static_cast<SDL_RendererFlip>(flip));
    }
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

sdl_gui::~sdl_gui()
{
    for (auto& [size, font] : fonts_)
        if (font) TTF_CloseFont(font);
}

// Opens each size once and keeps it in fonts_, which owns it, so callers must not close the
// result. The first failure sets font_missing_, which is tested before the cache and so ends
// labels of every size.
TTF_Font* sdl_gui::get_font(int size)
{
    if (font_missing_) return nullptr;
    if (const auto it = fonts_.find(size); it != fonts_.end()) return it->second;
    // The font library starts only when a label first needs it, and not again if it is already
    // running.
    if (!TTF_WasInit() && TTF_Init() != 0) {
        SDL_Log("font library failed: %s; labels are not drawn", TTF_GetError());
        font_missing_ = true;
        return nullptr;
    }
    TTF_Font* font = nullptr;
    for (const std::string& path : get_label_font_paths()) {
        font = TTF_OpenFont(path.c_str(), size);
        if (font) break;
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
    // Written as negated comparisons so that a NaN width or height is rejected too.
    if (text.empty() || !(where.w > 0) || !(where.h > 0)) return;
    // Clamping keeps the size valid, 0 becoming 1, and limits the cache to 512 fonts.
    TTF_Font* font = get_font(std::clamp(font_size, 1, 512));
    if (!font) return;
    const SDL_Color c{get_channel_byte(text_color.r), get_channel_byte(text_color.g), get_channel_byte(text_color.b),
                      get_channel_byte(text_color.a)};
    // A string_view need not end in a zero byte, which SDL_ttf relies on.
    const std::string z(text);
    // Capped while still a float, since converting a value too large for Uint32 is undefined; a
    // width of 120.7 wraps at 120.
    const auto wrap = static_cast<Uint32>(std::min(where.w, 65535.0f));
    SDL_Surface* surface = TTF_RenderUTF8_Blended_Wrapped(font, z.c_str(), c, wrap);
    if (!surface) return;
    SDL_Texture* texture = SDL_CreateTextureFromSurface(renderer_, surface);
    // What does not fit the rectangle is cut off, not squeezed.
    const int w = std::min(surface->w, static_cast<int>(where.w));
    const int h = std::min(surface->h, static_cast<int>(where.h));
    // Freed before the texture is checked, so the failure path leaks nothing.
    SDL_FreeSurface(surface);
    if (!texture) return;
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    // Source and destination have equal size, so the text keeps its scale: 180 by 50 pixels of
    // text in a 200 by 40 rectangle shows its top 180 by 40.
    const SDL_Rect src{0, 0, w, h};
    const SDL_FRect dst{where.x, where.y, static_cast<float>(w), static_cast<float>(h)};
    SDL_RenderCopyF(renderer_, texture, &src, &dst);
    // The texture lives for this one call; SDL flushes a queued copy that uses it before
    // destroying it.
    SDL_DestroyTexture(texture);
}

}  // namespace engine

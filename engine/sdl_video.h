// Drawing on SDL_Renderer: images loaded with SDL_image into textures, the draw list copied
// onto the renderer (tint, alpha, blend mode, rotation, mirroring), and the GUI label drawn
// with SDL_ttf. The same code draws the window and the headless harness's offscreen surface.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/draw_list.h"
#include "engine/gui.h"
#include "engine/sprite.h"

struct SDL_Renderer;
struct SDL_Texture;
typedef struct _TTF_Font TTF_Font;

namespace engine {

// ---- Images -----------------------------------------------------------------------------

// A sprite whose pixels are an SDL texture, destroyed with it.
class sdl_sprite : public sprite {
public:
    sdl_sprite(int width, int height, SDL_Texture* texture);
    ~sdl_sprite() override;
    sdl_sprite(const sdl_sprite&) = delete;
    sdl_sprite& operator=(const sdl_sprite&) = delete;
};

// Loads folder/NAME.png into a texture of the renderer.
class sdl_image_loader : public image_loader {
public:
    sdl_image_loader(SDL_Renderer* renderer, std::string folder) : renderer_(renderer), folder_(std::move(folder)) {}
    std::unique_ptr<sprite> load_image(std::string_view name) override;

private:
    SDL_Renderer* renderer_;
    std::string folder_;
};

// ---- Sprites ----------------------------------------------------------------------------

// Copies every item onto the renderer, in list order (later on top).
void draw_sprites(SDL_Renderer* renderer, const std::vector<draw_item>& items);

// ---- GUI label --------------------------------------------------------------------------

// The label of the GUI pass, in the first font of a short list that exists (DejaVu Sans
// first); with no font at all, labels are left out and that is said once in SDL's log.
class sdl_gui : public gui {
public:
    explicit sdl_gui(SDL_Renderer* renderer) : renderer_(renderer) {}
    ~sdl_gui() override;
    sdl_gui(const sdl_gui&) = delete;
    sdl_gui& operator=(const sdl_gui&) = delete;

    void draw_label(rect where, std::string_view text, int font_size, color text_color) override;

private:
    TTF_Font* get_font(int size);

    SDL_Renderer* renderer_;
    std::map<int, TTF_Font*> fonts_;  // by pixel size
    bool font_missing_ = false;       // no font file could be opened
};

// The font files the label tries, in order.
const std::vector<std::string>& get_label_font_paths();

}  // namespace engine

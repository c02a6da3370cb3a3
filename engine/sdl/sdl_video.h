// Drawing on SDL_Renderer: images loaded with SDL_image into textures, the draw list copied
// onto the renderer (tint, alpha, blend mode, rotation, mirroring), and the GUI label drawn
// with SDL_ttf (none in the browser, which ships without the font library). The same code draws the window and the headless harness's offscreen surface;
// the window's drawer also keeps scaled copies when the renderer has no GPU behind it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#if __has_include(<memory_resource>)
#include <memory_resource>
#endif
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/core/filtered_stretch.h"
#include "engine/scene/draw_list.h"
#include "engine/core/image_file.h"
#include "engine/services/services.h"
#include "engine/scene/gui.h"
#include "engine/scene/sprite.h"

struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Rect;
struct SDL_FRect;
typedef struct _TTF_Font TTF_Font;

namespace engine {

class png_piece_reader;
struct texture_upload;

// ---- The window's renderer --------------------------------------------------------------

// Whether the machine may have a GPU, judged from its device folder (/dev): a DRM card or
// render node, or NVIDIA's own device. Without one, any GL there is rasterises on the CPU.
bool is_gpu_device_present(const std::string& device_folder);

// ---- Images -----------------------------------------------------------------------------

// A sprite whose pixels are an SDL texture, destroyed with it. One read from a file knows
// its file and reads the pixels when the loader is asked for them.
class sdl_sprite : public sprite {
public:
    // An image whose texture is made already, one pixel per virtual unit.
    sdl_sprite(int width, int height, SDL_Texture* texture, bool opaque = false);
    // An image of a file, its pixels not read yet.
    explicit sdl_sprite(image_file file);
    ~sdl_sprite() override;
    sdl_sprite(const sdl_sprite&) = delete;
    sdl_sprite& operator=(const sdl_sprite&) = delete;

private:
    friend class sdl_image_loader;

    std::string path_;    // the resource path the pixels come from; empty: made from a texture
    bool failed_ = false; // the file could not be read; not tried again
    std::unique_ptr<png_piece_reader> reading_;  // its file half decoded, with a read deadline
    std::unique_ptr<texture_upload> uploading_;  // its texture half filled, with a read deadline
};

// Finds folder/NAME.png (or its half-resolution file) and reads it into a texture of the
// renderer when it is first drawn. The pixels are converted once, straight from the decoded
// picture to the texture's format (the screen's own where the image is opaque, so drawing
// copies rather than converts), and the decoded picture is freed before the texture is made,
// so at most two copies of an image exist at once. A file whose header declares more than
// max_image_side on a side is not decoded: it is logged and stays missing, like a name
// without a file.
class sdl_image_loader : public image_loader {
public:
    // Images are read from folder of files (which outlive the loader); log: where a refused
    // image is told (none: nowhere); screen_format: the SDL pixel format of the screen the
    // renderer draws to.
    sdl_image_loader(SDL_Renderer* renderer, const resource_reader& files, std::string folder,
                     log_sink* log = nullptr, std::uint32_t screen_format = 0);
    std::unique_ptr<sprite> load_image(std::string_view name) override;
    bool load_pixels(sprite& image) override;
    void unload_pixels(sprite& image) override;
    // Tells listener the name of every image asked for that has no file (the browser then
    // fetches it); an empty one stops the calls.
    void set_miss_listener(std::function<void(std::string_view)> listener) { miss_listener_ = std::move(listener); }
    // With a deadline (SDL's performance counter), load_pixels decodes a picture in pieces
    // and then fills its texture a band of rows at a time until it passes, and goes on at the
    // next call; 0: each picture whole at once, as IMG_Load reads it.
    void set_read_deadline(std::uint64_t deadline) { read_deadline_ = deadline; }

private:
    // The texture format for an image: the screen's when the image is opaque and the
    // renderer takes it, else 32-bit ARGB.
    std::uint32_t get_texture_format(bool opaque) const;
    // Copies the next bands of the sprite's half-filled texture until the read deadline; true
    // once it is full and the sprite's.
    bool fill_texture(sdl_sprite& s, const std::string& where);
    // Makes texture the sprite's pixels.
    static void set_texture(sdl_sprite& s, SDL_Texture* texture, bool opaque);

    SDL_Renderer* renderer_;
    const resource_reader& files_;  // where the pictures are read
    std::string folder_;            // their folder among the resources
    std::uint32_t opaque_format_;  // for opaque images
    log_sink* log_;                // where a refused image is told, or none
    std::function<void(std::string_view)> miss_listener_;  // told of names without a file
    std::uint64_t read_deadline_ = 0;  // when a frame's decoding stops; 0: none
};

// ---- Sprites ----------------------------------------------------------------------------

// Copies every item onto the renderer, in list order (later on top).
void draw_sprites(SDL_Renderer* renderer, const std::vector<draw_item>& items);

// Draws the draw list frame after frame on one renderer, as draw_sprites does. On a renderer
// that fills pixels on the CPU, a filtered stretch is the dearest thing it does, and at any
// window size but the design size nearly every image is stretched; so an image drawn
// unturned at the same size in successive frames is scaled once into a copy of that size,
// which later frames copy 1:1 (to the same pixels: the renderer scales the same way either
// way). A copy not drawn for a while is dropped, so a resize or a new screen rebuilds copies
// at the new sizes. The images must outlive the drawer, whose copies are keyed by texture.
//
// The board's lines are turned images, which the renderer scales and turns afresh for every
// picture. A line drawn at the same size and angle in successive frames is turned once into
// a copy of its outline, which later frames blend unturned at the same whole pixels. Lines of
// one length and direction share a copy, so a grid board needs few. Turned copies are held
// within a budget of their own and only while drawn in every picture, so a zoom, which
// changes every line's size, clears them at once.
//
// On the CPU, an image stretched by a power of two and partly off the screen (the half-size
// background at the design size) is stretched only where it shows, a band of rows at a
// time, each band with a pixel of the image around it so that its edges blend with their
// neighbours exactly as the whole stretch would; the renderer would otherwise stretch all of
// it into a picture of its whole size first. The pixels are the same either way. Where the
// renderer's own filtered stretch gives the integers of engine::filtered_stretcher (checked
// once on a small picture), the band is read back and stretched by that instead, at about a
// quarter of the cost, and only the pixels that show are written.
class sprite_drawer {
public:
    // keep_scaled_copies: whether to keep scaled copies (worth it only on a CPU renderer).
    sprite_drawer(SDL_Renderer* renderer, bool keep_scaled_copies);
    ~sprite_drawer();
    sprite_drawer(const sprite_drawer&) = delete;
    sprite_drawer& operator=(const sprite_drawer&) = delete;

    // Draws one frame's items in list order (later on top).
    void draw(const std::vector<draw_item>& items);
    // Scaled copies held now (turned ones included).
    int get_scaled_copy_count() const;
    // Turned copies held now.
    int get_turned_copy_count() const;
    // Bytes of pixels held in turned copies (at most 4 MB).
    std::size_t get_turned_copy_bytes() const { return turned_bytes_; }
    // Items of the last frame stretched only where the screen shows them.
    int get_clipped_stretch_count() const { return clipped_count_; }
    // Of them, those whose bands our stretcher stretched rather than the renderer.
    int get_own_stretch_count() const { return own_count_; }
    // Drops every copy (before images give their textures back).
    void forget_copies() { clear(); }

private:
    // An image at one drawn size, in whole pixels, and turned by one angle.
    struct size_key {
        SDL_Texture* source = nullptr;  // the image's texture
        int w = 0;                      // pixels
        int h = 0;                      // pixels
        double angle = 0;               // degrees as drawn; 0: unturned
        float turn_w = 0;               // a turned image: its drawn size before the cut to whole
        float turn_h = 0;               // pixels, whose middle it turns about
        bool operator==(const size_key&) const = default;
    };
    struct size_key_hash {
        std::size_t operator()(const size_key& k) const;
    };
    // What is known of an image drawn at one size.
    struct size_entry {
        SDL_Texture* copy = nullptr;  // the image scaled to the size (and turned), once made
        std::int64_t last_frame = 0;  // the last frame it was drawn in
        bool refused = false;         // no copy could be made; drawn directly
        int left = 0;                 // a turned copy: where it lies from the item's whole-pixel corner
        int top = 0;
        int copy_w = 0;               // a turned copy: its size in pixels
        int copy_h = 0;
    };

    // The copy to draw the item from, or none: draw it from its image.
    SDL_Texture* get_scaled_copy(SDL_Texture* source, const draw_item& item);
    // A new copy of source at the key's size, or none when it cannot or should not be made.
    SDL_Texture* make_scaled_copy(SDL_Texture* source, const size_key& key);
    // The turned copy to draw a turned item from, or none: draw it from its image.
    const size_entry* get_turned_copy(SDL_Texture* source, const draw_item& item);
    // Makes the turned copy of an entry; false when it cannot or should not be made.
    bool make_turned_copy(SDL_Texture* source, const size_key& key, size_entry& e);
    // Draws a stretched item that the screen cuts, band by band, only where it shows; false
    // when it is not such an item (it is drawn as it is).
    bool draw_clipped_stretch(SDL_Texture* texture, const draw_item& item);
    // A texture of the format and at least w x h pixels to stretch a band into, or none.
    SDL_Texture* get_band(std::uint32_t format, int w, int h);
    // Stretches one band of a clipped stretch with the renderer, into band, and copies the
    // part of it that shows; false when it could not.
    bool draw_band_by_renderer(SDL_Texture* texture, const draw_item& item, const SDL_Rect& src, int kx, int ky,
                               const SDL_Rect& part, const SDL_FRect& on_screen, std::uint32_t format);
    // The same with the band read back and stretched by our stretcher; false when it could not.
    bool draw_band_by_stretcher(SDL_Texture* texture, const draw_item& item, const SDL_Rect& src, int kx, int ky,
                                const SDL_Rect& part, const SDL_FRect& on_screen, std::uint32_t format);
    // Whether our stretcher gives the renderer's pixels, tried once on a small picture.
    bool is_stretcher_exact();
    // Forgets sizes whose run has ended, dropping copies unused for a while.
    void drop_unused_sizes();
    // Drops every copy.
    void clear();

    SDL_Renderer* renderer_;                       // draws the items and owns the copies
    bool keep_copies_;                             // scaled copies are made at all
    bool on_cpu_ = false;                          // the renderer fills pixels on the CPU
    std::int64_t frame_ = 0;                       // frames drawn
    std::size_t copy_bytes_ = 0;                   // pixels held in scaled copies
    std::size_t turned_bytes_ = 0;                 // pixels held in turned copies
    SDL_Texture* band_ = nullptr;                  // a clipped stretch's band, reused
    int clipped_count_ = 0;                        // items of the last frame drawn clipped
    int own_count_ = 0;                            // ... of them, by our stretcher
    int stretcher_exact_ = -1;                     // our stretcher matches the renderer: 1, 0; -1: not tried
    filtered_stretcher stretcher_;                 // stretches bands read back
    std::vector<std::uint8_t> band_source_;        // a band's image pixels, read back
    SDL_Texture* source_band_ = nullptr;           // where a band's image pixels are copied to be read
    SDL_Texture* stretched_band_ = nullptr;        // a band stretched by our stretcher, streamed
#if __has_include(<memory_resource>)
    std::pmr::unsynchronized_pool_resource pool_;  // reuses the entries' nodes: no heap use per frame
    std::pmr::unordered_map<size_key, size_entry, size_key_hash> sizes_{&pool_};  // sizes drawn lately
#else
    // Older C++ libraries (emscripten's) have no pool resource; the browser never keeps
    // scaled copies, so the map stays empty there.
    std::unordered_map<size_key, size_entry, size_key_hash> sizes_;  // sizes drawn lately
#endif
};

// ---- GUI label --------------------------------------------------------------------------

// Starts the label's font library (with SDL's other libraries); nothing where labels are not drawn.
void load_label_library();
// Ends what load_label_library started.
void unload_label_library();

// The font files the label tries, in order.
const std::vector<std::string>& get_label_font_paths();

// The label of the GUI pass, in the first font of a short list that reads (DejaVu Sans
// first); with no font at all, labels are left out and that is said once in SDL's log. The
// font's file is read once, whole, and every size is opened from those bytes.
class sdl_gui : public gui {
public:
    // Labels drawn by renderer in the first of font_paths that reads.
    explicit sdl_gui(SDL_Renderer* renderer, std::vector<std::string> font_paths = get_label_font_paths())
        : renderer_(renderer), font_paths_(std::move(font_paths))
    {
    }
    ~sdl_gui() override;
    sdl_gui(const sdl_gui&) = delete;
    sdl_gui& operator=(const sdl_gui&) = delete;

    void draw_label(rect where, std::string_view text, int font_size, color text_color) override;

private:
    TTF_Font* get_font(int size);

    SDL_Renderer* renderer_;
    std::vector<std::string> font_paths_;  // tried in order
    std::string font_bytes_;               // the font's file, for as long as a size is open
    std::map<int, TTF_Font*> fonts_;       // by pixel size
    bool font_missing_ = false;            // no font file could be opened
};

}  // namespace engine

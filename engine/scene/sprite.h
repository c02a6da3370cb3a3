// Images by name, through one cache. The game sets images by name in every frame (the play
// screen alone has over nine hundred objects), so a name seen before is found again with one
// hash lookup: no loading, no allocation, no disk access. A name without a file is
// remembered as missing and yields no picture.
//
// An image's size is known from its file's header as soon as it is named; its pixels are
// read only when it is first drawn, and given back when no live object uses it any more (a
// screen change), so hidden panels and the screens left behind cost no memory. The sprite
// itself stays, so every pointer to it stays good; drawn again, it reads its pixels again.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/name_hash.h"

namespace engine {

class scene;

// One image. Its pixels belong to the drawing back end.
class sprite {
public:
    // An image whose pixels are there already, one pixel per virtual unit.
    sprite(int width, int height, void* texture, bool opaque = false)
        : width_(width), height_(height), pixel_width_(width), pixel_height_(height), texture_(texture), opaque_(opaque)
    {
    }
    virtual ~sprite() = default;
    // Width in virtual units at scale 1 (pixels of the full-resolution picture).
    int get_width() const { return width_; }
    // Height in virtual units at scale 1.
    int get_height() const { return height_; }
    // Width of the texture in pixels (half of get_width for an image shipped at half size).
    int get_pixel_width() const { return pixel_width_; }
    // Height of the texture in pixels.
    int get_pixel_height() const { return pixel_height_; }
    // The back end's texture (an SDL_Texture for the SDL drawer), or none while the pixels
    // have not been read.
    void* get_texture() const { return texture_; }
    // Every pixel is fully opaque, so at full alpha it may be copied without blending.
    bool is_opaque() const { return opaque_; }

protected:
    // An image known by its size only; the loader gives it its pixels later.
    sprite(int width, int height, int pixel_width, int pixel_height)
        : width_(width), height_(height), pixel_width_(pixel_width), pixel_height_(pixel_height), texture_(nullptr),
          opaque_(false)
    {
    }
    // Gives the image its pixels (none: it has none now).
    void set_pixels(void* texture, bool opaque)
    {
        texture_ = texture;
        opaque_ = opaque;
    }

private:
    friend class sprite_cache;

    int width_;                   // virtual units
    int height_;                  // virtual units
    int pixel_width_;             // pixels of the texture
    int pixel_height_;            // pixels of the texture
    void* texture_;               // owned by the back end that made the sprite
    bool opaque_;                 // no pixel lets what lies below show through
    std::uint32_t used_mark_ = 0; // the cache's last sweep that found a live object using it
};

// Makes sprites from image files; the drawing back end implements it.
class image_loader {
public:
    virtual ~image_loader() = default;
    // The image NAME of resources/image, or none when there is no such image. Its pixels may
    // be read now or at load_pixels.
    virtual std::unique_ptr<sprite> load_image(std::string_view name) = 0;
    // Reads the pixels of an image this loader made; false when they cannot be read.
    virtual bool load_pixels(sprite&) { return false; }
    // Gives back the pixels of an image this loader made (it keeps its size).
    virtual void unload_pixels(sprite&) {}
};

class sprite_cache {
public:
    // Images come from loader; none: every name is missing (rules tests).
    explicit sprite_cache(image_loader* loader);
    ~sprite_cache();

    // The image NAME ("com_num_a_07"), or none when it has no file. Loaded on first use.
    const sprite* find_sprite(std::string_view name);
    // Images loaded from disk so far (missing names counted once).
    int get_load_count() const { return load_count_; }
    // Reads the pixels of an image of this cache about to be drawn, unless it has them; false
    // when it has none afterwards.
    bool load_pixels(const sprite* image);
    // Gives back the pixels of every image that no object of world uses; the number of
    // images that gave theirs back.
    int release_unused(const scene& world);
    // Bytes of pixels held now (4 a pixel).
    std::size_t get_pixel_bytes() const;
    // Drops every image (before the back end that made them goes away).
    void unload_all();
    // Forgets the names found missing, so that the next lookup of each asks the loader again
    // (the browser fetches some images only once they are asked for).
    void forget_missing();
    // How many times forget_missing has run: a picture found missing (or standing in) before
    // the count moved on may have a file now.
    std::uint32_t get_forget_count() const { return forget_count_; }
    // While NAME has no file, the image STAND_IN is shown in its place (the browser draws the
    // first language's pictures until another language's have arrived); forget_missing asks
    // for NAME's own file again.
    void set_stand_in(std::string_view name, std::string_view stand_in);

private:
    image_loader* loader_;
    name_map<std::unique_ptr<sprite>> cache_;   // null: missing
    name_map<std::string> stand_in_names_;      // missing name -> the image shown instead
    name_map<const sprite*> standing_in_;       // missing names found so far that have a stand-in
    int load_count_ = 0;
    std::uint32_t sweep_ = 0;                   // sweeps of release_unused so far
    std::uint32_t forget_count_ = 0;            // runs of forget_missing so far
};

}  // namespace engine

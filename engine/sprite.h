// Images by name, through one cache. The game sets images by name in every frame (the play
// screen alone has over nine hundred objects), so a name seen before is found again with one
// hash lookup: no loading, no allocation, no disk access. A name without a file is
// remembered as missing and yields no picture.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "engine/name_hash.h"

namespace engine {

// One loaded image. Its pixels belong to the drawing back end.
class sprite {
public:
    sprite(int width, int height, void* texture, bool opaque = false)
        : width_(width), height_(height), texture_(texture), opaque_(opaque)
    {
    }
    virtual ~sprite() = default;
    // Width in pixels (= virtual units at scale 1).
    int get_width() const { return width_; }
    // Height in pixels (= virtual units at scale 1).
    int get_height() const { return height_; }
    // The back end's texture (an SDL_Texture for the SDL drawer), or none.
    void* get_texture() const { return texture_; }
    // Every pixel is fully opaque, so at full alpha it may be copied without blending.
    bool is_opaque() const { return opaque_; }

private:
    int width_;       // pixels
    int height_;      // pixels
    void* texture_;   // owned by the back end that made the sprite
    bool opaque_;     // no pixel lets what lies below show through
};

// Makes sprites from image files; the drawing back end implements it.
class image_loader {
public:
    virtual ~image_loader() = default;
    // Loads resources/image/NAME.png, or returns none when there is no such image.
    virtual std::unique_ptr<sprite> load_image(std::string_view name) = 0;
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
    // Drops every image (before the back end that made them goes away).
    void unload_all();
    // Forgets the names found missing, so that the next lookup of each asks the loader again
    // (the browser fetches some images only once they are asked for).
    void forget_missing();

private:
    image_loader* loader_;
    name_map<std::unique_ptr<sprite>> cache_;  // null: missing
    int load_count_ = 0;
};

}  // namespace engine

// The image cache. Every name is looked up on disk at most once: the first lookup goes to
// the loader, later ones, found or missing, are one hash lookup with no allocation. Pixels
// come and go under the same sprite (see sprite.h).
#include "engine/sprite.h"

#include <iterator>

#include "engine/scene.h"

namespace engine {

sprite_cache::sprite_cache(image_loader* loader) : loader_(loader) {}

sprite_cache::~sprite_cache() = default;

const sprite* sprite_cache::find_sprite(std::string_view name)
{
    if (const auto it = cache_.find(name); it != cache_.end()) return it->second.get();

    std::unique_ptr<sprite> loaded;
    if (loader_) {
        loaded = loader_->load_image(name);
        ++load_count_;
    }
    const sprite* result = loaded.get();
    cache_.emplace(std::string(name), std::move(loaded));
    return result;
}

bool sprite_cache::load_pixels(const sprite* image)
{
    if (!image) return false;
    if (image->get_texture()) return true;
    // Every image the scene shows came from this cache, which owns it as a modifiable object.
    return loader_ && loader_->load_pixels(const_cast<sprite&>(*image));
}

int sprite_cache::release_unused(const scene& world)
{
    if (!loader_) return 0;
    const std::uint32_t mark = ++sweep_;
    world.for_each_renderer([mark](const sprite_renderer& r) {
        if (r.image) const_cast<sprite*>(r.image)->used_mark_ = mark;
    });
    int released = 0;
    for (auto& [name, image] : cache_) {
        if (!image || !image->get_texture() || image->used_mark_ == mark) continue;
        loader_->unload_pixels(*image);
        if (!image->get_texture()) ++released;
    }
    return released;
}

std::size_t sprite_cache::get_pixel_bytes() const
{
    std::size_t bytes = 0;
    for (const auto& [name, image] : cache_)
        if (image && image->get_texture())
            bytes += static_cast<std::size_t>(image->get_pixel_width()) * static_cast<std::size_t>(image->get_pixel_height()) * 4;
    return bytes;
}

void sprite_cache::unload_all() { cache_.clear(); }

void sprite_cache::forget_missing()
{
    ++forget_count_;
    for (auto it = cache_.begin(); it != cache_.end();) it = it->second ? std::next(it) : cache_.erase(it);
}

}  // namespace engine

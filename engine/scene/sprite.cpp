// The image cache. Every name is looked up on disk at most once: the first lookup goes to
// the loader, later ones, found or missing, are one hash lookup with no allocation. Pixels
// come and go under the same sprite (see sprite.h).
#include "engine/scene/sprite.h"

#include <iterator>

#include "engine/scene/scene.h"

namespace engine {

sprite_cache::sprite_cache(image_loader* loader) : loader_(loader) {}

sprite_cache::~sprite_cache() = default;

const sprite* sprite_cache::find_sprite(std::string_view name)
{
    if (const auto it = cache_.find(name); it != cache_.end()) {
        if (it->second || standing_in_.empty()) return it->second.get();
        const auto shown = standing_in_.find(name);
        return shown == standing_in_.end() ? nullptr : shown->second;
    }

    std::unique_ptr<sprite> loaded;
    if (loader_) {
        loaded = loader_->load_image(name);
        ++load_count_;
    }
    const sprite* result = loaded.get();
    cache_.emplace(std::string(name), std::move(loaded));
    if (result) return result;
    // The stand-in is an image of its own entry, which owns it; a stand-in of a stand-in is
    // not followed, so a loop of them ends.
    if (const auto s = stand_in_names_.find(name); s != stand_in_names_.end() && s->second != name) {
        const std::string stand_in = s->second;
        const auto own = cache_.find(stand_in);
        result = own != cache_.end() ? own->second.get() : nullptr;
        if (own == cache_.end() && loader_) {
            std::unique_ptr<sprite> image = loader_->load_image(stand_in);
            ++load_count_;
            result = image.get();
            cache_.emplace(stand_in, std::move(image));
        }
        if (result) standing_in_.emplace(std::string(name), result);
    }
    return result;
}

void sprite_cache::set_stand_in(std::string_view name, std::string_view stand_in)
{
    stand_in_names_.insert_or_assign(std::string(name), std::string(stand_in));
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

void sprite_cache::unload_all()
{
    standing_in_.clear();
    cache_.clear();
}

void sprite_cache::forget_missing()
{
    standing_in_.clear();
    for (auto it = cache_.begin(); it != cache_.end();) it = it->second ? std::next(it) : cache_.erase(it);
    ++forget_count_;
}

}  // namespace engine

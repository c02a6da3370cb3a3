// The image cache. Every name is loaded at most once: the first lookup goes to the loader,
// later ones, found or missing, are one hash lookup with no allocation.
#include "engine/sprite.h"

#include <iterator>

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

void sprite_cache::unload_all() { cache_.clear(); }

void sprite_cache::forget_missing()
{
    for (auto it = cache_.begin(); it != cache_.end();) it = it->second ? std::next(it) : cache_.erase(it);
}

}  // namespace engine

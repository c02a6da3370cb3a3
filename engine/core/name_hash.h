// Hashing for the engine's tables keyed by name (images, templates, behaviour classes,
// sound clips). The game looks names up as string_views every frame; with a transparent
// hash and equality the lookup needs no temporary std::string, so it never allocates.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace engine {

// Hashes any string-like name the same way, so std::string keys can be found by string_view.
struct name_hash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};

// A table keyed by name that is searched with string_view.
template <class T>
using name_map = std::unordered_map<std::string, T, name_hash, std::equal_to<>>;

}  // namespace engine

// Reading templates and keeping them: the "key = value" text, the cache of templates by name
// (a missing file is remembered, so a game that asks again and again costs one lookup) and
// the table of behaviour classes the game registers.
#include "engine/scene/prefab.h"

#include <charconv>

#include "engine/core/resource_file.h"
#include "engine/scene/scene.h"

namespace engine {

namespace {

// ---- Text helpers -----------------------------------------------------------------------

std::string_view trim(std::string_view s)
{
    const auto is_space = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (!s.empty() && is_space(s.front())) s.remove_prefix(1);
    while (!s.empty() && is_space(s.back())) s.remove_suffix(1);
    return s;
}

// A blank value gives an empty list, but blanks between commas are kept as empty items, so "a,,b"
// gives "a", "" and "b", and "a," gives "a" and "".
std::vector<std::string> split_list(std::string_view value)
{
    std::vector<std::string> out;
    if (trim(value).empty()) return out;
    while (true) {
        const std::size_t comma = value.find(',');
        // With no comma left, comma is npos and substr takes the whole rest, so the last item is
        // added before the loop ends.
        out.emplace_back(trim(value.substr(0, comma)));
        if (comma == std::string_view::npos) break;
        value.remove_prefix(comma + 1);
    }
    return out;
}

// Whether a switch reads as on; anything unrecognised leaves the default.
bool read_switch(std::string_view value, bool def)
{
    if (value == "on" || value == "true" || value == "yes" || value == "1") return true;
    if (value == "off" || value == "false" || value == "no" || value == "0") return false;
    return def;
}

// The match is exact and case-sensitive. The caller picks the fallback through def: the current
// value for a single material, normal for an item of a list.
material read_material(std::string_view value, material def)
{
    if (value == "normal") return material::normal;
    if (value == "additive") return material::additive;
    return def;
}

}  // namespace

// ---- Templates --------------------------------------------------------------------------

const std::vector<std::string>& prefab::get_list(std::string_view key) const
{
    // Static, so that the reference returned for an absent key stays valid after the call.
    static const std::vector<std::string> none;
    for (const auto& [k, v] : lists_)
        if (k == key) return v;
    return none;
}

// Parsing has no failure result: a line without "=" or without a key is skipped, and an unreadable
// switch, number or material keeps the value held so far. When a key is repeated, the last usable
// line wins.
prefab prefab::parse(std::string name, std::string_view text)
{
    prefab p;
    p.name_ = std::move(name);
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        // A last line without a newline uses up all the text, which ends the loop.
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);

        // The comment is cut before "=" is looked for, so a "#" can't be part of a value and an
        // "=" behind it doesn't count.
        if (const std::size_t hash = line.find('#'); hash != std::string_view::npos) line = line.substr(0, hash);
        const std::size_t eq = line.find('=');
        if (eq == std::string_view::npos) continue;
        const std::string_view key = trim(line.substr(0, eq));
        const std::string_view value = trim(line.substr(eq + 1));
        if (key.empty()) continue;

        if (key == "behaviour") {
            p.behaviour_ = value;
        } else if (key == "sprite") {
            p.sprite_ = value;
        } else if (key == "renderer") {
            p.has_renderer_ = read_switch(value, p.has_renderer_);
        } else if (key == "enabled") {
            p.enabled_ = read_switch(value, p.enabled_);
        } else if (key == "sorting_order") {
            int v = 0;
            const auto [ptr, ec] = std::from_chars(value.data(), value.data() + value.size(), v);
            // The whole value must be a number in the range of int: "12" is taken, while "12x"
            // stops at the x and is ignored, as is an empty value.
            if (ec == std::errc() && ptr == value.data() + value.size()) p.sorting_order_ = v;
        } else if (key == "material") {
            p.material_ = read_material(value, p.material_);
        } else if (key == "materials") {
            p.materials_.clear();
            // An unrecognised item becomes normal instead of being dropped, so the later items
            // keep their positions.
            for (const std::string& m : split_list(value)) p.materials_.push_back(read_material(m, material::normal));
        } else {
            std::vector<std::string> list = split_list(value);
            bool replaced = false;
            for (auto& [k, v] : p.lists_) {
                if (k == key) {
                    // Keys in lists_ are unique because a new one is added only when none matched,
                    // so list is moved from at most once.
                    v = std::move(list);
                    replaced = true;
                }
            }
            if (!replaced) p.lists_.emplace_back(std::string(key), std::move(list));
        }
    }
    return p;
}

// ---- Library ----------------------------------------------------------------------------

prefab_library::prefab_library(const resource_reader& files, std::string folder, sprite_cache& sprites)
    : files_(files), folder_(std::move(folder)), sprites_(sprites)
{
}

// The map owns each template through a pointer, so the address returned stays valid while other
// templates are added.
const prefab* prefab_library::load_prefab(std::string_view name)
{
    if (const auto it = prefabs_.find(name); it != prefabs_.end()) return it->second.get();

    std::unique_ptr<prefab> loaded;
    if (const std::optional<std::string> text = files_.read_file(get_resource_path(folder_, std::string(name) + ".prefab"), resource_kind::object_template).text)
        loaded = std::make_unique<prefab>(prefab::parse(std::string(name), *text));
    // Taken before the move below, which leaves loaded empty.
    const prefab* result = loaded.get();
    prefabs_.emplace(std::string(name), std::move(loaded));
    return result;
}

void prefab_library::add_prefab(prefab p)
{
    // A name remembered as missing has a null slot here, just like a new name, so adding a
    // template also ends its missing state.
    auto& slot = prefabs_[p.get_name()];
    // Objects spawned from the old template keep pointing at it, so refill it in place.
    if (slot) *slot = std::move(p);
    else slot = std::make_unique<prefab>(std::move(p));
}

// Registering a name again replaces its factory. Names are resolved when a behaviour is made, so a
// template may be loaded before its class is registered, but not spawned.
void prefab_library::register_behaviour(std::string name, factory make)
{
    factories_[std::move(name)] = std::move(make);
}

std::unique_ptr<behaviour> prefab_library::make_behaviour(std::string_view name) const
{
    const auto it = factories_.find(name);
    // Calling an empty std::function would throw, so it is treated like an unknown name;
    // scene::spawn then returns null without creating an object.
    if (it == factories_.end() || !it->second) return nullptr;
    return it->second();
}

}  // namespace engine

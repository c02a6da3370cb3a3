// Object templates. A template is a small text file, resources/prefab/NAME.prefab, of
// "key = value" lines ('#' starts a comment):
//
//     behaviour = NAME_obj           behaviour class to attach (registered by the game)
//     sprite = gam_gam_dot           image the renderer starts with (none: no picture)
//     renderer = on                  on / off: whether the object has a renderer at all
//     enabled = true                 the renderer starts switched on or off
//     sorting_order = 100
//     material = normal              normal / additive
//     materials = normal, additive   a list of materials the behaviour may use
//     music = bgm_00                 any other key: a list the behaviour reads itself
//
// Templates are read once and cached; a name without a file is remembered as missing.
// Behaviour classes are registered by name, so the engine knows nothing of the game.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/resource_file.h"
#include "engine/core/name_hash.h"
#include "engine/core/types.h"

namespace engine {

class behaviour;
class sprite_cache;

class prefab {
public:
    // Name of the template (its file name without the extension).
    const std::string& get_name() const { return name_; }
    // The behaviour class to attach, or empty.
    const std::string& get_behaviour() const { return behaviour_; }
    // Whether spawned objects get a sprite renderer.
    bool has_renderer() const { return has_renderer_; }
    // Default image name of the renderer, or empty.
    const std::string& get_sprite() const { return sprite_; }
    // Whether the renderer starts switched on.
    bool is_enabled() const { return enabled_; }
    // Default sorting order.
    int get_sorting_order() const { return sorting_order_; }
    // Default material.
    material get_material() const { return material_; }
    // The "materials" list.
    const std::vector<material>& get_materials() const { return materials_; }
    // Any other key's value split at commas and trimmed; empty when the key is absent.
    const std::vector<std::string>& get_list(std::string_view key) const;

    // Reads a template from its text; unknown keys are kept as lists.
    static prefab parse(std::string name, std::string_view text);

private:
    std::string name_;
    std::string behaviour_;
    bool has_renderer_ = true;
    std::string sprite_;
    bool enabled_ = true;
    int sorting_order_ = 0;
    material material_ = material::normal;
    std::vector<material> materials_;
    std::vector<std::pair<std::string, std::vector<std::string>>> lists_;
};

// Finds templates by name and makes behaviours by class name.
class prefab_library {
public:
    using factory = std::function<std::unique_ptr<behaviour>()>;

    // Templates are read from folder of files (which outlive the library; "prefab" among the
    // game's resources); images come from the sprite cache.
    prefab_library(const resource_reader& files, std::string folder, sprite_cache& sprites);

    // The template "prefab/NAME", or none when there is no such file (remembered).
    const prefab* load_prefab(std::string_view name);
    // Adds a template made in code (tests); replaces one of the same name.
    void add_prefab(prefab p);
    // Registers a behaviour class under a name.
    void register_behaviour(std::string name, factory make);
    // A new behaviour of the named class, or none.
    std::unique_ptr<behaviour> make_behaviour(std::string_view name) const;
    // The sprite cache that templates take their default images from.
    sprite_cache& get_sprites() const { return sprites_; }

private:
    const resource_reader& files_;  // where the templates are read
    std::string folder_;            // their folder among the resources
    sprite_cache& sprites_;
    name_map<std::unique_ptr<prefab>> prefabs_;  // null: missing
    name_map<factory> factories_;
};

}  // namespace engine

// The scene's bookkeeping: objects in spawn order, the start/frame/GUI/quit calls, and the
// removal that waits for the end of the frame. Every loop here walks by index over a count
// taken before it starts, because any hook may spawn objects (which appends to the list) or
// add behaviours (which appends to an object's list) while the loop runs.
#include "engine/scene.h"

#include <algorithm>

#include "engine/audio.h"
#include "engine/prefab.h"
#include "engine/sprite.h"

namespace engine {

// ---- Objects ----------------------------------------------------------------------------

object::object(scene& home, std::string name, std::uint64_t spawn_index)
    : scene_(home), name_(std::move(name)), spawn_index_(spawn_index)
{
}

// Out of line: audio_source is complete only here.
object::~object() = default;

sprite_renderer& object::add_renderer()
{
    if (!renderer_) renderer_ = std::make_unique<sprite_renderer>();
    return *renderer_;
}

audio_source& object::add_audio_source()
{
    audio_.push_back(std::make_unique<audio_source>(scene_.get_audio()));
    return *audio_.back();
}

behaviour& object::add_behaviour(std::unique_ptr<behaviour> b)
{
    scene_.has_unstarted_ = true;
    behaviour* raw = b.get();
    raw->owner_ = this;
    behaviours_.push_back(std::move(b));
    raw->on_create();
    return *raw;
}

// ---- Scene ------------------------------------------------------------------------------

scene::scene(prefab_library& prefabs, audio_backend* audio) : prefabs_(prefabs), audio_(audio) {}

scene::~scene() = default;

object& scene::create_object(std::string name)
{
    objects_.push_back(std::make_unique<object>(*this, std::move(name), next_spawn_index_++));
    return *objects_.back();
}

object* scene::spawn(const prefab& p, vec3 position)
{
    // Make the behaviour first so that an unknown class leaves no half-built object behind.
    std::unique_ptr<behaviour> b;
    if (!p.get_behaviour().empty()) {
        b = prefabs_.make_behaviour(p.get_behaviour());
        if (!b) return nullptr;
    }
    object& o = create_object(p.get_name());
    o.prefab_ = &p;
    o.transform_.position = position;
    // The renderer and the template exist before on_create, which may look at both.
    if (p.has_renderer()) {
        sprite_renderer& r = o.add_renderer();
        if (!p.get_sprite().empty()) r.image = prefabs_.get_sprites().find_sprite(p.get_sprite());
        r.enabled = p.is_enabled();
        r.sorting_order = p.get_sorting_order();
        r.blend = p.get_material();
    }
    if (b) o.add_behaviour(std::move(b));
    return &o;
}

object* scene::find_object(std::string_view name) const
{
    for (const auto& o : objects_)
        if (!o->removed_ && o->name_ == name) return o.get();
    return nullptr;
}

void scene::update_active()
{
    if (!is_active_stale_) return;
    active_.clear();
    for (const auto& o : objects_)
        for (std::size_t j = 0; j < o->started_count_; ++j) active_.push_back(o->behaviours_[j].get());
    is_active_stale_ = false;
}

void scene::run_frame()
{
    const std::size_t count = objects_.size();

    // Every start of the frame comes before every frame routine of it.
    if (has_unstarted_) {
        has_unstarted_ = false;
        for (std::size_t i = 0; i < count; ++i) {
            object& o = *objects_[i];
            while (o.started_count_ < o.behaviours_.size()) {
                o.behaviours_[o.started_count_++]->on_start();
                is_active_stale_ = true;
            }
        }
        // Objects spawned by a start hook start next frame.
        for (std::size_t i = count; i < objects_.size() && !has_unstarted_; ++i)
            has_unstarted_ = objects_[i]->started_count_ < objects_[i]->behaviours_.size();
        for (std::size_t i = 0; i < count && !has_unstarted_; ++i)
            has_unstarted_ = objects_[i]->started_count_ < objects_[i]->behaviours_.size();
    }

    // Behaviours started by now, of objects that existed when the frame began: the array
    // holds exactly those, and hooks that spawn or add behaviours change only what lies
    // beyond it until it is next built.
    update_active();
    const std::size_t active = active_.size();
    for (std::size_t i = 0; i < active; ++i) active_[i]->on_frame();

    removed_count_ = std::erase_if(objects_, [](const std::unique_ptr<object>& o) { return o->removed_; });
    if (removed_count_ > 0) is_active_stale_ = true;
}

void scene::run_gui(gui& g)
{
    const std::size_t count = objects_.size();
    for (std::size_t i = 0; i < count; ++i) {
        object& o = *objects_[i];
        if (o.removed_) continue;
        const std::size_t started = o.started_count_;
        for (std::size_t j = 0; j < started; ++j) o.behaviours_[j]->on_gui(g);
    }
}

void scene::run_quit()
{
    const std::size_t count = objects_.size();
    for (std::size_t i = 0; i < count; ++i) {
        object& o = *objects_[i];
        if (o.removed_) continue;
        const std::size_t behaviours = o.behaviours_.size();
        for (std::size_t j = 0; j < behaviours; ++j) o.behaviours_[j]->on_quit();
    }
}

}  // namespace engine

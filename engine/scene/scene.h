// The scene: objects with a transform, an optional sprite renderer, optional audio sources
// and behaviours that receive the engine's five calls (created, start, per frame, GUI pass,
// quit). Objects are spawned from templates (see prefab.h) or made empty, found by name, and
// removed at the end of the frame in which they ask for it, so a behaviour can remove itself
// (or another object) from inside its own per-frame routine without upsetting the loop.
//
// A behaviour whose next frames would change nothing can fall asleep in a numbered group:
// its per-frame routine is not called, and a frame costs nothing for it, until something that
// knows what its routine reads wakes the group. A frame walks only the behaviours awake.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/types.h"

namespace engine {

class object;
class scene;
class prefab;
class sprite;
class audio_source;
class gui;

// ---- Parts of an object -----------------------------------------------------------------

struct transform {
    vec3 position;           // virtual units
    float rotation = 0;      // degrees, counter-clockwise about the axis facing the viewer
    vec3 scale{1, 1, 1};     // 1 = one image pixel per virtual unit
};

struct sprite_renderer {
    const sprite* image = nullptr;    // none: nothing is drawn
    bool enabled = true;              // drawn at all
    int sorting_order = 0;            // higher lies on top; ties go to the later spawn
    color tint;                       // multiplied into the image, alpha included
    material blend = material::normal;
};

// Logic attached to an object. The engine calls the hooks; the defaults do nothing.
class behaviour {
public:
    virtual ~behaviour() = default;
    // Right after the object is made, before the spawn call returns.
    virtual void on_create() {}
    // Once, before the object's first per-frame routine.
    virtual void on_start() {}
    // Once per frame, in spawn order.
    virtual void on_frame() {}
    // Once per pass of the immediate-mode GUI, after the sprites are drawn.
    virtual void on_gui(gui&) {}
    // When the application quits.
    virtual void on_quit() {}

    // The object the behaviour sits on.
    object& get_owner() const { return *owner_; }
    // From the next frame on, the per-frame routine is not called until group wakes.
    void sleep_in(int group);
    // Whether the behaviour is asleep.
    bool is_asleep() const { return sleep_group_ >= 0; }

private:
    friend class object;
    friend class scene;
    object* owner_ = nullptr;
    int sleep_group_ = -1;       // the group it sleeps in; -1: awake
    std::uint64_t order_ = 0;    // spawn order, then order within the object: where it runs
    bool is_listed_ = false;     // in the scene's list of behaviours that run
};

// ---- Objects ----------------------------------------------------------------------------

class object {
public:
    object(scene& home, std::string name, std::uint64_t spawn_index);
    ~object();
    object(const object&) = delete;
    object& operator=(const object&) = delete;

    // The object's name (its template's name, or the name it was made with).
    const std::string& get_name() const { return name_; }
    // The template it was spawned from, or none.
    const prefab* get_prefab() const { return prefab_; }
    // Position, rotation and scale.
    transform& get_transform() { return transform_; }
    // The sprite renderer, or none when the object has no picture.
    sprite_renderer* get_renderer() { return renderer_.get(); }
    // Gives the object a sprite renderer (the existing one if it has one).
    sprite_renderer& add_renderer();
    // Attaches a new audio source to the object and returns it.
    audio_source& add_audio_source();
    // Attaches a behaviour; its on_create runs at once.
    behaviour& add_behaviour(std::unique_ptr<behaviour> b);
    // The first behaviour of type T, or none.
    template <class T>
    T* get_behaviour() const
    {
        for (const auto& b : behaviours_)
            if (auto* t = dynamic_cast<T*>(b.get())) return t;
        return nullptr;
    }
    // Asks for removal at the end of this frame; the object still finishes this frame.
    void remove();
    // Whether removal has been asked for.
    bool is_removed() const { return removed_; }
    // The scene the object lives in.
    scene& get_scene() const { return scene_; }
    // Order of spawning over the whole run; ties of sorting order go to the higher index.
    std::uint64_t get_spawn_index() const { return spawn_index_; }

private:
    friend class scene;

    scene& scene_;
    std::string name_;
    std::uint64_t spawn_index_;
    const prefab* prefab_ = nullptr;
    transform transform_;
    std::unique_ptr<sprite_renderer> renderer_;
    std::vector<std::unique_ptr<audio_source>> audio_;
    std::vector<std::unique_ptr<behaviour>> behaviours_;
    std::size_t started_count_ = 0;  // behaviours whose on_start has run (they start in order)
    bool removed_ = false;
};

// ---- Scene ------------------------------------------------------------------------------

class audio_backend;
class prefab_library;

class scene {
public:
    // Behaviours and default images of spawned objects come from prefabs; sounds go to audio
    // (none: silent).
    explicit scene(prefab_library& prefabs, audio_backend* audio = nullptr);
    ~scene();
    scene(const scene&) = delete;
    scene& operator=(const scene&) = delete;

    // Makes an empty object with a name.
    object& create_object(std::string name);
    // Spawns a copy of a template at a position: renderer defaults and behaviour from the
    // template. Nothing when the template names a behaviour class nobody registered.
    object* spawn(const prefab& p, vec3 position);
    // The first object with this name, in spawn order, that has not asked to be removed; none
    // when there is no such object.
    object* find_object(std::string_view name) const;
    // Number of live objects (those asked to be removed included, until the frame ends).
    std::size_t get_object_count() const { return objects_.size(); }

    // Runs one frame: starts objects that have not started, then the per-frame routine of
    // every object that existed when the frame began, in spawn order; then removes the
    // objects that asked for it. Objects spawned during the frame (in a start hook too) start
    // and run from the next one; an object asked to be removed still finishes the frame.
    void run_frame();
    // Wakes every behaviour asleep in group. Those that run after the caller in this frame
    // run in it; the others run from the next frame.
    void wake(int group);
    // Behaviours asleep now.
    std::size_t get_asleep_count() const { return asleep_count_; }
    // Sleep groups are numbered from 0 to below this.
    static constexpr int max_sleep_groups = 64;

    // Runs the GUI pass of every live object, in spawn order.
    void run_gui(gui& g);
    // Runs the quit hook of every live object, in spawn order.
    void run_quit();

    // Calls f(object&, sprite_renderer&) for every object whose renderer is enabled and has
    // an image, in spawn order (sorting is the drawer's job).
    template <class F>
    void for_each_visible(F&& f) const
    {
        for (const auto& o : objects_) {
            sprite_renderer* r = o->renderer_.get();
            if (r && r->enabled && r->image) f(*o, *r);
        }
    }

    // Calls f(object&) for every live object, in spawn order (checks and tools; a frame
    // never walks them all).
    template <class F>
    void for_each_object(F&& f) const
    {
        for (const auto& o : objects_) f(*o);
    }

    // Calls f(const sprite_renderer&) for every live object's renderer, shown or not.
    template <class F>
    void for_each_renderer(F&& f) const
    {
        for (const auto& o : objects_)
            if (const sprite_renderer* r = o->renderer_.get()) f(*r);
    }
    // Objects removed at the end of the last frame.
    std::size_t get_removed_count() const { return removed_count_; }

    // The audio output that new audio sources play through, or none (silent).
    audio_backend* get_audio() const { return audio_; }

private:
    friend class object;     // tells the scene of a behaviour added, of a removal asked for
    friend class behaviour;  // falls asleep

    std::vector<std::unique_ptr<object>> objects_;
    // Rebuilds active_ from the objects, if anything has changed since it was last built.
    void update_active();
    // Puts the woken behaviours into active_ in order; the index of the behaviour running
    // (updated) and the end of this frame's run move with what comes before them.
    void merge_woken(std::size_t& running, std::size_t& end);
    // Takes the behaviours of removed objects out of their sleep groups.
    void forget_removed_sleepers();

    std::uint64_t next_spawn_index_ = 0;
    std::size_t removed_count_ = 0;  // removed at the end of the last frame
    // The started behaviours of every object, in spawn order and in each object's order: a
    // frame walks this one array rather than every object and its list of behaviours.
    std::vector<behaviour*> active_;
    bool has_unstarted_ = false;  // a behaviour was added that has not started
    bool is_active_stale_ = false; // active_ misses a start or holds a removed object
    std::size_t removal_asks_ = 0; // objects that asked for removal this frame
    std::vector<std::vector<behaviour*>> groups_ = std::vector<std::vector<behaviour*>>(max_sleep_groups);  // asleep, by group
    std::vector<behaviour*> woken_;   // woken and not yet back in active_
    std::vector<behaviour*> merged_;  // scratch of merge_woken, reused
    std::size_t asleep_count_ = 0;
    std::size_t fell_asleep_ = 0;     // behaviours that fell asleep in this frame's run
    bool is_running_ = false;         // inside the per-frame loop
    prefab_library& prefabs_;
    audio_backend* audio_;
};

}  // namespace engine

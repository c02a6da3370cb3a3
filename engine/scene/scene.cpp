// The scene's bookkeeping: objects in spawn order, the start/frame/GUI/quit calls, and the
// removal that waits for the end of the frame. Every loop here walks by index over a count
// taken before it starts, because any hook may spawn objects (which appends to the list) or
// add behaviours (which appends to an object's list) while the loop runs.
#include "engine/scene/scene.h"

#include <algorithm>
#include <iterator>

#include "engine/scene/audio.h"
#include "engine/scene/prefab.h"
#include "engine/scene/sprite.h"

namespace engine {

// ---- Objects ----------------------------------------------------------------------------

object::object(scene& home, std::string name, std::uint64_t spawn_index)
    : scene_(home), name_(std::move(name)), spawn_index_(spawn_index)
{
}

// Out of line: audio_source is complete only here.
object::~object() = default;

void object::remove()
{
    if (removed_) return;
    removed_ = true;
    ++scene_.removal_asks_;
}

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

void behaviour::sleep_in(int group)
{
    if (!owner_ || sleep_group_ >= 0 || group < 0 || group >= scene::max_sleep_groups) return;
    scene& home = owner_->get_scene();
    sleep_group_ = group;
    home.groups_[static_cast<std::size_t>(group)].push_back(this);
    ++home.asleep_count_;
    ++home.fell_asleep_;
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
    // The old list may hold behaviours of objects already gone: it is only dropped.
    active_.clear();
    for (const auto& o : objects_)
        for (std::size_t j = 0; j < o->started_count_; ++j) {
            behaviour* b = o->behaviours_[j].get();
            b->is_listed_ = b->sleep_group_ < 0;
            if (b->is_listed_) active_.push_back(b);
        }
    woken_.clear();  // listed above
    is_active_stale_ = false;
}

void scene::wake(int group)
{
    if (group < 0 || group >= max_sleep_groups) return;
    std::vector<behaviour*>& sleepers = groups_[static_cast<std::size_t>(group)];
    if (sleepers.empty()) return;
    for (behaviour* b : sleepers) {
        b->sleep_group_ = -1;
        // One that fell asleep earlier in this frame is still listed, and simply stays.
        if (!b->is_listed_) woken_.push_back(b);
    }
    asleep_count_ -= sleepers.size();
    sleepers.clear();
    // Outside a frame's run, the next run lists them afresh.
    if (!is_running_ && !woken_.empty()) {
        woken_.clear();
        is_active_stale_ = true;
    }
}

void scene::merge_woken(std::size_t& running, std::size_t& end)
{
    auto by_order = [](const behaviour* a, const behaviour* b) { return a->order_ < b->order_; };
    std::sort(woken_.begin(), woken_.end(), by_order);
    const std::uint64_t here = active_[running]->order_;
    running += static_cast<std::size_t>(
        std::lower_bound(woken_.begin(), woken_.end(), here, [](const behaviour* b, std::uint64_t o) { return b->order_ < o; }) -
        woken_.begin());
    end += woken_.size();
    merged_.clear();
    merged_.reserve(active_.size() + woken_.size());
    std::merge(active_.begin(), active_.end(), woken_.begin(), woken_.end(), std::back_inserter(merged_), by_order);
    for (behaviour* b : woken_) b->is_listed_ = true;
    woken_.clear();
    active_.swap(merged_);
}

void scene::forget_removed_sleepers()
{
    if (asleep_count_ == 0) return;
    for (std::vector<behaviour*>& sleepers : groups_)
        asleep_count_ -= std::erase_if(sleepers, [](const behaviour* b) { return b->get_owner().removed_; });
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
                behaviour& b = *o.behaviours_[o.started_count_];
                b.order_ = (o.spawn_index_ << 16) | o.started_count_++;
                b.on_start();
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
    is_running_ = true;
    std::size_t end = active_.size();
    for (std::size_t i = 0; i < end; ++i) {
        behaviour* b = active_[i];
        if (b->sleep_group_ >= 0) continue;
        b->on_frame();
        if (!woken_.empty()) merge_woken(i, end);
    }
    is_running_ = false;
    if (fell_asleep_ > 0) {
        std::erase_if(active_, [](behaviour* b) {
            if (b->sleep_group_ < 0) return false;
            b->is_listed_ = false;
            return true;
        });
        fell_asleep_ = 0;
    }

    // Only a frame in which something asked to go walks the objects to take it away.
    removed_count_ = 0;
    if (removal_asks_ > 0) {
        forget_removed_sleepers();
        removed_count_ = std::erase_if(objects_, [](const std::unique_ptr<object>& o) { return o->removed_; });
        removal_asks_ = 0;
        if (removed_count_ > 0) is_active_stale_ = true;
    }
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

// What a player would see of one screen's objects: for every shown object of a class and id,
// its picture, place, scale and drawing order, so that a test can ask for "the plate of stage
// 7" instead of walking the scene itself.
#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include "engine/scene.h"
#include "support/test_context.h"

namespace quill::testing {

// One shown object.
struct shown_obj {
    int sub_id = 0;     // its variant
    std::string image;  // the picture's name
    float x = 0;        // its place
    float y = 0;
    float scale = 1;    // its x scale
    float rotation = 0; // degrees
    int order = 0;      // drawing order
};

// The shown objects of class T with this id, by sub id (ties in spawn order).
template <class T>
std::vector<shown_obj> get_shown(const engine::scene& world, int id)
{
    std::vector<shown_obj> found;
    world.for_each_visible([&](engine::object& o, engine::sprite_renderer& r) {
        const T* b = o.get_behaviour<T>();
        if (!b || b->id != id || o.is_removed()) return;
        const engine::transform& tr = o.get_transform();
        found.push_back({b->sub_id, get_image_name(&r), tr.position.x, tr.position.y, tr.scale.x, tr.rotation,
                         r.sorting_order});
    });
    std::stable_sort(found.begin(), found.end(),
                     [](const shown_obj& a, const shown_obj& b) { return a.sub_id < b.sub_id; });
    return found;
}

// The one shown object of class T with this id and sub id; an empty image when none is shown.
template <class T>
shown_obj get_one_shown(const engine::scene& world, int id, int sub_id = 0)
{
    for (const shown_obj& s : get_shown<T>(world, id))
        if (s.sub_id == sub_id) return s;
    return {};
}

}  // namespace quill::testing

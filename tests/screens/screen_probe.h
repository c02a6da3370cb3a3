// A screen on a test engine, driven frame by frame as the frame routine drives it, and what a
// player would see of its objects: for every shown object of a class and id, its picture,
// place, scale and drawing order, so that a test can ask for "the plate of stage 7" instead
// of walking the scene itself.
#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include "engine/scene/scene.h"
#include "shell/state/main.h"
#include "sound/se_manager.h"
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

// ---- Driving a screen -------------------------------------------------------------------

// The engine, the two sound players, and one screen's step run with a given pointer. R is
// what the screen's step returns.
template <class R>
struct screen_driver {
    test_context t;
    R (*step)();  // the screen's per-frame step

    explicit screen_driver(R (*screen_step)()) : step(screen_step)
    {
        main::se = se_manager::SE_Add(1);
        main::bgm = se_manager::SE_Add(0);
        t.run_frames(1);  // the players attach their sources
    }
    ~screen_driver() { main::se = main::bgm = nullptr; }
    screen_driver(const screen_driver&) = delete;
    screen_driver& operator=(const screen_driver&) = delete;

    // One frame: the pointer as given, the screen's step, then every object's own frame.
    R frame(bool on, bool trg, float x, float y)
    {
        main::press_on = on;
        main::press_trg = trg;
        main::press_x = x;
        main::press_y = y;
        const R result = step();
        t.run_frames(1);
        return result;
    }
    // The pointer goes down at (x, y).
    R press(float x, float y) { return frame(true, true, x, y); }
    // The pointer stays down, now at (x, y).
    R hold(float x, float y) { return frame(true, false, x, y); }
    // A frame with the pointer up.
    R idle() { return frame(false, false, 0, 0); }
    // A press and a release frame; the press frame's result.
    R tap(float x, float y)
    {
        const R result = press(x, y);
        idle();
        return result;
    }
    // Times effect n was heard.
    int count_se(int n) const { return t.trace.count_event("se " + std::to_string(n)); }
};

}  // namespace quill::testing

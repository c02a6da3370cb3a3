// The way every screen is built, written once. A screen controller keeps a button table
// (blist) and a generation counter (loop_count); everything visible is a sprite object spawned
// from a named template, told a few integers at spawn time, that redraws itself each frame from
// the controllers' static state and removes itself once its controller has moved to a new
// generation. Taps are resolved against the button table, never against the objects.
//
// A screen supplies only what differs: its rows, its template, the gate of its hit test, the
// lowest id that takes part, its default sort order and the counter its objects compare with.
// The controller's side (its sub-steps, table and generation) is shell/screen_base.h.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/scene/scene.h"
#include "engine/core/types.h"

namespace quill {

// ---- Button table -----------------------------------------------------------------------

// One row of a screen's button table.
struct button_data {
    std::string name;        // what a press means to the screen ("xbutton", "bt_hint" ...)
    int id = -1;             // id of the row's sprite object; -1: row not in use
    int sub_id = 0;          // sub id of the row's sprite object
    float x = 0;             // centre of the hit box, virtual units
    float y = 0;
    float w = 0;             // size of the hit box
    float h = 0;
    int push = 0;            // 1 in a frame in which the pointer is inside the box
    bool is_button = false;  // takes part in the hit test
};

// Marks every row out of use (the first step of building a screen).
template <std::size_t N>
void reset_buttons(std::array<button_data, N>& blist)
{
    for (button_data& row : blist) row.id = -1;
}

// Whether the pointer lies inside the row's box, edges included.
bool is_inside(const button_data& row, float px, float py);

// The hit test every screen runs at the start of its step. Clears every row's push; when gate
// is true, every button row whose id is at least min_id and whose box holds the pointer gets
// push 1, and becomes the pressed row if the pointer went down this frame (press_trg). The
// highest such row wins. Returns the pressed row, or -1.
int check_buttons(button_data* rows, std::size_t count, bool gate, int min_id);

template <std::size_t N>
int check_buttons(std::array<button_data, N>& blist, bool gate, int min_id)
{
    return check_buttons(blist.data(), N, gate, min_id);
}

// ---- Sprite objects ---------------------------------------------------------------------

// The shape shared by every screen's sprite object class. Each frame it resets its sort order
// to the class default, applies the rule of its id (set by the subclass), and retires itself
// when its controller's generation has moved on.
class screen_obj : public engine::behaviour {
public:
    engine::sprite_renderer* sp = nullptr;  // the object's renderer
    int id = 0;                             // what the object draws
    int sub_id = 0;                         // variant within the id
    int did = 0;                            // data id (its button row, where it has one)
    int page_id = 0;                        // the controller's generation at spawn

    // Stores the four ids (the spawn operation calls it).
    virtual void Create_Setting(int set_id, int set_sub_id, int set_data_id, int set_page_id);
    // Gives the spawn position to classes that keep it (the settings screen's objects).
    virtual void set_spawn_position(float, float) {}

    // Fetches the renderer.
    void on_create() override;
    // Sort order, the id's rule, retirement.
    void on_frame() final;
    // The sort order and the id's rule as a frame that remembers nothing would run them, for
    // checks that compare it with what the object shows (a rising square would also move).
    void redraw()
    {
        set_sort(get_default_order());
        apply_id_rule();
    }

    // The place-value table for drawing numbers digit by digit.
    static constexpr std::array<int, 8> keta = {1, 10, 100, 1000, 10000, 100000, 1000000, 10000000};

private:
    // The name the picture was last set by, and the image it gave: most objects name the same
    // image frame after frame, and comparing a few bytes costs less than hashing the name.
    std::array<char, 40> last_tex_name_{};
    std::size_t last_tex_name_len_ = 0;
    const void* last_tex_image_ = nullptr;
    std::uint32_t last_tex_forgets_ = 0;  // the image cache's forget count at that lookup
    bool has_last_tex_ = false;

protected:
    // The class's sort order, set at the start of every frame.
    virtual int get_default_order() const = 0;
    // Applies the rule of the object's id for this frame (pictures only, never game state).
    virtual void apply_id_rule() = 0;
    // The controller's current generation; the object retires when it differs from page_id.
    virtual int get_generation() const = 0;
    // Whether the class retires by generation at all (overlays live for the whole run).
    virtual bool is_retired_by_generation() const { return true; }
    // Called once, just before the object removes itself.
    virtual void on_retire() {}
    // Whether this frame's rule would draw exactly what the object shows already, because
    // nothing it is drawn from has changed; the rule is then not run at all.
    virtual bool is_drawn_as_before() { return false; }
    // The scene's sleep group the object may sleep in once its rule has run (-1: it runs
    // every frame). Whoever wakes the group must know everything the rule reads: until then
    // the object shows what the rule drew, and does not even look for its retirement.
    virtual int get_sleep_group() const { return -1; }

    // Sets the picture to the image NAME (no picture when it has no file).
    void set_tex_name(std::string_view tname);
    // Sets the sort order for this frame.
    void set_sort(int order);
    // Shows or hides the picture.
    void set_visible(bool on);
    // Moves the object.
    void set_position(float x, float y);
    // Scales the object (z stays 1).
    void set_scale(float sx, float sy);
    // Turns the object, degrees counter-clockwise.
    void set_rotation(float degrees);
    // Tints the picture.
    void set_color(float r, float g, float b, float a);
    // Sets the blend material.
    void set_material(engine::material m);
    // The object's position.
    engine::vec3 get_position() const;
};

// ---- Spawning ---------------------------------------------------------------------------

// Spawns one screen object of a template at (x, y) and gives it its ids, as every screen's
// prefab_load does: "NULL PREFAB:" + name when there is no template, "NULL INSTANCE PREFAB:"
// + name when nothing came of it, "OK CREATE" + name on success.
screen_obj* load_screen_prefab(std::string_view prefab_name, int set_id, int set_sub_id, int data_id,
                               float x, float y, int page_id);

// Fills row num of a button table and spawns the row's object, as every screen's set_button does.
template <std::size_t N>
void set_button_row(std::array<button_data, N>& blist, std::string_view prefab_name, int page_id,
                    int num, std::string_view name, int id, int sub_id, float x, float y, float w,
                    float h, bool is_button)
{
    button_data& row = blist.at(static_cast<std::size_t>(num));
    row.name = name;
    row.id = id;
    row.sub_id = sub_id;
    row.x = x;
    row.y = y;
    row.w = w;
    row.h = h;
    row.push = 0;
    row.is_button = is_button;
    load_screen_prefab(prefab_name, id, sub_id, num, x, y, page_id);
}

}  // namespace quill

// The shared screen mechanism: hit test, sprite object frame routine, spawning.
#include "shell/screen_object.h"

#include <cstring>

#include "engine/scene/context.h"
#include "shell/state/host.h"
#include "shell/state/log.h"
#include "shell/state/main.h"

namespace quill {

// ---- Button table -----------------------------------------------------------------------

bool is_inside(const button_data& row, float px, float py)
{
    return row.x - row.w / 2 <= px && px <= row.x + row.w / 2 && row.y - row.h / 2 <= py &&
           py <= row.y + row.h / 2;
}

int check_buttons(button_data* rows, std::size_t count, bool gate, int min_id)
{
    int pressed = -1;
    for (std::size_t i = 0; i < count; ++i) {
        button_data& row = rows[i];
        // Cleared before the filters, so a row that is skipped this frame does not keep the push
        // of an earlier one.
        row.push = 0;
        if (!gate || row.id < min_id || !row.is_button) continue;
        if (!is_inside(row, main::press_x, main::press_y)) continue;
        row.push = 1;
        // The loop goes on after a hit, so a later row replaces an earlier one: with the pointer
        // in both row 2 and row 5, both get push 1 and a press returns 5. A pointer that is merely
        // held sets push but leaves the result at -1.
        if (main::press_trg) pressed = static_cast<int>(i);
    }
    return pressed;
}

// ---- Sprite objects ---------------------------------------------------------------------

void screen_obj::Create_Setting(int set_id, int set_sub_id, int set_data_id, int set_page_id)
{
    id = set_id;
    sub_id = set_sub_id;
    did = set_data_id;
    page_id = set_page_id;
}

// The picture setters below do nothing while sp is null.
void screen_obj::on_create() { sp = get_owner().get_renderer(); }

void screen_obj::on_frame()
{
    if (!is_drawn_as_before()) redraw();
    // Tested even when the redraw was skipped, so an unchanged object still retires. The test is
    // for a difference, not for an older number, because a controller's counter can start over at
    // 0.
    if (is_retired_by_generation() && page_id != get_generation()) {
        on_retire();
        get_owner().remove();
        // Leaves before the sleep request, which is meant only for objects that stay.
        return;
    }
    if (const int group = get_sleep_group(); group >= 0) sleep_in(group);
}

void screen_obj::set_tex_name(std::string_view tname)
{
    if (!sp || !host::ctx) return;
    // The same name as last time, nobody has changed the picture since, and the cache has not
    // been told that missing pictures may have arrived: the same image.
    engine::sprite_cache& sprites = host::ctx->sprites;
    // Comparing the image as well notices a picture that was set by other means. The lengths are
    // compared first, so memcmp reads only bytes that both names have.
    if (has_last_tex_ && sp->image == last_tex_image_ && last_tex_forgets_ == sprites.get_forget_count() &&
        tname.size() == last_tex_name_len_ && std::memcmp(tname.data(), last_tex_name_.data(), tname.size()) == 0)
        return;
    sp->image = sprites.find_sprite(tname);
    last_tex_forgets_ = sprites.get_forget_count();
    // A name over 40 characters does not fit the buffer. Clearing the flag then keeps the older
    // stored name from matching, and the long name is looked up on every call.
    has_last_tex_ = tname.size() <= last_tex_name_.size();
    if (has_last_tex_) {
        std::memcpy(last_tex_name_.data(), tname.data(), tname.size());
        last_tex_name_len_ = tname.size();
        last_tex_image_ = sp->image;
    }
}

void screen_obj::set_sort(int order)
{
    if (sp) sp->sorting_order = order;
}

void screen_obj::set_visible(bool on)
{
    if (sp) sp->enabled = on;
}

void screen_obj::set_position(float x, float y)
{
    // Only x and y are written, so the object keeps its z.
    engine::transform& t = get_owner().get_transform();
    t.position.x = x;
    t.position.y = y;
}

void screen_obj::set_scale(float sx, float sy) { get_owner().get_transform().scale = {sx, sy, 1}; }

void screen_obj::set_rotation(float degrees) { get_owner().get_transform().rotation = degrees; }

void screen_obj::set_color(float r, float g, float b, float a)
{
    if (sp) sp->tint = {r, g, b, a};
}

void screen_obj::set_material(engine::material m)
{
    if (sp) sp->blend = m;
}

engine::vec3 screen_obj::get_position() const { return get_owner().get_transform().position; }

// ---- Spawning ---------------------------------------------------------------------------

screen_obj* load_screen_prefab(std::string_view prefab_name, int set_id, int set_sub_id, int data_id,
                               float x, float y, int page_id)
{
    // A missing context ends in the same log line and null result as a missing template; past that
    // check the context is known to exist.
    const engine::prefab* p = host::ctx ? host::ctx->prefabs.load_prefab(prefab_name) : nullptr;
    if (!p) {
        log_line("NULL PREFAB:", prefab_name);
        return nullptr;
    }
    engine::object* o = host::ctx->world.spawn(*p, {x, y, 0});
    screen_obj* obj = o ? o->get_behaviour<screen_obj>() : nullptr;
    if (!obj) {
        log_line("NULL INSTANCE PREFAB:", prefab_name);
        return nullptr;
    }
    // Given before the ids, so an override of Create_Setting can already use the spawn position.
    obj->set_spawn_position(x, y);
    obj->Create_Setting(set_id, set_sub_id, data_id, page_id);
    log_line("OK CREATE", prefab_name);
    return obj;
}

}  // namespace quill

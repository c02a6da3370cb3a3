// game_obj's operations: the same picture whatever its id, retired with its game.
#include "screens/game_obj.h"

#include <limits>
#include <string>

#include "engine/scene/context.h"
#include "engine/scene/prefab.h"
#include "screens/gamemain.h"
#include "shell/state/host.h"
#include "shell/state/log.h"

namespace quill {

namespace {

// Fills slots from a list of image names of the template, in order.
void load_sprite_list(const engine::prefab& p, const char* key,
                      std::array<const engine::sprite*, game_obj::sprite_slots>& slots)
{
    if (!host::ctx) return;
    const std::vector<std::string>& names = p.get_list(key);
    for (std::size_t i = 0; i < names.size() && i < slots.size(); ++i)
        slots[i] = host::ctx->sprites.find_sprite(names[i]);
}

}  // namespace

void game_obj::on_create()
{
    screen_obj::on_create();
    if (sp) template_order_ = sp->sorting_order;
    if (const engine::prefab* p = get_owner().get_prefab()) {
        _mate = p->get_materials();
        load_sprite_list(*p, "sp_data", sp_data);
        load_sprite_list(*p, "sp_num_data", sp_num_data);
    }
}

void game_obj::Create_Setting(int set_id, int set_sub_id, int set_data_id, int set_page_id)
{
    screen_obj::Create_Setting(set_id, set_sub_id, set_data_id, set_page_id);
    log_line("SET PUZZLE_TEX id", id, " sub", sub_id, " data", did, " page", page_id);
}

void game_obj::apply_id_rule()
{
    set_visible(true);
    if (sp) sp->image = sp_data[0];
    if (ctr < std::numeric_limits<int>::max()) ++ctr;  // a very long life stops counting
}

int game_obj::get_generation() const { return gamemain::stage_count; }

}  // namespace quill

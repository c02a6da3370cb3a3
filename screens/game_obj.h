// game_obj: a sprite object of the game flow. It shows the first of the images set on it and
// lives only during the game (or the stretch between two games) whose number it was given.
// No screen of the game spawns one today; a scene or a later screen may place it, and its
// template may name its images ("sp_data = name, name ...", "sp_num_data = ...").
#pragma once

#include <array>
#include <vector>

#include "engine/core/types.h"
#include "shell/screen_object.h"

namespace engine {
class sprite;
}

namespace quill {

class game_obj : public screen_obj {
public:
    static constexpr int sprite_slots = 20;

    std::vector<engine::material> _mate;                            // from the template; unused here
    std::array<const engine::sprite*, sprite_slots> sp_data{};      // images; the first is shown
    std::array<const engine::sprite*, sprite_slots> sp_num_data{};  // images; unused here
    int ctr = 0;                                                    // frames the object has lived

    // Stores the ids and logs them.
    void Create_Setting(int set_id, int set_sub_id, int set_data_id, int set_page_id) override;
    // Fetches the renderer, the materials and the images the template names.
    void on_create() override;

protected:
    int get_default_order() const override { return template_order_; }
    void apply_id_rule() override;
    int get_generation() const override;

private:
    int template_order_ = 0;  // the class sets no order of its own: the template's stays
};

}  // namespace quill

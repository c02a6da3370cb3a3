// common_obj: the pictures that stay on screen for the whole run, whatever screen is shown:
// the two shutter halves, the background, the rising squares, the house-ad banner and the
// how-to panel. Spawned once at start-up and never retired; each redraws itself every frame
// from main's shared state and the camera's v_scale (and w_scale, on wide screens).
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/types.h"
#include "shell/screen_object.h"

namespace quill {

class common_obj : public screen_obj {
public:
    // Overlay ids.
    static constexpr int id_shutter = 1;
    static constexpr int id_background = 2;
    static constexpr int id_rising_square = 3;
    static constexpr int id_banner = 10;
    static constexpr int id_howto = 20;

    std::vector<engine::material> _mate;  // from the template; entry 1 for the squares
    float yy = 0;                          // a rising square's position
    float xx = 0;
    float spd = 0;                         // its speed, units per frame
    bool is_square_drawn = false;          // a square's picture, order, material and tint are set
    std::uint32_t square_forgets = 0;      // the image cache's forget count when they were

    // Stores the ids; a rising square also draws its start values.
    void Create_Setting(int set_id, int set_sub_id, int set_data_id, int set_page_id) override;
    // Fetches the renderer and the materials.
    void on_create() override;

protected:
    int get_default_order() const override;
    void apply_id_rule() override;
    int get_generation() const override { return 0; }
    bool is_drawn_as_before() override;
    bool is_retired_by_generation() const override { return false; }

private:
    // Draws a new speed and column for a square entering at the bottom.
    void draw_square_start();
    // Moves a square one frame up (and back to the bottom past the top).
    void rise_square();
};

}  // namespace quill

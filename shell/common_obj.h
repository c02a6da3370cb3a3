// common_obj: the pictures that stay on screen for the whole run, whatever screen is shown:
// the two shutter halves, the background, the rising squares, the house-ad banner and the
// how-to panel. Spawned once at start-up and never retired; each draws itself from main's
// shared state and the camera's v_scale (and w_scale, on wide screens).
//
// The rising squares are the one thing that moves on every screen, so they move as a flock:
// the first square moves every square, in spawn order, and the others sleep from the end of
// their first frame on. A frame then costs a few instructions a square instead of a whole
// frame routine each. The other overlays sleep while nothing they are drawn from changes (the
// shutter's travel, the camera's scale, the banner, the how-to panel): the first shutter half,
// the first of them all, watches that for them.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/types.h"
#include "shell/screen_object.h"

namespace quill {

class common_obj : public screen_obj {
public:
    // Forgets what the objects were last drawn from, as a new process starts.
    static void forget_watch();

    // Overlay ids.
    static constexpr int id_shutter = 1;
    static constexpr int id_background = 2;
    static constexpr int id_rising_square = 3;
    static constexpr int id_banner = 10;
    static constexpr int id_howto = 20;
    static constexpr float square_top = 1000;      // squares above this re-enter at the bottom
    static constexpr float square_bottom = -1000;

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
    // Whether the square is one the first square moves (it sleeps meanwhile).
    bool is_led() const { return is_led_; }

protected:
    int get_default_order() const override;
    void apply_id_rule() override;
    int get_generation() const override { return 0; }
    bool is_drawn_as_before() override;
    bool is_retired_by_generation() const override { return false; }
    int get_sleep_group() const override;

private:
    // Whether the object watches the other overlays' inputs: the first shutter half.
    bool is_watcher() const { return id == id_shutter && sub_id == 0; }
    // Draws a new speed and column for a square entering at the bottom.
    void draw_square_start();
    // Moves a square one frame up (and back to the bottom past the top). Here, so that the
    // first square's loop over the flock is a few instructions a square.
    void rise_square()
    {
        yy += spd;
        if (yy > square_top) reenter_square();
        engine::vec3& at = get_owner().get_transform().position;
        at.x = xx;
        at.y = yy;
    }
    // rise_square for a square of the flock, which has risen before, so that its column is
    // already in place until it re-enters: a height to add and store, and a test.
    void rise_in_flock()
    {
        const float y = yy + spd;
        yy = y;
        if (y > square_top) {
            rise_square_past_top();
            return;
        }
        get_owner().get_transform().position.y = y;
    }
    // The rest of a rise that went past the top: the square re-enters, column and all.
    void rise_square_past_top();
    // Puts a square past the top back at the bottom, with a new speed and column.
    void reenter_square();
    // Whether a square's picture, order, material and tint are set and still good: a frame
    // then only moves it.
    bool is_square_set(std::uint32_t forgets) const { return is_square_drawn && square_forgets == forgets; }
    // The first square's part: takes the other squares into its flock once, and moves those
    // asleep after it has moved itself.
    void move_flock();

    std::vector<common_obj*> flock_;  // the first square only: the others, in spawn order
    bool has_flock_ = false;          // the first square only: the flock has been gathered
    bool is_led_ = false;             // moved by the first square
    bool is_flock_set_ = false;       // the first square only: every other is asleep and set
    std::uint32_t flock_forgets_ = 0; // the forget count they were all set at
    bool is_watcher_drawn_ = false;   // the watcher only: its rule has run
};

}  // namespace quill

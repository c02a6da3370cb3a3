// custom_setting_obj: one picture of the settings screen (title plate, back button, a
// language button with its chosen and pressed looks, the sound switch). It draws itself from
// custom_setting's state and retires with the screen's generation. The title plate, the
// screen's first object, watches what the others are drawn from and wakes them when it
// changes; they sleep meanwhile, but the back button, which shakes.
#pragma once

#include "shell/screen_object.h"

namespace quill {

class custom_setting_obj : public screen_obj {
public:
    // Forgets what the objects were last drawn from, as a new process starts.
    static void forget_watch();

    float px = 0;  // the spawn position
    float py = 0;
    int time = 0;  // frames lived, counted by the back button

    // Stores the ids and the spawn position, and logs them.
    void Create_Setting(int set_id, int set_sub_id, int set_data_id, int set_page_id, float set_px, float set_py);
    // Stores the ids and logs them (the spawn position came first).
    void Create_Setting(int set_id, int set_sub_id, int set_data_id, int set_page_id) override;
    // Keeps the spawn position.
    void set_spawn_position(float x, float y) override;

protected:
    int get_default_order() const override;
    void apply_id_rule() override;
    int get_generation() const override;
    void on_retire() override;
    bool is_drawn_as_before() override;
    int get_sleep_group() const override;
};

}  // namespace quill

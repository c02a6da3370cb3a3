// custom_setting_obj: one picture of the settings screen (title plate, back button, a
// language button with its chosen and pressed looks, the sound switch). It redraws itself
// every frame from custom_setting's state and retires with the screen's generation.
#pragma once

#include "shell/screen_object.h"

namespace quill {

class custom_setting_obj : public screen_obj {
public:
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
};

}  // namespace quill

// lv_select_obj: one picture of the stage select (title plate, back button, arrows, a stage
// plate or one digit of its number). It redraws itself from lv_select's state and retires with
// the screen's generation. All but the back button, which shakes now and then, sleep while
// nothing they are drawn from changes (a page turned, a stage's state): the screen's first
// object watches that for them.
#pragma once

#include "shell/screen_object.h"

namespace quill {

class lv_select_obj : public screen_obj {
public:
    // Forgets what the objects were last drawn from, as a new process starts.
    static void forget_watch();

    int time = 0;  // frames lived, counted by the back button
    float bx = 0;  // the position at spawn
    float by = 0;

    // Stores the ids and the spawn position.
    void Create_Setting(int set_id, int set_sub_id, int set_data_id, int set_page_id) override;

protected:
    int get_default_order() const override;
    void apply_id_rule() override;
    int get_generation() const override;
    bool is_drawn_as_before() override;
    int get_sleep_group() const override;

private:
    // A stage plate, by the stage's state.
    void draw_plate();
    // One digit of a plate's number, centred on the plate.
    void draw_digit();
};

}  // namespace quill

// title_obj: one picture of the title screen or of the review request (the play button, the
// stage digits, the present box and its countdown, the bonus panel, the review panel). It
// redraws itself from title_main's state and retires with the title's generation. Objects
// that do not move sleep while nothing they are drawn from changes: the screen's first object
// watches that for them.
#pragma once

#include "shell/screen_object.h"

namespace quill {

class title_obj : public screen_obj {
public:
    // Forgets what the objects were last drawn from, as a new process starts.
    static void forget_watch();

    int time = 0;   // kept for the template's shape; the title does not count it
    int t = 0;      // animation counter (the box's shake, the panel's rays)
    float xx = 0;   // a position kept between frames
    float yy = 0;

protected:
    int get_default_order() const override;
    void apply_id_rule() override;
    int get_generation() const override;
    bool is_drawn_as_before() override;
    int get_sleep_group() const override;

private:
    // The present box: shakes while the bonus is due.
    void draw_present();
    // The countdown label and its six digits.
    void draw_countdown();
    // A picture of the bonus panel, shown while the panel is open (and, for the video
    // button, only while it may be pressed).
    void draw_panel_part(bool shown, float x, float y, int order);
};

}  // namespace quill

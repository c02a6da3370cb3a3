// The pointer as the frame routine samples it, for tests that drive the play screen or the
// game flow frame by frame without the main object: a frame with the pointer down at a place
// (press_trg only in the frame it goes down) or up.
#pragma once

#include <optional>

#include "puzzle/quill_main.h"
#include "shell/state/main.h"

namespace quill::testing {

struct xy {
    float x, y;
};

// Sets main's pointer for one frame: down at p, or up.
inline void set_press(std::optional<xy> p)
{
    main::press_trg = p && !main::press_on;
    main::press_on = p.has_value();
    if (p) {
        main::press_x = p->x;
        main::press_y = p->y;
    }
}

// Where point pid of the loaded stage is on the screen now.
inline xy get_point_xy(int pid) { return {quill_main::get_disp_point_x(pid), quill_main::get_disp_point_y(pid)}; }

}  // namespace quill::testing

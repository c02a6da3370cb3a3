// maincamera: fits the 1080 x 1920 design area to any screen shape. The whole design area
// is always visible: on a tall screen the visible height grows (v_scale > 1), on a wide one
// the visible width does. Refits every frame, so a resize or a turn of the phone is followed
// at once.
#pragma once

#include "engine/scene/scene.h"

namespace engine {
class camera;
}

namespace quill {

class maincamera : public engine::behaviour {
public:
    static float v_scale;  // visible height / 1920, never below 1
    static float w_scale;  // visible width / 1080, never below 1 (above 1 only on wide screens)

    engine::camera* cam = nullptr;  // the engine's camera

    // Fits the camera as soon as it exists, so that a pointer sampled in the very first
    // frame is already converted with the right size.
    void on_create() override;
    // Fetches the camera and fits it.
    void on_start() override;
    // Refits the camera.
    void on_frame() override;

    // v_scale for a screen size in pixels (single precision, as the camera uses it).
    static float get_v_scale(int width_px, int height_px);
    // w_scale for a screen size in pixels; exactly 1 wherever v_scale is above 1.
    static float get_w_scale(int width_px, int height_px);
    // Puts both scales back to 1, what a new process starts with.
    static void reset_state() { v_scale = w_scale = 1.0f; }
};

}  // namespace quill

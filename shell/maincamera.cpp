// The camera fit.
#include "shell/maincamera.h"

#include "engine/scene/camera.h"
#include "engine/scene/context.h"
#include "shell/state/host.h"

namespace quill {

float maincamera::v_scale = 1.0f;
float maincamera::w_scale = 1.0f;

namespace {
constexpr float design_aspect = 0.5625f;   // 1080 / 1920
constexpr float design_half_height = 960;  // virtual units
}  // namespace

float maincamera::get_v_scale(int width_px, int height_px)
{
    // A screen with no size yet would divide by zero below, so it counts as one that fits exactly.
    if (width_px <= 0 || height_px <= 0) return 1.0f;
    // The design aspect over the screen's: 1080 x 2400 gives 0.5625 / 0.45 = 1.25, so the half
    // height grows from 960 to 1200 units.
    const float v = design_aspect / (static_cast<float>(width_px) / static_cast<float>(height_px));
    return v < 1.0f ? 1.0f : v;
}

float maincamera::get_w_scale(int width_px, int height_px)
{
    if (width_px <= 0 || height_px <= 0) return 1.0f;
    const float w = (static_cast<float>(width_px) / static_cast<float>(height_px)) / design_aspect;
    return w < 1.0f ? 1.0f : w;
}

void maincamera::on_create() { on_start(); }

void maincamera::on_start()
{
    // Without a context cam stays null, and on_frame then leaves both scales as they were.
    if (host::ctx) cam = &host::ctx->view;
    on_frame();
}

void maincamera::on_frame()
{
    if (!cam) return;
    v_scale = get_v_scale(cam->get_screen_width(), cam->get_screen_height());
    w_scale = get_w_scale(cam->get_screen_width(), cam->get_screen_height());
    // Only the height is set here; w_scale is kept for code that needs the visible width.
    cam->set_orthographic_size(v_scale * design_half_height);
}

}  // namespace quill

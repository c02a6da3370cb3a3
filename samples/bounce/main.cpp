// The smallest game on the engine alone, as the sample of how it is used: one object with one
// sprite that drifts and bounces off the screen's edges, and turns back whenever the pointer
// is pressed. Everything a game hands the engine is here: its names, the start scene built in
// begin_game, a behaviour for the per-frame logic and the state dump for the harness. A new
// platform that runs this runs the engine's whole path (resources, picture, pointer, frames).
//
//     bounce --headless --frames 120 --resources samples/bounce/resources --state-out state.txt
#include <ostream>

#include "engine/run/app.h"
#include "engine/scene/context.h"

namespace {

constexpr float ball_scale = 4;   // the 32-pixel picture drawn 128 units wide
constexpr float ball_speed = 12;  // units per frame on each axis

// The ball's logic: a step each frame, a bounce at each edge, a turn at each press.
class ball_mover : public engine::behaviour {
public:
    explicit ball_mover(engine::context& ctx) : ctx_(ctx) {}

    void on_frame() override
    {
        const bool is_down = ctx_.pointer.down;
        if (is_down && !was_down_) {
            dx_ = -dx_;
            dy_ = -dy_;
            ++presses;
        }
        was_down_ = is_down;

        engine::vec3& at = get_owner().get_transform().position;
        const float half_h = ctx_.view.get_orthographic_size();
        const float half_w = half_h * static_cast<float>(ctx_.view.get_screen_width()) /
                             static_cast<float>(ctx_.view.get_screen_height());
        const float radius = 16 * ball_scale;
        at.x += dx_;
        at.y += dy_;
        if (at.x < -half_w + radius || at.x > half_w - radius) dx_ = -dx_;
        if (at.y < -half_h + radius || at.y > half_h - radius) dy_ = -dy_;
    }

    int presses = 0;  // presses seen so far

private:
    engine::context& ctx_;
    float dx_ = ball_speed;  // units per frame, to the right
    float dy_ = ball_speed;  // units per frame, upwards
    bool was_down_ = false;  // the pointer was down in the last frame
};

class bounce_game : public engine::game_hooks {
public:
    engine::game_names get_names() const override { return {"bounce", "Bounce"}; }

    void attach_game(engine::context& ctx) override { ctx_ = &ctx; }

    void begin_game(engine::context& ctx, const engine::app_options&) override
    {
        engine::object& ball = ctx.world.create_object("ball");
        ball.get_transform().scale = {ball_scale, ball_scale, 1};
        ball.add_renderer().image = ctx.sprites.find_sprite("ball");
        mover_ = static_cast<ball_mover*>(&ball.add_behaviour(std::make_unique<ball_mover>(ctx)));
    }

    void write_state(std::ostream& out) override
    {
        engine::object* ball = ctx_ ? ctx_->world.find_object("ball") : nullptr;
        if (!ball || !mover_) return;
        const engine::vec3 at = ball->get_transform().position;
        out << "frame " << ctx_->frame << "\nball " << at.x << ' ' << at.y << "\npresses " << mover_->presses
            << "\npicture " << (ball->get_renderer()->image ? "found" : "missing") << '\n';
    }

    void detach_game(engine::context&) override
    {
        ctx_ = nullptr;
        mover_ = nullptr;
    }

private:
    engine::context* ctx_ = nullptr;
    ball_mover* mover_ = nullptr;  // the ball's logic, owned by its object
};

}  // namespace

int main(int argc, char** argv)
{
    bounce_game game;
    return engine::run_main(argc, argv, game);
}

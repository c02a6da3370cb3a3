// The advertising stand-in: its timing, its reports and its pictures. It is the platform, not
// the game, so it reads frames, camera and pointer from the engine context it was given, and
// its pictures lie above everything the game draws (the shutter and every panel included).
#include "ads/ad_standin.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "engine/scene/camera.h"
#include "engine/scene/context.h"
#include "engine/scene/sprite.h"
#include "shell/image_names.h"

namespace quill {

namespace {

// ---- Constants --------------------------------------------------------------------------

// Sort orders of the stand-in's pictures, well above the game's top layer.
constexpr int cover_order = 5000;
constexpr int face_order = 5001;  // countdown and close button, on the cover

constexpr int frames_per_second = 60;
constexpr float corner_margin = 110;      // from the visible edges to the centre of a corner picture
constexpr float digit_spacing = 70;       // between the centres of two countdown digits
constexpr float close_box_default = 160;  // hit box of a close button without a picture

// Half the visible area in virtual units.
engine::vec2 get_half_view(const engine::camera& view)
{
    const float half_h = view.get_orthographic_size();
    const int h = std::max(view.get_screen_height(), 1);
    return {half_h * static_cast<float>(view.get_screen_width()) / static_cast<float>(h), half_h};
}

// Gives an object a renderer with an image, at an order, switched off.
void set_up_picture(engine::object& o, const engine::sprite* image, int order)
{
    engine::sprite_renderer& r = o.add_renderer();
    r.image = image;
    r.sorting_order = order;
    r.enabled = false;
}

}  // namespace

// ---- Modes ------------------------------------------------------------------------------

std::optional<ad_standin_mode> parse_ad_standin_mode(std::string_view name)
{
    if (name == "ready") return ad_standin_mode::ready;
    if (name == "never") return ad_standin_mode::never;
    if (name == "fail") return ad_standin_mode::fail;
    return std::nullopt;
}

void begin_ad_standin(engine::context& ctx, std::string_view mode, bool has_window)
{
    if (mode == "missing") return;
    const ad_standin_mode m = parse_ad_standin_mode(mode).value_or(ad_standin_mode::ready);
    ctx.world.create_object(std::string(ad_sdk::reward_object_name))
        .add_behaviour(std::make_unique<ad_standin_utility>(ctx, "reward", m, has_window));
    ctx.world.create_object(std::string(ad_sdk::inter_object_name))
        .add_behaviour(std::make_unique<ad_standin_utility>(ctx, "inter", m, has_window));
}

// ---- SDK operations ---------------------------------------------------------------------

ad_standin_utility::ad_standin_utility(engine::context& ctx, std::string_view kind, ad_standin_mode mode,
                                       bool has_close_button)
    : ctx_(ctx), kind_(kind), mode_(mode), has_close_button_(has_close_button)
{
}

void ad_standin_utility::initialise(std::string_view placement_id)
{
    trace("init");
    if (is_disposed_) return;
    placement_ = placement_id;
    is_initialised_ = true;
}

void ad_standin_utility::load(std::string_view placement_id)
{
    trace("load");
    if (is_disposed_ || !is_initialised_ || placement_id != placement_ || is_loaded_) return;
    is_loaded_ = true;
    if (mode_ != ad_standin_mode::never) prepare_due_ = ctx_.frame + prepare_frames;
}

bool ad_standin_utility::is_prepared(std::string_view placement_id) const
{
    return is_prepared_ && showing_ == showing::none && placement_id == placement_;
}

void ad_standin_utility::play(std::string_view placement_id)
{
    trace("play");
    if (is_disposed_ || showing_ != showing::none) return;
    play_frame_ = ctx_.frame;
    if (!is_prepared(placement_id)) {
        // Never leave the caller waiting for a showing that cannot come.
        showing_ = showing::refused;
        return;
    }
    is_prepared_ = false;
    showing_ = showing::start_due;
}

void ad_standin_utility::dispose_resources()
{
    trace("dispose");
    is_disposed_ = true;
    is_prepared_ = false;
    prepare_due_ = -1;
    showing_ = showing::none;
    callbacks_ = {};
    update_pointer_cover();
    draw_showing();
}

// ---- Per frame --------------------------------------------------------------------------

void ad_standin_utility::on_create()
{
    engine::object& self = get_owner();
    // The cover is a full-screen picture that most runs never show: it is loaded at the first
    // showing (draw_showing), not here.
    set_up_picture(self, nullptr, cover_order);
    for (int i = 0; i < 2; ++i) {
        digits_[i] = &ctx_.world.create_object(self.get_name() + "Digit" + std::to_string(i));
        set_up_picture(*digits_[i], nullptr, face_order);
    }
    if (has_close_button_) {
        close_button_ = &ctx_.world.create_object(self.get_name() + "Close");
        set_up_picture(*close_button_, ctx_.sprites.find_sprite(img::com_back_btn.get_name()), face_order);
    }
}

void ad_standin_utility::on_frame()
{
    if (is_disposed_) return;
    if (is_idle_as_drawn()) {
        // Nothing due, nothing shown, the pointer the game's: only the pointer's edge to keep.
        was_pointer_down_ = ctx_.pointer.down;
        return;
    }
    const std::int64_t now = ctx_.frame;
    const bool close_released = is_close_released();

    switch (showing_) {
    case showing::none: break;
    case showing::refused:
        showing_ = showing::none;
        report_showing("fail", callbacks_.on_failed_playing);
        break;
    case showing::start_due:
        showing_ = showing::playing;
        end_due_ = play_frame_ + (mode_ == ad_standin_mode::fail ? fail_frames : finish_frames);
        report_showing("start", callbacks_.on_start_playing);
        break;
    case showing::playing:
        if (close_released) {
            end_showing();
            report_showing("close", callbacks_.on_close);
        } else if (now >= end_due_ && mode_ == ad_standin_mode::fail) {
            end_showing();
            report_showing("fail", callbacks_.on_failed_playing);
        } else if (now >= end_due_) {
            showing_ = showing::close_due;
            report_showing("finish", callbacks_.on_finish_playing);
        }
        break;
    case showing::close_due:
        end_showing();
        report_showing("close", callbacks_.on_close);
        break;
    }

    if (showing_ == showing::none && prepare_due_ >= 0 && now >= prepare_due_) {
        prepare_due_ = -1;
        is_prepared_ = true;
        trace("prepared");
        if (callbacks_.on_prepare_success) callbacks_.on_prepare_success(placement_);
    }

    update_pointer_cover();
    draw_showing();
}

void ad_standin_utility::report_showing(std::string_view op, const ad_sdk::showing_report& callback)
{
    trace(op);
    if (callback) callback(placement_, network_key_);
}

void ad_standin_utility::trace(std::string_view op) const
{
    std::string event = "ad ";
    event += kind_;
    event += ' ';
    event += op;
    ctx_.trace.record(event);
}

void ad_standin_utility::end_showing()
{
    showing_ = showing::none;
    is_close_armed_ = false;
    if (is_loaded_ && mode_ != ad_standin_mode::never) prepare_due_ = ctx_.frame + prepare_frames;
}

bool ad_standin_utility::is_close_released()
{
    const bool down = ctx_.pointer.down;
    const bool went_down = down && !was_pointer_down_;
    const bool went_up = !down && was_pointer_down_;
    was_pointer_down_ = down;
    if (!close_button_ || showing_ != showing::playing) {
        is_close_armed_ = false;
        return false;
    }
    if (went_down) {
        const engine::vec3 p = ctx_.view.get_screen_to_world({ctx_.pointer.x, ctx_.pointer.y, 0});
        const engine::vec2 c = get_close_position();
        float half_w = close_box_default / 2, half_h = close_box_default / 2;
        if (const engine::sprite_renderer* r = close_button_->get_renderer(); r && r->image) {
            half_w = static_cast<float>(r->image->get_width()) / 2;
            half_h = static_cast<float>(r->image->get_height()) / 2;
        }
        is_close_armed_ = std::abs(p.x - c.x) <= half_w && std::abs(p.y - c.y) <= half_h;
    }
    if (went_up && is_close_armed_) {
        is_close_armed_ = false;
        return true;
    }
    return false;
}

void ad_standin_utility::update_pointer_cover()
{
    // Like the platform's own view over the game: from play to close (or failure) every touch
    // is the advertisement's, and a finger still down when it goes is not handed to the game
    // half-way, where its rest would read as a fresh tap on whatever lies beneath.
    const bool covering = showing_ == showing::start_due || is_showing();
    const bool cover = !is_disposed_ && (covering || (is_covering_pointer_ && ctx_.pointer.down));
    if (cover != is_covering_pointer_) ctx_.pointer_covers += cover ? 1 : -1;
    is_covering_pointer_ = cover;
}

engine::vec2 ad_standin_utility::get_close_position() const
{
    const engine::vec2 half = get_half_view(ctx_.view);
    return {half.x - corner_margin, half.y - corner_margin};
}

// ---- Drawing ----------------------------------------------------------------------------

bool ad_standin_utility::is_idle_as_drawn() const
{
    if (showing_ != showing::none || prepare_due_ >= 0 || is_covering_pointer_ || is_close_armed_ || !is_drawn_off_)
        return false;
    const engine::vec2 half = get_half_view(ctx_.view);
    return half.x == drawn_half_.x && half.y == drawn_half_.y;
}

void ad_standin_utility::draw_showing()
{
    const bool on = is_showing();
    const engine::vec2 half = get_half_view(ctx_.view);
    is_drawn_off_ = !on;
    drawn_half_ = half;

    if (engine::sprite_renderer* cover = get_owner().get_renderer()) {
        cover->enabled = on;
        if (on && !is_cover_loaded_) {
            cover->image = ctx_.sprites.find_sprite(img::ads_placeholder.get_name());
            is_cover_loaded_ = true;
        }
        if (on && cover->image) {
            // Cover the whole visible area, whatever the screen's shape; the overflow is cut.
            const float sx = 2 * half.x / static_cast<float>(std::max(cover->image->get_width(), 1));
            const float sy = 2 * half.y / static_cast<float>(std::max(cover->image->get_height(), 1));
            const float s = std::max(sx, sy);
            get_owner().get_transform().position = {0, 0, 0};
            get_owner().get_transform().scale = {s, s, 1};
        }
    }

    // Whole seconds left until the showing ends, rounded up.
    const std::int64_t left = showing_ == showing::playing ? std::max<std::int64_t>(end_due_ - ctx_.frame, 0) : 0;
    const int seconds = static_cast<int>(std::min<std::int64_t>((left + frames_per_second - 1) / frames_per_second, 99));
    for (int i = 0; i < 2; ++i) {
        engine::sprite_renderer* r = digits_[i] ? digits_[i]->get_renderer() : nullptr;
        if (!r) continue;
        const int digit = i == 0 ? seconds % 10 : seconds / 10;
        r->enabled = on && (i == 0 || digit > 0);
        if (!r->enabled) continue;
        r->image = ctx_.sprites.find_sprite(img::com_num_a_.get_name(digit));
        digits_[i]->get_transform().position = {-half.x + corner_margin + (i == 0 ? digit_spacing : 0),
                                                half.y - corner_margin, 0};
    }

    if (engine::sprite_renderer* r = close_button_ ? close_button_->get_renderer() : nullptr) {
        r->enabled = on;
        const engine::vec2 c = get_close_position();
        close_button_->get_transform().position = {c.x, c.y, 0};
    }
}

}  // namespace quill

// The events of a live window, shared by the window loop and the browser loop: the one
// pointer (mouse button 0 or the first finger; further fingers are ignored), the background
// state (a minimised window or a hidden page neither steps nor plays sound), the frame length
// their fixed-step clock is handed, and whether a renderer draws on the CPU. Only the loops
// include this.
#pragma once

#include <algorithm>
#include <string>

#include <SDL.h>

#include "engine/core/frame_clock.h"
#include "engine/run/run_parts.h"

namespace engine {

// SDL's preference folder for the game NAME, else the same folder below the account's home
// from the password database (see get_account_data_folder); "" when there is none. Without
// its last slash.
inline std::string get_default_data_folder(const std::string& name)
{
    std::string folder;
    if (char* pref = SDL_GetPrefPath(name.c_str(), name.c_str())) {
        folder = pref;
        SDL_free(pref);
        while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    }
    return folder.empty() ? get_account_data_folder(name) : folder;
}

// Whether the renderer fills its pixels on the CPU (SDL's software renderer).
inline bool is_software_renderer(SDL_Renderer* renderer)
{
    SDL_RendererInfo info{};
    return SDL_GetRendererInfo(renderer, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
}

// Seconds per logic frame at the rate the game asks for now.
inline double get_frame_step(run_core& core)
{
    return 1.0 / std::clamp(core.game_session.get_context().target_frame_rate, 1, 1000);
}

// The one pointer of the window: mouse button 0, or the first finger on the glass.
struct live_pointer {
    bool mouse_down = false;
    bool finger_down = false;
    SDL_FingerID finger = 0;  // the finger that is the pointer while finger_down
    float x = 0;              // renderer output pixels
    float y = 0;

    pointer_state get_state() const { return {mouse_down || finger_down, x, y}; }
    void release()
    {
        mouse_down = false;
        finger_down = false;
    }
};

// Window points to renderer output pixels (they differ on high-density displays).
inline void get_point_scale(SDL_Window* window, SDL_Renderer* renderer, float& sx, float& sy)
{
    int ww = 0, wh = 0, ow = 0, oh = 0;
    SDL_GetWindowSize(window, &ww, &wh);
    SDL_GetRendererOutputSize(renderer, &ow, &oh);
    sx = ww > 0 ? static_cast<float>(ow) / static_cast<float>(ww) : 1.0f;
    sy = wh > 0 ? static_cast<float>(oh) / static_cast<float>(wh) : 1.0f;
}

// The window's events: quitting, going to the background and back, fullscreen, and the one
// pointer. The browser loop uses it too, as SDL's browser back end turns the page's touches,
// mouse and visibility into the same events.
class window_loop {
public:
    window_loop(SDL_Window* window, SDL_Renderer* renderer, run_core& core)
        : window_(window), renderer_(renderer), core_(core)
    {
    }

    // Handles every waiting event; false once the app is to quit.
    bool drain_events()
    {
        SDL_Event e;
        while (SDL_PollEvent(&e)) handle_event(e);
        return !quit_;
    }

    bool is_in_background() const { return background_; }
    const live_pointer& get_pointer() const { return pointer_; }

private:
    void set_background(bool on)
    {
        if (background_ == on) return;
        background_ = on;
        pointer_.release();
        if (core_.audio) core_.audio->set_paused(on);
    }

    void handle_event(const SDL_Event& e)
    {
        float sx = 1, sy = 1;
        int ow = 0, oh = 0;
        switch (e.type) {
        case SDL_QUIT:
        case SDL_APP_TERMINATING: quit_ = true; break;
        case SDL_APP_WILLENTERBACKGROUND:
        case SDL_APP_DIDENTERBACKGROUND: set_background(true); break;
        case SDL_APP_WILLENTERFOREGROUND:
        case SDL_APP_DIDENTERFOREGROUND: set_background(false); break;
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_MINIMIZED || e.window.event == SDL_WINDOWEVENT_HIDDEN)
                set_background(true);
            else if (e.window.event == SDL_WINDOWEVENT_RESTORED || e.window.event == SDL_WINDOWEVENT_SHOWN ||
                     e.window.event == SDL_WINDOWEVENT_MAXIMIZED)
                set_background(false);
            break;
        case SDL_KEYDOWN:
            if (e.key.keysym.sym == SDLK_F11 && e.key.repeat == 0) {
                const bool full = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
                SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
            }
            break;
        // Touches also arrive as emulated mouse events; the finger events stand for them.
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
            get_point_scale(window_, renderer_, sx, sy);
            pointer_.mouse_down = e.type == SDL_MOUSEBUTTONDOWN;
            pointer_.x = static_cast<float>(e.button.x) * sx;
            pointer_.y = static_cast<float>(e.button.y) * sy;
            break;
        case SDL_MOUSEMOTION:
            if (e.motion.which == SDL_TOUCH_MOUSEID || pointer_.finger_down) break;
            get_point_scale(window_, renderer_, sx, sy);
            pointer_.x = static_cast<float>(e.motion.x) * sx;
            pointer_.y = static_cast<float>(e.motion.y) * sy;
            break;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP:
            if (e.type == SDL_FINGERDOWN && !pointer_.finger_down) {
                pointer_.finger_down = true;
                pointer_.finger = e.tfinger.fingerId;
            }
            if (!pointer_.finger_down || e.tfinger.fingerId != pointer_.finger) break;  // a further finger
            SDL_GetRendererOutputSize(renderer_, &ow, &oh);
            pointer_.x = e.tfinger.x * static_cast<float>(ow);
            pointer_.y = e.tfinger.y * static_cast<float>(oh);
            if (e.type == SDL_FINGERUP) pointer_.finger_down = false;
            break;
        default: break;
        }
    }

    SDL_Window* window_;
    SDL_Renderer* renderer_;
    run_core& core_;
    live_pointer pointer_;
    bool quit_ = false;
    bool background_ = false;
};

}  // namespace engine

// The skeleton of a screen controller, written once. Every controller (the title, the stage
// select, the settings, the game flow and the play screen) holds one screen_base: its sub-step
// string, the generation counter its objects compare with, its button table, and the name of
// the template its objects come from. The controllers keep the names the game has always used
// for these (title_main::title_step, quill_main::loop_count ...) as references into it.
//
// A frame runs one sub-step. A sub-step's work may name the next one, which runs from the next
// frame on: the work of one frame never runs on into the step it has just chosen. A sub-step
// may ask for the shutter before its work; one that waits for it to close does nothing until
// it has, so a screen changes behind a closed shutter without writing the wait itself.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>

#include "shell/screen_object.h"
#include "shell/state/main.h"

namespace quill {

// The sub-steps a screen of the plain kind (settings, stage select) goes through; the title
// holds screen_step::none for good.
namespace screen_step {
constexpr std::string_view none = "non";   // never shown yet
constexpr std::string_view init = "init";  // built; it answers from the next frame
constexpr std::string_view step = "step";  // it answers the player
constexpr std::string_view end = "end";    // done; the sequencer closes the shutter
}  // namespace screen_step

// What a sub-step does with the shutter before its work.
enum class shutter_use {
    none,   // leaves it as it is
    open,   // asks it to open, then works at once
    close,  // asks it to close; works only in the first frame in which it is closed
};

// One sub-step of a screen: the value of its step string, its shutter, and its frame's work,
// the function Work. A screen's sub-steps are a constant std::tuple of these; the work is part
// of the row's type, so each is called directly, as a chain of ifs would call it.
template <auto Work>
struct sub_step {
    std::string_view name;                    // the step string's value
    shutter_use shutter = shutter_use::none;  // asked for before the work

    // One frame of the step; it may name the next one.
    template <class... A>
    static auto run(A... args)
    {
        return Work(args...);
    }
};

// The state and the shared operations of one screen controller.
template <std::size_t Rows>
class screen_base {
public:
    std::string step;                       // the sub-step
    int loop_count = 0;                     // generation of the screen's objects
    std::array<button_data, Rows> blist{};  // the button table; rows are written through set_button and begin_build

    // A screen whose objects come from the template object_template, in first_step until
    // its first build. With a generation_wrap, loop_count runs from 0 to generation_wrap - 1;
    // without, it grows and starts over at 0 rather than overflow.
    screen_base(std::string_view object_template, std::string_view first_step, int generation_wrap = 0)
        : step(first_step),
          object_template_(object_template),
          first_step_(first_step),
          generation_wrap_(generation_wrap)
    {
    }

    // Puts the step, the generation and the table back to what a new process starts with.
    void reset_state()
    {
        step = first_step_;
        loop_count = 0;
        blist = {};
        hit_ = {};
    }

    // Starts a build: every row out of use.
    void begin_build()
    {
        reset_buttons(blist);
        ++rows_version_;
    }
    // Starts a build: every row out of use and the sub-step at first_step.
    void begin_build(std::string_view first_step)
    {
        begin_build();
        step = first_step;
    }

    // Fills row num of the table and spawns the row's object from the screen's template.
    void set_button(int num, std::string_view name, int id, int sub_id, float x, float y, float w, float h,
                    bool is_button)
    {
        set_button_row(blist, object_template_, loop_count, num, name, id, sub_id, x, y, w, h, is_button);
        ++rows_version_;
    }

    // Spawns one object of a template, of this generation, with its ids.
    void prefab_load(std::string_view prefab_name, int set_id, int set_sub_id, int data_id, float x, float y)
    {
        load_screen_prefab(prefab_name, set_id, set_sub_id, data_id, x, y, loop_count);
    }

    // Spawns one object of the screen's own template.
    void prefab_load(int set_id, int set_sub_id, int data_id, float x, float y)
    {
        prefab_load(object_template_, set_id, set_sub_id, data_id, x, y);
    }

    // The frame's hit test over the table (check_buttons); the pressed row or -1. The rows'
    // pushes depend only on the pointer, the gate and the rows, so while none of them changed
    // and no press began they are already what the test would make them.
    int check_buttons(bool gate, int min_id)
    {
        const hit_input now{gate, min_id, main::press_x, main::press_y, rows_version_, true};
        if (!main::press_trg && hit_ == now) return -1;
        hit_ = now;
        return quill::check_buttons(blist, gate, min_id);
    }

    // Moves to the next generation: every object of this one retires in its next frame.
    void step_generation()
    {
        if (generation_wrap_ > 0) loop_count = (loop_count + 1) % generation_wrap_;
        else loop_count = loop_count < std::numeric_limits<int>::max() ? loop_count + 1 : 0;
    }

    // Whether the sub-step is s.
    bool is_step(std::string_view s) const { return step == s; }
    // Names the sub-step that runs from the next frame on.
    void set_step(std::string_view s) { step = s; }

    // Asks the shutter to open.
    static void open_shutter() { main::open_shutter(); }
    // Asks the shutter to close (again each frame one waits); true once it has closed.
    static bool close_shutter() { return main::close_shutter(); }

    // Runs this frame's sub-step: the row of the table steps (a constant std::tuple of
    // sub_step) named by the step string, after its shutter, handing its work args. Returns
    // what the work returned, or R() when no row has the step or the shutter is still closing.
    template <const auto& steps, class... A>
    auto run_sub_step(A... args)
    {
        return run_rows<steps>(std::make_index_sequence<std::tuple_size_v<std::decay_t<decltype(steps)>>>{},
                               args...);
    }

    // One frame of a screen of the plain kind, which goes "init", "step", "end": the hit
    // test; "init" becomes "step" (the objects answer from the next frame); in "step" a
    // pressed row goes to act, which may name screen_step::end; true once in "end".
    template <class F>
    bool run_plain_step(bool gate, int min_id, F&& act)
    {
        const int pressed = check_buttons(gate, min_id);
        if (step == screen_step::init) {
            step = screen_step::step;
            return false;
        }
        if (step == screen_step::end) return true;
        if (step != screen_step::step || pressed <= 0) return false;
        act(blist[static_cast<std::size_t>(pressed)]);
        return false;
    }

private:
    // What the last hit test read.
    struct hit_input {
        bool gate = false;               // the hit test's gate
        int min_id = 0;                  // its lowest id
        float x = 0;                     // the pointer
        float y = 0;
        std::uint64_t rows_version = 0;  // of the rows it tested
        bool is_tested = false;          // a test has run since the last reset

        bool operator==(const hit_input& o) const
        {
            // With the gate shut, every push is 0 wherever the pointer is.
            return is_tested == o.is_tested && gate == o.gate && min_id == o.min_id &&
                   rows_version == o.rows_version && (!gate || (x == o.x && y == o.y));
        }
    };

    // The rows in order: the first whose name is the step answers, and no row after it.
    template <const auto& steps, std::size_t... I, class... A>
    auto run_rows(std::index_sequence<I...>, A... args)
    {
        using R = decltype(std::get<0>(steps).run(args...));
        using result_t = std::conditional_t<std::is_void_v<R>, int, R>;
        result_t result = result_t();
        (void)(run_row<steps, I>(result, args...) || ...);
        if constexpr (!std::is_void_v<R>) return result;
    }

    // Row I: false when it does not answer the step; its work's result goes to result. The
    // row is a constant, so its name is compared as if written here.
    template <const auto& steps, std::size_t I, class T, class... A>
    bool run_row(T& result, A... args)
    {
        constexpr const auto& row = std::get<I>(steps);
        if (step != row.name) return false;
        if constexpr (row.shutter == shutter_use::open) {
            open_shutter();
        } else if constexpr (row.shutter == shutter_use::close) {
            if (!close_shutter()) return true;
        }
        if constexpr (std::is_void_v<decltype(row.run(args...))>) row.run(args...);
        else result = row.run(args...);
        return true;
    }

    std::string_view object_template_;  // the template of the screen's rows
    std::string_view first_step_;       // the sub-step before the first build
    int generation_wrap_ = 0;           // loop_count's modulus; 0: none
    std::uint64_t rows_version_ = 0;    // bumped by every write of the rows through this class
    hit_input hit_;                     // the last hit test's inputs
};

}  // namespace quill

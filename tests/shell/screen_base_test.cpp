// The skeleton every screen controller is built on, driven through a screen of its own: a step
// named in one frame runs from the next, a step that waits for the shutter works once it has
// closed and only once, the rows a build sets are cleared by the next build, the objects belong
// to the generation they were spawned in, and the plain screens' init / step / end frame.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <limits>
#include <string>
#include <tuple>
#include <vector>

#include "engine/scene/prefab.h"
#include "shell/screen_base.h"
#include "shell/state/main.h"
#include "support/test_context.h"

namespace quill {
namespace {

using testing::test_context;

// ---- A screen of two sub-steps ----------------------------------------------------------

// "show" opens the shutter and names "leave" in its second frame; "leave" waits for the
// shutter to close, then names "gone", which no row answers.
struct two_step {
    static inline screen_base<4> screen{"base_probe_obj", "show"};
    static inline std::vector<std::string> ran;  // the work done, one entry per call
    static inline int show_frames = 0;
    static inline bool was_open_in_show = false;   // the shutter was asked open before the work
    static inline bool was_closed_in_leave = false;  // the shutter had closed before the work
};

void run_show()
{
    two_step::ran.push_back("show");
    two_step::was_open_in_show = !main::fade_on;
    if (++two_step::show_frames == 2) two_step::screen.set_step("leave");
}

void run_leave()
{
    two_step::ran.push_back("leave");
    two_step::was_closed_in_leave = main::is_fade_close;
    two_step::screen.set_step("gone");
}

constexpr std::tuple two_steps{
    sub_step<run_show>{"show", shutter_use::open},
    sub_step<run_leave>{"leave", shutter_use::close},
};

// One frame as the frame routine runs it: the screen's step, then the shutter moves.
void run_frame()
{
    two_step::screen.run_sub_step<two_steps>();
    main::move_shutter();
}

class screen_base_fixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        two_step::screen.set_step("show");
        two_step::ran.clear();
        two_step::show_frames = 0;
        main::fade_on = true;  // the shutter stands closed over the screen being built
        main::fade_time = 30;
        main::is_fade_close = true;
    }
    test_context t;
};

TEST_F(screen_base_fixture, a_step_named_in_a_frame_runs_from_the_next_one)
{
    std::vector<std::string> steps;  // the step at the start of each frame
    for (int frame = 0; frame < 3; ++frame) {
        steps.push_back(two_step::screen.step);
        run_frame();
    }
    EXPECT_EQ(steps, (std::vector<std::string>{"show", "show", "leave"}));
    // The frame that named "leave" did not go on into it, and "leave" is still waiting.
    EXPECT_EQ(two_step::ran, (std::vector<std::string>{"show", "show"}));
    EXPECT_TRUE(two_step::was_open_in_show);
}

TEST_F(screen_base_fixture, a_step_waiting_for_the_shutter_works_once_after_it_has_closed)
{
    int left_in = 0;
    for (int frame = 1; frame <= 80; ++frame) {
        run_frame();
        if (left_in == 0 && !two_step::ran.empty() && two_step::ran.back() == "leave") left_in = frame;
    }
    // Two frames of "show" open the shutter two steps; from frame 3 it closes again, is shut
    // after frame 4, reported shut after frame 5, and "leave" works in frame 6.
    EXPECT_EQ(left_in, 6);
    EXPECT_TRUE(two_step::was_closed_in_leave);
    EXPECT_EQ(std::count(two_step::ran.begin(), two_step::ran.end(), "leave"), 1);
    EXPECT_EQ(two_step::screen.step, "gone");
    EXPECT_TRUE(main::fade_on);  // nothing has asked the shutter open again
}

// ---- Rows and generations ---------------------------------------------------------------

struct base_probe {
    static inline int generation = 0;  // the generation the probes compare with
};

class base_probe_obj : public screen_obj {
protected:
    int get_default_order() const override { return 150; }
    void apply_id_rule() override {}
    int get_generation() const override { return base_probe::generation; }
};

class screen_rows_fixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        t.prefabs->register_behaviour("base_probe_obj", [] { return std::make_unique<base_probe_obj>(); });
        t.prefabs->add_prefab(engine::prefab::parse("base_probe_obj", "behaviour = base_probe_obj\n"));
    }
    test_context t;
};

TEST_F(screen_rows_fixture, a_build_clears_the_rows_of_the_one_before_and_its_objects_retire_with_it)
{
    screen_base<4> screen{"base_probe_obj", "non"};
    screen.loop_count = 7;
    base_probe::generation = 7;
    const std::size_t empty = t.world->get_object_count();

    screen.begin_build("init");
    screen.set_button(1, "bt_a", 5, 0, 0, 0, 100, 100, true);
    screen.set_button(3, "bt_b", 6, 0, 300, 0, 100, 100, true);
    screen.prefab_load(9, 0, 0, 0, 0);  // a picture without a row
    EXPECT_EQ(t.log.count_line("OK CREATEbase_probe_obj"), 3);
    EXPECT_EQ(screen.step, "init");
    EXPECT_EQ(screen.blist[3].name, "bt_b");

    main::press_x = 300;
    main::press_y = 0;
    main::press_trg = true;
    EXPECT_EQ(screen.check_buttons(true, 1), 3);

    // The screen is left: its objects go in their next frame; the next build keeps row 1 only.
    screen.step_generation();
    base_probe::generation = screen.loop_count;
    t.run_frames(1);
    EXPECT_EQ(t.world->get_object_count(), empty);
    screen.begin_build("init");
    screen.set_button(1, "bt_a", 5, 0, 0, 0, 100, 100, true);
    EXPECT_EQ(screen.blist[3].id, -1);
    EXPECT_EQ(screen.check_buttons(true, 1), -1);
    t.run_frames(1);
    EXPECT_EQ(t.world->get_object_count(), empty + 1);  // the new generation's object stays
}

// The hit test is skipped while nothing it reads changed; each frame below changes one of its
// inputs (or none), and the pushes must be what a fresh test over the rows makes them.
TEST_F(screen_rows_fixture, a_held_pointer_sees_every_change_of_the_rows_the_gate_and_its_own_place)
{
    screen_base<4> screen{"base_probe_obj", "non"};
    screen.begin_build("init");
    screen.set_button(1, "bt_a", 5, 0, 0, 0, 100, 100, true);
    screen.set_button(2, "bt_b", 6, 0, 300, 0, 100, 100, true);
    struct frame {
        const char* what;
        float x;           // the pointer
        bool trg;          // it went down this frame
        bool gate;
        int move_b_to;     // bt_b's new x, or -1 to leave it
        int pressed;       // expected
        int push_a, push_b;
    };
    const frame frames[] = {
        {"press on a", 0, true, true, -1, 1, 1, 0},
        {"held still", 0, false, true, -1, -1, 1, 0},
        {"held still again", 0, false, true, -1, -1, 1, 0},
        {"b moves under the finger", 0, false, true, 0, -1, 1, 1},
        {"b moves away", 0, false, true, 300, -1, 1, 0},
        {"the finger slides to b", 300, false, true, -1, -1, 0, 1},
        {"the gate shuts", 300, false, false, -1, -1, 0, 0},
        {"the gate shut, the finger moves", 0, false, false, -1, -1, 0, 0},
        {"the gate opens", 0, false, true, -1, -1, 1, 0},
        {"a fresh press where the finger was", 0, true, true, -1, 1, 1, 0},
    };
    main::press_y = 0;
    for (const frame& f : frames) {
        main::press_x = f.x;
        main::press_trg = f.trg;
        if (f.move_b_to >= 0) screen.set_button(2, "bt_b", 6, 0, static_cast<float>(f.move_b_to), 0, 100, 100, true);
        EXPECT_EQ(screen.check_buttons(f.gate, 1), f.pressed) << f.what;
        EXPECT_EQ(screen.blist[1].push, f.push_a) << f.what;
        EXPECT_EQ(screen.blist[2].push, f.push_b) << f.what;
    }
    // A reset forgets the last test: the rows are empty and nothing is pushed.
    screen.reset_state();
    EXPECT_EQ(screen.check_buttons(true, 1), -1);
    EXPECT_EQ(screen.blist[1].push, 0);
}

TEST(screen_base, generations_wrap_where_told_and_never_overflow)
{
    struct wrap_case {
        int wrap;     // the screen's modulus; 0: none
        int from;     // loop_count before
        int to;       // after one step
    };
    const wrap_case cases[] = {
        {256, 254, 255}, {256, 255, 0}, {0, 41, 42}, {0, std::numeric_limits<int>::max(), 0}};
    for (const wrap_case& c : cases) {
        screen_base<1> screen{"base_probe_obj", "non", c.wrap};
        screen.loop_count = c.from;
        screen.step_generation();
        EXPECT_EQ(screen.loop_count, c.to) << c.wrap << " " << c.from;
    }
}

// ---- The plain kind ---------------------------------------------------------------------

TEST(screen_base, a_plain_screen_answers_from_its_second_frame_and_is_done_the_frame_after_its_end)
{
    test_context t;
    screen_base<4> screen{"no_such_obj", "non"};
    screen.begin_build("init");
    screen.set_button(2, "xbutton", 2, 0, 0, 0, 100, 100, true);
    main::press_x = 0;
    main::press_y = 0;
    main::press_on = true;
    main::press_trg = true;

    std::vector<std::string> acted;
    auto act = [&](const button_data& row) {
        acted.push_back(row.name);
        screen.set_step("end");
    };
    std::vector<int> done;
    for (int frame = 0; frame < 4; ++frame) done.push_back(screen.run_plain_step(main::press_on, 1, act) ? 1 : 0);
    // Frame 1 only turns "init" into "step", with the finger already on the button; frame 2
    // acts and names "end"; frame 3 reports the screen done, and so does every frame after.
    EXPECT_EQ(done, (std::vector<int>{0, 0, 1, 1}));
    EXPECT_EQ(acted, (std::vector<std::string>{"xbutton"}));
    EXPECT_EQ(screen.blist[2].push, 1);  // the hit test still marks the pressed row
}

}  // namespace
}  // namespace quill

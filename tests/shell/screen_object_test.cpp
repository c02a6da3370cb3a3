// The shared screen mechanism: the hit test, spawning with its log lines, and retiring
// objects by generation.
#include <gtest/gtest.h>

#include <array>

#include "engine/scene/prefab.h"
#include "shell/state/main.h"
#include "shell/screen_object.h"
#include "support/test_context.h"

namespace quill {
namespace {

using testing::test_context;

// ---- Hit test ---------------------------------------------------------------------------

struct pointer_case {
    float x, y;
    bool on, trg;
};

void set_pointer(const pointer_case& p)
{
    main::press_x = p.x;
    main::press_y = p.y;
    main::press_on = p.on;
    main::press_trg = p.trg;
}

std::array<button_data, 8> make_table()
{
    std::array<button_data, 8> t;
    reset_buttons(t);
    auto set = [&](int row, int id, float x, float y, float w, float h, bool is_button) {
        t[static_cast<std::size_t>(row)] = {"row" + std::to_string(row), id, 0, x, y, w, h, 0, is_button};
    };
    set(0, 0, 0, 0, 100, 100, true);     // id 0 takes part only on the play screen
    set(3, 3, 0, 0, 100, 100, true);     // overlaps row 5
    set(5, 5, 20, 20, 100, 100, true);
    set(6, 6, 300, 300, 100, 100, false); // a picture, not a button
    return t;
}

TEST(button_check, later_row_wins_and_both_show_pushed)
{
    auto t = make_table();
    set_pointer({10, 10, true, true});
    EXPECT_EQ(check_buttons(t, true, 1), 5);
    EXPECT_EQ(t[3].push, 1);
    EXPECT_EQ(t[5].push, 1);
    EXPECT_EQ(t[0].push, 0);
}

TEST(button_check, edges_are_inside)
{
    struct edge {
        float x, y;
        int pressed;
    };
    const edge edges[] = {{-50, 0, 3},      {0, -50, 3},      {-50.01f, 0, -1}, {0, -50.01f, -1},
                          {70, 70, 5},      {70.01f, 70, -1}, {-30, 70, 5}};
    for (const edge& e : edges) {
        auto t = make_table();
        set_pointer({e.x, e.y, true, true});
        EXPECT_EQ(check_buttons(t, true, 1), e.pressed) << e.x << "," << e.y;
    }
}

TEST(button_check, slide_in_pushes_but_never_presses)
{
    auto t = make_table();
    set_pointer({10, 10, true, false});
    EXPECT_EQ(check_buttons(t, true, 1), -1);
    EXPECT_EQ(t[5].push, 1);
}

TEST(button_check, pictures_id_zero_and_closed_gate_never_push)
{
    auto t = make_table();
    set_pointer({300, 300, true, true});
    EXPECT_EQ(check_buttons(t, true, 1), -1);
    EXPECT_EQ(t[6].push, 0);

    set_pointer({-40, -40, true, true});  // inside row 0 and row 3 only
    EXPECT_EQ(check_buttons(t, true, 1), 3);
    EXPECT_EQ(t[0].push, 0);
    EXPECT_EQ(check_buttons(t, true, 0), 3);  // the play screen's rule: row 0 takes part too
    EXPECT_EQ(t[0].push, 1);

    t[3].push = 1;
    EXPECT_EQ(check_buttons(t, false, 1), -1);  // gate closed: every push cleared
    EXPECT_EQ(t[3].push, 0);
}

// ---- Spawning and retiring --------------------------------------------------------------

struct probe {
    static int generation;  // the test screen's loop_count
    static int frames;      // per-frame rules applied, over all probes
};
int probe::generation = 0;
int probe::frames = 0;

class probe_obj : public screen_obj {
protected:
    int get_default_order() const override { return 150; }
    void apply_id_rule() override { ++probe::frames; }
    int get_generation() const override { return probe::generation; }
};

class retire_fixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        t.prefabs->register_behaviour("probe_obj", [] { return std::make_unique<probe_obj>(); });
        t.prefabs->add_prefab(engine::prefab::parse("probe_obj", "behaviour = probe_obj\n"));
    }
    test_context t;
};

TEST_F(retire_fixture, spawn_logs_and_hands_over_the_ids)
{
    screen_obj* o = load_screen_prefab("probe_obj", 7, 2, 4, 10, 20, 3);
    ASSERT_NE(o, nullptr);
    EXPECT_EQ(o->id, 7);
    EXPECT_EQ(o->sub_id, 2);
    EXPECT_EQ(o->did, 4);
    EXPECT_EQ(o->page_id, 3);
    EXPECT_FLOAT_EQ(o->get_owner().get_transform().position.x, 10);
    EXPECT_TRUE(t.log.has_line("OK CREATEprobe_obj"));
}

TEST_F(retire_fixture, missing_template_logs_once_and_spawns_nothing)
{
    const std::size_t before = t.world->get_object_count();
    EXPECT_EQ(load_screen_prefab("no_such_obj", 1, 0, 0, 0, 0, 0), nullptr);
    EXPECT_EQ(t.log.count_line("NULL PREFAB:no_such_obj"), 1);
    EXPECT_EQ(t.world->get_object_count(), before);
}

TEST_F(retire_fixture, set_button_fills_the_row_even_without_a_template)
{
    std::array<button_data, 20> blist;
    reset_buttons(blist);
    set_button_row(blist, "no_such_obj", 0, 4, "bt_x", 9, 1, 5, 6, 70, 80, true);
    EXPECT_EQ(blist[4].name, "bt_x");
    EXPECT_EQ(blist[4].id, 9);
    EXPECT_FLOAT_EQ(blist[4].w, 70);
    EXPECT_TRUE(blist[4].is_button);
    EXPECT_EQ(blist[3].id, -1);
}

TEST_F(retire_fixture, old_generation_leaves_one_frame_after_the_counter_moves_even_across_a_wrap)
{
    probe::generation = 255;
    load_screen_prefab("probe_obj", 1, 0, 0, 0, 0, probe::generation);
    t.run_frames(3);
    const std::size_t with_probe = t.world->get_object_count();

    probe::generation = (probe::generation + 1) % 256;  // the settings screen's counter wraps to 0
    load_screen_prefab("probe_obj", 1, 0, 0, 0, 0, probe::generation);
    probe::frames = 0;
    t.run_frames(1);
    EXPECT_EQ(probe::frames, 2);  // the old object still applies its rule once before it goes
    EXPECT_EQ(t.world->get_object_count(), with_probe);  // old gone, new in
    t.run_frames(5);
    EXPECT_EQ(t.world->get_object_count(), with_probe);
}

// ---- Pictures that arrive late ------------------------------------------------------------

// Names the same picture every frame, as the banner and the how-to panel do.
class picture_probe_obj : public screen_obj {
public:
    static std::string picture;  // the name every probe asks for

protected:
    int get_default_order() const override { return 150; }
    void apply_id_rule() override { set_tex_name(picture); }
    int get_generation() const override { return 0; }
};
std::string picture_probe_obj::picture;

class late_picture_fixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        t.prefabs->register_behaviour("picture_probe_obj", [] { return std::make_unique<picture_probe_obj>(); });
        t.prefabs->add_prefab(engine::prefab::parse("picture_probe_obj", "behaviour = picture_probe_obj\n"));
    }
    std::string get_shown(const screen_obj* o) { return testing::get_image_name(o->sp); }
    test_context t;
};

TEST_F(late_picture_fixture, a_picture_that_arrives_shows_on_objects_that_asked_for_it_before)
{
    // The browser puts a picture into the resource folder after the object first asked for
    // it, then has the cache forget what it found missing: the object on screen must show it.
    picture_probe_obj::picture = "com_ad_01";
    t.images.missing = {"com_ad_01"};
    const screen_obj* o = load_screen_prefab("picture_probe_obj", 1, 0, 0, 0, 0, 0);
    ASSERT_NE(o, nullptr);
    t.run_frames(2);
    EXPECT_EQ(get_shown(o), "");

    t.images.missing.clear();
    t.run_frames(2);
    EXPECT_EQ(get_shown(o), "") << "still known missing until the cache is told";
    t.sprites.forget_missing();
    t.run_frames(1);
    EXPECT_EQ(get_shown(o), "com_ad_01");
}

TEST_F(late_picture_fixture, a_stand_in_shows_until_the_picture_itself_arrives)
{
    picture_probe_obj::picture = "gam_how_20";
    t.sprites.set_stand_in("gam_how_20", "gam_how_00");
    t.images.missing = {"gam_how_20"};
    const screen_obj* o = load_screen_prefab("picture_probe_obj", 1, 0, 0, 0, 0, 0);
    ASSERT_NE(o, nullptr);
    t.run_frames(2);
    EXPECT_EQ(get_shown(o), "gam_how_00");

    t.sprites.forget_missing();  // a fetch that failed: still missing, still the stand-in
    t.run_frames(1);
    EXPECT_EQ(get_shown(o), "gam_how_00");

    t.images.missing.clear();
    t.sprites.forget_missing();
    t.run_frames(1);
    EXPECT_EQ(get_shown(o), "gam_how_20");
}

}  // namespace
}  // namespace quill

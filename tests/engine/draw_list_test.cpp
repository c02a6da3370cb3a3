// The draw list: which sprites are drawn, in which order, and where in pixels, before any
// back end sees them.
#include <gtest/gtest.h>

#include <vector>

#include "engine/scene/camera.h"
#include "engine/scene/draw_list.h"
#include "engine/scene/prefab.h"
#include "engine/scene/scene.h"
#include "engine/scene/sprite.h"

namespace {

// Builds a small world and turns it into a draw list without a window or a texture. The order of
// the members matters: the prefab library refers to the reader and the sprite cache, and the world
// refers to the library, so each is declared after what it uses.
class draw_list_test : public ::testing::Test {
protected:
    // An object showing a 40 x 20 image.
    engine::object& add(int order, engine::vec3 position = {})
    {
        engine::object& o = world.create_object("o");
        engine::sprite_renderer& r = o.add_renderer();
        // The renderer only points at the fixture's image, which is declared before the world and
        // so outlives its objects.
        r.image = &image;
        r.sorting_order = order;
        o.get_transform().position = position;
        return o;
    }
    std::vector<engine::draw_item> build()
    {
        // A new list for each call, so nothing is left over from an earlier build.
        std::vector<engine::draw_item> out;
        engine::build_draw_list(world, view, out);
        return out;
    }

    engine::sprite image{40, 20, nullptr};
    engine::sprite_cache sprites{nullptr};
    engine::folder_reader files{"/nonexistent"};
    engine::prefab_library prefabs{files, "", sprites};
    engine::scene world{prefabs};
    engine::camera view;  // 1080 x 1920, ortho 960: one unit per pixel
};

TEST_F(draw_list_test, sorted_by_sorting_order_then_spawn_order)
{
    const std::uint64_t a = add(5).get_spawn_index();
    const std::uint64_t b = add(1).get_spawn_index();
    const std::uint64_t c = add(5).get_spawn_index();
    const std::uint64_t d = add(-3).get_spawn_index();
    const std::uint64_t e = add(1).get_spawn_index();
    std::vector<std::uint64_t> order;
    for (const auto& item : build()) order.push_back(item.spawn_index);
    // Order -3 comes first, then the two of order 1 as b, e, then the two of order 5 as a, c.
    EXPECT_EQ(order, (std::vector<std::uint64_t>{d, b, e, a, c})) << "a later spawn lies on top of an equal order";
}

// Each object has one reason of its own to be left out: disabled, no image, fully transparent, no
// width, and no renderer at all. A single rule that fails makes the list non-empty.
TEST_F(draw_list_test, hidden_sprites_are_left_out)
{
    add(0).get_renderer()->enabled = false;
    add(0).get_renderer()->image = nullptr;
    add(0).get_renderer()->tint.a = 0;
    add(0).get_transform().scale = {0, 1, 1};
    world.create_object("no renderer");
    EXPECT_TRUE(build().empty());
}

// The expected x and y are the top left corner of the rectangle in pixels, and w and h are its
// size after scale and camera.
struct placement_case {
    const char* what;
    int screen_w, screen_h;
    float ortho;
    engine::vec3 position;
    engine::vec3 scale;
    float x, y, w, h;  // expected rectangle
    bool flip_x, flip_y;
};

class draw_list_placement : public draw_list_test, public ::testing::WithParamInterface<placement_case> {};

// In the half size case a unit is 0.5 pixels. The point (100, 100) lies at pixel (320, 430), the
// image measures 20 x 10 there, and taking off half of that gives the corner (310, 425).
TEST_P(draw_list_placement, pivot_at_the_centre_through_the_camera)
{
    const placement_case& c = GetParam();
    view.set_screen_size(c.screen_w, c.screen_h);
    view.set_orthographic_size(c.ortho);
    engine::object& o = add(0, c.position);
    o.get_transform().scale = c.scale;
    const auto list = build();
    ASSERT_EQ(list.size(), 1u);
    EXPECT_FLOAT_EQ(list[0].x, c.x);
    EXPECT_FLOAT_EQ(list[0].y, c.y);
    EXPECT_FLOAT_EQ(list[0].w, c.w);
    EXPECT_FLOAT_EQ(list[0].h, c.h);
    EXPECT_EQ(list[0].flip_x, c.flip_x);
    EXPECT_EQ(list[0].flip_y, c.flip_y);
}

// The mirrored case shows that a negative scale sets a flip and leaves the size positive: scale
// (-1, -2) gives 40 x 40 with its corner at (540 - 20, 960 - 20).
INSTANTIATE_TEST_SUITE_P(
    cases, draw_list_placement,
    ::testing::Values(
        placement_case{"centre", 1080, 1920, 960, {0, 0, 0}, {1, 1, 1}, 520, 950, 40, 20, false, false},
        placement_case{"up is up", 1080, 1920, 960, {100, 300, 0}, {1, 1, 1}, 620, 650, 40, 20, false, false},
        placement_case{"scale", 1080, 1920, 960, {0, 0, 0}, {2, 3, 1}, 500, 930, 80, 60, false, false},
        placement_case{"mirrored", 1080, 1920, 960, {0, 0, 0}, {-1, -2, 1}, 520, 940, 40, 40, true, true},
        placement_case{"half size screen", 540, 960, 960, {100, 100, 0}, {1, 1, 1}, 310, 425, 20, 10, false, false},
        placement_case{"tall screen", 1080, 2340, 1170, {0, 1170, 0}, {1, 1, 1}, 520, -10, 40, 20, false, false}),
    [](const auto& info) {
        std::string name = info.param.what;
        // Googletest allows only letters, digits and underscores in the name of a parameterised
        // case.
        for (char& ch : name)
            if (ch == ' ') ch = '_';
        return name;
    });

// The 40 x 20 image, one unit per pixel on 1080 x 1920 unless the case says otherwise.
struct off_screen_case {
    const char* what;
    engine::vec3 position;
    engine::vec3 scale;
    float rotation;
    bool drawn;
    // Last and with defaults, so that a case names a screen only when it needs another one.
    int screen_w = 1080, screen_h = 1920;
};

class draw_list_off_screen : public draw_list_test, public ::testing::WithParamInterface<off_screen_case> {};

TEST_P(draw_list_off_screen, only_what_reaches_the_screen_is_drawn)
{
    const off_screen_case& c = GetParam();
    // Only the pixel size changes. The half height stays at 960 units, so both screens, each 1920
    // high, show one unit per pixel.
    view.set_screen_size(c.screen_w, c.screen_h);
    engine::transform& t = add(0, c.position).get_transform();
    t.scale = c.scale;
    t.rotation = c.rotation;
    EXPECT_EQ(build().size(), c.drawn ? 1u : 0u);
}

// At x = -563 the image covers pixels -43 to -3, and at -559 its right edge reaches 1. The bar's
// centre lies 30 pixels above the screen: flat it ends 28 above, upright it reaches 50 pixels into
// it. On the narrow screen the image at x = 300 starts at pixel 270 + 300 - 20 = 550, past the
// width of 540.
INSTANTIATE_TEST_SUITE_P(
    cases, draw_list_off_screen,
    ::testing::Values(
        // Three pixels off each edge, or one pixel onto it.
        off_screen_case{"off the left", {-563, 0, 0}, {1, 1, 1}, 0, false},
        off_screen_case{"onto the left", {-559, 0, 0}, {1, 1, 1}, 0, true},
        off_screen_case{"off the right", {563, 0, 0}, {1, 1, 1}, 0, false},
        off_screen_case{"onto the right", {559, 0, 0}, {1, 1, 1}, 0, true},
        off_screen_case{"off the top", {0, 973, 0}, {1, 1, 1}, 0, false},
        off_screen_case{"onto the top", {0, 969, 0}, {1, 1, 1}, 0, true},
        off_screen_case{"off the bottom", {0, -973, 0}, {1, 1, 1}, 0, false},
        off_screen_case{"onto the bottom", {0, -969, 0}, {1, 1, 1}, 0, true},
        off_screen_case{"mirrored, off the left", {-563, 0, 0}, {-1, 1, 1}, 0, false},
        off_screen_case{"larger than the screen", {0, 0, 0}, {40, 100, 1}, 0, true},
        // A 160 x 4 bar 30 pixels above the screen: turned upright, it reaches down onto it.
        off_screen_case{"a bar above", {0, 990, 0}, {4, 0.2f, 1}, 0, false},
        off_screen_case{"the bar turned upright", {0, 990, 0}, {4, 0.2f, 1}, 90, true},
        off_screen_case{"the bar turned round", {0, 990, 0}, {4, 0.2f, 1}, 360, false},
        // The camera's own screen counts: a place on a wide screen is off a narrow one.
        off_screen_case{"on the wide screen", {300, 0, 0}, {1, 1, 1}, 0, true},
        off_screen_case{"off a narrow screen", {300, 0, 0}, {1, 1, 1}, 0, false, 540, 1920}),
    [](const auto& info) {
        std::string name = info.param.what;
        for (char& ch : name)
            if (ch == ' ' || ch == ',' || ch == '-') ch = '_';
        return name;
    });

TEST_F(draw_list_test, counter_clockwise_degrees_become_clockwise_screen_degrees)
{
    // The sorting orders 0 and 1 fix which item comes first in the list, so the angles can be
    // checked by index.
    add(0).get_transform().rotation = 90;
    add(1).get_transform().rotation = -30;
    const auto list = build();
    ASSERT_EQ(list.size(), 2u);
    // The sign turns because y points up in the world and down on the screen.
    EXPECT_DOUBLE_EQ(list[0].angle, -90);
    EXPECT_DOUBLE_EQ(list[1].angle, 30);
}

TEST_F(draw_list_test, tint_alpha_and_material_pass_through_clamped)
{
    engine::sprite_renderer& r = *add(0).get_renderer();
    // Channels are clamped to 0 to 1 and then rounded to bytes: 1.5 gives 255 and -1 gives 0,
    // while 0.5 is 127.5 and becomes 128, and 0.25 is 63.75 and becomes 64. Cutting off the
    // fraction would give 127 and 63.
    r.tint = {1.5f, 0.5f, -1, 0.25f};
    r.blend = engine::material::additive;
    const auto list = build();
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].r, 255);
    EXPECT_EQ(list[0].g, 128);
    EXPECT_EQ(list[0].b, 0);
    EXPECT_EQ(list[0].a, 64);
    EXPECT_EQ(list[0].blend, engine::material::additive);
}

}  // namespace

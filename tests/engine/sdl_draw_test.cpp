// Drawing through SDL's software renderer into a surface: that a counter-clockwise rotation
// turns the picture counter-clockwise on screen, that negative scales mirror it, and that
// tint, alpha and the additive material reach the pixels.
#include <gtest/gtest.h>

#include <SDL.h>

#include "engine/scene/camera.h"
#include "engine/scene/draw_list.h"
#include "engine/scene/prefab.h"
#include "engine/scene/scene.h"
#include "engine/sdl/sdl_video.h"

namespace {

constexpr int screen = 100;  // pixels, square; the camera maps one unit to one pixel

struct rgb {
    int r, g, b;
};

class sdl_draw_test : public ::testing::Test {
protected:
    // A failed ASSERT leaves SetUp at once and googletest then skips the test body, but TearDown
    // still runs, so it has to cope with members that are still null.
    void SetUp() override
    {
        surface = SDL_CreateRGBSurfaceWithFormat(0, screen, screen, 32, SDL_PIXELFORMAT_ARGB8888);
        ASSERT_NE(surface, nullptr);
        // The software renderer draws straight into the surface's memory, which is why get_pixel
        // can read the result from surface->pixels.
        renderer = SDL_CreateSoftwareRenderer(surface);
        ASSERT_NE(renderer, nullptr);
        // A 40 x 20 image: left half red, right half green.
        SDL_Surface* img = SDL_CreateRGBSurfaceWithFormat(0, 40, 20, 32, SDL_PIXELFORMAT_ARGB8888);
        SDL_FillRect(img, nullptr, SDL_MapRGBA(img->format, 255, 0, 0, 255));
        SDL_Rect right{20, 0, 20, 20};
        SDL_FillRect(img, &right, SDL_MapRGBA(img->format, 0, 255, 0, 255));
        // The texture gets its own copy of the pixels, so img can be freed on the next line.
        image = std::make_unique<engine::sdl_sprite>(40, 20, SDL_CreateTextureFromSurface(renderer, img));
        SDL_FreeSurface(img);
        view.set_screen_size(screen, screen);
        // The orthographic size is half the view's height in units: 50 units over 50 pixels gives
        // one pixel per unit, with the origin in the middle of the surface.
        view.set_orthographic_size(screen / 2.0f);
    }
    void TearDown() override
    {
        // The order matters: the texture belongs to the renderer and the renderer draws into the
        // surface, so each goes before what it depends on.
        image.reset();
        SDL_DestroyRenderer(renderer);
        SDL_FreeSurface(surface);
    }

    engine::object& add(engine::vec3 position = {})
    {
        engine::object& o = world.create_object("o");
        o.add_renderer().image = image.get();
        o.get_transform().position = position;
        return o;
    }
    void draw(rgb background = {0, 0, 0})
    {
        SDL_SetRenderDrawColor(renderer, static_cast<Uint8>(background.r), static_cast<Uint8>(background.g),
                               static_cast<Uint8>(background.b), 255);
        SDL_RenderClear(renderer);
        std::vector<engine::draw_item> list;
        engine::build_draw_list(world, view, list);
        engine::draw_sprites(renderer, list);
        // SDL may queue render commands; without the flush the surface could still hold the old
        // pixels when get_pixel reads it.
        SDL_RenderFlush(renderer);
    }
    // The colour of the pixel at virtual (x, y).
    rgb get_pixel(float x, float y)
    {
        // The point must lie on the screen, as nothing here checks the range. Screen y is used
        // directly as a row counted from the top: virtual (-40, 25) is column 10, row 25.
        const engine::vec3 p = view.get_world_to_screen({x, y, 0});
        // The pitch is in bytes and may exceed the width times four, so the row is found with a
        // byte pointer before it is read as 32-bit pixels.
        const auto* row = static_cast<const Uint8*>(surface->pixels) + static_cast<int>(p.y) * surface->pitch;
        const Uint32 v = reinterpret_cast<const Uint32*>(row)[static_cast<int>(p.x)];
        Uint8 r, g, b;
        SDL_GetRGB(v, surface->format, &r, &g, &b);
        return {r, g, b};
    }

    SDL_Surface* surface = nullptr;
    SDL_Renderer* renderer = nullptr;
    std::unique_ptr<engine::sdl_sprite> image;
    // The scene needs a prefab library, which in turn needs a cache and a reader. Neither has
    // anything to load from here; add() sets the image directly. Members are initialised in the
    // order declared, so these must stay above world.
    engine::sprite_cache sprites{nullptr};
    engine::folder_reader files{"/nonexistent"};
    engine::prefab_library prefabs{files, "", sprites};
    engine::scene world{prefabs};
    engine::camera view;
};

// Being a macro, it reports a failure at the line of the test that used it. The pixel is read once
// into a_, and a tolerance of 3 absorbs rounding in blending and tinting.
#define EXPECT_RGB(actual, er, eg, eb)         \
    do {                                       \
        const rgb a_ = (actual);               \
        EXPECT_NEAR(a_.r, er, 3) << "red";     \
        EXPECT_NEAR(a_.g, eg, 3) << "green";   \
        EXPECT_NEAR(a_.b, eb, 3) << "blue";    \
    } while (0)

// The sprite covers x from -10 to 30 and y from 10 to 30, so the last two samples lie 5 pixels
// beyond its top and right edges.
TEST_F(sdl_draw_test, an_unrotated_sprite_sits_on_its_centre)
{
    add({10, 20, 0});
    draw();
    EXPECT_RGB(get_pixel(10 - 15, 20), 255, 0, 0);
    EXPECT_RGB(get_pixel(10 + 15, 20), 0, 255, 0);
    EXPECT_RGB(get_pixel(10, 20 + 15), 0, 0, 0);  // 20 high: nothing 15 above
    EXPECT_RGB(get_pixel(10 + 25, 20), 0, 0, 0);
}

// A quarter turn makes the 40 x 20 image 20 wide and 40 high: 15 above the centre is now inside
// it, and 15 to the right, green when unrotated, is outside.
TEST_F(sdl_draw_test, ninety_degrees_counter_clockwise_turns_the_right_side_up)
{
    add().get_transform().rotation = 90;
    draw();
    EXPECT_RGB(get_pixel(0, 15), 0, 255, 0);
    EXPECT_RGB(get_pixel(0, -15), 255, 0, 0);
    EXPECT_RGB(get_pixel(15, 0), 0, 0, 0);
}

// At twice the width the image reaches from -40 to 40, so samples at 35 would miss it if only the
// mirroring worked.
TEST_F(sdl_draw_test, a_negative_x_scale_mirrors_and_scale_sizes)
{
    add().get_transform().scale = {-2, 1, 1};
    draw();
    EXPECT_RGB(get_pixel(-35, 0), 0, 255, 0);
    EXPECT_RGB(get_pixel(35, 0), 255, 0, 0);
}

// The order of the two steps shows in the result: turning first would put green at the top, and
// mirroring in x would then leave it there.
TEST_F(sdl_draw_test, mirror_then_rotation)
{
    engine::transform& t = add().get_transform();
    t.scale = {-1, 1, 1};
    t.rotation = 90;
    draw();
    // Mirrored, the green half is on the left; turned a quarter counter-clockwise it points down.
    EXPECT_RGB(get_pixel(0, -15), 0, 255, 0);
    EXPECT_RGB(get_pixel(0, 15), 255, 0, 0);
}

// The samples lie in the red halves, over a blue of 200. Tint halves red to about 128 and, being
// opaque, hides the blue; half alpha mixes 255 and 200 down to 128 and 100; additive keeps both at
// 255 and 200. The sprites are 50 apart, so none overlaps another.
TEST_F(sdl_draw_test, tint_alpha_and_additive_material)
{
    engine::sprite_renderer& tinted = *add({-25, 25, 0}).get_renderer();
    tinted.tint = {0.5f, 1, 1, 1};
    engine::sprite_renderer& faded = *add({-25, -25, 0}).get_renderer();
    faded.tint = {1, 1, 1, 0.5f};
    engine::sprite_renderer& light = *add({25, -25, 0}).get_renderer();
    light.blend = engine::material::additive;
    draw({0, 0, 200});
    EXPECT_RGB(get_pixel(-25 - 15, 25), 128, 0, 0);
    EXPECT_RGB(get_pixel(-25 - 15, -25), 128, 0, 100);
    EXPECT_RGB(get_pixel(25 - 15, -25), 255, 0, 200);
}

TEST_F(sdl_draw_test, the_later_spawn_lies_on_top_of_an_equal_order)
{
    add().get_renderer()->tint = {0, 0, 1, 1};  // black where red, black where green
    // This one covers x from -10 to 30, so only it and the first share (0, 0). With the order
    // reversed, that pixel would be black.
    add({10, 0, 0});
    draw();
    EXPECT_RGB(get_pixel(-15, 0), 0, 0, 0);
    EXPECT_RGB(get_pixel(0, 0), 255, 0, 0);  // the second one's red half
}

TEST_F(sdl_draw_test, a_label_draws_inside_its_rectangle_only)
{
    draw();
    // The draw above cleared the surface to black and the world is empty, so a pixel that is not
    // black can only come from the label.
    engine::sdl_gui gui(renderer);
    gui.draw_label({10, 10, 50, 30}, "WWWW WWWW WWWW WWWW", 20, {1, 1, 1, 1});
    SDL_RenderFlush(renderer);
    int lit_inside = 0, lit_outside = 0;
    for (int y = 0; y < screen; ++y) {
        for (int x = 0; x < screen; ++x) {
            const auto* row = static_cast<const Uint8*>(surface->pixels) + y * surface->pitch;
            Uint8 r, g, b;
            SDL_GetRGB(reinterpret_cast<const Uint32*>(row)[x], surface->format, &r, &g, &b);
            const bool lit = r > 0 || g > 0 || b > 0;
            const bool inside = x >= 10 && x < 60 && y >= 10 && y < 40;
            (inside ? lit_inside : lit_outside) += lit ? 1 : 0;
        }
    }
    // Without a minimum, a label that drew nothing would pass the check on the outside.
    EXPECT_GT(lit_inside, 50);
    EXPECT_EQ(lit_outside, 0) << "what does not fit is cut off";
}

}  // namespace

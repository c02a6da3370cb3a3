// What the per-frame path promises: a name seen before is found in the image cache without
// loading and without allocating, found or missing; building the draw list of a scene that
// has not grown allocates nothing; and neither does drawing it with scaled copies, even while
// an image zooms. Allocations are counted by replacing operator new in this test binary.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <string>
#include <vector>

#include <SDL.h>

#include "engine/scene/camera.h"
#include "engine/scene/draw_list.h"
#include "engine/scene/prefab.h"
#include "engine/scene/scene.h"
#include "engine/sdl/sdl_video.h"
#include "engine/scene/sprite.h"
#include "offscreen_canvas.h"

namespace {
std::atomic<bool> counting{false};
std::atomic<long> allocations{0};
}  // namespace

void* operator new(std::size_t size)
{
    if (counting.load(std::memory_order_relaxed)) allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
// GCC pairs the built-in new with this free() and warns, not seeing the replacement above.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
#pragma GCC diagnostic pop

namespace {

// Allocations made while f runs.
template <class F>
long count_allocations(F&& f)
{
    allocations = 0;
    counting = true;
    f();
    counting = false;
    return allocations.load();
}

// Loads a sprite for every name except those starting with "missing", counting calls.
class counting_loader : public engine::image_loader {
public:
    int calls = 0;
    std::unique_ptr<engine::sprite> load_image(std::string_view name) override
    {
        ++calls;
        if (name.starts_with("missing")) return nullptr;
        return std::make_unique<engine::sprite>(32, 16, nullptr);
    }
};

TEST(sprite_cache, a_name_seen_before_is_not_loaded_again_found_or_missing)
{
    counting_loader loader;
    engine::sprite_cache cache(&loader);
    const engine::sprite* a = cache.find_sprite("com_num_a_07");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(cache.find_sprite("com_num_a_07"), a);
    EXPECT_EQ(cache.find_sprite("missing_image"), nullptr);
    EXPECT_EQ(cache.find_sprite("missing_image"), nullptr);
    EXPECT_EQ(loader.calls, 2);
    EXPECT_EQ(cache.get_load_count(), 2);
}

TEST(sprite_cache, lookups_of_known_names_do_not_allocate)
{
    counting_loader loader;
    engine::sprite_cache cache(&loader);
    // Longer than any short-string buffer, so a temporary std::string would allocate.
    const std::string found = "a_rather_long_image_name_for_the_board_00";
    const std::string missing = "missing_and_also_a_rather_long_image_name";
    cache.find_sprite(found);
    cache.find_sprite(missing);
    const long n = count_allocations([&] {
        for (int i = 0; i < 100; ++i) {
            cache.find_sprite(found);
            cache.find_sprite(missing);
        }
    });
    EXPECT_EQ(n, 0);
    EXPECT_EQ(loader.calls, 2);
}

TEST(draw_list, a_steady_scene_builds_its_list_without_allocating)
{
    counting_loader loader;
    engine::sprite_cache sprites(&loader);
    const engine::folder_reader files("/nonexistent");
    engine::prefab_library prefabs(files, "", sprites);
    engine::scene world(prefabs);
    for (int i = 0; i < 900; ++i) {
        engine::object& o = world.create_object("o");
        engine::sprite_renderer& r = o.add_renderer();
        r.image = sprites.find_sprite("board_" + std::to_string(i % 40));
        r.sorting_order = 900 - i % 7;
        o.get_transform().position = {static_cast<float>(i % 500), static_cast<float>(-i), 0};  // all on the screen
    }
    engine::camera view;
    std::vector<engine::draw_item> list;
    engine::build_draw_list(world, view, list);
    ASSERT_EQ(list.size(), 900u);
    const long n = count_allocations([&] {
        for (int i = 0; i < 10; ++i) engine::build_draw_list(world, view, list);
    });
    EXPECT_EQ(n, 0);
}

TEST(sprite_drawer, steady_frames_with_scaled_copies_do_not_allocate)
{
    const engine_testing::offscreen_canvas canvas(200, 200);
    SDL_Renderer* renderer = canvas.get_renderer();
    ASSERT_NE(renderer, nullptr);
    std::vector<std::unique_ptr<engine::sdl_sprite>> images;
    for (int i = 0; i < 20; ++i) {
        SDL_Texture* t = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, 32, 16);
        SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
        images.push_back(std::make_unique<engine::sdl_sprite>(32, 16, t, i % 2 == 0));
    }
    std::vector<engine::draw_item> items(300);
    for (std::size_t i = 0; i < items.size(); ++i) {
        engine::draw_item& item = items[i];
        item.image = images[i % images.size()].get();
        item.x = static_cast<float>(i % 12) * 16;
        item.y = static_cast<float>(i / 12) * 8;
        item.w = 16;  // half size: drawn from copies
        item.h = 8;
        item.a = i % 3 == 0 ? 128 : 255;
    }
    engine::draw_item& zooming = items.back();  // a new size every frame: never copied
    {
        engine::sprite_drawer drawer(renderer, true);
        int frame = 0;
        auto draw_frame = [&] {
            zooming.w = 20.0f + static_cast<float>(frame % 50);
            ++frame;
            drawer.draw(items);
            SDL_RenderFlush(renderer);
        };
        for (int i = 0; i < 5; ++i) draw_frame();
        EXPECT_EQ(drawer.get_scaled_copy_count(), 20);
        EXPECT_EQ(count_allocations([&] {
                      for (int i = 0; i < 30; ++i) draw_frame();
                  }),
                  0);
    }
}

}  // namespace

// Pictures cost memory only while they can be seen: an image is known by its size as soon as
// it is named, reads its pixels when first drawn, gives them back when no live object uses it,
// and reads them again when it is drawn again, all under the same sprite. An image shipped at
// half resolution (NAME@0.5x.png) is the same size to the game as its original. Pictures are
// read only through the resources the loader is handed, wherever those keep their files.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <SDL.h>
#include <SDL_image.h>

#include "engine/core/image_file.h"
#include "engine/scene/prefab.h"
#include "engine/scene/scene.h"
#include "engine/sdl/sdl_video.h"
#include "engine/scene/sprite.h"
#include "offscreen_canvas.h"
#include "packed_reader.h"
#include "scratch_folder.h"

namespace {

// Writes an opaque w x h PNG.
void write_png(const std::string& path, int w, int h)
{
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, 200, 100, 50, 255));
    ASSERT_EQ(IMG_SavePNG(s, path.c_str()), 0) << path;
    SDL_FreeSurface(s);
}

TEST(image_file, a_half_resolution_file_counts_each_pixel_as_two_units_and_the_original_wins)
{
    engine_testing::scratch_folder folder;
    write_png(folder.get_file("back@0.5x.png"), 37, 20);
    write_png(folder.get_file("both.png"), 10, 6);
    write_png(folder.get_file("both@0.5x.png"), 5, 3);

    const auto back = engine::find_image_file(engine::folder_reader(folder.get_path()), "", "back");
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(back->units_per_pixel, 2);
    EXPECT_EQ(back->get_width(), 74);
    EXPECT_EQ(back->get_height(), 40);

    const auto both = engine::find_image_file(engine::folder_reader(folder.get_path()), "", "both");
    ASSERT_TRUE(both.has_value());
    EXPECT_EQ(both->units_per_pixel, 1);
    EXPECT_EQ(both->path, "both.png");

    EXPECT_FALSE(engine::find_image_file(engine::folder_reader(folder.get_path()), "", "missing").has_value());
}

TEST(image_file, pictures_come_only_through_the_resources_the_loader_is_given)
{
    // The bytes of a real PNG, made on disk once and then only held in memory.
    engine_testing::scratch_folder folder;
    write_png(folder.get_file("dot.png"), 5, 3);
    const engine::file_read made = engine::read_resource_file(folder.get_file("dot.png"), engine::resource_kind::picture);
    ASSERT_TRUE(made.text.has_value());
    engine_testing::packed_reader packed;
    packed.files["art/dot@0.5x.png"] = *made.text;

    engine_testing::offscreen_canvas canvas{16, 16};
    engine::sdl_image_loader loader{canvas.get_renderer(), packed, "art"};
    const std::unique_ptr<engine::sprite> dot = loader.load_image("dot");
    ASSERT_NE(dot, nullptr);
    EXPECT_EQ(dot->get_width(), 10);
    ASSERT_TRUE(loader.load_pixels(*dot));
    EXPECT_NE(dot->get_texture(), nullptr);
    EXPECT_EQ(loader.load_image("gone"), nullptr);
    EXPECT_EQ(packed.asked, (std::vector<std::string>{"art/dot.png", "art/dot@0.5x.png", "art/dot@0.5x.png",
                                                      "art/gone.png", "art/gone@0.5x.png"}));
}

class image_memory_test : public ::testing::Test {
protected:
    void SetUp() override
    {
        write_png(folder.get_file("shown.png"), 8, 4);
        write_png(folder.get_file("half@0.5x.png"), 6, 5);
    }

    engine_testing::scratch_folder folder;
    engine_testing::offscreen_canvas canvas{16, 16};
    engine::folder_reader files{folder.get_path()};
    engine::sdl_image_loader loader{canvas.get_renderer(), files, ""};
    engine::sprite_cache sprites{&loader};
};

TEST_F(image_memory_test, pixels_are_read_at_the_first_drawing_and_given_back_when_unused)
{
    engine::prefab_library prefabs(files, "", sprites);
    engine::scene world(prefabs);
    const engine::sprite* shown = sprites.find_sprite("shown");
    const engine::sprite* half = sprites.find_sprite("half");
    ASSERT_NE(shown, nullptr);
    ASSERT_NE(half, nullptr);
    // Named: the size is known, nothing is read.
    EXPECT_EQ(half->get_width(), 12);
    EXPECT_EQ(half->get_height(), 10);
    EXPECT_EQ(sprites.get_pixel_bytes(), 0u);

    engine::object& a = world.create_object("a");
    a.add_renderer().image = shown;
    engine::object& b = world.create_object("b");
    b.add_renderer().image = half;
    ASSERT_TRUE(sprites.load_pixels(shown));
    ASSERT_TRUE(sprites.load_pixels(half));
    EXPECT_EQ(half->get_pixel_width(), 6);
    EXPECT_EQ(sprites.get_pixel_bytes(), (8u * 4 + 6 * 5) * 4);

    // Both in use: nothing goes. Once b is gone, only its picture gives its pixels back.
    EXPECT_EQ(sprites.release_unused(world), 0);
    b.remove();
    world.run_frame();
    EXPECT_EQ(world.get_removed_count(), 1u);
    EXPECT_EQ(sprites.release_unused(world), 1);
    EXPECT_NE(shown->get_texture(), nullptr);
    EXPECT_EQ(half->get_texture(), nullptr);
    EXPECT_EQ(sprites.get_pixel_bytes(), 8u * 4 * 4);

    // The same sprite, named again and drawn again, reads its pixels again.
    EXPECT_EQ(sprites.find_sprite("half"), half);
    EXPECT_TRUE(sprites.load_pixels(half));
    EXPECT_NE(half->get_texture(), nullptr);
    EXPECT_EQ(sprites.get_load_count(), 2) << "the file is looked up once per name";
}

TEST_F(image_memory_test, a_file_that_will_not_decode_draws_nothing_and_is_not_tried_again)
{
    // A PNG signature and a header of 4 x 4 pixels, and nothing after them.
    static constexpr char head[] = "\x89PNG\r\n\x1a\n\0\0\0\rIHDR\0\0\0\x04\0\0\0\x04\x08\x06\0\0\0";
    std::ofstream(folder.get_file("broken.png"), std::ios::binary).write(head, sizeof head - 1);
    const engine::sprite* broken = sprites.find_sprite("broken");
    ASSERT_NE(broken, nullptr) << "the header alone names a size";
    EXPECT_FALSE(sprites.load_pixels(broken));
    EXPECT_FALSE(sprites.load_pixels(broken));
    EXPECT_EQ(broken->get_texture(), nullptr);
}

}  // namespace

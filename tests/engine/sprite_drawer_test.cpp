// The drawer's short cuts must not show: on SDL's software renderer, drawing from scaled
// copies gives the very pixels of stretching every frame, and an opaque image copied without
// blending looks as it did blended. Copies are made only for a size kept from one frame to
// the next, and dropped once unused. A stretch the screen cuts is drawn only where it shows,
// to the same pixels, stretched by our own stretcher. Images loaded from PNGs know whether they are opaque.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <SDL.h>
#include <SDL_image.h>

#include "engine/scene/draw_list.h"
#include "engine/core/png_header.h"
#include "engine/sdl/sdl_video.h"
#include "offscreen_canvas.h"
#include "scratch_folder.h"

namespace {

constexpr int screen = 120;  // pixels, square

// A w x h image with colour and alpha gradients, so that filtering shows in every pixel.
SDL_Surface* make_gradient(int w, int h, bool opaque)
{
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const auto r = static_cast<Uint8>(x * 255 / (w - 1));
            const auto g = static_cast<Uint8>(y * 255 / (h - 1));
            const auto b = static_cast<Uint8>((x * 7 + y * 13) % 256);
            const auto a = opaque ? Uint8{255} : static_cast<Uint8>(40 + (x + y) * 215 / (w + h - 2));
            auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(s->pixels) + y * s->pitch);
            row[x] = SDL_MapRGBA(s->format, r, g, b, a);
        }
    return s;
}

class sprite_drawer_test : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_NE(renderer, nullptr);
        translucent = make_image(64, 48, false, false);
        opaque = make_image(50, 30, true, true);
    }

    // An image filtered when stretched, as in the window.
    std::unique_ptr<engine::sdl_sprite> make_image(int w, int h, bool opaque_pixels, bool marked_opaque)
    {
        SDL_Surface* s = make_gradient(w, h, opaque_pixels);
        SDL_Texture* t = SDL_CreateTextureFromSurface(renderer, s);
        SDL_FreeSurface(s);
        SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
        return std::make_unique<engine::sdl_sprite>(w, h, t, marked_opaque);
    }
    static engine::draw_item place(const engine::sprite& image, float x, float y, float w, float h)
    {
        engine::draw_item item;
        item.image = &image;
        item.x = x;
        item.y = y;
        item.w = w;
        item.h = h;
        return item;
    }
    // Every item the drawer may treat its own way, and some it must leave alone. Each image
    // is last drawn tinted, so that a copy made from a texture's leftover state would show.
    std::vector<engine::draw_item> make_scene()
    {
        std::vector<engine::draw_item> items;
        items.push_back(place(*opaque, -7.5f, -3.25f, 140.4f, 131.7f));  // opaque, covering, enlarged
        engine::draw_item turned = place(*translucent, 30.f, 50.f, 40.f, 30.f);
        turned.angle = 30;
        items.push_back(turned);
        engine::draw_item mirrored = place(*opaque, 60.f, 20.f, 40.f, 30.f);
        mirrored.flip_x = true;
        items.push_back(mirrored);
        items.push_back(place(*translucent, 10.6f, 12.2f, 23.7f, 17.9f));  // shrunk, at a fractional place
        items.push_back(place(*translucent, 0.4f, 0.4f, 64.f, 48.f));      // at its own size
        engine::draw_item light = place(*translucent, -20.4f, 60.1f, 45.5f, 33.3f);
        light.blend = engine::material::additive, light.a = 128;  // off the left edge
        items.push_back(light);
        engine::draw_item tinted = place(*translucent, 40.3f, 8.8f, 91.2f, 70.4f);
        tinted.r = 200, tinted.g = 90, tinted.a = 150;  // enlarged, off the right edge
        items.push_back(tinted);
        engine::draw_item faded = place(*opaque, 70.f, 70.f, 25.f, 15.f);
        faded.b = 120, faded.a = 100;  // an opaque image made translucent must still blend
        items.push_back(faded);
        return items;
    }
    // The picture after drawing items with draw (which copies them onto the renderer).
    template <class Draw>
    std::vector<Uint8> get_picture(Draw draw)
    {
        SDL_SetRenderDrawColor(renderer, 30, 60, 90, 255);
        SDL_RenderClear(renderer);
        draw();
        SDL_RenderFlush(renderer);
        const auto* p = static_cast<const Uint8*>(surface->pixels);
        return {p, p + static_cast<std::ptrdiff_t>(surface->pitch) * surface->h};
    }

    engine_testing::offscreen_canvas canvas{screen, screen};
    SDL_Surface* surface = canvas.get_surface();
    SDL_Renderer* renderer = canvas.get_renderer();
    std::unique_ptr<engine::sdl_sprite> translucent;  // textures go before their renderer
    std::unique_ptr<engine::sdl_sprite> opaque;
};

TEST_F(sprite_drawer_test, drawing_from_scaled_copies_changes_no_pixel)
{
    const std::vector<engine::draw_item> items = make_scene();
    const std::vector<Uint8> stretched = get_picture([&] { engine::draw_sprites(renderer, items); });
    engine::sprite_drawer drawer(renderer, true);
    for (int frame = 1; frame <= 3; ++frame) {
        const std::vector<Uint8> drawn = get_picture([&] { drawer.draw(items); });
        EXPECT_TRUE(drawn == stretched) << "frame " << frame;
    }
    // Five items are drawn unturned at a size not their own and one turned, each from a copy;
    // the mirrored one and the one at its own size are drawn from their images.
    EXPECT_EQ(drawer.get_scaled_copy_count(), 6);
    EXPECT_EQ(drawer.get_turned_copy_count(), 1);
}

TEST_F(sprite_drawer_test, turned_copies_serve_one_size_and_angle_and_go_when_it_changes)
{
    engine::sprite_drawer drawer(renderer, true);
    // Three lines of one length and direction at different places share one copy.
    std::vector<engine::draw_item> grid;
    for (int i = 0; i < 3; ++i) {
        engine::draw_item line = place(*translucent, 10.3f + 25.0f * static_cast<float>(i), 40.6f, 60.f, 6.f);
        line.angle = -35;
        grid.push_back(line);
    }
    const std::vector<Uint8> turned = get_picture([&] { engine::draw_sprites(renderer, grid); });
    for (int frame = 1; frame <= 3; ++frame)
        EXPECT_TRUE(get_picture([&] { drawer.draw(grid); }) == turned) << "frame " << frame;
    EXPECT_EQ(drawer.get_turned_copy_count(), 1);
    EXPECT_GT(drawer.get_turned_copy_bytes(), 0u);

    // A zoom: every line a new size. The old copy goes at once, the new size gets its own.
    for (engine::draw_item& line : grid) line.w = 90.f;
    const std::vector<Uint8> zoomed = get_picture([&] { engine::draw_sprites(renderer, grid); });
    EXPECT_TRUE(get_picture([&] { drawer.draw(grid); }) == zoomed);
    EXPECT_EQ(drawer.get_turned_copy_count(), 0);
    EXPECT_TRUE(get_picture([&] { drawer.draw(grid); }) == zoomed);
    EXPECT_EQ(drawer.get_turned_copy_count(), 1);

    // A finger line turning every frame is never copied.
    for (int frame = 0; frame < 5; ++frame) {
        engine::draw_item finger = grid[0];
        finger.angle = 10.0 + frame;
        drawer.draw({finger});
    }
    EXPECT_EQ(drawer.get_turned_copy_count(), 0);
    EXPECT_EQ(drawer.get_turned_copy_bytes(), 0u);
}

TEST_F(sprite_drawer_test, lines_drawn_from_a_turned_copy_look_as_turned_line_by_line)
{
    // Every angle, sampling, tint and blending, at a fractional size: the renderer turns
    // about the middle of the size as drawn, not of its whole pixels, and so must the copy.
    struct turn_case {
        const char* what;
        double angle;
        bool nearest;  // sampled nearest (most of the game's images), else filtered
        Uint8 r = 255, g = 255, b = 255, a = 255;
        engine::material blend = engine::material::normal;
    };
    const turn_case cases[] = {
        {"a quarter turn, nearest", 90, true},
        {"a quarter turn back, nearest", -90, true},
        {"half a turn, nearest", 180, true},
        {"three quarters, nearest", 270, true},
        {"a diagonal, nearest", 45, true},
        {"the other diagonal, nearest", -45, true},
        {"a diagonal, filtered", 135, false},
        {"an odd angle, filtered", -35, false},
        {"an odd angle, nearest, tinted", 12.5, true, 230, 40, 90},
        {"a quarter turn, faded", 90, true, 255, 255, 255, 120},
        {"a diagonal, additive", 45, false, 255, 255, 255, 200, engine::material::additive},
    };
    for (const turn_case& c : cases) {
        SDL_SetTextureScaleMode(static_cast<SDL_Texture*>(translucent->get_texture()),
                                c.nearest ? SDL_ScaleModeNearest : SDL_ScaleModeLinear);
        std::vector<engine::draw_item> grid{place(*translucent, 3.f, 4.f, 64.f, 48.f)};  // something to blend against
        for (int i = 0; i < 3; ++i) {
            engine::draw_item line = place(*translucent, 10.3f + 27.0f * static_cast<float>(i),
                                           30.6f + 9.0f * static_cast<float>(i), 61.4f, 7.7f);
            line.angle = c.angle;
            line.r = c.r, line.g = c.g, line.b = c.b, line.a = c.a, line.blend = c.blend;
            grid.push_back(line);
        }
        const std::vector<Uint8> turned = get_picture([&] { engine::draw_sprites(renderer, grid); });
        engine::sprite_drawer drawer(renderer, true);
        for (int frame = 1; frame <= 2; ++frame)
            EXPECT_TRUE(get_picture([&] { drawer.draw(grid); }) == turned) << c.what << ", frame " << frame;
        EXPECT_EQ(drawer.get_turned_copy_count(), 1) << c.what;
    }
}

TEST_F(sprite_drawer_test, an_opaque_image_looks_the_same_copied_as_blended)
{
    const std::vector<engine::draw_item> items = make_scene();
    const std::vector<Uint8> copied = get_picture([&] { engine::draw_sprites(renderer, items); });
    // The same pixels, not marked opaque: every item is blended.
    const std::unique_ptr<engine::sdl_sprite> unmarked = make_image(50, 30, true, false);
    std::vector<engine::draw_item> blended_items = items;
    for (engine::draw_item& item : blended_items)
        if (item.image == opaque.get()) item.image = unmarked.get();
    const std::vector<Uint8> blended = get_picture([&] { engine::draw_sprites(renderer, blended_items); });
    EXPECT_TRUE(copied == blended);
}

TEST_F(sprite_drawer_test, copies_come_for_a_kept_size_and_go_when_unused)
{
    engine::sprite_drawer drawer(renderer, true);
    const std::vector<engine::draw_item> kept{place(*translucent, 5, 5, 32, 24)};
    drawer.draw(kept);
    EXPECT_EQ(drawer.get_scaled_copy_count(), 0) << "one frame at a size is no run yet";
    drawer.draw(kept);
    EXPECT_EQ(drawer.get_scaled_copy_count(), 1);

    // A size changing every frame (an image zooming in) is stretched and never copied.
    for (int frame = 0; frame < 30; ++frame) {
        const float side = 20.0f + static_cast<float>(frame);
        drawer.draw({place(*translucent, 5, 5, side, side)});
    }
    EXPECT_EQ(drawer.get_scaled_copy_count(), 1) << "the first copy waits a while";
    for (int frame = 0; frame < 40; ++frame) drawer.draw({});
    EXPECT_EQ(drawer.get_scaled_copy_count(), 0) << "unused for over a second, it is dropped";
    drawer.draw(kept);
    drawer.draw(kept);
    EXPECT_EQ(drawer.get_scaled_copy_count(), 1) << "and made again when needed";
}

TEST_F(sprite_drawer_test, without_copies_the_drawer_only_draws)
{
    const std::vector<engine::draw_item> items = make_scene();
    const std::vector<Uint8> stretched = get_picture([&] { engine::draw_sprites(renderer, items); });
    engine::sprite_drawer drawer(renderer, false);
    for (int frame = 0; frame < 3; ++frame) EXPECT_TRUE(get_picture([&] { drawer.draw(items); }) == stretched);
    EXPECT_EQ(drawer.get_scaled_copy_count(), 0);
}

TEST_F(sprite_drawer_test, a_stretch_cut_by_the_screen_is_drawn_where_it_shows_to_the_same_pixels)
{
    struct stretch_case {
        const char* what;
        bool opaque;            // the 50 x 30 opaque image, else the 64 x 48 translucent one
        float x, y, w, h;       // pixels
        bool clipped;           // drawn band by band
        Uint8 r = 255, g = 255, b = 255, a = 255;
        engine::material blend = engine::material::normal;
    };
    const stretch_case cases[] = {
        {"twice, cut at the left and top", true, -20.f, -15.f, 100.f, 60.f, true},
        {"four times across, eight down, cut on every side", true, -40.f, -60.f, 200.f, 240.f, true},
        {"twice, cut at the left and right", false, -4.f, 30.f, 128.f, 96.f, true},
        {"twice, at fractional places", true, -20.7f, -9.3f, 100.9f, 60.4f, true},
        {"four times, cut on the right and bottom", true, 10.f, 20.f, 200.f, 120.f, true},
        {"twice across, four times down", true, -30.f, -50.f, 100.f, 120.f, true},
        {"translucent, tinted and faded", false, -33.f, 50.f, 128.f, 96.f, true, 200, 90, 40, 150},
        {"additive", false, 30.f, -60.f, 128.f, 192.f, true, 255, 255, 255, 128, engine::material::additive},
        {"an opaque image faded must still blend", true, -17.f, -11.f, 200.f, 120.f, true, 255, 255, 120, 100},
        {"three times: not a power of two, stretched whole", true, -20.f, -15.f, 150.f, 90.f, false},
        {"twice but wholly on the screen", true, 5.f, 7.f, 100.f, 60.f, false},
    };
    for (const stretch_case& c : cases) {
        engine::draw_item item = place(c.opaque ? *opaque : *translucent, c.x, c.y, c.w, c.h);
        item.r = c.r, item.g = c.g, item.b = c.b, item.a = c.a, item.blend = c.blend;
        // Under it, something for blending to show against.
        const std::vector<engine::draw_item> items{place(*translucent, 3.f, 4.f, 64.f, 48.f), item};
        const std::vector<Uint8> whole = get_picture([&] { engine::draw_sprites(renderer, items); });
        engine::sprite_drawer drawer(renderer, false);
        EXPECT_TRUE(get_picture([&] { drawer.draw(items); }) == whole) << c.what;
        EXPECT_EQ(drawer.get_clipped_stretch_count(), c.clipped ? 1 : 0) << c.what;
        // On this renderer the bands are stretched by our own stretcher, not the renderer's.
        EXPECT_EQ(drawer.get_own_stretch_count(), drawer.get_clipped_stretch_count()) << c.what;
    }

    // An opaque image in a 16-bit screen's format: the renderer converts such pixels before
    // it stretches them, and a band would round differently, so it is stretched whole.
    SDL_Surface* gradient = make_gradient(50, 30, true);
    SDL_Surface* narrow = SDL_ConvertSurfaceFormat(gradient, SDL_PIXELFORMAT_RGB565, 0);
    SDL_Texture* t = SDL_CreateTextureFromSurface(renderer, narrow);
    SDL_FreeSurface(narrow);
    SDL_FreeSurface(gradient);
    SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
    const engine::sdl_sprite sixteen(50, 30, t, true);
    const std::vector<engine::draw_item> items{place(sixteen, -20.f, -15.f, 100.f, 60.f)};
    const std::vector<Uint8> whole = get_picture([&] { engine::draw_sprites(renderer, items); });
    engine::sprite_drawer drawer(renderer, false);
    EXPECT_TRUE(get_picture([&] { drawer.draw(items); }) == whole);
    EXPECT_EQ(drawer.get_clipped_stretch_count(), 0);
}

TEST(sdl_image_loader, tells_opaque_images_from_translucent_ones)
{
    engine_testing::scratch_folder folder;
    struct image_case {
        const char* name;
        Uint32 format;
        Uint8 corner_alpha;  // of the last pixel; every other pixel is opaque
        bool opaque;
    };
    const image_case cases[] = {
        {"all_opaque", SDL_PIXELFORMAT_ARGB8888, 255, true},
        {"one_pixel_translucent", SDL_PIXELFORMAT_ARGB8888, 254, false},
        {"no_alpha_channel", SDL_PIXELFORMAT_RGB24, 255, true},
    };
    for (const image_case& c : cases) {
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 9, 7, 32, c.format);
        SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, 10, 20, 30, 255));
        const SDL_Rect corner{8, 6, 1, 1};
        SDL_FillRect(s, &corner, SDL_MapRGBA(s->format, 10, 20, 30, c.corner_alpha));
        ASSERT_EQ(IMG_SavePNG(s, folder.get_file(std::string(c.name) + ".png").c_str()), 0) << c.name;
        SDL_FreeSurface(s);
    }
    const engine_testing::offscreen_canvas canvas(4, 4);
    const engine::folder_reader files(folder.get_path());
    engine::sdl_image_loader loader(canvas.get_renderer(), files, "");
    for (const image_case& c : cases) {
        const std::unique_ptr<engine::sprite> image = loader.load_image(c.name);
        ASSERT_NE(image, nullptr) << c.name;
        ASSERT_TRUE(loader.load_pixels(*image)) << c.name;
        EXPECT_EQ(image->is_opaque(), c.opaque) << c.name;
    }
}

TEST(sdl_image_loader, an_opaque_palette_image_is_opaque_and_reads_its_colours)
{
    // The art pipeline writes many a picture as a palette PNG; SDL_image hands an opaque one
    // over as indexed pixels.
    engine_testing::scratch_folder folder;
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 9, 7, 8, SDL_PIXELFORMAT_INDEX8);
    const SDL_Color colours[] = {{10, 20, 30, 255}, {200, 0, 0, 255}};
    SDL_SetPaletteColors(s->format->palette, colours, 0, 2);
    SDL_FillRect(s, nullptr, 0);
    const SDL_Rect corner{8, 6, 1, 1};
    SDL_FillRect(s, &corner, 1);
    const std::string path = folder.get_file("palette.png");
    ASSERT_EQ(IMG_SavePNG(s, path.c_str()), 0);
    SDL_FreeSurface(s);
    std::ifstream in(path, std::ios::binary);
    char header[26] = {};
    in.read(header, sizeof header);
    ASSERT_EQ(header[25], 3) << "the file is a palette PNG";

    const engine_testing::offscreen_canvas canvas(9, 7);
    const engine::folder_reader files(folder.get_path());
    engine::sdl_image_loader loader(canvas.get_renderer(), files, "");
    const std::unique_ptr<engine::sprite> image = loader.load_image("palette");
    ASSERT_NE(image, nullptr);
    ASSERT_TRUE(loader.load_pixels(*image));
    EXPECT_TRUE(image->is_opaque());
    EXPECT_EQ(image->get_width(), 9);
}

TEST(sdl_image_loader, a_missing_image_is_told_and_found_once_it_arrives_and_the_cache_forgets)
{
    engine_testing::scratch_folder folder;
    const engine_testing::offscreen_canvas canvas(4, 4);
    const engine::folder_reader files(folder.get_path());
    engine::sdl_image_loader loader(canvas.get_renderer(), files, "");
    std::vector<std::string> told;
    loader.set_miss_listener([&](std::string_view name) { told.emplace_back(name); });
    engine::sprite_cache sprites(&loader);
    EXPECT_EQ(sprites.find_sprite("late"), nullptr);
    EXPECT_EQ(sprites.find_sprite("late"), nullptr);
    EXPECT_EQ(told, std::vector<std::string>{"late"}) << "a known miss is one lookup, not another load";

    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 3, 2, 32, SDL_PIXELFORMAT_ARGB8888);
    ASSERT_EQ(IMG_SavePNG(s, folder.get_file("late.png").c_str()), 0);
    SDL_FreeSurface(s);
    EXPECT_EQ(sprites.find_sprite("late"), nullptr) << "still remembered as missing";
    const engine::sprite* found_before = sprites.find_sprite("other");
    EXPECT_EQ(found_before, nullptr);
    sprites.forget_missing();
    const engine::sprite* late = sprites.find_sprite("late");
    ASSERT_NE(late, nullptr);
    EXPECT_EQ(late->get_width(), 3);
    EXPECT_EQ(told, (std::vector<std::string>{"late", "other"}));
}

TEST(sdl_image_loader, refuses_an_image_over_the_side_limit_before_decoding_it)
{
    // Real PNGs at the limit and one past it on either side, and a header that declares
    // 16000 x 16000 over bytes no decoder could read: refused ones stay missing, with a line.
    engine_testing::scratch_folder folder;
    struct size_case {
        const char* name;
        int w, h;
        bool loads;
    };
    const size_case cases[] = {
        {"at_limit_wide", 4096, 1, true},
        {"at_limit_tall", 1, 4096, true},
        {"past_limit_wide", 4097, 1, false},
        {"past_limit_tall", 2, 4097, false},
    };
    for (const size_case& c : cases) {
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, c.w, c.h, 32, SDL_PIXELFORMAT_ARGB8888);
        ASSERT_EQ(IMG_SavePNG(s, folder.get_file(std::string(c.name) + ".png").c_str()), 0) << c.name;
        SDL_FreeSurface(s);
    }
    std::string huge("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR\0\0\x3e\x80\0\0\x3e\x80\x08\x06\0\0\0", 29);
    huge += std::string(1000, '\x55');
    engine_testing::write_text(folder.get_file("huge_header.png"), huge);

    struct lines : engine::log_sink {
        std::vector<std::string> text;
        void write_line(std::string_view line) override { text.emplace_back(line); }
    } log;
    const engine_testing::offscreen_canvas canvas(4, 4);
    const engine::folder_reader files(folder.get_path());
    engine::sdl_image_loader loader(canvas.get_renderer(), files, "", &log);
    for (const size_case& c : cases) {
        const std::unique_ptr<engine::sprite> image = loader.load_image(c.name);
        EXPECT_EQ(image != nullptr, c.loads) << c.name;
        if (image) {
            EXPECT_EQ(image->get_width(), c.w) << c.name;
        }
    }
    EXPECT_EQ(loader.load_image("huge_header"), nullptr);
    EXPECT_EQ(log.text, (std::vector<std::string>{"IMAGE TOO LARGE : image/past_limit_wide 4097x1",
                                                  "IMAGE TOO LARGE : image/past_limit_tall 2x4097",
                                                  "IMAGE TOO LARGE : image/huge_header 16000x16000"}));
}

TEST(png_header, size_is_read_from_the_header_alone)
{
    const std::string head("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR\0\0\x05\xc8\0\0\x07\xa8", 24);
    const std::optional<engine::image_size> size = engine::get_png_size(head);
    ASSERT_TRUE(size);
    EXPECT_EQ(size->w, 1480);
    EXPECT_EQ(size->h, 1960);
    struct bad_case {
        const char* why;
        std::string bytes;
    };
    std::string no_ihdr = head, zero_side = head, sign_bit = head;
    no_ihdr[12] = 'X';
    zero_side.replace(16, 4, std::string(4, '\0'));
    sign_bit[20] = '\x80';
    const bad_case bad[] = {
        {"too short", head.substr(0, 23)},
        {"not the signature", "GIF89a" + head.substr(6)},
        {"IHDR not first", no_ihdr},
        {"a side of 0", zero_side},
        {"a side past 2^31 - 1", sign_bit},
    };
    for (const bad_case& b : bad) EXPECT_FALSE(engine::get_png_size(b.bytes)) << b.why;
}

}  // namespace

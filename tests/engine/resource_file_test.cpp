// Resource files that would stop or swell the game: a picture whose chunk claims more than
// the file holds, a FIFO under the name of a picture, a sound or a font, and files over the
// cap of their kind. Each case that could hang runs in a child process stopped after a few
// seconds, so a hang fails the test instead of stalling the suite.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

#include <SDL.h>

#include "engine/scene/audio.h"
#include "engine/core/image_file.h"
#include "engine/core/png_header.h"
#include "engine/core/resource_file.h"
#include "engine/scratch_folder.h"
#include "engine/sdl/sdl_audio.h"
#include "engine/sdl/sdl_video.h"
#include "offscreen_canvas.h"

namespace {

// Whether body returns true in a child process within a few seconds.
bool is_done_in_time(const std::function<bool()>& body)
{
    const pid_t child = ::fork();
    if (child < 0) return false;
    if (child == 0) {
        ::alarm(5);
        ::_exit(body() ? 0 : 1);
    }
    int status = 0;
    if (::waitpid(child, &status, 0) != child) return false;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// An 8 x 8 PNG whose only chunk after the header says it holds 2^31 - 1 bytes and holds 3.
std::string get_runaway_chunk_png()
{
    const std::string signature("\x89PNG\r\n\x1a\n", 8);
    const std::string ihdr("\0\0\0\x0dIHDR\0\0\0\x08\0\0\0\x08\x08\x06\0\0\0\xc4\x0f\xbe\x8b", 25);
    const std::string text("\x7f\xff\xff\xfftEXtabc", 11);
    const std::string iend("\0\0\0\0IEND\xae\x42\x60\x82", 12);
    return signature + ihdr + text + iend;
}

// What the decoder is handed: every chunk ends within the file, up to IEND.
TEST(resource_files, only_a_png_whose_chunks_end_within_it_is_decoded)
{
    const std::string runaway = get_runaway_chunk_png();
    const std::string whole = runaway.substr(0, 33) + runaway.substr(44);  // signature, IHDR, IEND
    ASSERT_TRUE(engine::is_png_chunk_layout_whole(whole));
    const std::pair<std::string, bool> cases[] = {
        {whole + "trailing bytes", true},           // what follows IEND is never read
        {runaway, false},                           // a chunk claiming 2^31 - 1 bytes
        {whole.substr(0, whole.size() - 1), false}, // cut short inside IEND
        {whole.substr(0, 33), false},               // no IEND at all
        {whole.substr(0, 30), false},               // cut inside IHDR
        {"GIF89a" + whole.substr(6), false},        // no PNG signature
        {"", false},
    };
    for (const auto& [bytes, is_whole] : cases) EXPECT_EQ(engine::is_png_chunk_layout_whole(bytes), is_whole) << bytes.size();

    // Every picture the game ships passes.
    int pictures = 0;
    for (const auto& entry : std::filesystem::directory_iterator(std::string(QUILL_RESOURCES) + "/image")) {
        if (entry.path().extension() != ".png") continue;
        const engine::file_read file = engine::read_resource_file(entry.path().string(), engine::resource_kind::picture);
        ASSERT_TRUE(file.text.has_value()) << entry.path();
        EXPECT_TRUE(engine::is_png_chunk_layout_whole(*file.text)) << entry.path();
        ++pictures;
    }
    EXPECT_GT(pictures, 50);
}

TEST(resource_files, a_picture_whose_chunk_runs_past_its_end_fails_at_once)
{
    const engine_testing::scratch_folder dir;
    const std::string png = get_runaway_chunk_png();
    ASSERT_EQ(png.size(), 56u);
    engine_testing::write_text(dir.get_file("tit_logo_a.png"), png);
    EXPECT_TRUE(is_done_in_time([&] {
        engine_testing::offscreen_canvas canvas(16, 16);
        const engine::folder_reader files(dir.get_path());
        engine::sdl_image_loader images(canvas.get_renderer(), files, "");
        const std::unique_ptr<engine::sprite> logo = images.load_image("tit_logo_a");
        return logo && !images.load_pixels(*logo);  // the header reads; the pixels do not
    }));
}

TEST(resource_files, a_fifo_in_place_of_a_picture_sound_or_font_is_passed_over_at_once)
{
    const engine_testing::scratch_folder dir;
    for (const char* name : {"logo.png", "se_00.ogg", "font.ttf"})
        ASSERT_EQ(::mkfifo(dir.get_file(name).c_str(), 0644), 0) << name;
    struct fifo_case {
        const char* what;
        std::function<bool()> is_passed_over;
    };
    const fifo_case cases[] = {
        {"picture", [&] { return !engine::find_image_file(engine::folder_reader(dir.get_path()), "", "logo").has_value(); }},
        {"sound", [&] {
             ::setenv("SDL_AUDIODRIVER", "dummy", 1);
             std::string error;
             const auto device = engine::mixer_audio_backend::open(dir.get_path(), error);
             return device && !device->load_clip("se_00");
         }},
        {"sound, silent", [&] { return !engine::silent_audio_backend(dir.get_path()).load_clip("se_00"); }},
        {"font", [&] {
             // The FIFO is passed over for the next font of the list, which draws.
             engine_testing::offscreen_canvas canvas(200, 60);
             engine::sdl_gui labels(canvas.get_renderer(),
                                    {dir.get_file("font.ttf"), engine::get_label_font_paths().front()});
             labels.draw_label({0, 0, 200, 60}, "Quill", 40, {1, 1, 1, 1});
             const SDL_Surface* s = canvas.get_surface();
             const auto* px = static_cast<const Uint32*>(s->pixels);
             for (int i = 0; i < s->w * s->h; ++i)
                 if ((px[i] & 0x00ffffffu) != 0) return true;
             return false;
         }},
    };
    for (const fifo_case& c : cases) EXPECT_TRUE(is_done_in_time(c.is_passed_over)) << c.what;
}

// A file over its kind's cap is refused from its size alone, before a byte is read; one at
// the cap reads whole. The files are sparse, so they cost no disk.
TEST(resource_files, each_kind_reads_up_to_its_cap_and_refuses_a_byte_more)
{
    const engine_testing::scratch_folder dir;
    using engine::resource_kind;
    for (const resource_kind kind : {resource_kind::text, resource_kind::object_template, resource_kind::picture,
                                     resource_kind::sound, resource_kind::font}) {
        const std::size_t cap = engine::get_resource_limit(kind);
        EXPECT_GE(cap, std::size_t{256} << 10);
        const std::string at_cap = dir.get_file("at_cap"), over = dir.get_file("over");
        for (const auto& [path, size] : {std::pair{at_cap, cap}, std::pair{over, cap + 1}}) {
            engine_testing::write_text(path, "");
            ASSERT_EQ(::truncate(path.c_str(), static_cast<off_t>(size)), 0);
        }
        const engine::file_read whole = engine::read_resource_file(at_cap, kind);
        ASSERT_TRUE(whole.text.has_value()) << cap;
        EXPECT_EQ(whole.text->size(), cap);
        for (const engine::file_read& refused :
             {engine::read_resource_file(over, kind), engine::read_resource_head(over, kind, 24)}) {
            EXPECT_FALSE(refused.text.has_value()) << cap;
            EXPECT_EQ(refused.reason, "larger than " + std::to_string(cap) + " bytes");
        }
    }
}

}  // namespace

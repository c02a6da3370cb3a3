// End to end: the lean way of drawing must not show. Each screen is drawn twice from the same
// commit: once as the game ships (background and shutters at half resolution, pictures given
// back after every screen change) and once at full resolution with nothing given back (the
// art pipeline's originals, --keep-images). The two pictures must agree to within what a
// player cannot tell: at least 40 dB PSNR, and no channel of any pixel off by more than 24.
// They are drawn as a cheap phone shows them, the phone the lean pictures are made for (a
// 540 x 960 screen), and at the design size, where the half-size pictures are drawn twice
// enlarged; pictures are filtered when scaled as the window filters them.
// Both are drawn afresh, so new art or new stages need no stored reference pictures.
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/image_file.h"
#include "screens_e2e.h"
#include "support/headless_run.h"

namespace {

namespace fs = std::filesystem;
using quill::testing::headless_run;
using quill::testing::xy;

constexpr double min_psnr = 40;    // dB over the three colour channels
constexpr int max_channel_off = 24;
constexpr long move_gap = 40;      // frames between taps of the answer
const char* const screen_sizes[] = {"540x960", "1080x1920"};  // a cheap phone; the design size
constexpr long result_at = 121 + 60;  // frames after the last move: the result stands

// ---- Resource folders -------------------------------------------------------------------

// A resource folder made of links: the game's images with the full-resolution originals in
// place of the half-resolution files (full), and stage 1 replaced by stage_text if given.
class linked_resources {
public:
    linked_resources(const std::string& folder, bool full, const std::string& stage_text)
        : root_(folder)
    {
        const fs::path shipped = QUILL_RESOURCES;
        fs::create_directories(root_ / "image");
        for (const auto& entry : fs::directory_iterator(shipped / "image")) {
            const std::string name = entry.path().filename().string();
            const bool is_half = name.find(engine::half_resolution_suffix) != std::string::npos;
            if (!(full && is_half)) fs::create_symlink(entry.path(), root_ / "image" / name);
        }
        if (full)
            for (const auto& entry : fs::directory_iterator(fs::path(QUILL_SOURCE_DIR) / "tests/fixtures/full_art"))
                fs::create_symlink(entry.path(), root_ / "image" / entry.path().filename());
        for (const char* sub : {"prefab", "sound"}) fs::create_directory_symlink(shipped / sub, root_ / sub);
        if (stage_text.empty()) {
            fs::create_directory_symlink(shipped / "Text", root_ / "Text");
        } else {
            fs::create_directories(root_ / "Text");
            std::ofstream(root_ / "Text/001.txt", std::ios::binary) << stage_text;
        }
    }
    std::string get_path() const { return root_.string(); }
    std::string get_image_folder() const { return (root_ / "image").string(); }

private:
    fs::path root_;
};

std::string read_text(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// ---- Pictures ---------------------------------------------------------------------------

struct difference {
    bool ok = false;        // both pictures read, of one size
    double psnr = 0;        // dB; infinite when equal
    int max_off = 0;        // the largest difference of one channel of one pixel
};

difference compare_pictures(const std::string& a_path, const std::string& b_path)
{
    difference d;
    SDL_Surface* a0 = IMG_Load(a_path.c_str());
    SDL_Surface* b0 = IMG_Load(b_path.c_str());
    SDL_Surface* a = a0 ? SDL_ConvertSurfaceFormat(a0, SDL_PIXELFORMAT_RGBA32, 0) : nullptr;
    SDL_Surface* b = b0 ? SDL_ConvertSurfaceFormat(b0, SDL_PIXELFORMAT_RGBA32, 0) : nullptr;
    if (a && b && a->w == b->w && a->h == b->h) {
        double squares = 0;
        for (int y = 0; y < a->h; ++y) {
            const auto* pa = static_cast<const Uint8*>(a->pixels) + y * a->pitch;
            const auto* pb = static_cast<const Uint8*>(b->pixels) + y * b->pitch;
            for (int x = 0; x < a->w; ++x) {
                int pixel_off = 0;
                for (int c = 0; c < 3; ++c) {  // the screen is opaque: alpha is left out
                    const int off = std::abs(int{pa[x * 4 + c]} - int{pb[x * 4 + c]});
                    pixel_off = std::max(pixel_off, off);
                    squares += static_cast<double>(off * off);
                }
                d.max_off = std::max(d.max_off, pixel_off);
            }
        }
        const double mean = squares / (3.0 * a->w * a->h);
        d.psnr = mean == 0 ? INFINITY : 10 * std::log10(255.0 * 255.0 / mean);
        d.ok = true;
    }
    for (SDL_Surface* s : {a0, b0, a, b})
        if (s) SDL_FreeSurface(s);
    return d;
}

// One screen drawn both ways.
struct screen_case {
    const char* name;
    long frame;
};

// Runs the same play twice on a screen of size, lean and full, with shots of the given frames;
// checks each pair.
void check_both_ways_at(const char* size, const std::string& label, const std::vector<screen_case>& screens,
                        long frames, const std::vector<xy>& taps, long first_tap, const std::string& stage_text)
{
    // The window's filtering (SDL reads the hint from the environment of the runs).
    setenv("SDL_RENDER_SCALE_QUALITY", "1", 1);
    std::vector<std::string> shots[2];
    headless_run runs[2];  // they keep their shots until the end
    for (int way = 0; way < 2; ++way) {
        const bool full = way == 1;
        headless_run& r = runs[way];
        {
            // Past the first launch and the first how-to panel: the title comes at once.
            std::ofstream store(r.get_data_folder() + "/preferences.tsv");
            store << "soft_version\tint\t1\n";
            store << "disp_info\tint\t" << ((1 << 0) | (1 << 21)) << "\n";
        }
        const linked_resources res(r.get_folder() + "/res", full, stage_text);
        // Really the two ways: half-resolution files in the one, originals in the other.
        const auto background = engine::find_image_file(engine::folder_reader(res.get_image_folder()), "", "com_back_00");
        ASSERT_TRUE(background.has_value());
        EXPECT_EQ(background->units_per_pixel, full ? 1 : 2) << label;

        r.add_tap(60, 0, -100, 1);  // play
        long f = first_tap;
        for (const xy& t : taps) {
            r.add_tap(f, t.x, t.y, 1);
            f += move_gap;
        }
        for (const screen_case& s : screens)
            shots[way].push_back(r.add_shot(s.frame, label + "_" + s.name + (full ? "_full.png" : "_lean.png")));
        std::vector<std::string> extra = {"--resources", res.get_path(), "--screen", size};
        if (full) extra.push_back("--keep-images");
        ASSERT_EQ(r.run(frames, extra), 0) << label;
        for (std::size_t i = 0; i < screens.size(); ++i)
            quill::testing::keep_shot(shots[way][i], label + "_" + screens[i].name + (full ? "_full.png" : "_lean.png"));
    }
    for (std::size_t i = 0; i < screens.size(); ++i) {
        const difference d = compare_pictures(shots[0][i], shots[1][i]);
        ASSERT_TRUE(d.ok) << label << " " << screens[i].name;
        EXPECT_GE(d.psnr, min_psnr) << label << " " << screens[i].name;
        EXPECT_LE(d.max_off, max_channel_off) << label << " " << screens[i].name;
    }
}

// The same on every screen size of the comparison.
void check_both_ways(const std::string& label, const std::vector<screen_case>& screens, long frames,
                     const std::vector<xy>& taps, long first_tap, const std::string& stage_text)
{
    for (const char* size : screen_sizes)
        check_both_ways_at(size, label + "_" + size, screens, frames, taps, first_tap, stage_text);
}

}  // namespace

TEST(lean_screens, title_play_and_result_look_as_at_full_resolution)
{
    const auto taps = quill::testing::get_answer_taps(1);
    ASSERT_TRUE(taps.has_value());
    const long first_tap = 140;
    const long last = first_tap + move_gap * static_cast<long>(taps->size() - 1);
    check_both_ways("stage1",
                    {{"title", 40}, {"play", 130}, {"half_drawn", first_tap + move_gap + 15}, {"result", last + result_at}},
                    last + result_at + 1, *taps, first_tap, "");
}

TEST(lean_screens, the_last_stage_looks_as_at_full_resolution)
{
    const std::string text = read_text(fs::path(QUILL_RESOURCES) / "Text/250.txt");
    ASSERT_FALSE(text.empty());
    // Stage 250's figure as the first stage, so that a fresh store opens it.
    check_both_ways("stage250", {{"play", 130}, {"zoom_band", 200}}, 201, {}, 140, text);
}

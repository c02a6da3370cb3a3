// The shipped pictures and sounds: every image the game can name is a PNG in
// resources/image, its size fits the place the game draws it at on every screen shape from
// 3:4 to 9:21, the pieces the game tints are white, and every clip of the "se_manager"
// template loads through SDL_mixer, the effects without clicks and the music long and
// seamless enough to loop.
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/image_file.h"
#include "engine/scene/prefab.h"
#include "engine/sdl/sdl_audio.h"
#include "shell/image_names.h"

namespace {

// ---- Images on disk --------------------------------------------------------------------

// The file the engine takes for the image: NAME.png, or NAME@0.5x.png at half resolution.
std::string get_image_path(std::string_view name)
{
    const engine::folder_reader files(QUILL_RESOURCES);
    const auto file = engine::find_image_file(files, "image", name);
    return files.get_location(file ? file->path : "image/" + std::string(name) + ".png");
}

// Virtual units one pixel of the image's file stands for.
std::uint32_t get_units_per_pixel(std::string_view name)
{
    const auto file = engine::find_image_file(engine::folder_reader(QUILL_RESOURCES), "image", name);
    return file ? static_cast<std::uint32_t>(file->units_per_pixel) : 1;
}

struct png_header {
    bool ok = false;      // a PNG signature followed by its IHDR chunk
    std::uint32_t w = 0;  // width in pixels
    std::uint32_t h = 0;  // height in pixels
    int depth = 0;        // bits per channel
    int colour = 0;       // PNG colour type (6: RGBA)
};

png_header read_png_header(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::array<unsigned char, 26> b{};
    png_header out;
    if (!in.read(reinterpret_cast<char*>(b.data()), b.size())) return out;
    static constexpr unsigned char signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    if (!std::equal(std::begin(signature), std::end(signature), b.begin())) return out;
    if (std::string(b.begin() + 12, b.begin() + 16) != "IHDR") return out;
    auto be32 = [&](int at) {
        return std::uint32_t(b[at]) << 24 | std::uint32_t(b[at + 1]) << 16 | std::uint32_t(b[at + 2]) << 8 | b[at + 3];
    };
    out = {true, be32(16), be32(20), b[24], b[25]};
    return out;
}

std::vector<std::string> get_all_image_names()
{
    std::vector<std::string> names;
    for (const quill::image_family* f : quill::img::all_families)
        f->for_each_name([&](std::string_view n) { names.emplace_back(n); });
    return names;
}

// The header of the image's file, its size in virtual units (as the game sees it).
png_header get_size(std::string_view name)
{
    png_header h = read_png_header(get_image_path(name));
    h.w *= get_units_per_pixel(name);
    h.h *= get_units_per_pixel(name);
    return h;
}

// ---- Screen shapes ---------------------------------------------------------------------

// The visible area in virtual units and the camera's v_scale for a screen of w : h.
struct screen_shape {
    const char* label;
    double w, h;  // pixels (any unit; only the ratio counts)
    double get_v() const { return std::max(1.0, 0.5625 / (w / h)); }
    double get_visible_w() const { return w / h >= 0.5625 ? 1920.0 * (w / h) : 1080.0; }
    double get_visible_h() const { return 1920.0 * get_v(); }
};

constexpr screen_shape shapes[] = {
    {"3:4", 3, 4}, {"2:3", 2, 3}, {"9:16", 9, 16}, {"9:19.5", 9, 19.5}, {"9:20", 9, 20}, {"9:21", 9, 21},
};

}  // namespace

// ---- Names and files ---------------------------------------------------------------------

TEST(resource_images, every_named_image_is_an_eight_bit_png_or_a_palette)
{
    // The art pipeline keeps RGBA, (fully opaque) RGB or, where it is smaller within the
    // screenshot tolerance, a palette of at most 256 colours.
    const std::vector<std::string> names = get_all_image_names();
    ASSERT_GT(names.size(), 100u);
    for (const std::string& name : names) {
        const png_header h = get_size(name);
        EXPECT_TRUE(h.ok) << name << ": no PNG at " << get_image_path(name);
        if (h.colour == 3) {
            EXPECT_LE(h.depth, 8) << name;
            continue;
        }
        EXPECT_EQ(h.depth, 8) << name;
        EXPECT_TRUE(h.colour == 6 || h.colour == 2) << name << " is neither RGBA, (fully opaque) RGB nor a palette";
    }
}

TEST(resource_images, every_image_loads_through_sdl_image)
{
    for (const std::string& name : get_all_image_names()) {
        SDL_Surface* s = IMG_Load(get_image_path(name).c_str());
        ASSERT_NE(s, nullptr) << name << ": " << IMG_GetError();
        const png_header h = get_size(name);
        EXPECT_EQ(std::uint32_t(s->w) * get_units_per_pixel(name), h.w) << name;
        EXPECT_EQ(std::uint32_t(s->h) * get_units_per_pixel(name), h.h) << name;
        SDL_FreeSurface(s);
    }
}

// ---- Sizes the drawing relies on -------------------------------------------------------------

TEST(resource_images, background_and_veil_cover_every_screen_shape)
{
    const png_header back = get_size("com_back_00");
    const png_header veil = get_size("com_back_01");
    for (const screen_shape& s : shapes) {
        const double v = s.get_v();
        // the background is drawn at (v, v), the veil at (3, 2), both at the centre
        EXPECT_GE(back.w * v, s.get_visible_w()) << s.label;
        EXPECT_GE(back.h * v, s.get_visible_h()) << s.label;
        EXPECT_GE(veil.w * 3.0, s.get_visible_w()) << s.label;
        EXPECT_GE(veil.h * 2.0, s.get_visible_h()) << s.label;
    }
}

TEST(resource_images, shutter_covers_when_closed_and_clears_when_open)
{
    const png_header left = get_size("com_shutter00");
    const png_header right = get_size("com_shutter01");
    for (const screen_shape& s : shapes) {
        const double v = s.get_v(), half_w = s.get_visible_w() / 2;
        // closed (fade_time 30): at -/+480 v, scaled by v
        EXPECT_LE(-480 * v - left.w * v / 2, -half_w) << s.label << ": left edge shows";
        EXPECT_GE(480 * v + right.w * v / 2, half_w) << s.label << ": right edge shows";
        EXPECT_GE(-480 * v + left.w * v / 2, 480 * v - right.w * v / 2) << s.label << ": the halves do not meet";
        EXPECT_GE(left.h * v, s.get_visible_h()) << s.label;
        EXPECT_GE(right.h * v, s.get_visible_h()) << s.label;
        // open (fade_time 0): at -/+1380 v
        EXPECT_LE(-1380 * v + left.w * v / 2, -half_w) << s.label << ": left half still in view";
        EXPECT_GE(1380 * v - right.w * v / 2, half_w) << s.label << ": right half still in view";
    }
}

TEST(resource_images, pictures_fit_their_hit_boxes_and_places)
{
    // name, the largest width and height the place allows, and the smallest that still reads
    struct fit {
        const char* name;
        std::uint32_t max_w, max_h, min_w, min_h;
    };
    const fit fits[] = {
        {"com_btn_00", 170, 170, 120, 120}, {"com_btn_02", 170, 170, 120, 120},
        {"com_btn_03", 170, 170, 120, 120}, {"com_btn_04", 170, 170, 120, 120},
        {"com_btn_05", 170, 170, 120, 120}, {"com_btn_06", 170, 170, 120, 120},
        {"com_btn_07", 170, 170, 120, 120}, {"com_btn_08", 170, 170, 120, 120},
        {"gam_updn_bd00", 100, 100, 60, 60}, {"gam_updn_bd01", 100, 100, 60, 60},
        // the zoom bar stands between the plates (edges at 628 and 818) around the cursor's 643..803
        {"gam_updn_bd02", 100, 190, 16, 160},
        {"tit_play", 420, 420, 300, 300},
        {"tit_present_00", 200, 200, 120, 120}, {"tit_present_01", 200, 200, 120, 120},
        {"tit_bonus_btn_00", 400, 200, 240, 120}, {"tit_bonus_btn_01", 400, 200, 240, 120},
        // OK of the result (200 x 200); no and yes of the review (232 x 164, 408 x 164)
        {"rev_ok_00", 200, 200, 160, 160}, {"rev_ok_01", 232, 164, 190, 130}, {"rev_ok_02", 408, 164, 340, 130},
        {"com_back_btn", 100, 104, 60, 60}, {"lev_arow_00", 100, 104, 60, 60}, {"lev_arow_01", 100, 104, 60, 60},
        {"opt_btn_00", 170, 170, 120, 120}, {"opt_btn_01", 170, 170, 120, 120},
        // the title plates at (50, 700) stay clear of the back button shaking out to x -420
        {"com_step_00", 560, 420, 300, 100}, {"com_step_02", 560, 420, 300, 100},
        // the countdown plate holds six quarter-size digits from x 298 to 468
        {"tit_present_time", 300, 120, 170 + 25, 35},
        // the hint badge holds two quarter-size digits at 393 and 425
        {"gam_hint_bd", 140, 100, 32 + 25, 35},
        {"bns_eff_00", 1080, 1080, 700, 700},
        {"gam_gam_line_00", 1000, 20, 1000, 12},
        {"gam_gam_line_01", 1000, 20, 1000, 12},
        {"gam_gam_arrow", 64, 64, 30, 30},
        {"gam_gam_eff_00", 200, 200, 80, 80},
        {"app_icon", 512, 512, 512, 512},
    };
    for (const fit& f : fits) {
        const png_header h = get_size(f.name);
        EXPECT_LE(h.w, f.max_w) << f.name;
        EXPECT_LE(h.h, f.max_h) << f.name;
        EXPECT_GE(h.w, f.min_w) << f.name;
        EXPECT_GE(h.h, f.min_h) << f.name;
    }
}

TEST(resource_images, families_that_share_a_place_share_one_size)
{
    // digits of one set, and the looks of one button or plate, swap in place
    using quill::img::com_ad_, quill::img::com_num_a_, quill::img::gam_boxbar_, quill::img::gam_how_,
        quill::img::gam_num_a_, quill::img::lev_bd_, quill::img::opt_lng_, quill::img::rev_bd_,
        quill::img::tit_bonus_hint_, quill::img::tit_logo_b_, quill::img::tit_present_, quill::img::gam_box_,
        quill::img::opt_btn_;
    for (const quill::image_family* f :
         {&com_num_a_, &gam_num_a_, &com_ad_, &gam_how_, &gam_boxbar_, &lev_bd_, &opt_lng_, &rev_bd_,
          &tit_bonus_hint_, &tit_logo_b_, &tit_present_, &gam_box_, &opt_btn_}) {
        std::map<std::pair<std::uint32_t, std::uint32_t>, std::string> sizes;
        f->for_each_name([&](std::string_view n) {
            const png_header h = get_size(n);
            sizes.emplace(std::make_pair(h.w, h.h), std::string(n));
        });
        EXPECT_EQ(sizes.size(), 1u) << f->get_prefix() << " comes in " << sizes.size() << " sizes";
    }
}

TEST(resource_images, digits_fit_their_spacing)
{
    const png_header general = get_size("com_num_a_00");
    // stage plates space them 40 apart at 0.4, the title 110 apart at 1, the play screen 76 at 0.7
    EXPECT_LE(general.w * 0.4, 40.0);
    EXPECT_LE(general.w * 1.0, 110.0);
    EXPECT_LE(general.w * 0.7, 76.0);
    const png_header move = get_size("gam_num_a_00");
    // two-digit move numbers: 36 apart at scale 1, each drawn at 2/3
    EXPECT_LE(move.w * 2.0 / 3.0, 36.0);
    // a resting point (0.8) stays apart from a neighbour 88 away
    const png_header dot = get_size("gam_gam_dot");
    EXPECT_LT(dot.w * 0.8, 88.0);
    EXPECT_GE(dot.w, 40u);
}

namespace {

// The rows and columns of an image's glyph: pixels at least 64 opaque, and, when light_only,
// light too (the white figure of a digit, not the dark backing behind it).
struct glyph_box {
    int top = -1, bottom = -1, left = -1, right = -1;  // inclusive pixel bounds; -1 when empty
    int light = 0;                                     // light opaque pixels inside
    int get_height() const { return top < 0 ? 0 : bottom - top + 1; }
    int get_width() const { return left < 0 ? 0 : right - left + 1; }
};

glyph_box measure_glyph(const std::string& name, bool light_only)
{
    glyph_box box;
    SDL_Surface* raw = IMG_Load(get_image_path(name).c_str());
    if (!raw) return box;
    SDL_Surface* s = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(raw);
    if (!s) return box;
    for (int y = 0; y < s->h; ++y) {
        const auto* row = static_cast<const std::uint8_t*>(s->pixels) + y * s->pitch;
        for (int x = 0; x < s->w; ++x) {
            const std::uint8_t* p = row + 4 * x;
            const bool is_light = std::min({p[0], p[1], p[2]}) >= 160;
            if (p[3] <= 64 || (light_only && !is_light)) continue;
            if (is_light) ++box.light;
            if (box.top < 0) box.top = y;
            box.bottom = y;
            box.left = box.left < 0 ? x : std::min(box.left, x);
            box.right = std::max(box.right, x);
        }
    }
    SDL_FreeSurface(s);
    return box;
}

}  // namespace

TEST(resource_images, board_markings_read_at_arm_s_length)
{
    // Move digits are drawn at 2/3: the white figure itself, not its backing, is measured.
    quill::img::gam_num_a_.for_each_name([&](std::string_view n) {
        const glyph_box digit = measure_glyph(std::string(n), true);
        EXPECT_GE(digit.get_height() * 2.0 / 3.0, 48.0) << n << ": the digit stands " << digit.get_height() << " pixels";
        // the backing fills the width, so the two digits of a number (36 apart) join into one
        const glyph_box backing = measure_glyph(std::string(n), false);
        const png_header h = get_size(n);
        EXPECT_EQ(backing.get_width(), static_cast<int>(h.w)) << n;
        EXPECT_GT(backing.get_height(), digit.get_height()) << n << " has no backing above and below the digit";
    });
    // The arrow points along +x at scale 1: its height is its size across the line. Filled,
    // not a chevron: light pixels cover much of its box.
    const glyph_box arrow = measure_glyph("gam_gam_arrow", false);
    EXPECT_GE(arrow.get_height(), 56) << "the arrow stands " << arrow.get_height() << " across its line";
    EXPECT_GE(arrow.light, arrow.get_height() * arrow.get_width() * 3 / 10) << "the arrowhead is not filled";
    const glyph_box arrow_face = measure_glyph("gam_gam_arrow", true);
    EXPECT_LT(arrow_face.get_height(), arrow.get_height()) << "the arrowhead has no dark edge";
}

TEST(resource_images, tinted_board_pieces_are_white)
{
    // the game multiplies these by its colours, so any colour of their own would show through
    for (const char* name : {"gam_gam_line_00", "gam_gam_line_01", "gam_gam_dot", "gam_gam_eff_00"}) {
        SDL_Surface* raw = IMG_Load(get_image_path(name).c_str());
        ASSERT_NE(raw, nullptr) << name;
        SDL_Surface* s = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0);
        SDL_FreeSurface(raw);
        ASSERT_NE(s, nullptr);
        int coloured = 0, seen = 0;
        for (int y = 0; y < s->h; ++y) {
            const auto* row = static_cast<const std::uint8_t*>(s->pixels) + y * s->pitch;
            for (int x = 0; x < s->w; ++x) {
                const std::uint8_t* p = row + 4 * x;
                if (p[3] < 16) continue;
                ++seen;
                if (std::min({p[0], p[1], p[2]}) < 190) ++coloured;
            }
        }
        SDL_FreeSurface(s);
        EXPECT_GT(seen, 0) << name << " is empty";
        EXPECT_EQ(coloured, 0) << name << " has " << coloured << " pixels that are not white";
    }
}

// ---- Smooth shading ----------------------------------------------------------------------

namespace {

// Distinct values and span (max - min) of each channel of a picture: red, green and blue
// over the pixels at least half opaque (the colours a player sees as such), alpha over all.
struct channel_levels {
    std::array<int, 4> distinct{};  // red, green, blue, alpha
    std::array<int, 4> span{};
};

channel_levels count_levels(SDL_Surface* raw)
{
    channel_levels out;
    SDL_Surface* s = raw ? SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0) : nullptr;
    if (!s) return out;
    std::array<std::array<bool, 256>, 4> seen{};
    for (int y = 0; y < s->h; ++y) {
        const auto* row = static_cast<const std::uint8_t*>(s->pixels) + y * s->pitch;
        for (int x = 0; x < s->w; ++x) {
            const std::uint8_t* p = row + 4 * x;
            for (int c = 0; c < 4; ++c)
                if (c == 3 || p[3] >= 128) seen[c][p[c]] = true;
        }
    }
    SDL_FreeSurface(s);
    for (int c = 0; c < 4; ++c) {
        int lo = 256, hi = -1;
        for (int v = 0; v < 256; ++v)
            if (seen[c][v]) {
                ++out.distinct[c];
                lo = std::min(lo, v);
                hi = std::max(hi, v);
            }
        out.span[c] = hi < 0 ? 0 : hi - lo;
    }
    return out;
}

// The channels that keep fewer than 64 levels or half their span: a smooth gradient cut into
// bands by a re-encoding loses its levels, a drawing in a few flat colours has few to lose.
// drawn caps what a channel is asked for: the levels the drawing itself has.
std::string find_banded_channels(const channel_levels& l, const std::array<int, 4>& drawn = {256, 256, 256, 256})
{
    std::string out;
    for (int c = 0; c < 4; ++c) {
        const double wanted = std::min({64.0, l.span[c] / 2.0, double(drawn[c])});
        if (l.distinct[c] < wanted)
            out += std::string(1, "RGBA"[c]) + " " + std::to_string(l.distinct[c]) + " of span " +
                   std::to_string(l.span[c]) + "; ";
    }
    return out;
}

// A surface of w x 1 pixels, opaque, grey from 0 to 255 in `levels` steps.
SDL_Surface* make_grey_ramp(int w, int levels)
{
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, 1, 32, SDL_PIXELFORMAT_RGBA32);
    auto* p = static_cast<std::uint8_t*>(s->pixels);
    for (int x = 0; x < w; ++x) {
        const int step = x * levels / w;
        const auto v = static_cast<std::uint8_t>(levels > 1 ? step * 255 / (levels - 1) : 0);
        p[4 * x] = p[4 * x + 1] = p[4 * x + 2] = v;
        p[4 * x + 3] = 255;
    }
    return s;
}

}  // namespace

TEST(resource_images, the_level_count_tells_a_banded_gradient_from_a_smooth_one)
{
    struct ramp_case {
        int levels;
        bool is_banded;
    };
    for (const ramp_case rc : {ramp_case{256, false}, {64, false}, {29, true}, {18, true}, {1, false}}) {
        SDL_Surface* s = make_grey_ramp(512, rc.levels);
        const std::string banded = find_banded_channels(count_levels(s));
        SDL_FreeSurface(s);
        EXPECT_EQ(!banded.empty(), rc.is_banded) << rc.levels << " levels: " << banded;
    }
}

TEST(resource_images, no_picture_shows_bands)
{
    // Drawn in a few flat colours or with hard edges, these have fewer levels than the rule
    // asks in one channel (red, green, blue, alpha); the files must keep every one of them.
    struct few_levels {
        const char* name;
        std::array<int, 4> drawn;
    };
    const few_levels flat[] = {
        {"gam_gam_line_00", {256, 256, 256, 2}},  // a solid core and one step of fringe
        {"gam_gam_line_01", {256, 256, 256, 3}},  // the same, with clear edges beside it
        {"com_shutter01", {256, 256, 256, 2}},    // opaque, but for its clear outer strip
        {"gam_updn_bd02", {256, 256, 256, 47}},   // a narrow track and its ticks
        {"gam_hint_bd", {46, 256, 256, 256}},     // a pink pill in a white rim
        {"gam_updn_dot", {256, 256, 59, 256}},    // a white knob round a blue centre
    };
    for (const std::string& name : get_all_image_names()) {
        SDL_Surface* s = IMG_Load(get_image_path(name).c_str());
        ASSERT_NE(s, nullptr) << name;
        std::array<int, 4> drawn = {256, 256, 256, 256};
        for (const few_levels& f : flat)
            if (name == f.name) drawn = f.drawn;
        EXPECT_EQ(find_banded_channels(count_levels(s), drawn), "") << name;
        SDL_FreeSurface(s);
    }
}

// ---- Buttons look like their tap areas -----------------------------------------------------

namespace {

// The visible plate of an image: the bounding box of its pixels with alpha 128 or more, in
// virtual units around the image centre (y upwards, as the game places it).
struct plate_box {
    bool ok = false;
    double left = 0, right = 0, bottom = 0, top = 0;
};

plate_box get_plate_box(const std::string& name)
{
    plate_box out;
    SDL_Surface* raw = IMG_Load(get_image_path(name).c_str());
    if (!raw) return out;
    SDL_Surface* s = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(raw);
    if (!s) return out;
    int x0 = s->w, x1 = -1, y0 = s->h, y1 = -1;
    for (int y = 0; y < s->h; ++y) {
        const auto* row = static_cast<const std::uint8_t*>(s->pixels) + y * s->pitch;
        for (int x = 0; x < s->w; ++x)
            if (row[4 * x + 3] >= 128) {
                x0 = std::min(x0, x);
                x1 = std::max(x1, x);
                y0 = std::min(y0, y);
                y1 = std::max(y1, y);
            }
    }
    if (x1 >= 0) {
        const double cx = s->w / 2.0, cy = s->h / 2.0;
        out = {true, x0 - cx, x1 + 1 - cx, cy - (y1 + 1), cy - y0};
    }
    SDL_FreeSurface(s);
    return out;
}

}  // namespace

TEST(resource_images, every_button_plate_covers_its_tap_area)
{
    // Every tap area of every screen and the picture that shows it, drawn at (px, py) at scale
    // 1: a tap on what looks like the button must answer, a tap beside it must not. Each edge
    // of the visible plate lies within a tenth of the area's width (or height) of the area's
    // edge. Rows that only place a picture (is_button false) take no taps and are left out.
    struct button_row {
        const char* screen;
        const char* row;
        double x, y, w, h;  // the tap area, centred
        const char* image;  // one of the pictures the row can show
        double px, py;      // where that picture stands
    };
    const button_row rows[] = {
        {"title", "start", 0, -100, 420, 420, "tit_play", 0, -100},
        {"title", "select_lv", -200, -500, 170, 170, "com_btn_00", -200, -500},
        {"title", "custom", 200, -500, 170, 170, "com_btn_02", 200, -500},
        {"title", "dayly_box", 382, -34, 200, 200, "tit_present_00", 382, -34},
        {"title", "dayly_box", 382, -34, 200, 200, "tit_present_01", 382, -34},
        {"title bonus panel", "video", 0, -136, 400, 200, "tit_bonus_btn_00", 4, -136},
        {"title bonus panel", "take", 0, -366, 400, 200, "tit_bonus_btn_01", 4, -366},
        {"review", "rev_yes", -148, -424, 408, 164, "rev_ok_02", -148, -424},
        {"review", "rev_no", 246, -424, 232, 164, "rev_ok_01", 246, -424},
        {"stage select", "xbutton", -350, 700, 100, 104, "com_back_btn", -350, 700},
        {"stage select", "lbutton", -470, 0, 100, 104, "lev_arow_00", -470, 0},
        {"stage select", "rbutton", 470, 0, 100, 104, "lev_arow_01", 470, 0},
        {"stage select", "select", 0, 0, 170, 170, "lev_bd_00", 0, 0},
        {"stage select", "select", 0, 0, 170, 170, "lev_bd_01", 0, 0},
        {"stage select", "select", 0, 0, 170, 170, "lev_bd_02", 0, 0},
        {"stage select", "select", 0, 0, 170, 170, "lev_bd_03", 0, 0},
        {"settings", "xbutton", -350, 700, 100, 104, "com_back_btn", -350, 700},
        {"settings", "lbutton", -200, 400, 420, 170, "opt_lng_00", -200, 400},
        {"settings", "lbutton", -200, 400, 420, 170, "opt_lng_01", -200, 400},
        {"settings", "lbutton", -200, 400, 420, 170, "opt_lng_02", -200, 400},
        {"settings", "lbutton", -200, -400, 420, 170, "opt_lng_42", -200, -400},
        {"settings", "sbutton", 280, 400, 170, 170, "opt_btn_00", 280, 400},
        {"settings", "sbutton", 280, 400, 170, 170, "opt_btn_01", 280, 400},
        {"play", "bt_title", -345, -774, 170, 170, "com_btn_03", -345, -774},
        {"play", "bt_back", -115, -774, 170, 170, "com_btn_04", -115, -774},
        {"play", "bt_restart", 115, -774, 170, 170, "com_btn_05", 115, -774},
        {"play", "bt_hint", 345, -774, 170, 170, "com_btn_06", 345, -774},
        {"play", "bt_zoom", 306, 828, 170, 170, "com_btn_07", 306, 828},
        {"play", "bt_zoom", 306, 828, 170, 170, "com_btn_08", 306, 828},
        {"play", "bt_zoom_up", 465, 868, 100, 100, "gam_updn_bd00", 465, 868},
        {"play", "bt_zoom_down", 465, 578, 100, 100, "gam_updn_bd01", 465, 578},
        {"play result", "ok", 0, -223, 200, 200, "rev_ok_00", 0, -223},
    };
    for (const button_row& r : rows) {
        const plate_box p = get_plate_box(r.image);
        const std::string where = std::string(r.screen) + " " + r.row + " (" + r.image + ")";
        EXPECT_TRUE(p.ok) << where << " shows nothing";
        if (!p.ok) continue;
        const double tol_x = r.w / 10, tol_y = r.h / 10;
        EXPECT_NEAR(r.px + p.left, r.x - r.w / 2, tol_x) << where << ": left edge";
        EXPECT_NEAR(r.px + p.right, r.x + r.w / 2, tol_x) << where << ": right edge";
        EXPECT_NEAR(r.py + p.bottom, r.y - r.h / 2, tol_y) << where << ": bottom edge";
        EXPECT_NEAR(r.py + p.top, r.y + r.h / 2, tol_y) << where << ": top edge";
    }
}

// ---- Sounds ------------------------------------------------------------------------------

namespace {

class resource_sounds : public ::testing::Test {
protected:
    std::unique_ptr<engine::mixer_audio_backend> backend;
    engine::prefab manager;

    void SetUp() override
    {
        // no sound card is needed, nor wanted: the dummy device still decodes every clip
        SDL_setenv("SDL_AUDIODRIVER", "dummy", 0);
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_AUDIO), 0) << SDL_GetError();
        std::string error;
        backend = engine::mixer_audio_backend::open(std::string(QUILL_RESOURCES) + "/sound", error);
        ASSERT_NE(backend, nullptr) << error;
        std::ifstream in(std::string(QUILL_RESOURCES) + "/prefab/se_manager.prefab");
        std::stringstream text;
        text << in.rdbuf();
        manager = engine::prefab::parse("se_manager", text.str());
    }
    void TearDown() override
    {
        backend.reset();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }

    // Samples of a loaded clip as the device plays them (interleaved), and the frame count.
    struct samples {
        std::vector<float> data;
        int channels = 0;
        int rate = 0;
        std::size_t get_frames() const { return channels ? data.size() / channels : 0; }
        double get_seconds() const { return rate ? double(get_frames()) / rate : 0; }
    };

    samples get_samples(const engine::audio_clip& clip) const
    {
        samples out;
        Uint16 format = 0;
        Mix_QuerySpec(&out.rate, &format, &out.channels);
        const auto* chunk = static_cast<const Mix_Chunk*>(clip.get_data());
        const int bytes = SDL_AUDIO_BITSIZE(format) / 8;
        const std::size_t n = chunk->alen / bytes;
        out.data.resize(n);
        for (std::size_t i = 0; i < n; ++i) {
            const Uint8* p = chunk->abuf + i * bytes;
            if (SDL_AUDIO_ISFLOAT(format)) {
                float f;
                std::memcpy(&f, p, 4);
                out.data[i] = f;
            } else if (bytes == 2) {
                Sint16 v;
                std::memcpy(&v, p, 2);
                out.data[i] = v / 32768.0f;
            } else {
                Sint32 v;
                std::memcpy(&v, p, 4);
                out.data[i] = float(v / 2147483648.0);
            }
        }
        return out;
    }
};

}  // namespace

TEST_F(resource_sounds, every_clip_of_the_sound_template_loads)
{
    const auto& effects = manager.get_list("effects");
    const auto& music = manager.get_list("music");
    ASSERT_EQ(effects.size(), 8u);
    ASSERT_EQ(music.size(), 1u);
    for (const auto* list : {&effects, &music})
        for (const std::string& name : *list) EXPECT_NE(backend->load_clip(name), nullptr) << name;
    for (const std::string& name : music) {
        const auto streamed = backend->load_music(name);
        ASSERT_NE(streamed, nullptr) << name << " does not stream";
        EXPECT_TRUE(streamed->is_streamed()) << name;
    }
}

TEST_F(resource_sounds, effects_are_short_and_start_and_end_in_silence)
{
    for (const std::string& name : manager.get_list("effects")) {
        const auto clip = backend->load_clip(name);
        ASSERT_NE(clip, nullptr) << name;
        const samples s = get_samples(*clip);
        ASSERT_GT(s.get_frames(), 0u) << name;
        EXPECT_LE(s.get_seconds(), 2.5) << name;
        float peak = 0;
        for (float v : s.data) peak = std::max(peak, std::abs(v));
        EXPECT_GT(peak, 0.3f) << name << " is too quiet";
        EXPECT_LE(peak, 1.0f) << name;
        // a sample far from zero at either end is a click
        for (int c = 0; c < s.channels; ++c) {
            EXPECT_LT(std::abs(s.data[c]), 0.01f) << name << " starts with a click";
            EXPECT_LT(std::abs(s.data[s.data.size() - s.channels + c]), 0.01f) << name << " ends with a click";
        }
    }
}

TEST_F(resource_sounds, music_is_long_and_loops_without_a_seam)
{
    const auto clip = backend->load_clip(manager.get_list("music").at(0));
    ASSERT_NE(clip, nullptr);
    const samples s = get_samples(*clip);
    EXPECT_GE(s.get_seconds(), 30.0);
    // The jump from the last frame back to the first must look like any other step of the
    // music: no larger than what 999 steps in 1000 stay under.
    for (int c = 0; c < s.channels; ++c) {
        std::vector<float> steps;
        steps.reserve(s.get_frames());
        for (std::size_t i = 1; i < s.get_frames(); ++i)
            steps.push_back(std::abs(s.data[i * s.channels + c] - s.data[(i - 1) * s.channels + c]));
        std::nth_element(steps.begin(), steps.begin() + steps.size() * 999 / 1000, steps.end());
        const float usual = steps[steps.size() * 999 / 1000];
        const float seam = std::abs(s.data[c] - s.data[s.data.size() - s.channels + c]);
        EXPECT_LE(seam, usual) << "channel " << c;
    }
}

// SDL drawing: the draw list onto the renderer (with its scaled and turned copies). The text
// label is in sdl_label.cpp (the browser's stand-in in web_label.cpp).
#include "engine/sdl/sdl_video.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include <SDL.h>


namespace engine {

// ---- The window's renderer --------------------------------------------------------------

bool is_gpu_device_present(const std::string& device_folder)
{
    namespace fs = std::filesystem;
    std::error_code ec;
    if (fs::exists(device_folder + "/nvidia0", ec)) return true;
    for (fs::directory_iterator it(device_folder + "/dri", ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name.rfind("card", 0) == 0 || name.rfind("renderD", 0) == 0) return true;
    }
    return false;
}

// ---- Sprites ----------------------------------------------------------------------------

namespace {

constexpr std::size_t max_sizes = 1024;                    // images-at-a-size tracked at once
constexpr std::size_t max_copy_bytes = 192u * 1024 * 1024; // pixels held in scaled copies
constexpr std::int64_t copy_keep_frames = 60;              // undrawn frames before a copy is dropped
constexpr float max_copy_side = 16384;                     // pixels; larger sizes are drawn directly
constexpr std::size_t max_turned_bytes = 4u * 1024 * 1024;  // pixels held in turned copies
constexpr int turned_margin = 2;                           // pixels around a turned outline

SDL_BlendMode get_blend_mode(const draw_item& item)
{
    if (item.blend == material::additive) return SDL_BLENDMODE_ADD;
    // An opaque image at full alpha hides what lies under it, so blending gives the very
    // pixels a plain copy gives, at several times the cost. Turned or mirrored, a software
    // renderer masks a plain copy's corners in extra passes; it keeps blending then.
    if (item.image->is_opaque() && item.a == 255 && !is_turned(item) && !item.flip_x && !item.flip_y)
        return SDL_BLENDMODE_NONE;
    return SDL_BLENDMODE_BLEND;
}

// Copies texture (the item's image or a scaled copy of it; src of it, or all) into dst with
// the item's tint, alpha, blending, rotation and mirroring. A texture is shared by every
// object showing the image, so its state is set for each copy.
void copy_item(SDL_Renderer* renderer, SDL_Texture* texture, const draw_item& item, const SDL_FRect& dst,
               const SDL_Rect* src = nullptr)
{
    SDL_SetTextureColorMod(texture, item.r, item.g, item.b);
    SDL_SetTextureAlphaMod(texture, item.a);
    SDL_SetTextureBlendMode(texture, get_blend_mode(item));
    int flip = SDL_FLIP_NONE;
    if (item.flip_x) flip |= SDL_FLIP_HORIZONTAL;
    if (item.flip_y) flip |= SDL_FLIP_VERTICAL;
    SDL_RenderCopyExF(renderer, texture, src, &dst, item.angle, nullptr, static_cast<SDL_RendererFlip>(flip));
}

// Sets texture to give its own pixels: untinted, unfaded and unblended, as the renderer
// stretches or turns an image before it tints and blends it.
void set_plain(SDL_Texture* texture)
{
    SDL_SetTextureColorMod(texture, 255, 255, 255);
    SDL_SetTextureAlphaMod(texture, 255);
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_NONE);
}

// Makes t a texture of the format and access of at least w x h pixels, sampled nearest (it is
// only copied 1:1), growing it when it is smaller; false when none could be made.
bool fit_texture(SDL_Renderer* renderer, SDL_Texture*& t, std::uint32_t format, int access, int w, int h)
{
    Uint32 f = 0;
    int tw = 0, th = 0, ta = 0;
    if (t && SDL_QueryTexture(t, &f, &ta, &tw, &th) == 0 && f == format && ta == access) {
        if (tw >= w && th >= h) return true;
        w = std::max(w, tw);
        h = std::max(h, th);
    }
    if (t) SDL_DestroyTexture(t);
    t = SDL_CreateTexture(renderer, format, access, w, h);
    if (t) SDL_SetTextureScaleMode(t, SDL_ScaleModeNearest);
    return t != nullptr;
}

SDL_FRect get_item_rect(const draw_item& item) { return {item.x, item.y, item.w, item.h}; }

std::size_t get_copy_bytes(int w, int h) { return static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4; }

// How many times an image of n pixels goes into a stretch to whole pixels m: a power of two
// from 2 up, or 0 when it is not one (the renderer's filtered stretch then samples at
// fractions a part of it would not repeat).
int get_power_of_two_stretch(int n, int m)
{
    if (n <= 0 || m % n != 0) return 0;
    const int k = m / n;
    return k >= 2 && (k & (k - 1)) == 0 ? k : 0;
}

constexpr int band_rows = 64;  // screen rows stretched at a time by a clipped stretch

}  // namespace

void draw_sprites(SDL_Renderer* renderer, const std::vector<draw_item>& items)
{
    for (const draw_item& item : items)
        if (auto* texture = static_cast<SDL_Texture*>(item.image->get_texture()))
            copy_item(renderer, texture, item, get_item_rect(item));
}

std::size_t sprite_drawer::size_key_hash::operator()(const size_key& k) const
{
    const std::size_t sides = static_cast<std::size_t>(static_cast<unsigned>(k.w)) * 0x9E3779B1u ^
                              static_cast<std::size_t>(static_cast<unsigned>(k.h));
    return std::hash<const void*>()(k.source) ^ (sides * 0x9E3779B97F4A7C15ull) ^ std::hash<double>()(k.angle);
}

sprite_drawer::sprite_drawer(SDL_Renderer* renderer, bool keep_scaled_copies)
    : renderer_(renderer), keep_copies_(keep_scaled_copies)
{
    SDL_RendererInfo info{};
    on_cpu_ = SDL_GetRendererInfo(renderer, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
    if (keep_copies_) sizes_.reserve(max_sizes);
}

sprite_drawer::~sprite_drawer()
{
    clear();
    for (SDL_Texture* t : {band_, source_band_, stretched_band_})
        if (t) SDL_DestroyTexture(t);
}

void sprite_drawer::draw(const std::vector<draw_item>& items)
{
    ++frame_;
    clipped_count_ = 0;
    own_count_ = 0;
    for (const draw_item& item : items) {
        auto* texture = static_cast<SDL_Texture*>(item.image->get_texture());
        if (!texture) continue;
        if (const size_entry* turned = keep_copies_ ? get_turned_copy(texture, item) : nullptr) {
            // Already turned: blended as it stands, at the whole pixels the turn would cover.
            SDL_SetTextureColorMod(turned->copy, item.r, item.g, item.b);
            SDL_SetTextureAlphaMod(turned->copy, item.a);
            SDL_SetTextureBlendMode(turned->copy,
                                    item.blend == material::additive ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND);
            const SDL_Rect dst{static_cast<int>(item.x) + turned->left, static_cast<int>(item.y) + turned->top,
                               turned->copy_w, turned->copy_h};
            SDL_RenderCopy(renderer_, turned->copy, nullptr, &dst);
        } else if (SDL_Texture* copy = keep_copies_ ? get_scaled_copy(texture, item) : nullptr) {
            copy_item(renderer_, copy, item, {item.x, item.y, std::trunc(item.w), std::trunc(item.h)});
        } else if (!draw_clipped_stretch(texture, item)) {
            copy_item(renderer_, texture, item, get_item_rect(item));
        }
    }
    if (keep_copies_) drop_unused_sizes();
}

bool sprite_drawer::draw_clipped_stretch(SDL_Texture* texture, const draw_item& item)
{
    // A GPU stretches only the pixels it covers anyway.
    if (!on_cpu_ || is_turned(item) || item.flip_x || item.flip_y) return false;
    if (!(item.w >= 1 && item.h >= 1 && item.w <= max_copy_side && item.h <= max_copy_side)) return false;
    if (!(std::fabs(item.x) <= max_copy_side && std::fabs(item.y) <= max_copy_side)) return false;
    SDL_ScaleMode mode = SDL_ScaleModeNearest;
    Uint32 format = 0;
    int iw = 0, ih = 0, sw = 0, sh = 0;
    if (SDL_GetTextureScaleMode(texture, &mode) != 0 || mode == SDL_ScaleModeNearest ||
        SDL_QueryTexture(texture, &format, nullptr, &iw, &ih) != 0 || SDL_GetRendererOutputSize(renderer_, &sw, &sh) != 0)
        return false;
    // The renderer stretches 4-byte pixels as they are; others (a 16-bit screen's) it
    // converts first, which a band would round differently from the whole.
    if (SDL_BYTESPERPIXEL(format) != 4 || format == SDL_PIXELFORMAT_ARGB2101010) return false;
    // Whole pixels, as the renderer places the rectangle.
    const int dx = static_cast<int>(item.x), dy = static_cast<int>(item.y);
    const int dw = static_cast<int>(item.w), dh = static_cast<int>(item.h);
    const int kx = get_power_of_two_stretch(iw, dw), ky = get_power_of_two_stretch(ih, dh);
    if (kx == 0 || ky == 0) return false;
    const int vx0 = std::max(dx, 0), vy0 = std::max(dy, 0);
    const int vx1 = std::min(dx + dw, sw), vy1 = std::min(dy + dh, sh);
    if (vx0 >= vx1 || vy0 >= vy1) return true;  // wholly off the screen: nothing shows
    if (vx0 == dx && vy0 == dy && vx1 == dx + dw && vy1 == dy + dh) return false;  // uncut: stretched as it is

    // The image's columns under the visible part, with one more either side.
    const int sx0 = std::max((vx0 - dx) / kx - 1, 0), sx1 = std::min((vx1 - dx + kx - 1) / kx + 1, iw);
    bool own = sx1 - sx0 >= 2 && is_stretcher_exact();
    const int rows = std::max(band_rows / ky, 1) * ky;
    for (int y0 = vy0; y0 < vy1; y0 += rows) {
        const int y1 = std::min(y0 + rows, vy1);
        const int sy0 = std::max((y0 - dy) / ky - 1, 0), sy1 = std::min((y1 - dy + ky - 1) / ky + 1, ih);
        const SDL_Rect src{sx0, sy0, sx1 - sx0, sy1 - sy0};
        // The part of the band's stretch that shows, and where.
        const SDL_Rect part{vx0 - dx - sx0 * kx, y0 - dy - sy0 * ky, vx1 - vx0, y1 - y0};
        const SDL_FRect on_screen{static_cast<float>(vx0), static_cast<float>(y0), static_cast<float>(part.w),
                                  static_cast<float>(part.h)};
        const bool ours = own && src.h >= 2 && draw_band_by_stretcher(texture, item, src, kx, ky, part, on_screen, format);
        if (!ours && !draw_band_by_renderer(texture, item, src, kx, ky, part, on_screen, format)) return false;
        own = own && ours;
    }
    if (own) ++own_count_;
    ++clipped_count_;
    return true;
}

bool sprite_drawer::draw_band_by_renderer(SDL_Texture* texture, const draw_item& item, const SDL_Rect& src, int kx,
                                          int ky, const SDL_Rect& part, const SDL_FRect& on_screen, std::uint32_t format)
{
    const SDL_Rect stretched{0, 0, src.w * kx, src.h * ky};
    SDL_Texture* band = get_band(format, stretched.w, stretched.h);
    if (!band) return false;
    set_plain(texture);
    SDL_Texture* target = SDL_GetRenderTarget(renderer_);
    const bool made = SDL_SetRenderTarget(renderer_, band) == 0 && SDL_RenderCopy(renderer_, texture, &src, &stretched) == 0;
    SDL_SetRenderTarget(renderer_, target);
    if (!made) return false;
    // 1:1 with the item's tint, alpha and blending; the image's opacity decides the blending.
    copy_item(renderer_, band, item, on_screen, &part);
    return true;
}

bool sprite_drawer::draw_band_by_stretcher(SDL_Texture* texture, const draw_item& item, const SDL_Rect& src, int kx,
                                           int ky, const SDL_Rect& part, const SDL_FRect& on_screen, std::uint32_t format)
{
    if (!fit_texture(renderer_, source_band_, format, SDL_TEXTUREACCESS_TARGET, src.w, src.h) ||
        !fit_texture(renderer_, stretched_band_, format, SDL_TEXTUREACCESS_STREAMING, part.w, part.h))
        return false;
    // A static texture's pixels can only be read from a target: copied there 1:1 first.
    const SDL_Rect whole{0, 0, src.w, src.h};
    band_source_.resize(static_cast<std::size_t>(src.w) * static_cast<std::size_t>(src.h) * 4);
    set_plain(texture);
    SDL_Texture* target = SDL_GetRenderTarget(renderer_);
    const bool read = SDL_SetRenderTarget(renderer_, source_band_) == 0 &&
                      SDL_RenderCopy(renderer_, texture, &src, &whole) == 0 &&
                      SDL_RenderReadPixels(renderer_, &whole, format, band_source_.data(), src.w * 4) == 0;
    SDL_SetRenderTarget(renderer_, target);
    void* pixels = nullptr;
    int pitch = 0;
    const SDL_Rect out{0, 0, part.w, part.h};
    if (!read || SDL_LockTexture(stretched_band_, &out, &pixels, &pitch) != 0) return false;
    const stretch_window window{band_source_.data(), src.w * 4, src.w, src.h, src.w * kx, src.h * ky,
                                part.x, part.y, part.x + part.w, part.y + part.h};
    stretcher_.stretch(window, static_cast<std::uint8_t*>(pixels), pitch);
    SDL_UnlockTexture(stretched_band_);
    copy_item(renderer_, stretched_band_, item, on_screen, &out);
    return true;
}

bool sprite_drawer::is_stretcher_exact()
{
    if (stretcher_exact_ >= 0) return stretcher_exact_ == 1;
    stretcher_exact_ = 0;
    // A small picture whose every byte differs from its neighbours', stretched whole and in
    // part by 2 and 4, as the bands are.
    constexpr int w = 9, h = 7;
    std::vector<Uint32> image(w * h);
    for (std::size_t i = 0; i < image.size(); ++i) image[i] = static_cast<Uint32>(i + 1) * 0x9E3779B1u;
    SDL_Texture* source = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, w, h);
    SDL_Texture* stretched = nullptr;
    bool exact = source && SDL_UpdateTexture(source, nullptr, image.data(), w * 4) == 0 &&
                 SDL_SetTextureScaleMode(source, SDL_ScaleModeLinear) == 0;
    if (exact) set_plain(source);
    struct probe {
        SDL_Rect src;
        int kx, ky;
    };
    SDL_Texture* target = SDL_GetRenderTarget(renderer_);
    for (const probe& p : {probe{{0, 0, w, h}, 2, 2}, probe{{1, 2, 6, 4}, 4, 2}, probe{{2, 1, 5, 6}, 2, 4}}) {
        if (!exact) break;
        const SDL_Rect out{0, 0, p.src.w * p.kx, p.src.h * p.ky};
        std::vector<Uint32> theirs(static_cast<std::size_t>(out.w * out.h)), ours(theirs.size());
        exact = fit_texture(renderer_, stretched, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, out.w, out.h) &&
                SDL_SetRenderTarget(renderer_, stretched) == 0 && SDL_RenderCopy(renderer_, source, &p.src, &out) == 0 &&
                SDL_RenderReadPixels(renderer_, &out, SDL_PIXELFORMAT_ARGB8888, theirs.data(), out.w * 4) == 0;
        SDL_SetRenderTarget(renderer_, target);
        const auto* first = reinterpret_cast<const std::uint8_t*>(image.data() + p.src.y * w + p.src.x);
        stretcher_.stretch({first, w * 4, p.src.w, p.src.h, out.w, out.h, 0, 0, out.w, out.h},
                           reinterpret_cast<std::uint8_t*>(ours.data()), out.w * 4);
        exact = exact && ours == theirs;
    }
    for (SDL_Texture* t : {source, stretched})
        if (t) SDL_DestroyTexture(t);
    stretcher_exact_ = exact ? 1 : 0;
    return exact;
}

SDL_Texture* sprite_drawer::get_band(std::uint32_t format, int w, int h)
{
    return fit_texture(renderer_, band_, format, SDL_TEXTUREACCESS_TARGET, w, h) ? band_ : nullptr;
}

int sprite_drawer::get_scaled_copy_count() const
{
    return static_cast<int>(
        std::count_if(sizes_.begin(), sizes_.end(), [](const auto& s) { return s.second.copy != nullptr; }));
}

int sprite_drawer::get_turned_copy_count() const
{
    return static_cast<int>(std::count_if(sizes_.begin(), sizes_.end(), [](const auto& s) {
        return s.second.copy != nullptr && s.first.angle != 0;
    }));
}

void sprite_drawer::clear()
{
    for (auto& [key, entry] : sizes_)
        if (entry.copy) SDL_DestroyTexture(entry.copy);
    sizes_.clear();
    copy_bytes_ = 0;
    turned_bytes_ = 0;
}

const sprite_drawer::size_entry* sprite_drawer::get_turned_copy(SDL_Texture* source, const draw_item& item)
{
    if (!is_turned(item) || item.flip_x || item.flip_y) return nullptr;
    if (!(item.w >= 1 && item.h >= 1 && item.w <= max_copy_side && item.h <= max_copy_side)) return nullptr;
    // The renderer turns the rectangle cut to whole pixels about the middle of the size as
    // drawn, so the turn of one size is the same wherever it stands.
    const size_key key{source, static_cast<int>(item.w), static_cast<int>(item.h), item.angle, item.w, item.h};
    const auto it = sizes_.find(key);
    if (it == sizes_.end()) {
        if (sizes_.size() < max_sizes) sizes_.emplace(key, size_entry{nullptr, frame_, false});
        return nullptr;
    }
    size_entry& e = it->second;
    // Drawn so in the frame before as well: worth a copy.
    if (!e.copy && !e.refused && e.last_frame == frame_ - 1) e.refused = !make_turned_copy(source, key, e);
    e.last_frame = frame_;
    return e.copy ? &e : nullptr;
}

bool sprite_drawer::make_turned_copy(SDL_Texture* source, const size_key& key, size_entry& e)
{
    // The outline of the turned rectangle, with a margin for the pixels filtering spills.
    const double rad = key.angle * 3.14159265358979323846 / 180.0;
    const double c = std::fabs(std::cos(rad));
    const double s = std::fabs(std::sin(rad));
    const int w = static_cast<int>(std::ceil(key.w * c + key.h * s)) + 2 * turned_margin;
    const int h = static_cast<int>(std::ceil(key.w * s + key.h * c)) + 2 * turned_margin;
    // Even margins either side, so that the rectangle's middle falls where the turn puts it.
    const int mx = (w - key.w) / 2;
    const int my = (h - key.h) / 2;
    const std::size_t bytes = get_copy_bytes(w, h);
    // A copy that does not fit now is not tried again while it is drawn; a zoom clears the
    // budget and every line asks anew.
    if (turned_bytes_ + bytes > max_turned_bytes) return false;
    SDL_Texture* copy = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, w, h);
    if (!copy) return false;
    SDL_SetTextureScaleMode(copy, SDL_ScaleModeNearest);
    set_plain(source);
    SDL_Texture* target = SDL_GetRenderTarget(renderer_);
    Uint8 r = 0, g = 0, b = 0, a = 0;
    SDL_GetRenderDrawColor(renderer_, &r, &g, &b, &a);
    const SDL_FRect dst{static_cast<float>(mx), static_cast<float>(my), key.turn_w, key.turn_h};
    bool made = SDL_SetRenderTarget(renderer_, copy) == 0;
    made = made && SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 0) == 0 && SDL_RenderClear(renderer_) == 0;
    made = made && SDL_RenderCopyExF(renderer_, source, nullptr, &dst, key.angle, nullptr, SDL_FLIP_NONE) == 0;
    SDL_SetRenderTarget(renderer_, target);
    SDL_SetRenderDrawColor(renderer_, r, g, b, a);
    if (!made) {
        SDL_DestroyTexture(copy);
        return false;
    }
    e.copy = copy;
    e.left = -mx;
    e.top = -my;
    e.copy_w = w;
    e.copy_h = h;
    turned_bytes_ += bytes;
    return true;
}

SDL_Texture* sprite_drawer::get_scaled_copy(SDL_Texture* source, const draw_item& item)
{
    if (is_turned(item) || item.flip_x || item.flip_y) return nullptr;
    if (!(item.w >= 1 && item.h >= 1 && item.w <= max_copy_side && item.h <= max_copy_side)) return nullptr;
    // The renderer places a rectangle at whole pixels, cutting the fractions off; the copy is
    // that size, so that it covers the very pixels the stretch would.
    const size_key key{source, static_cast<int>(item.w), static_cast<int>(item.h)};
    if (key.w == item.image->get_pixel_width() && key.h == item.image->get_pixel_height()) return nullptr;

    const auto it = sizes_.find(key);
    if (it == sizes_.end()) {
        if (sizes_.size() < max_sizes) sizes_.emplace(key, size_entry{nullptr, frame_, false});
        return nullptr;
    }
    size_entry& e = it->second;
    // Drawn at this size in the frame before as well: worth a copy.
    if (!e.copy && !e.refused && e.last_frame < frame_) {
        e.copy = make_scaled_copy(source, key);
        e.refused = e.copy == nullptr;
    }
    e.last_frame = frame_;
    return e.copy;
}

SDL_Texture* sprite_drawer::make_scaled_copy(SDL_Texture* source, const size_key& key)
{
    const std::size_t bytes = get_copy_bytes(key.w, key.h);
    Uint32 format = 0;
    SDL_ScaleMode mode = SDL_ScaleModeNearest;
    // A filtered image the software renderer stretches first and blends after, as drawing a
    // copy does; a nearest-sampled one it samples while blending, which a copy would not match.
    if (copy_bytes_ + bytes > max_copy_bytes || SDL_QueryTexture(source, &format, nullptr, nullptr, nullptr) != 0 ||
        SDL_GetTextureScaleMode(source, &mode) != 0 || mode == SDL_ScaleModeNearest)
        return nullptr;
    SDL_Texture* copy = SDL_CreateTexture(renderer_, format, SDL_TEXTUREACCESS_TARGET, key.w, key.h);
    if (!copy) return nullptr;
    // The image's own pixels; the tint and blending come when it is drawn.
    set_plain(source);
    SDL_Texture* target = SDL_GetRenderTarget(renderer_);
    const bool made =
        SDL_SetRenderTarget(renderer_, copy) == 0 && SDL_RenderCopy(renderer_, source, nullptr, nullptr) == 0;
    SDL_SetRenderTarget(renderer_, target);
    if (!made) {
        SDL_DestroyTexture(copy);
        return nullptr;
    }
    copy_bytes_ += bytes;
    return copy;
}

void sprite_drawer::drop_unused_sizes()
{
    for (auto it = sizes_.begin(); it != sizes_.end();) {
        const size_entry& e = it->second;
        const bool turned = it->first.angle != 0;
        // A size that was not drawn in this frame has ended its run unless a scaled copy is
        // held; a turned copy lives only while it is drawn.
        const bool unused = e.copy && !turned ? frame_ - e.last_frame > copy_keep_frames : e.last_frame != frame_;
        if (!unused) {
            ++it;
            continue;
        }
        if (e.copy) {
            SDL_DestroyTexture(e.copy);
            if (turned) turned_bytes_ -= get_copy_bytes(e.copy_w, e.copy_h);
            else copy_bytes_ -= get_copy_bytes(it->first.w, it->first.h);
        }
        it = sizes_.erase(it);
    }
}

}  // namespace engine

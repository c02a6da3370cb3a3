// Every image the game can ask for, in one list. An image name is a short prefix, often
// followed by a number written with at least two digits ("com_num_a_" and 7 give
// com_num_a_07). The drawing code names images only through the families below
// (img::com_num_a_.get_name(7)), and the resource tests walk the same list, so a picture the
// code asks for can never be missing from resources/image without a test failing.
//
// To add an image: add one line to QUILL_IMAGES (a single name, or a prefix with the ranges
// of numbers it takes), draw it in tools/art, run the art command, and use img::NAME.
#pragma once

#include <array>
#include <charconv>
#include <initializer_list>
#include <string_view>
#include <utility>

namespace quill {

// ---- Names ------------------------------------------------------------------------------

// An image name held in place, so that naming an image in every frame allocates nothing.
class image_name {
public:
    constexpr image_name() = default;
    // The prefix followed by n formatted "00" (at least two digits, a minus sign first).
    image_name(std::string_view prefix, int n);
    // The name as text.
    std::string_view get_view() const { return {buf_.data(), len_}; }
    operator std::string_view() const { return get_view(); }

private:
    std::array<char, 40> buf_{};  // the name, not terminated
    std::size_t len_ = 0;         // characters used
};

inline image_name::image_name(std::string_view prefix, int n)
{
    len_ = prefix.copy(buf_.data(), buf_.size() - 12);
    char* p = buf_.data() + len_;
    if (n < 0) {
        *p++ = '-';
        n = n == -2147483647 - 1 ? 2147483647 : -n;  // the lowest int keeps its digits but one
    }
    if (n < 10) *p++ = '0';
    p = std::to_chars(p, buf_.data() + buf_.size(), n).ptr;
    len_ = static_cast<std::size_t>(p - buf_.data());
}

// ---- Families ---------------------------------------------------------------------------

// A prefix and the numbers it is used with (inclusive ranges), or a single fixed name.
class image_family {
public:
    constexpr image_family(std::string_view prefix, std::initializer_list<int> ranges, bool numbered)
        : prefix_(prefix), numbered_(numbered)
    {
        for (int v : ranges) bounds_[count_++] = v;
    }
    // The prefix (the whole name of a single image).
    constexpr std::string_view get_prefix() const { return prefix_; }
    // Whether names take a number.
    constexpr bool is_numbered() const { return numbered_; }
    // The name for number n ("prefix" + n formatted "00").
    image_name get_name(int n) const { return image_name(prefix_, n); }
    // The name of a single image.
    constexpr std::string_view get_name() const { return prefix_; }
    // Number of inclusive ranges.
    constexpr int get_range_count() const { return count_ / 2; }
    // Range r as (first, last).
    constexpr std::pair<int, int> get_range(int r) const { return {bounds_[2 * r], bounds_[2 * r + 1]}; }
    // Calls f(name) for every name of the family.
    template <class F>
    void for_each_name(F&& f) const
    {
        if (!numbered_) {
            f(std::string_view(prefix_));
            return;
        }
        for (int r = 0; r < get_range_count(); ++r)
            for (int n = bounds_[2 * r]; n <= bounds_[2 * r + 1]; ++n) f(get_name(n).get_view());
    }

private:
    std::string_view prefix_;
    bool numbered_;
    std::array<int, 10> bounds_{};  // pairs of inclusive bounds
    int count_ = 0;                 // ints used in bounds_
};

// ---- The list ---------------------------------------------------------------------------
// N(prefix, first, last, ...): a numbered family; S(name): a single image.
#define QUILL_IMAGES(N, S)                                                   \
    /* overlays */                                                           \
    N(com_shutter, 0, 1)                                                     \
    N(com_back_, 0, 1)                                                       \
    N(com_suq_, 0, 2)                                                        \
    N(com_ad_, 0, 4, 10, 14)                                                 \
    N(gam_how_, 0, 5, 10, 15, 20, 25, 30, 35, 40, 45)                        \
    /* play screen */                                                        \
    N(com_btn_, 0, 0, 2, 8)                                                  \
    N(gam_updn_bd, 0, 2)                                                     \
    S(gam_updn_dot)                                                          \
    S(gam_turn_txt)                                                          \
    S(gam_gam_dot)                                                           \
    S(gam_gam_eff_00)                                                        \
    S(gam_gam_line_00)                                                       \
    S(gam_gam_line_01)                                                       \
    S(gam_gam_arrow)                                                         \
    N(com_num_a_, 0, 9)                                                      \
    N(gam_num_a_, 0, 9)                                                      \
    S(gam_hint_bd)                                                           \
    S(bns_eff_00)                                                            \
    S(gam_clear_bd)                                                          \
    N(rev_ok_, 0, 2)                                                         \
    N(gam_boxbar_, 0, 4)                                                     \
    N(gam_box_, 0, 1)                                                        \
    S(gam_box_eff_00)                                                        \
    S(gam_box_bonus)                                                         \
    /* title and daily bonus */                                              \
    S(tit_play)                                                              \
    S(tit_logo_a)                                                            \
    N(tit_logo_b_, 0, 4)                                                     \
    N(tit_present_, 0, 1)                                                    \
    S(tit_present_time)                                                      \
    S(tit_bonus_bd)                                                          \
    N(tit_bonus_btn_, 0, 1)                                                  \
    N(tit_bonus_hint_, 0, 1)                                                 \
    /* review request */                                                     \
    N(rev_bd_, 0, 4)                                                         \
    /* stage select */                                                       \
    N(com_step_, 0, 0, 2, 2)                                                 \
    S(com_back_btn)                                                          \
    N(lev_arow_, 0, 1)                                                       \
    N(lev_bd_, 0, 3)                                                         \
    /* settings */                                                           \
    N(opt_lng_, 0, 2, 10, 12, 20, 22, 30, 32, 40, 42)                        \
    N(opt_btn_, 0, 1)                                                        \
    /* advertising stand-in and the application */                           \
    S(ads_placeholder)                                                       \
    S(app_icon)

namespace img {
#define QUILL_NUMBERED_FAMILY(name, ...) inline constexpr image_family name{#name, {__VA_ARGS__}, true};
#define QUILL_SINGLE_IMAGE(name) inline constexpr image_family name{#name, {}, false};
QUILL_IMAGES(QUILL_NUMBERED_FAMILY, QUILL_SINGLE_IMAGE)
#undef QUILL_NUMBERED_FAMILY
#undef QUILL_SINGLE_IMAGE

#define QUILL_LIST_IMAGE(name, ...) &name,
// Every family, in the order of the list.
inline constexpr const image_family* all_families[] = {QUILL_IMAGES(QUILL_LIST_IMAGE, QUILL_LIST_IMAGE)};
#undef QUILL_LIST_IMAGE
}  // namespace img

}  // namespace quill

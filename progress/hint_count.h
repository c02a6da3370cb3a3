// The hint count's face: the two operations that change main::hint_num, and its bounds, which
// the load of the save shares, as it must never bring in a count the rest of the game cannot
// show. Hints are the game's only currency, so the count always stays within its bounds and a
// spent hint is saved at once.
#pragma once

#include <algorithm>
#include <cstdint>

namespace quill::hint_count {

inline constexpr int min_hint_num = 0;    // no debt
inline constexpr int max_hint_num = 999;  // the most the game keeps (three digits)

// A count brought within the bounds.
inline int clamp_hint_num(std::int64_t n)
{
    return static_cast<int>(std::clamp<std::int64_t>(n, min_hint_num, max_hint_num));
}

// Adds hints (negative allowed), kept within the bounds; does not save.
void get_hint_num(int get_num);
// Spends one hint (never below the bound) and saves everything.
void use_hint_num();

}  // namespace quill::hint_count

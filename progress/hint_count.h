// The bounds of the hint count, shared by the two operations that change it and by the load
// of the save, which must never bring in a count the rest of the game cannot show.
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

}  // namespace quill::hint_count

// Configuration values of the advertising: the two placements this app shows. Kept in one
// place so that a release changes them here and nowhere else.
#pragma once

#include <string_view>

namespace quill::config {

// ---- Advertising placements (24 lowercase hexadecimal digits each) ----------------------
inline constexpr std::string_view reward_placement_id = "5e3a9c07b14d62f8a0c9e715";
inline constexpr std::string_view inter_placement_id = "9b60d2e4f7a1c38b5d0e46a2";

}  // namespace quill::config

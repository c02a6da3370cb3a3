// Configuration values of the app: the store pages it opens. Kept in one place so that a
// release changes them here and nowhere else.
#pragma once

#include <string_view>

namespace quill::config {

// ---- This app's own store pages (review request) ----------------------------------------
inline constexpr std::string_view own_google_play = "https://play.google.com/store/apps/details?id=com.quillworks.quill";
inline constexpr std::string_view own_app_store = "https://apps.apple.com/app/quill-one-stroke/id6740000001";

// ---- The two other apps of the studio: banner 0 Bloom Pipes, banner 1 Star Slide --------
inline constexpr std::string_view banner_google_play[2] = {
    "https://play.google.com/store/apps/details?id=com.quillworks.bloompipes",
    "https://play.google.com/store/apps/details?id=com.quillworks.starslide",
};
inline constexpr std::string_view banner_app_store[2] = {
    "https://apps.apple.com/app/bloom-pipes/id6740000002",
    "https://apps.apple.com/app/star-slide/id6740000003",
};

}  // namespace quill::config

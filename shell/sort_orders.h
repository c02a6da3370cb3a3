// Drawing orders of the pictures that every screen shares (higher lies on top). Screens keep
// their own orders beside their drawing code; these are the layers around them.
#pragma once

namespace quill::sort_order {

inline constexpr int background = 0;        // com_back_00 behind everything
inline constexpr int rising_squares = 5;    // the drifting squares over the background
inline constexpr int screen_object = 100;   // default of every screen object
inline constexpr int settings_object = 200; // default of the settings screen's objects
inline constexpr int banner = 900;          // house-ad banner
inline constexpr int howto_panel = 1000;    // how-to panel
inline constexpr int shutter = 1001;        // the shutter hides every change of screen

}  // namespace quill::sort_order

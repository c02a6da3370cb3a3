// Our stand-in for the advertising SDK, used where no real SDK is linked (desktop builds,
// headless runs, tests).
#pragma once

#include <string_view>

namespace engine {
struct context;
}

namespace quill {

// Puts the stand-in's utility objects into the scene for a mode ("ready", "never", "fail";
// "missing" puts none). Called at start-up before the main object exists.
void begin_ad_standin(engine::context& ctx, std::string_view mode);

}  // namespace quill

// Fuzz target: the headless harness's pointer-script reader on any text. A script that reads
// must keep its promises (frames never go down, positions finite) and play back to a finite
// pointer in every frame; one that does not must say which line is wrong.
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "engine/scene/camera.h"
#include "engine/run/pointer_script.h"

namespace {

[[noreturn]] void fail(const char* what)
{
    std::fprintf(stderr, "pointer_script: %s\n", what);
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::string error;
    const auto events = engine::parse_pointer_script(text, error);
    if (!events) {
        if (!error.starts_with("line ")) fail("an error that names no line");
        return 0;
    }
    long last = 0;
    for (const engine::pointer_event& e : *events) {
        if (e.frame < last) fail("frames go down");
        if (e.down && (!std::isfinite(e.x) || !std::isfinite(e.y))) fail("a position that is not finite");
        last = e.frame;
    }

    static engine::camera view;
    view.set_screen_size(1080, 1920);
    engine::pointer_player player(*events);
    // Every frame that an event starts, and the one after it, in increasing order.
    long asked = -1;
    for (const engine::pointer_event& e : *events) {
        for (long f : {e.frame, e.frame < LONG_MAX ? e.frame + 1 : e.frame}) {
            if (f <= asked) continue;
            asked = f;
            const engine::pointer_state p = player.get_pointer(f, view);
            if (p.down && (std::isnan(p.x) || std::isnan(p.y))) fail("a pointer position that is not a number");
        }
    }
    return 0;
}

// The headless harness's pointer script: what the one pointer does, frame by frame, in
// virtual coordinates.
//
//     F down X Y    from frame F on, the pointer is down at virtual (X, Y)
//     F up          from frame F on, the pointer is up
//
// '#' starts a comment, blank lines are ignored, frames never go down. The player turns the
// script into the pointer of each frame, in pixels of the current camera.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/context.h"

namespace engine {

// One line of the script.
struct pointer_event {
    long frame = 0;     // from this frame on
    bool down = false;  // down at (x, y), or up
    float x = 0;        // virtual units
    float y = 0;
};

// Reads a script; nothing on the first bad line, with "line N: what is wrong" in error.
std::optional<std::vector<pointer_event>> parse_pointer_script(std::string_view text, std::string& error);

// Plays a script back frame by frame.
class pointer_player {
public:
    explicit pointer_player(std::vector<pointer_event> events) : events_(std::move(events)) {}
    // The pointer in frame (frames asked for in increasing order), placed through view.
    pointer_state get_pointer(long frame, const camera& view);

private:
    std::vector<pointer_event> events_;
    std::size_t next_ = 0;     // first event not yet applied
    pointer_event current_;    // the state from the events applied so far (starts up)
};

}  // namespace engine

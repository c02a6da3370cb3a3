// Small readers of a headless run's output for the end-to-end tests of the screens: trace
// lines by frame and by event, entries of the state dump's arrays, and screenshots kept in
// the build folder (screens_shots/) for a look by eye after the run.
#pragma once

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "support/headless_run.h"

namespace quill::testing {

// Keeps a screenshot under name in the build folder's screens_shots/.
inline void keep_shot(const std::string& path, const std::string& name)
{
    const std::filesystem::path dir = std::filesystem::path(QUILL_BUILD_DIR) / "screens_shots";
    std::filesystem::create_directories(dir);
    std::error_code ec;
    std::filesystem::copy_file(path, dir / name, std::filesystem::copy_options::overwrite_existing, ec);
}

// The events traced in one frame ("se 0", "ad reward play").
inline std::vector<std::string> get_trace_at(const headless_run& r, long frame)
{
    std::vector<std::string> at;
    const std::string prefix = std::to_string(frame) + " ";
    for (const std::string& l : r.get_trace())
        if (l.rfind(prefix, 0) == 0) at.push_back(l.substr(prefix.size()));
    return at;
}

// Whether the event was traced in that frame.
inline bool has_trace(const headless_run& r, long frame, const std::string& event)
{
    const auto at = get_trace_at(r, frame);
    return std::find(at.begin(), at.end(), event) != at.end();
}

// The frames in which the event was traced.
inline std::vector<long> get_trace_frames(const headless_run& r, const std::string& event)
{
    std::vector<long> frames;
    for (const std::string& l : r.get_trace()) {
        const auto space = l.find(' ');
        if (space != std::string::npos && l.substr(space + 1) == event) frames.push_back(std::stol(l.substr(0, space)));
    }
    return frames;
}

// Entry i of a comma-separated array of the state dump.
inline std::string get_entry(const std::string& list, int i)
{
    std::istringstream in(list);
    std::string v;
    for (int k = 0; k <= i && std::getline(in, v, ','); ++k) {
    }
    return v;
}

}  // namespace quill::testing

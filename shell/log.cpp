// Where the game's log lines go.
#include "shell/log.h"

#include "engine/services.h"

namespace quill {

namespace {
engine::log_sink* current_sink = nullptr;  // the game's own static state
}

void set_log_sink(engine::log_sink* sink) { current_sink = sink; }

bool is_log_on() { return current_sink != nullptr; }

void write_log(std::string_view line)
{
    if (current_sink) current_sink->write_line(line);
}

}  // namespace quill

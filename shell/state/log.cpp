// Where the game's log lines go.
#include "shell/state/log.h"

#include "engine/services/services.h"

namespace quill {

namespace {
engine::log_sink* current_sink = nullptr;  // the game's own static state
bool is_shared_line_taken = false;         // a line is being built in the shared buffer now

// The buffer lines are built in. Never destroyed, so that a line logged while the program
// ends still has it.
std::string& get_shared_line()
{
    static std::string* const line = new std::string;
    return *line;
}
}  // namespace

void set_log_sink(engine::log_sink* sink) { current_sink = sink; }

bool is_log_on() { return current_sink != nullptr; }

void write_log(std::string_view line)
{
    if (current_sink) current_sink->write_line(line);
}

// ---- Line buffer ------------------------------------------------------------------------

detail::line_text::line_text() : text_(&own_)
{
    if (is_shared_line_taken) return;
    is_shared_line_taken = true;
    text_ = &get_shared_line();
    text_->clear();
}

detail::line_text::~line_text()
{
    if (text_ != &own_) is_shared_line_taken = false;
}

}  // namespace quill

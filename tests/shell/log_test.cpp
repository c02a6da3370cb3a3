// The game's log lines: how pieces are written, and that the buffer lines share keeps no
// trace of the line before and survives a sink that logs while it writes.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/services/services.h"
#include "shell/state/log.h"

namespace quill {
namespace {

// Keeps every line; the first line it receives makes it log one of its own.
class echoing_log : public engine::log_sink {
public:
    std::vector<std::string> lines;
    bool has_echoed = false;

    void write_line(std::string_view line) override
    {
        if (!has_echoed) {
            has_echoed = true;
            log_line("echo of ", line.size(), " chars");
        }
        lines.emplace_back(line);
    }
};

struct log_scope {
    echoing_log log;
    log_scope() { set_log_sink(&log); }
    ~log_scope() { set_log_sink(nullptr); }
};

TEST(log, pieces_are_joined_as_written)
{
    log_scope s;
    s.log.has_echoed = true;
    const std::string text = "str";
    log_line("a", std::string_view("b"), text, 'c', -12, std::uint64_t{18446744073709551615u}, true, false);
    log_line();
    EXPECT_EQ(s.log.lines, (std::vector<std::string>{"abstrc-1218446744073709551615TrueFalse", ""}));
}

TEST(log, a_line_holds_nothing_of_the_lines_before_it)
{
    log_scope s;
    s.log.has_echoed = true;
    log_line(std::string(300, 'x'), 1);
    log_line("short");
    log_line(7);
    EXPECT_EQ(s.log.lines, (std::vector<std::string>{std::string(300, 'x') + "1", "short", "7"}));
}

TEST(log, a_sink_that_logs_leaves_the_line_it_writes_whole)
{
    log_scope s;
    log_line("outer line ", 42);
    log_line("next");
    EXPECT_EQ(s.log.lines, (std::vector<std::string>{"echo of 13 chars", "outer line 42", "next"}));
}

}  // namespace
}  // namespace quill

// Text from outside reaches a terminal or a log only escaped: control bytes, C1 controls and
// bytes that are not valid UTF-8 as \xNN, everything else as it was. Then the two ways out:
// the log file and the messages on stderr.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "app/boot.h"
#include "engine/run/app.h"
#include "engine/services/platform_services.h"
#include "engine/core/text_escape.h"
#include "scratch_folder.h"

namespace {

// Each input goes through all three functions, so the returned text, the appended text and the
// yes-or-no answer are held to the same table.
TEST(text_escape, controls_and_broken_utf8_become_hex_and_the_rest_stays)
{
    struct escape_case {
        const char* what;
        std::string in, out;
    };
    // A literal is split in two where a hex digit follows a \x escape: the compiler takes every
    // hex digit it finds, so \x9b followed directly by 31m would be read as one oversized escape.
    // The NUL case passes its length, since a plain literal would end at the NUL.
    const escape_case cases[] = {
        {"plain text", "LOAD: LINE:3  LENG:2  100,200", "LOAD: LINE:3  LENG:2  100,200"},
        {"valid UTF-8 of three scripts and an emoji", "日本語 한국어 é \xf0\x9f\x99\x82", "日本語 한국어 é \xf0\x9f\x99\x82"},
        {"a NUL in the middle", std::string("a\0b", 3), "a\\x00b"},
        {"a terminal escape", "\x1b[2J\x1b]0;x\x07", "\\x1b[2J\\x1b]0;x\\x07"},
        {"tab, line feed, carriage return", "1\t2\n3\r", "1\\x092\\x0a3\\x0d"},
        {"DEL", "a\x7f", "a\\x7f"},
        {"a C1 control (CSI) in UTF-8", "\xc2\x9b" "31m", "\\xc2\\x9b31m"},
        {"the first printable above C1 stays", "\xc2\xa0", "\xc2\xa0"},
        {"a lone continuation byte", "\x80x", "\\x80x"},
        {"an overlong slash", "\xc0\xaf", "\\xc0\\xaf"},
        {"an overlong three-byte form", "\xe0\x80\xaf", "\\xe0\\x80\\xaf"},
        {"a surrogate", "\xed\xa0\x80", "\\xed\\xa0\\x80"},
        {"above U+10FFFF", "\xf4\x90\x80\x80", "\\xf4\\x90\\x80\\x80"},
        {"a byte no UTF-8 has", "\xff\xfe", "\\xff\\xfe"},
        {"a sequence cut by the end", "ok\xe6\x97", "ok\\xe6\\x97"},
        {"a sequence cut by ASCII resumes there", "\xe6" "A\xe6\x97\xa5", "\\xe6A\xe6\x97\xa5"},
        {"a backslash stays", "C:\\x41", "C:\\x41"},
    };
    for (const escape_case& c : cases) {
        EXPECT_EQ(engine::get_escaped_text(c.in), c.out) << c.what;
        // Text counts as free exactly when escaping would leave it alone. A backslash is not
        // escaped, so text that spells out \x1b looks the same afterwards as an escaped ESC byte.
        EXPECT_EQ(engine::is_escape_free(c.in), c.in == c.out) << c.what;
        // What the string already holds must survive: the call adds to its end.
        std::string appended = "> ";
        engine::append_escaped_text(appended, c.in);
        EXPECT_EQ(appended, "> " + c.out) << c.what;
    }
}

TEST(text_escape, the_log_file_keeps_one_line_per_line)
{
    engine_testing::scratch_folder dir;
    engine::app_log log(false);
    std::string error;
    ASSERT_TRUE(log.open_file(dir.get_file("log.txt"), error));
    log.write_line("LOAD: LINE:0  LENG:1  #POINT\x1b[31m");
    // The length 9 covers tmp011, tab, NUL and line feed; without it the string would end at the
    // NUL. The inner line feed comes out as \x0a, so one call still makes one line in the file.
    log.write_line(std::string("tmp011\t\0\n", 9));
    log.write_line("日本語");
    ASSERT_TRUE(log.close_file(error));
    EXPECT_EQ(engine_testing::read_text(dir.get_file("log.txt")),
              "LOAD: LINE:0  LENG:1  #POINT\\x1b[31m\ntmp011\\x09\\x00\\x0a\n日本語\n");
}

TEST(text_escape, messages_on_stderr_quote_scripts_and_options_escaped)
{
    engine_testing::scratch_folder dir;
    engine_testing::write_text(dir.get_file("script.txt"), std::string("0 down 0 0\n\x1b[2J\0x up\n", 21));
    struct message_case {
        const char* what;
        std::vector<std::string> args;
        std::string expected;
    };
    const message_case cases[] = {
        {"a pointer script", {"--headless", "--frames", "9", "--input", dir.get_file("script.txt")},
         "quill: " + dir.get_file("script.txt") + ": line 2: bad frame '\\x1b[2J\\x00x'\n"},
        {"an option's value", {"--headless", "--frames", "9", "--ads", "\x1b[31mred\x9b"},
         "quill: --ads needs ready, never, fail or missing, not '\\x1b[31mred\\x9b'\n"},
        {"an unknown option", {"--\x07"}, "quill: unknown option '--\\x07' (see --help)\n"},
    };
    for (const message_case& c : cases) {
        // The pointers lead into the strings of c.args, which outlive the call.
        std::vector<char*> argv = {const_cast<char*>("quill")};
        for (const std::string& a : c.args) argv.push_back(const_cast<char*>(a.c_str()));
        quill::game_boot game;  // a wrong script stops the run before the game is started
        ::testing::internal::CaptureStderr();
        EXPECT_EQ(engine::run_main(static_cast<int>(argv.size()), argv.data(), game), 2) << c.what;
        const std::string err = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(err, c.expected) << c.what;
    }
}

}  // namespace

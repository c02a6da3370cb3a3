// The command line as a player or a script meets it, pinned byte for byte: the help text, and
// for each wrong command line its one message line on stderr and exit status 2, before any
// window or file is touched.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// The default of -1 lies outside the 0 to 255 that an exit status can take, so an outcome that was
// never filled in cannot pass for a real one.
struct outcome {
    int status = -1;      // exit status
    std::string out;      // stdout
    std::string err;      // stderr
};

// Binary mode keeps line ends as they are, which the byte-for-byte comparisons need. A file that
// cannot be opened reads as an empty string, with no error raised.
std::string read_all(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Runs the game with args, its output caught in files of the test's temporary folder.
outcome run_quill(const std::vector<std::string>& args)
{
    // Named by this process, as CTest runs the cases side by side.
    const std::string stem = ::testing::TempDir() + "quill_command_line_" + std::to_string(getpid());
    // Files rather than pipes: the parent reads only after the child has ended, and a child
    // writing a lot into a pipe nobody reads would block for good.
    const std::string out_file = stem + "_out.txt";
    const std::string err_file = stem + "_err.txt";
    const pid_t pid = fork();
    if (pid == 0) {
        // Truncating matters because the names depend only on the process id, so a file left by an
        // earlier run could otherwise add its old tail to the new output.
        const int out = open(out_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int err = open(err_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        // Descriptors 1 and 2 stay open across execv, so the game writes into the files without
        // knowing it.
        dup2(out, 1);
        dup2(err, 2);
        // The program's own path comes first, as argv[0], and the arguments follow unchanged. No
        // shell is involved, so nothing is split, expanded or in need of quoting.
        std::vector<std::string> all{QUILL_BINARY};
        all.insert(all.end(), args.begin(), args.end());
        std::vector<char*> argv;
        // The pointers lead into the strings of all, which must not be changed or moved between
        // here and execv.
        for (std::string& a : all) argv.push_back(a.data());
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        // Reached only if execv fails. Without it the child would return into the test and carry
        // on as a second copy of the test program; _exit also skips the exit handlers and buffers
        // inherited from the parent. No case expects 127, so a binary that cannot be started shows
        // as a wrong status.
        _exit(127);
    }
    int status = 0;
    // Must come before the files are read, as the output is complete only once the child has
    // ended.
    waitpid(pid, &status, 0);
    // A game killed by a signal has no exit status and is given 128, which no case expects, so a
    // crash cannot pass as 0 or 2.
    outcome r{WIFEXITED(status) ? WEXITSTATUS(status) : 128, read_all(out_file), read_all(err_file)};
    unlink(out_file.c_str());
    unlink(err_file.c_str());
    return r;
}

TEST(command_line, help_is_the_same_text_byte_for_byte)
{
    const outcome r = run_quill({"--help"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, read_all(std::string(QUILL_SOURCE_DIR) + "/tests/fixtures/command_line/help.txt"));
    EXPECT_EQ(r.err, "");
}

TEST(command_line, version_is_one_line)
{
    const outcome r = run_quill({"--version"});
    EXPECT_EQ(r.status, 0);
    // Searching backwards from position 0 can match only at the very start, so this is a
    // starts-with check.
    EXPECT_EQ(r.out.rfind("quill ", 0), 0u) << r.out;
    // The first newline must also be the last character, which means exactly one line, properly
    // ended. For empty output both sides would be npos, a case the prefix check above rejects.
    EXPECT_EQ(r.out.find('\n'), r.out.size() - 1) << r.out;
}

struct wrong_line {
    std::vector<std::string> args;
    const char* message;  // the whole of stderr
};

TEST(command_line, each_wrong_command_line_gets_its_message_and_status_2)
{
    // Several rows sit right on a limit. 18446744073709551616 is 2 to the power 64, one more than
    // an unsigned 64-bit number holds. With --frames 3 the frames are 0, 1 and 2, so a shot of
    // frame 3 is the first one out of range. Repeated options are each checked: a good --frames=2
    // or --ads=never does not excuse a bad one after it.
    const wrong_line cases[] = {
        {{"--bogus"}, "quill: unknown option '--bogus' (see --help)\n"},
        {{"stray"}, "quill: unknown option 'stray' (see --help)\n"},
        {{"--unknown=3"}, "quill: unknown option '--unknown=3' (see --help)\n"},
        {{"-x"}, "quill: unknown option '-x' (see --help)\n"},
        {{"-"}, "quill: unknown option '-' (see --help)\n"},
        {{"--"}, "quill: unknown option '--' (see --help)\n"},
        {{"--fram"}, "quill: unknown option '--fram' (see --help)\n"},
        {{"--Headless"}, "quill: unknown option '--Headless' (see --help)\n"},
        {{"--headless=1"}, "quill: --headless takes no value\n"},
        {{"--help=yes"}, "quill: --help takes no value\n"},
        {{"--version=1"}, "quill: --version takes no value\n"},
        {{"--headless"}, "quill: --headless needs --frames N\n"},
        {{"--shot", "1:a", "--headless"}, "quill: --headless needs --frames N\n"},
        {{"--frames"}, "quill: --frames needs a value\n"},
        {{"--headless", "--frames=2", "--frames"}, "quill: --frames needs a value\n"},
        {{"--input"}, "quill: --input needs a value\n"},
        {{"--ads"}, "quill: --ads needs a value\n"},
        {{"--log"}, "quill: --log needs a value\n"},
        {{"--trace"}, "quill: --trace needs a value\n"},
        {{"--state-out"}, "quill: --state-out needs a value\n"},
        {{"--resources"}, "quill: --resources needs a value\n"},
        {{"--frames=x"}, "quill: --frames needs a whole number >= 0, not 'x'\n"},
        {{"--frames="}, "quill: --frames needs a whole number >= 0, not ''\n"},
        {{"--frames", "-1"}, "quill: --frames needs a whole number >= 0, not '-1'\n"},
        {{"--frames", "3x"}, "quill: --frames needs a whole number >= 0, not '3x'\n"},
        {{"--frames", "99999999999999999999"}, "quill: --frames needs a whole number >= 0, not '99999999999999999999'\n"},
        {{"--screen", "10"}, "quill: --screen needs WxH with sides from 1 to 16384, not '10'\n"},
        {{"--screen", "0x5"}, "quill: --screen needs WxH with sides from 1 to 16384, not '0x5'\n"},
        {{"--screen", "20000x10"}, "quill: --screen needs WxH with sides from 1 to 16384, not '20000x10'\n"},
        {{"--shot", "5"}, "quill: --shot needs F:FILE, not '5'\n"},
        {{"--shot", "x:f"}, "quill: --shot needs F:FILE, not 'x:f'\n"},
        {{"--shot", "5:"}, "quill: --shot needs F:FILE, not '5:'\n"},
        {{"--shot", "-1:f"}, "quill: --shot needs F:FILE, not '-1:f'\n"},
        {{"--frames", "3", "--shot", "3:f.png"}, "quill: --shot frame 3 is not among the 3 frames run\n"},
        {{"--data="}, "quill: --data needs a folder\n"},
        {{"--now", "2026-13-01T00:00:00"}, "quill: --now needs YYYY-MM-DDTHH:MM:SS, not '2026-13-01T00:00:00'\n"},
        {{"--now", "x"}, "quill: --now needs YYYY-MM-DDTHH:MM:SS, not 'x'\n"},
        {{"--seed", "-1"}, "quill: --seed needs a whole number >= 0, not '-1'\n"},
        {{"--seed", "18446744073709551616"}, "quill: --seed needs a whole number >= 0, not '18446744073709551616'\n"},
        {{"--ads", "maybe"}, "quill: --ads needs ready, never, fail or missing, not 'maybe'\n"},
        {{"--ads=never", "--ads=x"}, "quill: --ads needs ready, never, fail or missing, not 'x'\n"},
        // The first wrong argument is the one reported.
        {{"--bogus", "--frames", "x"}, "quill: unknown option '--bogus' (see --help)\n"},
        {{"--frames", "x", "--bogus"}, "quill: --frames needs a whole number >= 0, not 'x'\n"},
        // The next argument is a value even when it looks like an option.
        {{"--input", "--headless"}, "quill: cannot read --headless\n"},
        {{"--input", "/nonexistent/file", "--headless", "--frames", "1"}, "quill: cannot read /nonexistent/file\n"},
        {{"--headless", "--frames", "1", "--resources", "/nonexistent"}, "quill: no resource folder /nonexistent\n"},
        {{"--frames", "1", "--headless", "--log", "/nonexistent/dir/x"}, "quill: cannot write /nonexistent/dir/x\n"},
    };
    for (const wrong_line& c : cases) {
        const outcome r = run_quill(c.args);
        std::string line;
        // Joins the arguments so that a failed check names the command line it belongs to.
        for (const std::string& a : c.args) line += a + " ";
        EXPECT_EQ(r.status, 2) << line;
        // The whole of stderr is compared, so a second message or a stray log line fails the case
        // as well.
        EXPECT_EQ(r.err, c.message) << line;
        EXPECT_EQ(r.out, "") << line;
    }
}

}  // namespace

// The preference store file: values survive a flush and a fresh load exactly (escapes
// included), a damaged file loads what it can and logs each skipped line, a half-written
// temporary file is never read, and a folder that refuses writes makes flush say false once.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <filesystem>

#include "engine/services/prefs_store.h"
#include "engine/scratch_folder.h"

namespace {

class recording_log : public engine::log_sink {
public:
    std::vector<std::string> lines;
    // The view is copied into a string, so a recorded line stays valid after the caller's buffer
    // is gone.
    void write_line(std::string_view line) override { lines.emplace_back(line); }
};

// The test framework builds a new fixture for each test, so folder and log start out empty every
// time and no test sees another's files.
class prefs_store_test : public ::testing::Test {
protected:
    // A store read from the folder as a new run of the game would.
    std::unique_ptr<engine::file_prefs> reopen()
    {
        // Every reopened store writes to the same log as the others in the test, so the line
        // counts checked below add up over all of them.
        auto s = std::make_unique<engine::file_prefs>(dir.get_path(), log);
        s->load();
        return s;
    }
    std::string get_store_file() const { return dir.get_file(engine::file_prefs::file_name); }

    engine_testing::scratch_folder dir;
    recording_log log;
};

TEST_F(prefs_store_test, round_trip_keeps_ints_strings_and_every_escaped_character)
{
    // Holds real control characters next to a backslash followed by the letter t, which would come
    // back as a tab if backslashes were not escaped too. The final backslash would otherwise read
    // as an unfinished escape.
    const std::string awkward = "a\\b\tc\nd\re\\t \\\\n end\\";
    {
        engine::file_prefs s(dir.get_path(), log);
        s.load();
        s.set_int("soft_version", 1);
        s.set_int("min", INT_MIN);
        s.set_int("max", INT_MAX);
        // Beyond the range of a 32-bit int, so it is kept as text and must come back digit for
        // digit.
        s.set_string("tmp018", "-8584753683854775808");
        s.set_string("awkward", awkward);
        s.set_string("empty", "");
        s.set_string("key\twith\ttabs", "v");
        s.set_string("utf8", "\xE3\x81\x82\xE3\x81\x84");
        ASSERT_TRUE(s.flush());
    }
    // The writing store is already destroyed, so whatever is read from here on came through the
    // file.
    const auto s = reopen();
    EXPECT_EQ(s->get_int("soft_version", 0), 1);
    EXPECT_EQ(s->get_int("min", 0), INT_MIN);
    EXPECT_EQ(s->get_int("max", 0), INT_MAX);
    EXPECT_EQ(s->get_string("tmp018", ""), "-8584753683854775808");
    EXPECT_EQ(s->get_string("awkward", ""), awkward);
    EXPECT_TRUE(s->has_key("empty"));
    // The default differs from the stored value, so an empty string taken for a missing key would
    // show up as "def".
    EXPECT_EQ(s->get_string("empty", "def"), "");
    EXPECT_EQ(s->get_string("key\twith\ttabs", ""), "v");
    EXPECT_EQ(s->get_string("utf8", ""), "\xE3\x81\x82\xE3\x81\x84");
    EXPECT_TRUE(log.lines.empty());

    const std::string text = engine_testing::read_text(get_store_file());
    EXPECT_NE(text.find("soft_version\tint\t1\n"), std::string::npos);
    // Escaped twice, once for the file and once for the C++ literal: four backslashes here are two
    // in the file and one in the value.
    EXPECT_NE(text.find("awkward\tstr\ta\\\\b\\tc\\nd\\re\\\\t \\\\\\\\n end\\\\\n"), std::string::npos);
}

TEST_F(prefs_store_test, values_of_the_other_type_read_as_the_default_and_erase_all_empties_the_file)
{
    engine::file_prefs s(dir.get_path(), log);
    s.set_int("n", 5);
    s.set_string("s", "x");
    // Nothing is converted between types: the int 5 is not read as "5". Setting the key with the
    // other type, as done below, replaces the entry.
    EXPECT_EQ(s.get_string("n", "def"), "def");
    EXPECT_EQ(s.get_int("s", 7), 7);
    s.set_string("n", "now text");
    EXPECT_EQ(s.get_string("n", ""), "now text");
    s.erase_all();
    EXPECT_FALSE(s.has_key("s"));
    ASSERT_TRUE(s.flush());
    // The file has no header, so a store without keys is an empty text.
    EXPECT_EQ(engine_testing::read_text(get_store_file()), "");
}

TEST_F(prefs_store_test, damaged_lines_are_skipped_each_with_one_log_line)
{
    engine_testing::write_text(get_store_file(),
                               "good\tint\t42\n"                 // 1
                               "no tabs at all\n"                // 2
                               "big\tint\t2147483648\n"          // 3: beyond 32 bits
                               "word\tint\t12x\n"                // 4
                               "kind\tfloat\t1.5\n"              // 5
                               "esc\tstr\tbad \\q escape\n"      // 6
                               "extra\tstr\ta\tb\n"              // 7
                               "\n"                              // 8
                               "\tint\t3\n"                      // 9: no key
                               "text\tstr\tfine \\t here\n"      // 10
                               "dup\tint\t1\n"                   // 11
                               "dup\tint\t2\n"                   // 12: the later one wins
                               "cut\tint\t12");                  // 13: cut short while written
    const auto s = reopen();
    EXPECT_EQ(s->get_int("good", 0), 42);
    EXPECT_EQ(s->get_string("text", ""), "fine \t here");
    EXPECT_EQ(s->get_int("dup", 0), 2);
    for (const char* key : {"big", "word", "kind", "esc", "extra", "cut"}) EXPECT_FALSE(s->has_key(key)) << key;
    // Has to stop the test on a mismatch, because the loop below uses the log's size to index the
    // nine expected numbers.
    ASSERT_EQ(log.lines.size(), 9u);
    const int skipped[] = {2, 3, 4, 5, 6, 7, 8, 9, 13};
    for (std::size_t i = 0; i < log.lines.size(); ++i)
        EXPECT_EQ(log.lines[i].rfind("PREFS SKIP LINE " + std::to_string(skipped[i]) + ":", 0), 0u) << log.lines[i];
}

TEST_F(prefs_store_test, a_half_written_temporary_file_is_ignored_and_replaced)
{
    {
        engine::file_prefs s(dir.get_path(), log);
        s.set_int("level", 3);
        ASSERT_TRUE(s.flush());
    }
    // A flush of an earlier run that died before its rename.
    const std::string stale = dir.get_file(std::string(engine::file_prefs::file_name) + engine::file_prefs::temp_suffix + "999999");
    // The first line is well formed, so a loader that picked up this file would give level 9
    // instead of 3.
    engine_testing::write_text(stale, "level\tint\t9\nhalf\ts");
    auto s = reopen();
    EXPECT_EQ(s->get_int("level", 0), 3);
    EXPECT_FALSE(s->has_key("half"));
    EXPECT_TRUE(log.lines.empty());

    s->set_int("level", 4);
    ASSERT_TRUE(s->flush());
    EXPECT_EQ(reopen()->get_int("level", 0), 4);
    // The leftover has another name than the one this store writes to, so its removal is checked
    // apart from that of the store's own temporary file.
    EXPECT_FALSE(std::filesystem::exists(stale));
    EXPECT_FALSE(std::filesystem::exists(s->get_temp_path()));
}

TEST_F(prefs_store_test, an_unwritable_folder_fails_the_flush_logged_once_and_the_store_goes_on)
{
    if (geteuid() == 0) GTEST_SKIP() << "root writes into read-only folders";
    // Without write permission on the folder no file can be created or renamed in it, whatever the
    // mode of the files inside.
    ASSERT_EQ(chmod(dir.get_path().c_str(), 0500), 0);
    engine::file_prefs s(dir.get_path(), log);
    s.set_int("n", 1);
    EXPECT_FALSE(s.flush());
    EXPECT_FALSE(s.flush());
    EXPECT_EQ(log.lines.size(), 1u);
    EXPECT_EQ(s.get_int("n", 0), 1) << "the values stay in memory";
    ASSERT_EQ(chmod(dir.get_path().c_str(), 0700), 0);
    // The same store recovers with no new set_int: the value from the failed flushes is still held
    // and now gets written.
    EXPECT_TRUE(s.flush());
    EXPECT_EQ(reopen()->get_int("n", 0), 1);
}

TEST_F(prefs_store_test, a_folder_that_cannot_be_made_fails_each_flush_logged_once_per_run_of_failures)
{
    // Root can write into read-only folders, but nobody can make a folder where a file is.
    engine_testing::write_text(dir.get_file("plain"), "x");
    // The store's folder is the path of a plain file, so making the folder fails until that file
    // is removed.
    engine::file_prefs s(dir.get_file("plain"), log);
    s.set_int("n", 1);
    EXPECT_FALSE(s.flush());
    EXPECT_FALSE(s.flush());
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_EQ(log.lines[0].rfind("PREFS FLUSH FAILED: ", 0), 0u);

    std::filesystem::remove(dir.get_file("plain"));
    EXPECT_TRUE(s.flush());
    EXPECT_EQ(engine_testing::read_text(dir.get_file("plain/preferences.tsv")), "n\tint\t1\n");
    // Puts the obstacle back after a success. The success ends the first run of failures, so this
    // failure adds a second log line where the repeated one above added none.
    std::filesystem::remove_all(dir.get_file("plain"));
    engine_testing::write_text(dir.get_file("plain"), "x");
    EXPECT_FALSE(s.flush());
    EXPECT_EQ(log.lines.size(), 2u) << "a new failure after a success is logged again";
}

TEST_F(prefs_store_test, the_flush_listener_hears_of_every_flush_that_wrote_the_file_and_no_other)
{
    // Root can write into read-only folders, but nobody can make a folder where a file is.
    engine_testing::write_text(dir.get_file("plain"), "x");
    engine::file_prefs s(dir.get_file("plain"), log);
    int heard = 0;
    s.set_flush_listener([&] { ++heard; });
    s.set_int("n", 1);
    EXPECT_FALSE(s.flush());
    EXPECT_EQ(heard, 0);
    std::filesystem::remove(dir.get_file("plain"));
    EXPECT_TRUE(s.flush());
    // Nothing changed since the last flush, yet the file is written again and the listener is
    // called again, which makes two.
    EXPECT_TRUE(s.flush());
    EXPECT_EQ(heard, 2);
    // An empty function takes the listener away; the flush after it must succeed without calling
    // anything.
    s.set_flush_listener({});
    EXPECT_TRUE(s.flush());
    EXPECT_EQ(heard, 2);
}

TEST_F(prefs_store_test, a_missing_folder_is_made_at_the_first_flush)
{
    // Two folder levels are missing, so the flush has to make the parent as well.
    engine::file_prefs s(dir.get_file("deeper/still"), log);
    s.load();
    EXPECT_TRUE(log.lines.empty()) << "no file yet is a fresh store, not damage";
    s.set_int("n", 1);
    EXPECT_TRUE(s.flush());
}

TEST_F(prefs_store_test, each_flush_keeps_the_store_it_replaces_as_the_backup)
{
    engine::file_prefs s(dir.get_path(), log);
    // Three rounds show that the backup moves along: after the last one the store holds 3, the
    // backup 2, and 1 is gone.
    for (int n = 1; n <= 3; ++n) {
        s.set_int("n", n);
        ASSERT_TRUE(s.flush());
    }
    auto loaded = reopen();
    EXPECT_EQ(loaded->get_int("n", 0), 3);
    // Loading a generation replaces the values in memory, so n goes from 3 to 2 here and back to 3
    // below.
    EXPECT_EQ(loaded->load_generation(engine::prefs_generation::previous).skipped_lines, 0);
    EXPECT_EQ(loaded->get_int("n", 0), 2);
    EXPECT_EQ(loaded->load_generation(engine::prefs_generation::current).skipped_lines, 0);
    EXPECT_EQ(loaded->get_int("n", 0), 3);
}

TEST_F(prefs_store_test, the_backup_chosen_over_a_damaged_store_is_kept_by_the_next_flush)
{
    {
        engine::file_prefs s(dir.get_path(), log);
        s.set_int("n", 1);
        ASSERT_TRUE(s.flush());
        s.set_int("n", 2);
        ASSERT_TRUE(s.flush());
    }
    // Only the store is damaged, n being 2 before; the backup still holds 1 from the first flush.
    engine_testing::write_text(get_store_file(), "n\tint\t2x\n");
    auto s = reopen();
    EXPECT_EQ(s->get_reading().skipped_lines, 1);
    EXPECT_EQ(s->get_reading().damaged_keys, std::vector<std::string>{"n"});
    // After this the values in memory come from the backup, and the next flush must know it.
    // Moving the current file into the backup's place as usual would replace the last good copy
    // with the damaged one.
    s->load_generation(engine::prefs_generation::previous);
    s->set_int("n", 5);
    ASSERT_TRUE(s->flush());
    EXPECT_EQ(reopen()->get_int("n", 0), 5);
    // The damaged file was not kept: the backup is still the clean one.
    EXPECT_EQ(engine_testing::read_text(s->get_backup_path()), "n\tint\t1\n");
}

// A store that cannot be read is never written over: it is moved aside, said once on
// stderr and in the log, and the session saves as usual; an earlier one kept aside stays.
TEST_F(prefs_store_test, a_store_that_cannot_be_read_is_moved_aside_and_the_session_saves)
{
    std::filesystem::create_directories(get_store_file() + "/inside");  // a folder in the store's place
    // Takes the first name for a file kept aside, so the next one must go to ".unreadable.2"
    // without touching this text.
    engine_testing::write_text(get_store_file() + ".unreadable", "an earlier one");
    ::testing::internal::CaptureStderr();
    // The move happens while loading, so the capture of stderr has to surround this call.
    auto s = reopen();
    const std::string said = ::testing::internal::GetCapturedStderr();
    EXPECT_FALSE(s->get_reading().is_readable);
    s->set_int("n", 1);
    EXPECT_TRUE(s->flush());
    s->set_int("n", 2);
    EXPECT_TRUE(s->flush());
    EXPECT_EQ(reopen()->get_int("n", 0), 2);
    EXPECT_TRUE(std::filesystem::is_directory(get_store_file() + ".unreadable.2/inside"));
    EXPECT_EQ(engine_testing::read_text(get_store_file() + ".unreadable"), "an earlier one");
    EXPECT_NE(said.find("kept as " + get_store_file() + ".unreadable.2"), std::string::npos) << said;
    int kept = 0;
    for (const std::string& l : log.lines) kept += l.starts_with("PREFS KEPT ASIDE: ");
    EXPECT_EQ(kept, 1);
}

// When it cannot even be moved aside (here: every name to keep it under is taken), every
// flush of the session is skipped, logged once, and the file is left as it was.
TEST_F(prefs_store_test, a_store_that_cannot_be_read_nor_moved_is_never_written_and_says_so_once)
{
    std::filesystem::create_directories(get_store_file());
    engine_testing::write_text(get_store_file() + ".unreadable", "");
    // Together with the plain ".unreadable" above, this uses up all one hundred names, 2 to 100
    // being the numbered ones.
    for (int n = 2; n <= 100; ++n) engine_testing::write_text(get_store_file() + ".unreadable." + std::to_string(n), "");
    auto s = reopen();
    EXPECT_FALSE(s->get_reading().is_readable);
    s->set_int("n", 1);
    EXPECT_FALSE(s->flush());
    EXPECT_FALSE(s->flush());
    EXPECT_TRUE(std::filesystem::is_directory(get_store_file()));
    // No backup may appear either: a flush that renamed the unreadable store to the backup name
    // would have moved what it must leave alone.
    EXPECT_FALSE(std::filesystem::exists(s->get_backup_path()));
    int failed = 0;
    for (const std::string& l : log.lines) failed += l.starts_with("PREFS FLUSH FAILED: not written");
    EXPECT_EQ(failed, 1);
}

// A folder in the backup's place costs the previous generation, never a save: every flush
// writes the store, and that is logged once.
TEST_F(prefs_store_test, a_folder_in_the_backups_place_never_stops_a_save)
{
    std::filesystem::create_directories(get_store_file() + engine::file_prefs::backup_suffix);
    auto s = reopen();
    for (int n = 1; n <= 3; ++n) {
        s->set_int("n", n);
        EXPECT_TRUE(s->flush()) << n;
        // Reads from disk after each round, since a true result from flush alone would not prove
        // that the new value reached the file.
        EXPECT_EQ(reopen()->get_int("n", 0), n);
    }
    int logged = 0;
    for (const std::string& l : log.lines) logged += l.starts_with("PREFS BACKUP NOT MADE: ");
    EXPECT_EQ(logged, 1);
}

TEST_F(prefs_store_test, a_store_that_is_a_link_stays_one_and_its_target_is_replaced_beside_it)
{
    const std::string real_folder = dir.get_file("elsewhere");
    std::filesystem::create_directories(real_folder);
    engine_testing::write_text(real_folder + "/real.tsv", "n\tint\t1\n");
    std::filesystem::create_symlink(real_folder + "/real.tsv", get_store_file());
    auto s = reopen();
    EXPECT_EQ(s->get_int("n", 0), 1);
    s->set_int("n", 2);
    // A rename onto the link's own path would put a plain file in its place and leave the target
    // at 1. The flush has to follow the link and do its renames in the target's folder, which is
    // why the backup is expected there too.
    ASSERT_TRUE(s->flush());
    EXPECT_TRUE(std::filesystem::is_symlink(get_store_file()));
    EXPECT_EQ(engine_testing::read_text(real_folder + "/real.tsv"), "n\tint\t2\n");
    EXPECT_EQ(engine_testing::read_text(real_folder + "/real.tsv.bak"), "n\tint\t1\n");
    EXPECT_FALSE(std::filesystem::exists(get_store_file() + engine::file_prefs::backup_suffix));
    EXPECT_EQ(reopen()->load_generation(engine::prefs_generation::previous).is_found, true);
}

TEST_F(prefs_store_test, a_second_lock_on_one_folder_is_refused_until_the_first_lets_go)
{
    // Both locks live in one process, so the refusal has to work between two objects and not just
    // between processes. POSIX record locks, which belong to the process, would let the second one
    // in.
    engine::folder_lock first, second;
    std::string error;
    ASSERT_EQ(first.lock_folder(dir.get_path(), error), engine::folder_lock::result::locked);
    EXPECT_EQ(second.lock_folder(dir.get_path(), error), engine::folder_lock::result::in_use);
    first.unlock_folder();
    EXPECT_EQ(second.lock_folder(dir.get_path(), error), engine::folder_lock::result::locked);
}

// A lock file left by another account (root's, say) that the player may only read still
// keeps a second game out. The player is played by the account "nobody" in a child process.
TEST_F(prefs_store_test, a_lock_file_the_player_cannot_write_still_locks_the_folder)
{
    if (::getuid() != 0) GTEST_SKIP() << "needs root to leave a file another account cannot write";
    constexpr uid_t nobody = 65534;
    engine_testing::write_text(dir.get_file(engine::folder_lock::file_name), "");
    ASSERT_EQ(::chmod(dir.get_file(engine::folder_lock::file_name).c_str(), 0644), 0);
    // Other accounts may enter and list the folder but not create files in it, so the child has to
    // use the existing lock file, which it can only read.
    ASSERT_EQ(::chmod(dir.get_path().c_str(), 0755), 0);
    // Giving up root cannot be undone within a process, so a child does it and the test itself
    // keeps its rights.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The group must change first: once the user is no longer root, setgid would be refused.
        // The child leaves through _exit so that it never returns into the test runner or runs
        // exit handlers inherited from the parent.
        if (::setgid(nobody) != 0 || ::setuid(nobody) != 0) ::_exit(10);
        engine::folder_lock first, second;
        std::string error;
        if (first.lock_folder(dir.get_path(), error) != engine::folder_lock::result::locked) ::_exit(11);
        if (second.lock_folder(dir.get_path(), error) != engine::folder_lock::result::in_use) ::_exit(12);
        ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // The exit code means something only after a normal exit, so a child killed by a signal has to
    // fail here first.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "10: no account to play, 11: not locked, 12: a second lock was taken";
}

// ---- Whole-file reads -------------------------------------------------------------------

TEST_F(prefs_store_test, the_whole_file_reader_refuses_what_is_not_a_plain_file_within_its_limit)
{
    engine_testing::write_text(dir.get_file("small"), "12345");
    // Opening a pipe for reading normally blocks until a writer comes, and none does here, so a
    // careless reader would hang instead of failing.
    ASSERT_EQ(mkfifo(dir.get_file("fifo").c_str(), 0644), 0);
    // This device never reaches an end, so reading until the end would not stop. Being reached
    // through a link must not hide that it is no plain file.
    std::filesystem::create_symlink("/dev/zero", dir.get_file("zero"));
    struct read_case {
        const char* name;
        std::size_t limit;
        bool reads;
    };
    // The limit is inclusive: five bytes pass with a limit of 5 and are refused with 4. The "."
    // entry is the scratch folder itself.
    const read_case cases[] = {
        {"small", 5, true}, {"small", 4, false}, {"fifo", 100, false}, {"zero", 100, false}, {".", 100, false},
        {"absent", 100, false},
    };
    for (const read_case& c : cases) {
        const engine::file_read r = engine::read_whole_file(dir.get_file(c.name), c.limit);
        EXPECT_EQ(r.text.has_value(), c.reads) << c.name << " " << c.limit;
        // A reason is given exactly when there is no text. The missing flag is set for "absent"
        // alone, so a caller can tell no file from one that is refused.
        EXPECT_EQ(r.reason.empty(), c.reads) << c.name;
        EXPECT_EQ(r.is_missing, std::string(c.name) == "absent") << c.name;
    }
}

TEST(pref_escapes, unescape_refuses_unknown_and_unfinished_escapes)
{
    EXPECT_EQ(engine::unescape_pref_text("a\\\\b\\t\\n\\r"), "a\\b\t\n\r");
    // One unknown escape refuses the whole text instead of passing the letter through, which is
    // how a damaged string value can be noticed at all.
    EXPECT_FALSE(engine::unescape_pref_text("a\\x"));
    EXPECT_FALSE(engine::unescape_pref_text("ends\\"));
    // Each of the four special characters becomes a backslash and one more character, so four
    // characters turn into eight.
    EXPECT_EQ(engine::escape_pref_text("\\\t\n\r"), "\\\\\\t\\n\\r");
}

}  // namespace

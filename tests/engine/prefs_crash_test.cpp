// The store survives being killed at any instant: a child process flushes one state after
// another while the parent kills it with SIGKILL at random moments, many times over; after
// every kill the store and its backup must each read back, with no line skipped, as exactly
// one of the states the child flushed (or the state from before it started), and at least
// one of them must be there (a kill between the two renames of a flush leaves only the
// backup).
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <random>
#include <thread>

#include "engine/services/prefs_store.h"
#include "engine/scratch_folder.h"

namespace {

class recording_log : public engine::log_sink {
public:
    std::vector<std::string> lines;
    void write_line(std::string_view line) override { lines.emplace_back(line); }
};

class silent_log : public engine::log_sink {
public:
    void write_line(std::string_view) override {}
};

// State number n: its number, a few counters that depend on it, and text long enough that a
// flush takes several writes. Every key changes with n, so a mix of two states shows.
void fill_state(engine::prefs& s, int n)
{
    s.erase_all();
    s.set_int("state", n);
    for (int i = 0; i < 20; ++i) s.set_int("tmp1" + std::to_string(i), n * 31 + i);
    s.set_string("line", std::string(static_cast<std::size_t>(2000 + n % 500), static_cast<char>('a' + n % 26)) +
                             "\tend " + std::to_string(n));
    if (n % 2 == 0) s.set_string("even_only", "\\\n" + std::to_string(n));
}

// Whether the store holds exactly state n.
bool is_state(const engine::file_prefs& loaded, int n, const std::string& folder)
{
    silent_log quiet;
    engine::file_prefs expected(folder + "/unused", quiet);
    fill_state(expected, n);
    return loaded.get_file_text() == expected.get_file_text();
}

TEST(prefs_crash, a_store_killed_at_any_instant_reads_back_whole)
{
    engine_testing::scratch_folder dir;
    {
        silent_log quiet;
        engine::file_prefs s(dir.get_path(), quiet);
        fill_state(s, 0);
        ASSERT_TRUE(s.flush());
    }
    std::mt19937 random(12345);
    std::uniform_int_distribution<int> delay_us(0, 4000);
    int last_started = 0;  // states 1.. are flushed by the children, each from a new number
    constexpr int kills = 200;
    int states_seen = 0;
    int backup_only = 0;

    for (int k = 0; k < kills; ++k) {
        const int first = last_started + 1;
        last_started += 100000;
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            silent_log quiet;
            engine::file_prefs s(dir.get_path(), quiet);
            for (int n = first;; ++n) {
                fill_state(s, n);
                s.flush();
            }
        }
        std::this_thread::sleep_for(std::chrono::microseconds(delay_us(random)));
        kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status));

        recording_log log;
        engine::file_prefs loaded(dir.get_path(), log);
        loaded.load();
        int found = 0;
        for (const engine::prefs_generation g : {engine::prefs_generation::current, engine::prefs_generation::previous}) {
            const engine::prefs_reading r = loaded.load_generation(g);
            if (!r.is_found) {
                if (g == engine::prefs_generation::current) ++backup_only;
                continue;
            }
            ++found;
            EXPECT_TRUE(log.lines.empty()) << "kill " << k << ": " << log.lines.front();
            const int n = loaded.get_int("state", -1);
            ASSERT_TRUE(n == 0 || (n > 0 && n <= last_started)) << "kill " << k << ": state " << n;
            ASSERT_TRUE(is_state(loaded, n, dir.get_path())) << "kill " << k << ": state " << n << " is not whole";
            if (n != 0 && g == engine::prefs_generation::current) ++states_seen;
        }
        ASSERT_GE(found, 1) << "kill " << k << ": neither the store nor its backup is there";
    }
    RecordProperty("kills_leaving_only_the_backup", backup_only);
    // Not a timing test: only a sign that the kills did land in the middle of flushing.
    RecordProperty("kills_after_a_flush", states_seen);
}

}  // namespace

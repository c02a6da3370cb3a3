// The crash test of the save. A saver process loads the store as the game's start-up does and
// then, save after save, grants or spends hints, clears the next stage and writes everything
// through player_data::save_all on the real preference store file, telling the parent the
// number of every save that has returned. The parent kills it with SIGKILL at a random instant,
// reloads the store and checks that it holds exactly the state of one save: the last one
// reported or the one under way, never anything in between, never an older one, and never a
// stage block locked by a half-written line. The next saver goes on from what was reloaded.
//
// Every save is a pure function of the state before it and its number (save_count), so the
// parent knows the state of save s by making the same saves itself on a store in memory.
#include <array>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include "engine/services/random.h"
#include "engine/core/text_escape.h"
#include "progress/hint_count.h"
#include "progress/player_data.h"
#include "shell/state/host.h"
#include "shell/state/main.h"
#include "harness/headless_world.h"
#include "tools/seed/progress_seed.h"
#include "harness/scratch_dir.h"
#include "tools/soak/soak.h"

namespace quill::soak {

namespace {

// ---- The saved state --------------------------------------------------------------------

struct saved_state {
    int save_count = 0;
    int area_tex_code = 0;
    int bgm_off = 0;
    int player_rank = 0;
    int player_rank_exp = 0;
    int hint_num = 0;
    int clear_bonus_num = 0;
    engine::date_time nextdaylytime;
    std::array<int, main::max_data_stage> stage_info{};
    std::array<int, 32> disp_info{};

    friend bool operator==(const saved_state&, const saved_state&) = default;
};

saved_state get_saved_state()
{
    return {player_data::save_count, main::area_tex_code, main::bgm_off, main::player_rank, main::player_rank_exp,
            main::hint_num, main::clear_bonus_num, main::nextdaylytime, main::stage_info, main::disp_info};
}

void set_saved_state(const saved_state& s)
{
    player_data::save_count = s.save_count;
    main::area_tex_code = s.area_tex_code;
    main::bgm_off = s.bgm_off;
    main::player_rank = s.player_rank;
    main::player_rank_exp = s.player_rank_exp;
    main::hint_num = s.hint_num;
    main::clear_bonus_num = s.clear_bonus_num;
    main::nextdaylytime = s.nextdaylytime;
    main::stage_info = s.stage_info;
    main::disp_info = s.disp_info;
}

// What differs between two states, for the report.
std::string describe_difference(const saved_state& want, const saved_state& got)
{
    std::string out;
    auto field = [&out](const char* name, auto a, auto b) {
        if (a != b) out += std::string(" ") + name + " " + std::to_string(a) + " (want " + std::to_string(b) + ")";
    };
    field("save_count", got.save_count, want.save_count);
    field("area", got.area_tex_code, want.area_tex_code);
    field("bgm_off", got.bgm_off, want.bgm_off);
    field("rank", got.player_rank, want.player_rank);
    field("rank_exp", got.player_rank_exp, want.player_rank_exp);
    field("hint_num", got.hint_num, want.hint_num);
    field("clear_bonus_num", got.clear_bonus_num, want.clear_bonus_num);
    if (got.nextdaylytime != want.nextdaylytime)
        out += " nextdaylytime " + got.nextdaylytime.format_iso() + " (want " + want.nextdaylytime.format_iso() + ")";
    for (std::size_t i = 0; i < got.stage_info.size(); ++i)
        if (got.stage_info[i] != want.stage_info[i]) {
            out += " stage_info[" + std::to_string(i) + "] " + std::to_string(got.stage_info[i]) + " (want " +
                   std::to_string(want.stage_info[i]) + ")";
            break;
        }
    if (got.disp_info != want.disp_info) out += " disp_info";
    return out;
}

// ---- The saves --------------------------------------------------------------------------

// Save number k: every third one grants hints, clears the next stage and takes the daily
// bonus; the others spend a hint (which saves by itself).
void make_save(int k)
{
    main::area_tex_code = k % 5;
    main::bgm_off = (k / 5) % 2;
    if (k % 3 != 0) {
        hint_count::use_hint_num();
        return;
    }
    hint_count::get_hint_num(1 + k % 4);
    main::clear_bonus_num = (main::clear_bonus_num + 1) % 4;
    for (std::size_t s = 1; s < main::stage_info.size(); ++s) {
        if (main::stage_info[s] == 2) continue;
        main::stage_info[s] = 2;
        if (s + 1 < main::stage_info.size() && main::stage_info[s + 1] == 0) main::stage_info[s + 1] = 1;
        break;
    }
    // A moment of its own for every save, and before the clock's: one further ahead than a
    // bonus interval loads as one interval from now.
    main::nextdaylytime = engine::date_time::from_civil({2026, 1, 1, 0, 0, 0}, engine::time_kind::local).add_hours(-k);
    main::disp_info[static_cast<std::size_t>(k % 32)] = 1;
    player_data::save_all();
}

world_options get_store_options(const std::string& dir, bool in_place = false)
{
    world_options o;
    o.data_dir = dir;
    o.in_place_store = in_place;
    return o;
}

// The saver: never returns; killed by the parent.
[[noreturn]] void run_saver(const std::string& dir, bool in_place, int report_fd)
{
    headless_world w(get_store_options(dir, in_place), get_game());
    w.set_as_host();
    w.file_store->load();
    load_as_startup();
    for (int k = player_data::save_count + 1;; ++k) {
        make_save(k);
        if (player_data::save_count != k) _exit(3);
        if (write(report_fd, &k, sizeof k) != static_cast<ssize_t>(sizeof k)) _exit(4);
    }
}

// ---- The parent -------------------------------------------------------------------------

// Log lines of a load that met damage, and of one that found no save at all, which is
// damage only once the store has been saved: a fresh store has no version and no blocks.
constexpr const char* damage_lines[] = {"sum err",         "sum string err",   "string err", "NO LOAD STAGEINFO SIZE",
                                        "PREFS SKIP LINE", "PREFS LOAD FAILED"};
constexpr const char* fresh_store_lines[] = {"NO LOAD STAGEINFO NULL", "LOAD ALL RESET"};

template <std::size_t N>
std::uint64_t count_lines(const ring_log& log, const char* const (&prefixes)[N])
{
    std::uint64_t n = 0;
    for (const char* p : prefixes) n += log.get_prefix_count(p);
    return n;
}

// The state of every save, made again on a store in memory.
class save_replay {
public:
    explicit save_replay(const saved_state& start) : state_(start) {}
    // The state right after save s (s at least the last one asked for).
    const saved_state& get_state(int s)
    {
        if (s > state_.save_count) {
            memory_.set_as_host();
            set_saved_state(state_);
            while (player_data::save_count < s) make_save(player_data::save_count + 1);
            state_ = get_saved_state();
        }
        return state_;
    }

private:
    headless_world memory_{world_options{}, get_game()};
    saved_state state_;
};

// The last save number the saver reported, or fallback when it reported none.
int read_last_report(int fd, int fallback)
{
    int last = fallback;
    int k = 0;
    for (;;) {
        const ssize_t n = read(fd, &k, sizeof k);
        if (n == static_cast<ssize_t>(sizeof k)) last = k;
        else if (n < 0 && errno == EINTR) continue;
        else break;
    }
    return last;
}

}  // namespace

int run_crash_test(const crash_options& o)
{
    scratch_dir scratch;
    const std::string dir = o.data_dir.empty() ? scratch.make("quill_crash") : o.data_dir;
    if (dir.empty()) {
        std::fprintf(stderr, "crash: cannot make a data folder\n");
        return 2;
    }
    const std::string store_file = dir + "/" + engine::file_prefs::file_name;

    headless_world reader(get_store_options(dir), get_game());
    for (const char* p : damage_lines) reader.log.count_prefix(p);
    for (const char* p : fresh_store_lines) reader.log.count_prefix(p);
    auto reload = [&reader] {
        reader.set_as_host();
        reader.file_store->load();
        load_as_startup();
        return get_saved_state();
    };

    saved_state last = reload();
    save_replay replay(last);
    engine::seeded_rng random(o.seed);
    int killed_mid_write = 0;
    int killed_between_renames = 0;
    int saves_reached = 0;
    int kills_after_progress = 0;
    const auto began = std::chrono::steady_clock::now();

    for (int kill_no = 1; kill_no <= o.kills; ++kill_no) {
        int fds[2];
        if (pipe(fds) != 0) {
            std::perror("crash: pipe");
            return 2;
        }
        const pid_t pid = fork();
        if (pid < 0) {
            std::perror("crash: fork");
            return 2;
        }
        if (pid == 0) {
            close(fds[0]);
            run_saver(dir, o.in_place_store, fds[1]);
        }
        close(fds[1]);
        usleep(static_cast<useconds_t>(random.get_range_int(0, o.max_delay_us + 1)));
        kill(pid, SIGKILL);
        int status = 0;
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
        const int reported = read_last_report(fds[0], last.save_count);
        close(fds[0]);
        if (!(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)) {
            std::fprintf(stderr, "crash: kill %d: the saver ended by itself (status %d)\n", kill_no, status);
            return 1;
        }
        std::error_code ec;
        const std::string temp_file = store_file + engine::file_prefs::temp_suffix + std::to_string(static_cast<long>(pid));
        if (std::filesystem::exists(temp_file, ec)) ++killed_mid_write;
        // Killed between the two renames: only the backup holds the last save.
        if (!std::filesystem::exists(store_file, ec)) ++killed_between_renames;

        const std::uint64_t damage_before = count_lines(reader.log, damage_lines);
        const std::uint64_t fresh_before = count_lines(reader.log, fresh_store_lines);
        const saved_state got = reload();

        auto fail = [&](const std::string& what) {
            std::fprintf(stderr, "crash: FAILED at kill %d (seed %llu): %s\n", kill_no,
                         static_cast<unsigned long long>(o.seed), what.c_str());
            for (const std::string& line : reader.log.get_lines())
                std::fprintf(stderr, "  %s\n", engine::get_escaped_text(line).c_str());
            return 1;
        };
        if (got.save_count != reported && got.save_count != reported + 1)
            return fail("the store holds save " + std::to_string(got.save_count) + ", the saver had finished save " +
                        std::to_string(reported));
        const bool has_saved = got.save_count > 0;
        if (count_lines(reader.log, damage_lines) != damage_before ||
            (has_saved && count_lines(reader.log, fresh_store_lines) != fresh_before))
            return fail("the reload met a damaged or missing entry");
        const saved_state& want = replay.get_state(got.save_count);
        if (!(got == want)) return fail("save " + std::to_string(got.save_count) + " reloads as" + describe_difference(want, got));

        if (got.save_count > last.save_count) ++kills_after_progress;
        saves_reached = got.save_count;
        last = got;
    }

    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
    std::fprintf(stderr,
                 "crash: %d kills in %.1f s: every store reloaded as a saved state; %d saves made, %d kills after new "
                 "saves, %d in the middle of a write (temporary file left), %d of them between the renames (reloaded "
                 "from the backup)\n",
                 o.kills, seconds, saves_reached, kills_after_progress, killed_mid_write, killed_between_renames);
    return 0;
}

}  // namespace quill::soak

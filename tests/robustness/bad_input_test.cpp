// Damaged input, case by case from tests/fixtures/bad_input: stage texts with the result and
// counts the reader must give (and, for those that read, a stretch of play on the real play
// screen, which must draw nothing at a place that is not a number whatever the stage holds),
// and preference stores with what loading each must bring back. Each table row is one case.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdint>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <sys/stat.h>

#include "engine/services/prefs_store.h"
#include "engine/scratch_folder.h"
#include "progress/player_data.h"
#include "puzzle/rules/load_stage_data.h"
#include "puzzle/quill_main.h"
#include "screens/gamemain.h"
#include "shell/state/host.h"
#include "shell/state/main.h"
#include "support/test_context.h"

namespace quill {
namespace {

const std::string fixture_dir = std::string(QUILL_SOURCE_DIR) + "/tests/fixtures/bad_input/";

std::string read_file(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The rows of a table file: tab-separated fields, '#' lines and blank lines skipped.
std::vector<std::vector<std::string>> read_table(const std::string& path)
{
    std::vector<std::vector<std::string>> rows;
    std::istringstream in(read_file(path));
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::vector<std::string> fields;
        std::size_t from = 0;
        for (std::size_t tab; (tab = line.find('\t', from)) != std::string::npos; from = tab + 1)
            fields.push_back(line.substr(from, tab - from));
        fields.push_back(line.substr(from));
        rows.push_back(fields);
    }
    return rows;
}

// A test name from a fixture's file name.
std::string get_case_name(const std::string& file) { return file.substr(0, file.find('.')); }

// ---- Stage texts ------------------------------------------------------------------------

struct stage_case {
    std::string file;
    int result = 0;
    int point_num = 0;
    int line_num = 0;
    int anser_num = 0;
    int quest_num = 0;
    std::string what;
};

void PrintTo(const stage_case& c, std::ostream* os) { *os << c.file; }

std::vector<stage_case> read_stage_cases()
{
    std::vector<stage_case> out;
    for (const auto& f : read_table(fixture_dir + "stages/expected.tsv"))
        if (f.size() == 7) out.push_back({f[0], std::stoi(f[1]), std::stoi(f[2]), std::stoi(f[3]), std::stoi(f[4]), std::stoi(f[5]), f[6]});
    return out;
}

// Whether every sprite shown sits, turns and scales by numbers.
bool is_every_sprite_placed(const engine::scene& world, std::string& bad)
{
    bool ok = true;
    world.for_each_visible([&](const engine::object& o, const engine::sprite_renderer&) {
        auto& t = const_cast<engine::object&>(o).get_transform();
        const float v[] = {t.position.x, t.position.y, t.rotation, t.scale.x, t.scale.y};
        for (float x : v)
            if (!std::isfinite(x) && ok) {
                ok = false;
                bad = o.get_name();
            }
    });
    return ok;
}

// The play screen on the stage now loaded: taps on every point, then on each button in turn,
// with hints to spend, for a few hundred frames.
void play_loaded_stage(testing::test_context& t)
{
    for (int i = 0; i <= 5; ++i) main::disp_info[static_cast<std::size_t>(i)] = 1;
    main::hint_num = 20;
    quill_main::quill_main_init();
    const stage_data& s = gamemain_state::stage_data_work;

    std::vector<std::array<float, 2>> targets;
    for (int round = 0; round < 3; ++round)
        for (int p = 0; p < s.point_num; ++p) targets.push_back({quill_main::get_disp_point_x(p), quill_main::get_disp_point_y(p)});
    for (const button_data& row : quill_main::blist)
        if (row.id >= 0 && row.is_button && row.name != "bt_title") {
            targets.push_back({row.x, row.y});
            for (int p = 0; p < s.point_num && p < 4; ++p)
                targets.push_back({quill_main::get_disp_point_x(p), quill_main::get_disp_point_y(p)});
        }

    int frame = 0;
    for (const auto& at : targets) {
        // Down for a frame, up for the frames a move needs to draw and the touch lock.
        for (int i = 0; i < 32; ++i, ++frame) {
            main::press_on = i == 0;
            main::press_trg = i == 0;
            main::press_x = at[0];
            main::press_y = at[1];
            const bool ended = quill_main::quill_main_step();
            t.run_frames(1);
            ASSERT_GE(quill_main::play_num, 0);
            ASSERT_LE(quill_main::play_num, quill_main::play_line_rows);
            std::string bad;
            ASSERT_TRUE(is_every_sprite_placed(*t.world, bad)) << bad << " at frame " << frame;
            if (ended) return;
        }
    }
}

class damaged_stage : public ::testing::TestWithParam<stage_case> {};

TEST_P(damaged_stage, reads_as_its_table_says_and_plays_without_harm)
{
    const stage_case& c = GetParam();
    testing::test_context t;
    stage_data& s = gamemain_state::stage_data_work;
    s.reset();
    const int result = load_stage_data::load_stage_text(read_file(fixture_dir + "stages/" + c.file));
    EXPECT_EQ(result, c.result) << c.what;
    EXPECT_EQ(s.is_ok, result == load_stage_data::result_ok);
    EXPECT_EQ(s.point_num, c.point_num);
    EXPECT_EQ(s.line_num, c.line_num);
    EXPECT_EQ(s.anser_num, c.anser_num);
    EXPECT_EQ(s.quest_num, c.quest_num);
    if (result == load_stage_data::result_ok) play_loaded_stage(t);
}

INSTANTIATE_TEST_SUITE_P(bad_input, damaged_stage, ::testing::ValuesIn(read_stage_cases()),
                         [](const auto& info) { return get_case_name(info.param.file); });

// ---- Preference stores ------------------------------------------------------------------

struct store_case {
    std::string name;
    std::string file;    // the store's text, or - for none
    std::string place;   // what stands in the store's place (see expected.tsv)
    std::string backup;  // the backup's text, or - for none
    int hint_num = 0;
    int clear_bonus_num = 0;
    std::string stage_info;  // runs "FROM-TO:STATE" or "N:STATE", space-separated
    std::string nextdaylytime;
    std::string log;
    std::string what;
};

void PrintTo(const store_case& c, std::ostream* os) { *os << c.name; }

std::vector<store_case> read_store_cases()
{
    std::vector<store_case> out;
    for (const auto& f : read_table(fixture_dir + "stores/expected.tsv"))
        if (f.size() == 10) out.push_back({f[0], f[1], f[2], f[3], std::stoi(f[4]), std::stoi(f[5]), f[6], f[7], f[8], f[9]});
    return out;
}

std::array<int, main::max_data_stage> get_expected_stages(const std::string& runs)
{
    std::array<int, main::max_data_stage> out{};
    std::istringstream in(runs);
    std::string run;
    while (in >> run) {
        const std::size_t colon = run.find(':');
        const std::string range = run.substr(0, colon);
        const std::size_t dash = range.find('-');
        const int from = std::stoi(range.substr(0, dash));
        const int to = dash == std::string::npos ? from : std::stoi(range.substr(dash + 1));
        for (int i = from; i <= to; ++i) out[static_cast<std::size_t>(i)] = std::stoi(run.substr(colon + 1));
    }
    return out;
}

// The real file calls, with the store's own file or its backup failing the way a case asks:
// the open refused every time or once, or a read error once 400 bytes have been read.
class failing_store_io : public engine::file_io {
public:
    explicit failing_store_io(std::string place) : place_(std::move(place)) {}
    int open_file(const std::string& path, int& err) override
    {
        const bool is_store = path.ends_with(engine::file_prefs::file_name);
        const bool is_backup = path.ends_with(engine::file_prefs::backup_suffix);
        if ((is_store && place_ == "denied") || (is_backup && place_ == "backup_denied")) {
            err = EACCES;
            return -1;
        }
        if (((is_store && place_ == "flaky") || (is_backup && place_ == "backup_flaky")) && !has_failed_) {
            has_failed_ = true;
            err = EIO;
            return -1;
        }
        const int fd = sys_.open_file(path, err);
        if (is_store && place_ == "cut_at_400") cut_fd_ = fd;
        return fd;
    }
    bool get_kind(int fd, engine::file_kind& kind, int& err) override { return sys_.get_kind(fd, kind, err); }
    long read_some(int fd, char* buffer, std::size_t size, int& err) override
    {
        if (fd != cut_fd_) return sys_.read_some(fd, buffer, size, err);
        constexpr std::size_t cut_at = 400;
        if (read_ >= cut_at) {
            err = EIO;
            return -1;
        }
        const long n = sys_.read_some(fd, buffer, std::min(size, cut_at - read_), err);
        if (n > 0) read_ += static_cast<std::size_t>(n);
        return n;
    }
    void close_file(int fd) override
    {
        if (fd == cut_fd_) cut_fd_ = -1;
        sys_.close_file(fd);
    }

private:
    engine::file_io& sys_ = engine::get_system_file_io();
    std::string place_;
    bool has_failed_ = false;  // the one failure of a flaky open has happened
    int cut_fd_ = -1;
    std::size_t read_ = 0;
};

// Puts the case's store and backup in folder.
void place_store(const store_case& c, const std::string& folder)
{
    const std::string store = folder + "/" + engine::file_prefs::file_name;
    if (c.file != "-") std::ofstream(store, std::ios::binary) << read_file(fixture_dir + "stores/" + c.file);
    if (c.backup != "-")
        std::ofstream(store + engine::file_prefs::backup_suffix, std::ios::binary)
            << read_file(fixture_dir + "stores/" + c.backup);
    if (c.place == "folder") std::filesystem::create_directories(store);
    if (c.place == "fifo") {
        ASSERT_EQ(mkfifo(store.c_str(), 0644), 0);
    }
    if (c.place == "zero_link") std::filesystem::create_symlink("/dev/zero", store);
    if (c.place == "backup_folder") std::filesystem::create_directories(store + engine::file_prefs::backup_suffix);
    // Leftovers in the lock's place.
    const std::string lock = folder + "/" + engine::folder_lock::file_name;
    if (c.place == "lock_folder") std::filesystem::create_directories(lock);
    if (c.place == "lock_link") std::filesystem::create_symlink(store, lock);
    if (c.place == "lock_dangling") std::filesystem::create_symlink(folder + "/gone", lock);
}

// Loads folder's store the way start-up does, through io.
void load_store(engine::file_prefs& store)
{
    store.load();
    main::stage_info.fill(0);
    main::nextdaylytime = engine::date_time::from_civil({2020, 1, 1, 1, 0, 0}, engine::time_kind::unspecified);
    player_data::choose_generation();
    player_data::vertioncheck();
    player_data::load_all();
}

class damaged_store : public ::testing::TestWithParam<store_case> {};

TEST_P(damaged_store, loads_as_its_table_says_and_a_save_loses_nothing_more)
{
    const store_case& c = GetParam();
    testing::test_context t;
    // The stores were saved on the evening their bonus was taken, and load that evening.
    t.clock.now = engine::date_time::from_civil({2026, 1, 15, 20, 0, 0}, engine::time_kind::local);
    const engine_testing::scratch_folder scratch;  // its own folder, whatever else runs at once
    const std::string folder = scratch.get_path();
    place_store(c, folder);
    const std::string store_path = folder + "/" + engine::file_prefs::file_name;
    const std::string backup_path = store_path + engine::file_prefs::backup_suffix;
    const bool is_plain = c.place != "folder" && c.place != "fifo" && c.place != "zero_link";
    const std::string store_before = is_plain ? read_file(store_path) : "";
    const std::string backup_before = read_file(backup_path);

    // Whatever lies in the lock's place, one game holds the folder and a second is refused.
    engine::folder_lock first, second;
    std::string lock_error;
    ASSERT_EQ(first.lock_folder(folder, lock_error), engine::folder_lock::result::locked) << lock_error;
    EXPECT_EQ(second.lock_folder(folder, lock_error), engine::folder_lock::result::in_use);

    // The game's own file store in place of the test's memory store.
    failing_store_io io(c.place);
    engine::file_prefs store(folder, t.log, io);
    engine::context ctx = t.get_context_on(store);
    host::ctx = &ctx;
    load_store(store);
    EXPECT_EQ(main::hint_num, c.hint_num) << c.what;
    EXPECT_EQ(main::clear_bonus_num, c.clear_bonus_num);
    EXPECT_EQ(main::stage_info, get_expected_stages(c.stage_info));
    EXPECT_EQ(main::nextdaylytime.format_iso(), c.nextdaylytime);
    bool logged = false;
    for (const std::string& line : t.log.lines) logged = logged || line.starts_with(c.log);
    EXPECT_TRUE(logged) << "no log line starts with \"" << c.log << "\"";

    // Progress made, two saves, then a start-up: a file that could not be read is kept
    // byte for byte under another name, a backup that was loaded is still the backup after
    // the first save, and the start-up brings back exactly what was saved.
    const bool is_backup_loaded = c.log.starts_with("LOAD BACKUP") || c.log.starts_with("LOAD DAMAGED BACKUP");
    main::stage_info[390] = 1;
    main::hint_num = main::hint_num == 999 ? 998 : main::hint_num + 1;
    const auto saved = main::stage_info;
    const int saved_hints = main::hint_num;
    player_data::save_all();
    if (is_backup_loaded) {
        EXPECT_EQ(read_file(backup_path), backup_before) << "the backup loaded was replaced";
    }
    const bool is_store_refused = c.place == "denied" || c.place == "cut_at_400" || !is_plain;
    EXPECT_FALSE(is_store_refused && std::filesystem::exists(backup_path) && c.backup == "-")
        << "the unreadable store became the backup";
    player_data::save_all();
    const std::string aside = store_path + ".unreadable";
    if (is_store_refused) {
        EXPECT_TRUE(std::filesystem::exists(std::filesystem::symlink_status(aside))) << "the unreadable store was not kept";
        if (is_plain) {
            EXPECT_EQ(read_file(aside), store_before);
        }
    }
    if (c.place == "backup_denied") {
        EXPECT_EQ(read_file(backup_path + ".unreadable"), backup_before) << "the unreadable backup was not kept";
    }

    engine::file_prefs again(folder, t.log);
    engine::context next = t.get_context_on(again);
    host::ctx = &next;
    load_store(again);
    EXPECT_EQ(main::stage_info, saved) << "the save lost stages";
    EXPECT_EQ(main::hint_num, saved_hints) << "the save lost hints";
    EXPECT_EQ(player_data::find_damage(again, again.get_reading()), "");
    host::ctx = t.ctx;
}

INSTANTIATE_TEST_SUITE_P(bad_input, damaged_store, ::testing::ValuesIn(read_store_cases()),
                         [](const auto& info) { return info.param.name; });

// Every byte of the intact store changed in turn, two ways (its lowest bit flipped, and a
// seeded other byte), with the backup of one save earlier beside it: every load gives the
// store's stages or the backup's, never fewer.
TEST(store_byte_sweep, every_changed_byte_loads_the_stored_stages_or_the_backups)
{
    testing::test_context t;
    const engine_testing::scratch_folder scratch;
    const std::string folder = scratch.get_path();
    const std::string intact = read_file(fixture_dir + "stores/intact.tsv");
    const std::string store_path = folder + "/" + engine::file_prefs::file_name;
    std::ofstream(store_path + engine::file_prefs::backup_suffix, std::ios::binary)
        << read_file(fixture_dir + "stores/backup_one_save_earlier.tsv");
    const auto stored = get_expected_stages("1-37:2 38:1");
    const auto backed_up = get_expected_stages("1-36:2 37:1");

    std::uint32_t seed = 12345;
    int trials = 0, from_backup = 0;
    for (std::size_t at = 0; at < intact.size(); ++at) {
        seed = seed * 1664525u + 1013904223u;
        const char other = static_cast<char>(intact[at] + 1 + static_cast<char>((seed >> 24) % 255));
        for (const char changed : {static_cast<char>(intact[at] ^ 1), other}) {
            std::string text = intact;
            text[at] = changed;
            std::ofstream(store_path, std::ios::binary | std::ios::trunc) << text;
            t.log.lines.clear();
            engine::file_prefs store(folder, t.log);
            engine::context ctx = t.get_context_on(store);
            host::ctx = &ctx;
            load_store(store);
            host::ctx = t.ctx;
            ++trials;
            from_backup += main::stage_info == backed_up;
            ASSERT_TRUE(main::stage_info == stored || main::stage_info == backed_up)
                << "byte " << at << " changed to " << static_cast<int>(static_cast<unsigned char>(changed));
        }
    }
    RecordProperty("trials", trials);
    RecordProperty("loaded_from_the_backup", from_backup);
}

}  // namespace
}  // namespace quill

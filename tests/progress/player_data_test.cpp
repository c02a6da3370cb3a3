// The save data store: what a save writes, what a load makes of it, and how a damaged,
// edited or missing store degrades without stopping the game.
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/date_time.h"
#include "progress/player_data.h"
#include "shell/state/main.h"
#include "support/test_context.h"

namespace quill {
namespace {

using engine::date_time;
using engine::time_kind;
using testing::test_context;

// Works out at 20 blocks of 20 stages; the counts of 32 stored values and 22 log lines further
// down depend on it.
constexpr int block_count = main::max_data_stage / player_data::block_size;

// The start value of the daily-bonus moment, as the start-up sequence sets it.
date_time get_start_daylytime() { return date_time::from_civil({2020, 1, 1, 1, 0, 0}, time_kind::unspecified); }

// Runs the load half of the start-up sequence on the fixture's store.
void load_as_at_start_up()
{
    // The order matters. The bonus moment gets its start value first, because a load leaves it
    // alone when the stored one is unusable. The version check comes before the load, because it
    // erases a store without a version, and the load must then see the empty store.
    main::stage_info.fill(0);
    main::nextdaylytime = get_start_daylytime();
    player_data::vertioncheck();
    player_data::load_all();
}

// The stage line of a block as stored, split into its 22 parts.
std::vector<std::string> split_line(const std::string& line)
{
    // Starts with one empty part and opens another at each comma, so an empty line gives one part
    // and a trailing comma gives an empty last one. A saved line thus has 22 parts: 20 numbers,
    // the check value and the empty text after the last comma.
    std::vector<std::string> parts(1);
    for (char ch : line) {
        if (ch == ',') parts.emplace_back();
        else parts.back() += ch;
    }
    return parts;
}

// The exact reverse of split_line: commas go only between parts, so the empty last part brings the
// trailing comma back. An undamaged line passes through both unchanged.
std::string join_line(const std::vector<std::string>& parts)
{
    std::string line;
    for (std::size_t i = 0; i < parts.size(); ++i) line += (i ? "," : "") + parts[i];
    return line;
}

// Lines of the log from the first one equal to from, up to (not including) the first one
// equal to to after it.
std::vector<std::string> get_lines_between(const std::vector<std::string>& lines, const std::string& from,
                                           const std::string& to)
{
    // The end is tested before the start, so a line equal to the end mark that comes before the
    // start is passed over. The start line itself is included. Without a start the result is
    // empty, and without an end it runs to the last line.
    std::vector<std::string> out;
    bool on = false;
    for (const std::string& l : lines) {
        if (on && l == to) break;
        if (l == from) on = true;
        if (on) out.push_back(l);
    }
    return out;
}

// ---- Fresh install ----------------------------------------------------------------------

TEST(player_data, fresh_install_logs_every_missing_entry_and_loads_a_new_player)
{
    // The store holds values but no version, which reads as version 0, so everything in it must be
    // dropped.
    test_context t;
    // Would load as 40 hints if the erase did not happen before the load.
    t.store.values["tmp013"] = player_data::hint_disguise - 40;  // left over, but no version
    t.store.values["area"] = 3;
    // Values a load must overwrite: with nothing stored, the rank falls back to 1 and the hints to
    // 0.
    main::player_rank = 9;
    main::hint_num = 7;

    load_as_at_start_up();

    // The whole log is compared, so the order counts too. "NO INT:" ends at the colon because
    // there is no stored moment to quote, and it comes before the blocks, which are read in rising
    // order.
    std::vector<std::string> expected = {"LOAD VERSION 0", "LOAD ALL RESET", "NO INT:"};
    for (int b = 0; b < block_count; ++b) expected.push_back("NO LOAD STAGEINFO NULL : " + player_data::get_block_key(b));
    expected.push_back("LOAD");
    EXPECT_EQ(t.log.lines, expected);
    EXPECT_EQ(t.store.erase_count, 1);
    EXPECT_EQ(main::player_rank, 1);
    EXPECT_EQ(main::player_rank_exp, 0);
    EXPECT_EQ(main::hint_num, 0);
    EXPECT_EQ(main::clear_bonus_num, 0);
    EXPECT_EQ(main::area_tex_code, 0);
    EXPECT_EQ(player_data::save_count, 0);
    EXPECT_EQ(main::nextdaylytime, get_start_daylytime());
    for (int v : main::stage_info) EXPECT_EQ(v, 0);
    for (int v : main::disp_info) EXPECT_EQ(v, 0);
}

TEST(player_data, any_version_but_zero_keeps_the_store)
{
    // Only 0 means no save. A newer version and even a negative one keep the store, shown by the
    // 40 hints coming through.
    for (int version : {1, 2, -5}) {
        test_context t;
        t.store.values["soft_version"] = version;
        t.store.values["tmp013"] = player_data::hint_disguise - 40;
        load_as_at_start_up();
        EXPECT_EQ(t.log.lines.at(0), "LOAD VERSION " + std::to_string(version));
        EXPECT_FALSE(t.log.has_line("LOAD ALL RESET"));
        EXPECT_EQ(t.store.erase_count, 0);
        EXPECT_EQ(main::hint_num, 40) << version;
    }
}

// ---- Save -------------------------------------------------------------------------------

TEST(player_data, save_writes_the_version_and_every_key_once_then_flushes)
{
    // The save counter is expected to start at 0. It is raised before it is written, so the first
    // save stores 1 under tmp015 as well.
    test_context t;
    main::nextdaylytime = get_start_daylytime();
    player_data::save_all();

    EXPECT_EQ(t.log.lines, std::vector<std::string>{"SAVE VERTION 1"});
    EXPECT_EQ(t.store.flush_count, 1);
    EXPECT_EQ(player_data::save_count, 1);
    // 11 ints and 21 strings, under the disguised names.
    EXPECT_EQ(t.store.values.size(), 32u);
    // With the 20 stage lines and the bonus moment tmp018, these 11 keys make up the 32 values.
    // The types matter, since an entry of the wrong type is treated as missing on load.
    for (const char* key : {"soft_version", "area", "bgm_off", "tmp011", "tmp012", "tmp013", "tmp014", "tmp015",
                            "tmp016", "tmp017", "disp_info"})
        EXPECT_TRUE(std::holds_alternative<int>(t.store.values.at(key))) << key;
    for (int b = 0; b < block_count; ++b)
        EXPECT_TRUE(std::holds_alternative<std::string>(t.store.values.at(player_data::get_block_key(b))));
    // The start value of the bonus moment has no zone: its plain ticks.
    EXPECT_EQ(t.store.get_string("tmp018", ""), "637134372000000000");
    EXPECT_EQ(t.store.get_int("soft_version", 0), 1);
    EXPECT_EQ(t.store.get_int("tmp015", 0), 1);
}

TEST(player_data, stage_lines_hold_twenty_offset_numbers_and_a_check_value)
{
    // Nothing is unlocked, so each state is 0 and each stored number, being state plus offset,
    // shows its offset bare.
    test_context t;
    player_data::save_all();
    const std::string line = t.store.get_string("tmp100", "");
    ASSERT_EQ(line.back(), ',');
    const std::vector<std::string> parts = split_line(line);
    ASSERT_EQ(parts.size(), 22u);
    EXPECT_EQ(parts[21], "");
    // All stages locked: what is stored is the offsets alone, each different, none trivial.
    long long sum = player_data::get_block_seed(0);
    for (int j = 0; j < 20; ++j) {
        const int v = std::stoi(parts[static_cast<std::size_t>(j)]);
        EXPECT_EQ(v, player_data::get_entry_offset(0, j));
        EXPECT_GT(v, 1);
        sum += v;
    }
    EXPECT_EQ(std::stoi(parts[20]), sum % player_data::check_modulus);
    // The offsets change from block to block as well.
    EXPECT_NE(split_line(t.store.get_string("tmp101", ""))[0], parts[0]);
}

TEST(player_data, dummy_keys_are_written_at_start_up_and_never_read)
{
    // These two keys hold plain copies of the language and the rank experience, written with a
    // flush of their own and outside save_all.
    test_context t;
    main::area_tex_code = 4;
    main::player_rank_exp = 33;
    player_data::save_dummy();
    EXPECT_EQ(t.store.get_int("tmp000", -1), 4);
    EXPECT_EQ(t.store.get_int("tmp001", -1), 33);
    EXPECT_EQ(t.store.flush_count, 1);
}

// ---- Round trip -------------------------------------------------------------------------

TEST(player_data, save_then_load_restores_every_saved_field)
{
    test_context t;
    // Starts from a known 0, so that the two saves below must load as 2.
    player_data::save_count = 0;
    main::area_tex_code = 3;
    main::bgm_off = 1;
    main::player_rank = 7;
    main::player_rank_exp = 42;
    main::hint_num = 123;
    main::clear_bonus_num = 3;
    // As the daily bonus sets it: local time now plus four hours.
    main::nextdaylytime = t.clock.now.add_hours(4);
    // Since 7 leaves 1 when divided by 3, this runs 0, 1, 2, 0 and so on. 20 is no multiple of 3,
    // so the next block starts at 2 instead of 0, and swapping two neighbouring blocks would show.
    for (std::size_t i = 0; i < main::stage_info.size(); ++i) main::stage_info[i] = static_cast<int>((i * 7) % 3);
    main::disp_info = {};
    // Includes both ends of the set, bit 0 and the sign bit 31, and neighbours such as 20 and 21.
    for (int i : {0, 3, 5, 20, 21, 31}) main::disp_info[static_cast<std::size_t>(i)] = 1;
    player_data::save_all();
    player_data::save_all();

    // Copies, because the reset below wipes the originals.
    const auto saved_stages = main::stage_info;
    const auto saved_flags = main::disp_info;
    const date_time saved_time = main::nextdaylytime;
    main::reset_state();
    player_data::save_count = 0;
    // Drops the lines of the two saves, so the checks below see only what the load logs.
    t.log.lines.clear();

    load_as_at_start_up();

    EXPECT_EQ(main::area_tex_code, 3);
    EXPECT_EQ(main::bgm_off, 1);
    EXPECT_EQ(main::player_rank, 7);
    EXPECT_EQ(main::player_rank_exp, 42);
    EXPECT_EQ(main::hint_num, 123);
    EXPECT_EQ(main::clear_bonus_num, 3);
    EXPECT_EQ(player_data::save_count, 2);
    EXPECT_EQ(main::nextdaylytime, saved_time);
    EXPECT_EQ(main::stage_info, saved_stages);
    EXPECT_EQ(main::disp_info, saved_flags);
    EXPECT_FALSE(t.log.has_line("NO INT:"));
    for (int b = 0; b < block_count; ++b) EXPECT_TRUE(t.log.has_line("LOAD STAGEINFO : " + player_data::get_block_key(b)));
    EXPECT_EQ(t.log.lines.back(), "LOAD");
}

TEST(player_data, a_daily_bonus_moment_is_stored_as_negative_utc_ticks)
{
    // 10:00 plus four hours is 14:00 local, which at 9 hours east is 05:00 UTC, the moment
    // expected below.
    test_context t;  // local 2026-01-15 10:00 at 9 hours east of UTC
    main::nextdaylytime = t.clock.now.add_hours(4);
    player_data::save_all();

    const date_time utc = date_time::from_civil({2026, 1, 15, 5, 0, 0}, time_kind::utc);
    // The top bit marks a local moment, stored as its UTC ticks. It is also the sign bit, so the
    // number reads as negative. The bit is set in unsigned arithmetic and the result cast back.
    const auto expected = static_cast<std::int64_t>(static_cast<std::uint64_t>(utc.get_ticks()) | (1ULL << 63));
    EXPECT_EQ(t.store.get_string("tmp018", ""), std::to_string(expected));
    EXPECT_EQ(t.store.get_string("tmp018", "").front(), '-');

    // Read on a device that has moved to one hour east of UTC: the same moment, in its zone.
    t.clock.zone_offset = 3600;
    // 05:00 UTC becomes 06:00 at one hour east. Had the local ticks been stored, this would still
    // read 14:00.
    player_data::load_all();
    EXPECT_EQ(main::nextdaylytime, date_time::from_civil({2026, 1, 15, 6, 0, 0}, time_kind::local));
}

TEST(player_data, flag_31_is_the_sign_bit_of_the_stored_set)
{
    // All 32 flags share one int, flag i in bit i. Flags 31 and 0 give 0x80000001, a negative
    // number, so the load must pick out bits and not reject values below zero.
    test_context t;
    main::disp_info = {};
    main::disp_info[31] = 1;
    main::disp_info[0] = 2;  // any value of 1 or more counts as set
    player_data::save_all();
    EXPECT_EQ(t.store.get_int("disp_info", 0), static_cast<int>(0x80000001u));

    // Cleared first, so the flags seen afterwards can only come from the store. The 2 comes back
    // as 1, because a bit keeps only set or not set.
    main::disp_info = {};
    player_data::load_all();
    EXPECT_EQ(main::disp_info[31], 1);
    EXPECT_EQ(main::disp_info[0], 1);
    EXPECT_EQ(main::disp_info[30], 0);
}

// ---- Damaged stage lines ----------------------------------------------------------------

// A store holding one save with block 2 (stages 40 to 59) cleared and block 3 (60 to 79)
// partly cleared; block 4's line is taken out, so that block 3's log lines end where block
// 4's complaint begins.
void save_with_cleared_block(test_context& t)
{
    // Leaves nothing from an earlier save, so the store holds exactly one.
    t.store.values.clear();
    main::stage_info.fill(0);
    for (int j = 0; j < 20; ++j) main::stage_info[static_cast<std::size_t>(40 + j)] = 2;
    // Gives block 3 all three states: stages 60 to 71 are 2, stage 72 is 1 and 73 to 79 are 0.
    // Damage can therefore be told apart from a block that was locked to begin with.
    for (int j = 0; j < 20; ++j) main::stage_info[static_cast<std::size_t>(60 + j)] = j < 12 ? 2 : (j == 12 ? 1 : 0);
    main::nextdaylytime = get_start_daylytime();
    player_data::save_all();
    t.store.values.erase("tmp104");
}

TEST(player_data, damaged_stage_lines_degrade_as_logged)
{
    using parts_t = std::vector<std::string>;
    // Held as long long so that the sums below, which take in INT_MIN and INT_MAX, cannot
    // overflow.
    const long long m = player_data::check_modulus;
    // The % of C++ keeps the sign of the dividend, so -3 % m is -3; adding m and reducing again
    // gives m - 3. Check values are kept in 0 to m - 1.
    auto mod = [m](long long v) { return std::to_string((v % m + m) % m); };
    // The lines of a block that passes: the unreduced sum of the numbers that parsed.
    auto ok_lines = [](const parts_t& p, int skipped) {
        // Counts as the load does, seed first. skipped is the index of a part that does not parse
        // and so adds nothing, or -1 when all of them parse.
        long long sum = player_data::get_block_seed(3);
        for (int j = 0; j < 20; ++j)
            if (j != skipped) sum += std::stoll(p[static_cast<std::size_t>(j)]);
        return std::vector<std::string>{"sum ok :" + std::to_string(sum), "LOAD STAGEINFO : tmp103"};
    };
    // Takes a by value, so it can be extended and returned without touching the caller's lines.
    auto plus = [](std::vector<std::string> a, const std::vector<std::string>& b) {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    };
    auto number = [](const parts_t& p, int j) { return std::stoll(p[static_cast<std::size_t>(j)]); };
    // Logged once the line has the right number of parts, even if the check value then fails and
    // the block is locked. Only a missing line or a wrong part count goes without it.
    const std::string loaded = "LOAD STAGEINFO : tmp103";

    struct damage_case {
        const char* what;
        // Takes the parts by value, so each case damages its own copy.
        std::function<parts_t(parts_t p)> damage;                    // block 3's parts as saved -> as stored
        std::function<std::vector<std::string>(const parts_t& p)> log;  // given the stored parts
        std::vector<int> states;                                     // stages 60..79; empty: all locked
    };
    // Must match the states save_with_cleared_block gives stages 60 to 79.
    const std::vector<int> intact = {2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 1, 0, 0, 0, 0, 0, 0, 0};
    auto with = [&intact](int j, int v) {
        std::vector<int> s = intact;
        s[static_cast<std::size_t>(j)] = v;
        return s;
    };
    // Replaces number j and sets the check value to what the load will count.
    auto replace_checked = [&](parts_t p, int j, const std::string& v, long long counted) {
        // Takes the old number out of the check value and puts in what the load will count: 0 for
        // letters, the number itself otherwise. The line then passes its sum, and only the
        // handling of the single number is tested.
        p[20] = mod(number(p, 20) - number(p, j) + counted);
        p[static_cast<std::size_t>(j)] = v;
        return p;
    };

    // Damage falls into three classes. A wrong part count or a wrong sum locks all 20 stages. With
    // a matching sum, a number that does not parse or lies below its offset locks its own stage
    // only. A state above 2 with a matching sum is loaded as it stands, which is why the 5 comes
    // through.
    const damage_case cases[] = {
        {"intact", [](parts_t p) { return p; }, [&](const parts_t& p) { return ok_lines(p, -1); }, intact},
        {"trailing comma removed", [](parts_t p) { p.pop_back(); return p; },
         [](const parts_t&) { return std::vector<std::string>{"NO LOAD STAGEINFO SIZE: tmp103 : 21"}; }, {}},
        {"one part more", [](parts_t p) { p.push_back(""); return p; },
         [](const parts_t&) { return std::vector<std::string>{"NO LOAD STAGEINFO SIZE: tmp103 : 23"}; }, {}},
        {"a cleared stage raised by one",
         [&](parts_t p) { p[4] = std::to_string(number(p, 4) + 1); return p; },
         [&](const parts_t& p) {
             // The numbers now add up to one more than the check value stands for, so the counted
             // sum is p[20] + 1, reduced.
             return std::vector<std::string>{"sum err : sum:" + mod(number(p, 20) + 1) + "  lsum:" + p[20], loaded};
         },
         {}},
        {"letters, check value unchanged", [](parts_t p) { p[2] = "abc"; return p; },
         [&](const parts_t& p) {
             // The letters are not counted, so the sum falls short by the number they replaced.
             const std::string sum = mod(number(p, 20) - player_data::get_entry_offset(3, 2) - 2);
             return std::vector<std::string>{"string err", "err num -1", "sum err : sum:" + sum + "  lsum:" + p[20], loaded};
         },
         {}},
        {"letters, check value without them", [&](parts_t p) { return replace_checked(p, 2, "abc", 0); },
         [&](const parts_t& p) { return plus({"string err", "err num -1"}, ok_lines(p, 2)); }, with(2, 0)},
        {"below its offset", [&](parts_t p) { return replace_checked(p, 5, "4", 4); },
         [&](const parts_t& p) {
             // A stored 4 minus the larger offset gives a negative state. It is logged as it is
             // and loaded as 0, while the 4 still counts in the sum.
             return plus({"err num " + std::to_string(4 - player_data::get_entry_offset(3, 5))}, ok_lines(p, -1));
         },
         with(5, 0)},
        {"the lowest int", [&](parts_t p) { return replace_checked(p, 0, std::to_string(INT_MIN), INT_MIN); },
         [&](const parts_t& p) {
             // Worked out in 64 bits, because INT_MIN minus an offset does not fit an int.
             return plus({"err num " + std::to_string(std::int64_t{INT_MIN} - player_data::get_entry_offset(3, 0))},
                         ok_lines(p, -1));
         },
         with(0, 0)},
        {"the highest int", [&](parts_t p) { return replace_checked(p, 0, std::to_string(INT_MAX), INT_MAX); },
         [&](const parts_t& p) { return ok_lines(p, -1); }, with(0, INT_MAX - player_data::get_entry_offset(3, 0))},
        {"above 2 but checked",
         [&](parts_t p) { return replace_checked(p, 13, std::to_string(number(p, 13) + 5), number(p, 13) + 5); },
         [&](const parts_t& p) { return ok_lines(p, -1); }, with(13, 5)},
        {"beyond int", [](parts_t p) { p[7] = "99999999999"; return p; },
         [&](const parts_t& p) {
             // 99999999999 is all digits but does not fit an int, so it is treated like letters:
             // it adds nothing to the sum and its state is taken as -1.
             const std::string sum = mod(number(p, 20) - player_data::get_entry_offset(3, 7) - 2);
             return std::vector<std::string>{"string err", "err num -1", "sum err : sum:" + sum + "  lsum:" + p[20], loaded};
         },
         {}},
        {"check value letters", [](parts_t p) { p[20] = "x1"; return p; },
         [&](const parts_t&) { return std::vector<std::string>{"sum string err", loaded}; }, {}},
        {"ERR", [](parts_t) { return parts_t{"ERR"}; },
         [](const parts_t&) { return std::vector<std::string>{"NO LOAD STAGEINFO NULL : tmp103"}; }, {}},
        {"empty", [](parts_t) { return parts_t{""}; },
         [](const parts_t&) { return std::vector<std::string>{"NO LOAD STAGEINFO SIZE: tmp103 : 1"}; }, {}},
    };

    for (const damage_case& c : cases) {
        // A new context and a new save for each case, so no damage carries over to the next.
        test_context t;
        save_with_cleared_block(t);
        // The stored parts are kept, because the expected log lines are worked out from them.
        const parts_t stored = c.damage(split_line(t.store.get_string("tmp103", "")));
        t.store.values["tmp103"] = join_line(stored);
        // Removes the save's own line before the load is logged.
        t.log.lines.clear();
        load_as_at_start_up();

        // Blocks load in order, so everything between block 2's success and block 4's complaint
        // belongs to block 3. If block 2 failed to load, the slice would be empty and the assert
        // below would stop the test.
        std::vector<std::string> block_lines =
            get_lines_between(t.log.lines, "LOAD STAGEINFO : tmp102", "NO LOAD STAGEINFO NULL : tmp104");
        ASSERT_FALSE(block_lines.empty()) << c.what;
        // The slice begins with block 2's own line, which is not part of the comparison.
        block_lines.erase(block_lines.begin());
        EXPECT_EQ(block_lines, c.log(stored)) << c.what;

        const std::vector<int> want = c.states.empty() ? std::vector<int>(20, 0) : c.states;
        for (int j = 0; j < 20; ++j)
            EXPECT_EQ(main::stage_info[static_cast<std::size_t>(60 + j)], want[static_cast<std::size_t>(j)])
                << c.what << " " << j;
        // The neighbour loads whole.
        for (int j = 0; j < 20; ++j) EXPECT_EQ(main::stage_info[static_cast<std::size_t>(40 + j)], 2) << c.what;
        // The load runs to its end whatever block 3 held.
        EXPECT_EQ(t.log.lines.back(), "LOAD") << c.what;
    }
}

TEST(player_data, a_locked_block_is_saved_locked)
{
    test_context t;
    save_with_cleared_block(t);
    // Three parts instead of 22: the load locks the block, and the save after it writes a complete
    // line of locked stages.
    t.store.values["tmp103"] = std::string("1,2,3");
    load_as_at_start_up();
    player_data::save_all();
    // Sets every stage to 2 before the second load, so the zeros checked below must come from that
    // load.
    main::stage_info.fill(2);
    player_data::load_all();
    for (int j = 0; j < 20; ++j) EXPECT_EQ(main::stage_info[static_cast<std::size_t>(60 + j)], 0);
    EXPECT_EQ(main::stage_info[40], 2);
}

TEST(player_data, a_stage_line_stored_as_an_int_counts_as_missing)
{
    test_context t;
    save_with_cleared_block(t);
    // An int where text is expected reads as no entry, so the block is logged as missing and
    // locked.
    t.store.values["tmp103"] = 5;
    load_as_at_start_up();
    EXPECT_TRUE(t.log.has_line("NO LOAD STAGEINFO NULL : tmp103"));
    EXPECT_EQ(main::stage_info[60], 0);
}

// ---- Daily-bonus moment -----------------------------------------------------------------

TEST(player_data, an_unusable_bonus_moment_keeps_the_start_value)
{
    struct moment_case {
        std::string stored;
        bool is_int;                  // kept as the start value and logged when false
        date_time expected;
    };
    const date_time start = get_start_daylytime();
    // Bit 62 marks a UTC moment, as bit 63 marks a local one; with neither, the ticks have no
    // zone. The case of 4611686018427387903 is 2 to the 62nd minus 1: every tick bit set and no
    // mark, a valid integer but no valid date.
    const std::int64_t utc_bit = std::int64_t{1} << 62;
    const moment_case cases[] = {
        {"abc", false, start},
        {"12a", false, start},
        {"", false, start},
        {"99999999999999999999", false, start},          // beyond 64 bits
        {"4611686018427387903", false, start},           // ticks past the calendar's end
        {" 637134372000000000 ", true, start},          // white space around it is fine
        {"+637134336000000000", true, date_time::from_ticks(637134336000000000, time_kind::unspecified)},
        {std::to_string(utc_bit | 637134336000000000), true, date_time::from_ticks(637134336000000000, time_kind::utc)},
    };
    for (const moment_case& c : cases) {
        test_context t;
        t.store.values["soft_version"] = 1;
        t.store.values["tmp018"] = c.stored;
        main::nextdaylytime = date_time::from_civil({2030, 5, 5, 5, 5, 5}, time_kind::local);
        // An unusable entry leaves the field untouched, so it has to hold the start value before
        // the load.
        main::nextdaylytime = start;
        player_data::load_all();
        EXPECT_EQ(main::nextdaylytime, c.expected) << c.stored;
        // The complaint quotes the stored text, so the empty entry gives a bare "NO INT:".
        EXPECT_EQ(t.log.has_line("NO INT:" + c.stored), !c.is_int) << c.stored;
    }
}

// A moment further ahead than one bonus interval can only come from a clock that ran ahead
// when the bonus was taken: it loads as one interval from now, so the bonus is not held
// back for as long as the clock was wrong. Up to the interval it loads as stored.
TEST(player_data, a_bonus_moment_beyond_one_interval_loads_as_one_interval_from_now)
{
    struct ahead_case {
        double hours_ahead;  // of the stored moment, from now
        bool is_clamped;
    };
    // Both sides of the limit: 4 hours exactly is kept, 4.01 is 36 seconds over and is cut back.
    // The last is about 34 years ahead. Moments in the past, such as -30, are never moved.
    const ahead_case cases[] = {{-30, false}, {0, false}, {3.5, false}, {4, false}, {4.01, true}, {34.0 * 365 * 24, true}};
    for (const ahead_case& c : cases) {
        test_context t;
        const date_time stored = t.clock.now.add_hours(c.hours_ahead);
        t.store.values["soft_version"] = 1;
        t.store.values["tmp018"] = std::to_string(stored.to_binary(t.clock));
        main::nextdaylytime = get_start_daylytime();
        player_data::load_all();
        EXPECT_EQ(main::nextdaylytime, c.is_clamped ? t.clock.now.add_hours(4) : stored) << c.hours_ahead;
        bool logged = false;
        // Looks for the start of the line only, as the rest of it is not checked here.
        for (const std::string& line : t.log.lines) logged = logged || line.starts_with("daylytime ahead : ");
        EXPECT_EQ(logged, c.is_clamped) << c.hours_ahead;
    }
}

// ---- Disguised counters -----------------------------------------------------------------

TEST(player_data, only_the_disguised_counters_are_read_back)
{
    test_context t;
    main::hint_num = 5;
    main::clear_bonus_num = 3;
    player_data::save_all();
    // Each counter is stored twice, once as a constant minus the count and once plain. With 5
    // hints, tmp013 holds hint_disguise - 5 and tmp014 holds 5.
    EXPECT_EQ(t.store.get_int("tmp013", 0), player_data::hint_disguise - 5);
    EXPECT_EQ(t.store.get_int("tmp014", 0), 5);
    EXPECT_EQ(t.store.get_int("tmp016", 0), player_data::bonus_disguise - 3);
    EXPECT_EQ(t.store.get_int("tmp017", 0), 3);

    // Changing the plain copies must have no effect, while changing the disguised ones below does:
    // hint_disguise - 42 loads as 42.
    t.store.values["tmp014"] = 500;
    t.store.values["tmp017"] = 77;
    player_data::load_all();
    EXPECT_EQ(main::hint_num, 5);
    EXPECT_EQ(main::clear_bonus_num, 3);

    t.store.values["tmp013"] = player_data::hint_disguise - 42;
    t.store.values["tmp016"] = player_data::bonus_disguise - 2;
    player_data::load_all();
    EXPECT_EQ(main::hint_num, 42);
    EXPECT_EQ(main::clear_bonus_num, 2);
}

TEST(player_data, an_edited_hint_count_loads_within_its_bounds)
{
    struct edit_case {
        int stored;                // under tmp013
        int hints;                 // loaded
        std::string complaint;     // logged, or empty
    };
    // The count is hint_disguise minus the stored number, so storing more means fewer hints: 3
    // above the constant gives -3, loaded as 0. Out-of-range counts go to the nearer bound, and
    // the log shows the count before that. The extremes need 64 bits, as the difference does not
    // fit an int.
    const edit_case cases[] = {
        {player_data::hint_disguise - 999, 999, ""},
        {player_data::hint_disguise, 0, ""},
        {player_data::hint_disguise - 5000, 999, "hint_num err : 5000"},
        {player_data::hint_disguise + 3, 0, "hint_num err : -3"},
        {INT_MIN, 999, "hint_num err : " + std::to_string(std::int64_t{player_data::hint_disguise} - INT_MIN)},
        {INT_MAX, 0, "hint_num err : " + std::to_string(std::int64_t{player_data::hint_disguise} - INT_MAX)},
    };
    for (const edit_case& c : cases) {
        test_context t;
        t.store.values["soft_version"] = 1;
        t.store.values["tmp013"] = c.stored;
        player_data::load_all();
        EXPECT_EQ(main::hint_num, c.hints) << c.stored;
        // A clean load logs 22 lines and a complaint would add one. The version check is not run
        // here, so it adds no line.
        if (c.complaint.empty()) EXPECT_EQ(t.log.lines.size(), 22u) << c.stored;  // NO INT, 20 blocks, LOAD
        else EXPECT_TRUE(t.log.has_line(c.complaint)) << c.stored;
    }
}

TEST(player_data, an_edited_language_sound_switch_or_bonus_count_loads_within_its_range)
{
    struct edit_case {
        const char* key;
        int stored;
        // Points at the field the key loads into, so one loop covers all three settings.
        int* field;
        int loaded;
        std::string complaint;  // logged, or empty
    };
    const int bonus = player_data::bonus_disguise;
    // Unlike the hint count, a value out of range falls back to 0 and not to the nearest bound: a
    // language of 5 loads as 0, not 4. The ranges are 0 to 4 for the language and the bonus count,
    // and 0 to 1 for the sound switch.
    const edit_case cases[] = {
        {"area", 0, &main::area_tex_code, 0, ""},
        {"area", 4, &main::area_tex_code, 4, ""},
        {"area", 5, &main::area_tex_code, 0, "area err : 5"},
        {"area", -1, &main::area_tex_code, 0, "area err : -1"},
        {"bgm_off", 1, &main::bgm_off, 1, ""},
        {"bgm_off", 2, &main::bgm_off, 0, "bgm_off err : 2"},
        {"bgm_off", -1, &main::bgm_off, 0, "bgm_off err : -1"},
        {"tmp016", bonus, &main::clear_bonus_num, 0, ""},
        {"tmp016", bonus - 4, &main::clear_bonus_num, 4, ""},
        {"tmp016", bonus - 5, &main::clear_bonus_num, 0, "clear_bonus_num err : 5"},
        {"tmp016", bonus + 1, &main::clear_bonus_num, 0, "clear_bonus_num err : -1"},
    };
    for (const edit_case& c : cases) {
        test_context t;
        t.store.values["soft_version"] = 1;
        t.store.values[c.key] = c.stored;
        *c.field = 99;
        player_data::load_all();
        EXPECT_EQ(*c.field, c.loaded) << c.key << " " << c.stored;
        if (c.complaint.empty()) EXPECT_EQ(t.log.lines.size(), 22u) << c.key << " " << c.stored;
        else EXPECT_TRUE(t.log.has_line(c.complaint)) << c.key << " " << c.stored;
    }
}

TEST(player_data, extreme_stored_counters_stay_inside_int)
{
    test_context t;
    t.store.values["soft_version"] = 1;
    // bonus_disguise minus INT_MIN is larger than any int, so the load must subtract in 64 bits
    // before it tests the range.
    t.store.values["tmp016"] = INT_MIN;
    t.store.values["tmp015"] = INT_MAX;
    player_data::load_all();
    EXPECT_EQ(main::clear_bonus_num, 0);  // far outside the bonus's range
    EXPECT_TRUE(t.log.has_line("clear_bonus_num err : " + std::to_string(std::int64_t{player_data::bonus_disguise} - INT_MIN)));

    main::clear_bonus_num = INT_MIN;  // an in-memory value the disguise cannot hold
    // The save counter was loaded as INT_MAX and stays there instead of wrapping round. The
    // disguised bonus count, too large for an int, is stored as INT_MAX.
    player_data::save_all();
    EXPECT_EQ(player_data::save_count, INT_MAX);
    EXPECT_EQ(t.store.get_int("tmp016", 0), INT_MAX);
}

}  // namespace
}  // namespace quill

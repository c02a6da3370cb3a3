// End to end: a store edited by hand to the ends of the int range, one key at a time, still
// gives a game that plays stage 1 to its first clear, through the title's banner, the first
// how-to panel and the result, with no arithmetic leaving int (the sanitizer build of
// .ci/run stops the game on the first such step). A value that picks an image or counts
// towards the clear bonus loads as its default, logged; the others load as they are.
#include <gtest/gtest.h>

#include <climits>
#include <fstream>
#include <ostream>
#include <string>
#include <vector>

#include "e2e/screens_e2e.h"
#include "progress/player_data.h"
#include "support/headless_run.h"

namespace quill {
namespace {

using testing::get_answer_taps;
using testing::get_e2e_resource_dir;
using testing::get_entry;
using testing::headless_run;
using testing::xy;

// One key of the store that the game reads at start-up (the dummy copies are never read, and
// "disp_info" is a set of flags that any int spells). Each is tried at INT_MIN, -1 and INT_MAX.
struct edited_key {
    const char* key;
    const char* type;       // "int" or "str"
    const char* field;      // the state dump's name of what it loads into, or ""
    const char* err_name;   // the start of its complaint when out of range, or "" (kept as loaded)
    long long decoded_bias; // what the game reads is this minus the stored value (disguised), or 0: as stored
};

const edited_key keys[] = {
    {"soft_version", "int", "", "", 0},
    {"area", "int", "main.area_tex_code", "area", 0},
    {"bgm_off", "int", "main.bgm_off", "bgm_off", 0},
    {"tmp011", "int", "", "", 0},
    {"tmp012", "int", "", "", 0},
    {"tmp013", "int", "main.hint_num", "hint_num", player_data::hint_disguise},
    {"tmp015", "int", "", "", 0},
    {"tmp016", "int", "main.clear_bonus_num", "clear_bonus_num", player_data::bonus_disguise},
    {"tmp018", "str", "", "", 0},  // the daily-bonus moment's tick form, as text
};

// Frames of the road: play on the title, how-to panel 0 closed, the answer of stage 1 drawn
// a tap every 40 frames; the result's OK button answers 151 frames after the last tap.
constexpr long play = 60;
constexpr long panel = 180;
constexpr long first_move = 200;
constexpr long move_gap = 40;
constexpr long ok_after_last = 171;

// Names a case by its key in test output.
void PrintTo(const edited_key& k, std::ostream* os) { *os << k.key; }

class edited_store : public ::testing::TestWithParam<edited_key> {};

TEST_P(edited_store, each_end_of_the_int_range_plays_to_a_first_clear)
{
    const edited_key& k = GetParam();
    const auto taps = get_answer_taps(1);
    if (!taps) GTEST_SKIP() << "stage 1 is not in " << get_e2e_resource_dir() << " yet";

    for (const long long v : {static_cast<long long>(INT_MIN), -1LL, static_cast<long long>(INT_MAX)}) {
        const std::string what = std::string(k.key) + "=" + std::to_string(v);
        headless_run r;
        {
            // The first launch has been seen; nothing else is saved but the edited key.
            std::ofstream store(r.get_data_folder() + "/preferences.tsv");
            if (std::string(k.key) != "soft_version") store << "soft_version\tint\t1\n";
            store << "disp_info\tint\t" << (1 << 21) << "\n";
            store << k.key << '\t' << k.type << '\t' << v << "\n";
        }
        r.add_tap(play, 0, -100, 1);
        r.add_tap(panel, 0, 0, 1);
        long f = first_move;
        for (const xy& t : *taps) {
            r.add_tap(f, t.x, t.y, 1);
            f += move_gap;
        }
        const long ok = f - move_gap + ok_after_last;
        r.add_tap(ok, 0, -223, 1);
        ASSERT_EQ(r.run(ok + 90, {"--resources", get_e2e_resource_dir()}), 0) << what;

        // Stage 1 cleared for the first time, and the way back to the title saved it.
        EXPECT_TRUE(r.has_log("CLAERTrue  1")) << what;
        EXPECT_EQ(get_entry(r.get_value("main.stage_info"), 1), "2") << what;
        EXPECT_EQ(r.get_value("main.stage_level"), "2") << what;
        EXPECT_EQ(r.get_value("main.step"), "title") << what;

        int complaints = 0;
        for (const std::string& l : r.get_log()) complaints += l.find(" err : ") != std::string::npos;
        if (!*k.err_name) {
            EXPECT_EQ(complaints, 0) << what;
            continue;
        }
        // All three ends lie outside every clamped range, the disguised counts' included.
        const long long read = k.decoded_bias ? k.decoded_bias - v : v;
        EXPECT_EQ(complaints, 1) << what;
        EXPECT_TRUE(r.has_log(std::string(k.err_name) + " err : " + std::to_string(read))) << what;
        // What the edited value loaded as, after the game it played.
        std::string want = "0";
        if (std::string(k.key) == "tmp013") want = read > 999 ? "999" : "0";
        if (std::string(k.key) == "tmp016") want = "1";  // loaded as 0, then this first clear
        EXPECT_EQ(r.get_value(k.field), want) << what;
    }
}

INSTANTIATE_TEST_SUITE_P(keys, edited_store, ::testing::ValuesIn(keys),
                         [](const ::testing::TestParamInfo<edited_key>& i) { return std::string(i.param.key); });

}  // namespace
}  // namespace quill

// player_data: moves all progress between the fields of main and the preference store.
// At start-up it chooses between the store and its previous generation (a store that is
// missing, unreadable or damaged gives way to a backup that loads clean, or that keeps more
// stages when both are damaged), checks the version,
// loads every saved field and writes two dummy keys; save_all writes everything back at each
// save point and whenever progress is made (a hint spent, a first clear, a bonus taken).
//
// The layout hides what it holds: most fields sit under neutral keys, the hint and clear-bonus
// counters are stored disguised (a constant minus the count) beside plain dummy copies that
// are never read, and the stage states are stored in blocks of 20 as lines of offset numbers
// closed by a check value. Loading never stops the game: whatever is missing or damaged is
// logged and loads as the default of its field (a damaged stage block loads as locked).
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "engine/services/services.h"

namespace quill {

class player_data {
public:
    static int save_count;  // saves ever made; loaded, raised by each save

    // Puts save_count back to what a new process starts with.
    static void reset_state() { save_count = 0; }

    // ---- Store layout (the same for writing and reading, so never change them) -----------
    static constexpr int hint_disguise = 739'416'025;   // "tmp013" holds this minus hint_num
    static constexpr int bonus_disguise = 418'257'331;  // "tmp016" holds this minus clear_bonus_num
    static constexpr int block_size = 20;               // stage states per stage line
    static constexpr int check_modulus = 65'521;        // check values lie in 0 .. modulus - 1

    // The number added to the stage state at position j of block b before it is stored.
    static constexpr int get_entry_offset(int b, int j) { return 211 + 17 * b + 29 * j + 3 * ((b * j) % 7); }
    // The value the check sum of block b starts from.
    static constexpr int get_block_seed(int b) { return 4'099 + 131 * b; }
    // The check value of a sum of stored numbers (the sum's non-negative remainder).
    static int get_check_value(long long sum);
    // The store key of block b's stage line ("tmp1" and b in two digits).
    static std::string get_block_key(int b);
    // The stage line of block b from the stage states in main.
    static std::string make_stage_line(int b);

    // ---- Operations ----------------------------------------------------------------------
    // Chooses what start-up loads: the store as it is, or its previous generation when the
    // store is missing, unreadable or damaged and the previous one loads clean, or is damaged
    // too but keeps more stages.
    static void choose_generation();
    // Erases the store when it carries no version; a damaged version line reads as the
    // current version instead.
    static void vertioncheck();
    // Fills the saved fields of main and save_count from the store.
    static void load_all();
    // Writes every saved field and flushes the store.
    static void save_all();
    // Writes the two start-up dummy keys and flushes the store.
    static void save_dummy();

    // Why the store's contents would lose progress if loaded (a skipped line, a missing or
    // failing stage line, a damaged or missing version), or "" when they load clean; reading
    // is what reading them found.
    static std::string find_damage(const engine::prefs& store, const engine::prefs_reading& reading);

private:
    // What a stage line holds and whether its block loads.
    struct stage_line_reading {
        bool is_passed = false;                 // the block loads (else it is locked)
        std::array<int, block_size> entries{};  // the stage states it holds
    };

    // Reads the stage line of block b (missing_line when there is none), logging what it
    // finds when logged is set.
    static stage_line_reading read_stage_line(int b, const std::string& line, bool logged);
    // Whether the game never reads the value under key back into its state (a dummy copy,
    // or a figure only the save itself uses), so that its damage costs nothing.
    static bool is_unread_key(std::string_view key);
    // The stage states a generation keeps when loaded (their sum over the blocks that load;
    // 0 for one vertioncheck would erase, -1 for none that could be read).
    static long long get_kept_progress(const engine::prefs& store, const engine::prefs_reading& reading);
    // Whether the store's version line is there but cannot be read.
    static bool is_version_damaged(const engine::prefs& store, const engine::prefs_reading& reading);
    // The store key of a logical field name; any other name is its own key; none for none.
    static std::optional<std::string_view> change_name(std::optional<std::string_view> st);
    // The store key of a logical field name (never none).
    static std::string_view get_key(std::string_view name);
    // Loads nextdaylytime from the text of its tick form.
    static void load_daylytime(const std::string& text);
    // Loads block b of the stage states from its stage line.
    static void load_stage_block(int b);
};

}  // namespace quill

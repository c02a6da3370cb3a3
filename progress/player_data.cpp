// Saving and loading of all progress. The store can hold anything (an edited or damaged
// file), so every number read from it is parsed strictly, every sum is taken in 64 bits, and
// every value that goes back into an int is clamped first.
#include "progress/player_data.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <limits>
#include <utility>

#include "engine/scene/context.h"
#include "progress/hint_count.h"
#include "shell/state/host.h"
#include "shell/state/log.h"
#include "shell/state/main.h"

namespace quill {

int player_data::save_count = 0;

namespace {

// ---- Constants --------------------------------------------------------------------------

constexpr int block_count = main::max_data_stage / player_data::block_size;
constexpr int line_parts = player_data::block_size + 2;  // the numbers, the check value, the empty rest
constexpr std::string_view missing_line = "ERR";          // what a missing stage line reads as
constexpr int disp_flag_count = 32;
constexpr std::string_view version_key = "soft_version";
constexpr std::string_view no_version_damage = "no version";  // find_damage's word for it

// ---- Numbers ----------------------------------------------------------------------------

// A 64-bit value clamped into int.
int clamp_to_int(std::int64_t v)
{
    return static_cast<int>(
        std::clamp<std::int64_t>(v, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

// A decimal integer of type T: an optional sign, at least one digit, white space allowed
// around it; none when the text is anything else or out of T's range.
template <class T>
std::optional<T> parse_decimal(std::string_view s)
{
    constexpr std::string_view space = " \t\n\v\f\r";
    const std::size_t first = s.find_first_not_of(space);
    if (first == std::string_view::npos) return std::nullopt;
    s = s.substr(first, s.find_last_not_of(space) - first + 1);
    if (s.front() == '+') {
        s.remove_prefix(1);
        if (s.empty() || s.front() == '-') return std::nullopt;
    }
    T v{};
    const auto r = std::from_chars(s.data(), s.data() + s.size(), v);
    if (r.ec != std::errc() || r.ptr != s.data() + s.size()) return std::nullopt;
    return v;
}

// The store's prefs, or none outside a running game (the rule tools).
engine::prefs* get_store() { return host::ctx ? &host::ctx->store : nullptr; }

}  // namespace

// ---- Store layout -----------------------------------------------------------------------

std::optional<std::string_view> player_data::change_name(std::optional<std::string_view> st)
{
    if (!st) return std::nullopt;
    static constexpr std::pair<std::string_view, std::string_view> keys[] = {
        {"player_rank", "tmp011"},     {"player_rank_exp", "tmp012"},     {"hint_num", "tmp013"},
        {"hint_num_dummy", "tmp014"},  {"save_count", "tmp015"},          {"clear_bonus_num", "tmp016"},
        {"clear_bonus_num_dummy", "tmp017"}, {"daylytime", "tmp018"},
    };
    for (const auto& [name, key] : keys)
        if (*st == name) return key;
    return st;
}

std::string_view player_data::get_key(std::string_view name) { return *change_name(name); }

int player_data::get_check_value(long long sum)
{
    const long long r = sum % check_modulus;
    return static_cast<int>(r < 0 ? r + check_modulus : r);
}

std::string player_data::get_block_key(int b)
{
    std::string key = "tmp1";
    if (b < 10) key += '0';
    key += std::to_string(b);
    return key;
}

std::string player_data::make_stage_line(int b)
{
    std::string line;
    long long check = get_block_seed(b);
    for (int j = 0; j < block_size; ++j) {
        const int state = main::stage_info[static_cast<std::size_t>(b * block_size + j)];
        const int stored = clamp_to_int(std::int64_t{state} + get_entry_offset(b, j));
        check = get_check_value(check + stored);
        line += std::to_string(stored);
        line += ',';
    }
    line += std::to_string(check);
    line += ',';
    return line;
}

// ---- Choosing the generation ------------------------------------------------------------

bool player_data::is_version_damaged(const engine::prefs& store, const engine::prefs_reading& reading)
{
    for (const std::string& key : reading.damaged_keys)
        if (key == version_key) return true;
    // A version stored as text: the key is there, no int is.
    return store.has_key(version_key) && store.get_int(version_key, 0) != store.get_int(version_key, 1);
}

std::string player_data::find_damage(const engine::prefs& store, const engine::prefs_reading& reading)
{
    if (!reading.is_found) return "no store";
    if (!reading.is_readable) return "unreadable: " + reading.reason;
    // A damaged line under a key the game never reads back costs nothing.
    const auto unread = std::count_if(reading.damaged_keys.begin(), reading.damaged_keys.end(),
                                      [](const std::string& key) { return is_unread_key(key); });
    if (const int costly = reading.skipped_lines - static_cast<int>(unread); costly > 0)
        return "skipped lines: " + std::to_string(costly);
    if (is_version_damaged(store, reading)) return "damaged version";
    // A version of 0 is what vertioncheck takes for none (the game never writes it).
    if (store.get_int(version_key, 0) == 0) return std::string(no_version_damage);
    for (int b = 0; b < block_count; ++b) {
        const std::string key = get_block_key(b);
        if (!read_stage_line(b, store.get_string(key, missing_line), false).is_passed) return "stage line " + key;
    }
    return "";
}

bool player_data::is_unread_key(std::string_view key)
{
    // The dummy copies, and what only the save itself reads (rank, experience, save count).
    static constexpr std::string_view names[] = {"tmp000", "tmp001", "hint_num_dummy", "clear_bonus_num_dummy",
                                                 "player_rank", "player_rank_exp", "save_count"};
    for (const std::string_view name : names)
        if (key == get_key(name)) return true;
    return false;
}

long long player_data::get_kept_progress(const engine::prefs& store, const engine::prefs_reading& reading)
{
    if (!reading.is_found || !reading.is_readable) return -1;
    // What vertioncheck would erase keeps nothing.
    if (!is_version_damaged(store, reading) && store.get_int(version_key, 0) == 0) return 0;
    long long kept = 0;
    for (int b = 0; b < block_count; ++b) {
        const stage_line_reading r = read_stage_line(b, store.get_string(get_block_key(b), missing_line), false);
        if (!r.is_passed) continue;
        for (const int state : r.entries) kept += std::clamp(state, 0, 2);
    }
    return kept;
}

void player_data::choose_generation()
{
    engine::prefs* store = get_store();
    if (!store) return;
    const engine::prefs_reading current = store->get_reading();
    const std::string damage = find_damage(*store, current);
    if (damage.empty()) return;
    const long long current_kept = get_kept_progress(*store, current);

    const engine::prefs_reading previous = store->load_generation(engine::prefs_generation::previous);
    std::string backup_damage = "no backup";
    if (previous.is_found && previous.is_readable) {
        backup_damage = find_damage(*store, previous);
        if (backup_damage.empty()) {
            log_line("LOAD BACKUP : ", damage);
            return;
        }
        // Both damaged (or no store at all): the one that keeps more stages loads, the store
        // when they keep as many, being the newer.
        if (get_kept_progress(*store, previous) > current_kept) {
            log_line("LOAD DAMAGED BACKUP : ", damage, " : ", backup_damage);
            return;
        }
        store->load_generation(engine::prefs_generation::current);
    }
    // No store, or one without a version, and nothing before it: a fresh install, as always.
    const bool is_fresh_install = !previous.is_found && (!current.is_found || damage == no_version_damage);
    if (!is_fresh_install) log_line("NO CLEAN BACKUP : ", damage, " : ", backup_damage);
}

// ---- Version check ----------------------------------------------------------------------

void player_data::vertioncheck()
{
    engine::prefs* store = get_store();
    if (!store) return;
    if (is_version_damaged(*store, store->get_reading())) {
        // Damage, not a fresh install: erasing would lose everything the store still holds.
        log_line("LOAD VERSION DAMAGED : read as ", main::game_version);
        return;
    }
    const int version = store->get_int(version_key, 0);
    log_line("LOAD VERSION ", version);
    if (version == 0) {
        store->erase_all();
        log_line("LOAD ALL RESET");
    }
}

// ---- Loading ----------------------------------------------------------------------------

void player_data::load_all()
{
    engine::prefs* store = get_store();
    if (!store) return;

    // A value that picks an image or counts towards the clear bonus is used as an index or in
    // sums all over the game; outside its range it can only come from an edited store, and it
    // loads as its default.
    auto load_within = [](std::string_view name, std::int64_t v, int lo, int hi) {
        if (v >= lo && v <= hi) return static_cast<int>(v);
        log_line(name, " err : ", v);
        return 0;
    };
    main::area_tex_code = load_within("area", store->get_int("area", 0), 0, main::area_count - 1);
    main::bgm_off = load_within("bgm_off", store->get_int("bgm_off", 0), 0, 1);
    main::player_rank = store->get_int(get_key("player_rank"), 1);
    main::player_rank_exp = store->get_int(get_key("player_rank_exp"), 0);

    // A count outside 0..999 can only come from an edited store; everything else relies on
    // the bounds, so it is brought back inside them.
    const std::int64_t hints = std::int64_t{hint_disguise} - store->get_int(get_key("hint_num"), hint_disguise);
    main::hint_num = hint_count::clamp_hint_num(hints);
    if (main::hint_num != hints) log_line("hint_num err : ", hints);

    save_count = store->get_int(get_key("save_count"), 0);
    main::clear_bonus_num =
        load_within("clear_bonus_num",
                    std::int64_t{bonus_disguise} - store->get_int(get_key("clear_bonus_num"), bonus_disguise), 0,
                    main::clear_bonus_every);

    load_daylytime(store->get_string(get_key("daylytime"), ""));

    for (int b = 0; b < block_count; ++b) load_stage_block(b);

    const auto bits = static_cast<std::uint32_t>(store->get_int("disp_info", 0));
    for (int i = 0; i < disp_flag_count; ++i) main::disp_info[static_cast<std::size_t>(i)] = (bits >> i) & 1u;

    log_line("LOAD");
}

void player_data::load_daylytime(const std::string& text)
{
    const std::optional<std::int64_t> binary = parse_decimal<std::int64_t>(text);
    // An integer whose ticks lie outside the calendar is no more usable than one that is no
    // integer at all; both leave the start-up value, which makes the bonus available.
    const std::optional<engine::date_time> t =
        binary ? engine::date_time::from_binary(*binary, host::ctx->time) : std::nullopt;
    if (!t) {
        log_line("NO INT:", text);
        return;
    }
    // A take sets the moment at most one interval ahead, so anything later was taken while
    // the clock ran ahead; left alone it would hold the bonus back for as long as the clock
    // was wrong.
    const engine::date_time latest = host::ctx->time.get_now_local().add_hours(main::dayly_bonus_hours);
    if (t->get_seconds_since(latest) > 0) {
        log_line("daylytime ahead : ", t->format_iso(), " read as ", latest.format_iso());
        main::nextdaylytime = latest;
        return;
    }
    main::nextdaylytime = *t;
}

void player_data::load_stage_block(int b)
{
    const std::string key = get_block_key(b);
    const stage_line_reading r = read_stage_line(b, host::ctx->store.get_string(key, missing_line), true);
    for (int j = 0; j < block_size; ++j)
        main::stage_info[static_cast<std::size_t>(b * block_size + j)] = r.is_passed ? r.entries[static_cast<std::size_t>(j)] : 0;
}

player_data::stage_line_reading player_data::read_stage_line(int b, const std::string& line, bool logged)
{
    stage_line_reading r;
    const std::string key = get_block_key(b);
    if (line == missing_line) {
        if (logged) log_line("NO LOAD STAGEINFO NULL : ", key);
        return r;
    }

    std::string_view parts[line_parts];
    std::size_t count = 0;
    for (std::size_t at = 0;;) {
        const std::size_t comma = line.find(',', at);
        const std::size_t len = comma == std::string::npos ? std::string::npos : comma - at;
        const std::string_view part = std::string_view(line).substr(at, len);
        if (count < line_parts) parts[count] = part;
        ++count;
        if (comma == std::string::npos) break;
        at = comma + 1;
    }
    if (count != line_parts) {
        if (logged) log_line("NO LOAD STAGEINFO SIZE: ", key, " : ", count);
        return r;
    }

    std::int64_t sum = get_block_seed(b);
    for (int j = 0; j < block_size; ++j) {
        int& entry = r.entries[static_cast<std::size_t>(j)];
        const std::optional<int> v = parse_decimal<int>(parts[j]);
        if (!v) {
            if (logged) {
                log_line("string err");
                log_line("err num ", -1);
            }
            entry = 0;
            continue;
        }
        sum += *v;
        const std::int64_t t = std::int64_t{*v} - get_entry_offset(b, j);
        if (t < 0) {
            if (logged) log_line("err num ", t);
            entry = 0;
        } else {
            entry = static_cast<int>(t);
        }
    }

    if (const std::optional<int> stored = parse_decimal<int>(parts[block_size]); !stored) {
        if (logged) log_line("sum string err");
    } else if (*stored == get_check_value(sum)) {
        if (logged) log_line("sum ok :", sum);
        r.is_passed = true;
    } else {
        if (logged) log_line("sum err : sum:", get_check_value(sum), "  lsum:", *stored);
    }
    if (logged) log_line("LOAD STAGEINFO : ", key);
    return r;
}

// ---- Saving -----------------------------------------------------------------------------

void player_data::save_all()
{
    if (save_count < std::numeric_limits<int>::max()) ++save_count;
    engine::prefs* store = get_store();
    if (!store) return;

    store->set_int(version_key, main::game_version);
    log_line("SAVE VERTION ", main::game_version);

    store->set_int("area", main::area_tex_code);
    store->set_int("bgm_off", main::bgm_off);
    store->set_int(get_key("player_rank"), main::player_rank);
    store->set_int(get_key("player_rank_exp"), main::player_rank_exp);
    store->set_int(get_key("hint_num"), clamp_to_int(std::int64_t{hint_disguise} - main::hint_num));
    store->set_int(get_key("hint_num_dummy"), main::hint_num);
    store->set_int(get_key("save_count"), save_count);
    store->set_int(get_key("clear_bonus_num"), clamp_to_int(std::int64_t{bonus_disguise} - main::clear_bonus_num));
    store->set_int(get_key("clear_bonus_num_dummy"), main::clear_bonus_num);

    store->set_string(get_key("daylytime"),
                      std::to_string(main::nextdaylytime.to_binary(host::ctx->time)));

    for (int b = 0; b < block_count; ++b) store->set_string(get_block_key(b), make_stage_line(b));

    std::uint32_t bits = 0;
    for (int i = 0; i < disp_flag_count; ++i)
        if (main::disp_info[static_cast<std::size_t>(i)] >= 1) bits |= 1u << i;
    store->set_int("disp_info", static_cast<int>(bits));

    store->flush();  // a refused flush is logged by the store itself
}

void player_data::save_dummy()
{
    engine::prefs* store = get_store();
    if (!store) return;
    store->set_int("tmp000", main::area_tex_code);
    store->set_int("tmp001", main::player_rank_exp);
    store->flush();
}

}  // namespace quill

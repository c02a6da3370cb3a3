// The preference store kept as a text file, preferences.tsv in the data folder: one entry per
// line, key TAB type TAB value, type "int" (decimal 32-bit) or "str" (text with backslash,
// tab, line feed and carriage return written \\ \t \n \r). Keys are escaped the same way, so
// no key can break the line format; ordinary keys read exactly as written.
//
// A flush replaces the file atomically and durably and keeps the file it replaces as the
// previous generation, preferences.tsv.bak: the new text goes to preferences.tsv.tmp.PID and
// is fsynced, the store is renamed to the backup, the new file to the store, and the folder
// is fsynced. A crash or a kill at any instant leaves the old or the new store whole, or
// (between the two renames) no store and the old one as the backup. A store that is a
// symbolic link stays one: its target is what gets replaced, beside it.
//
// Reading is forgiving: a damaged line is skipped and logged, the rest loads, and what was
// found is reported so that the game can judge the damage and fall back on the backup. A
// read that fails is tried again a few times. A file that exists but still cannot be read,
// the store or the backup, is never written over: it is renamed aside to NAME.unreadable
// (said on stderr and in the log) and saving goes on; when even that rename fails, every
// flush of the run is skipped (an unreadable store) or makes no backup (an unreadable one).
// A backup that cannot be made never stops the store's own write.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "engine/core/file_text.h"
#include "engine/services/services.h"

namespace engine {

// ---- Line format ------------------------------------------------------------------------

// Text with \ TAB LF CR written as \\ \t \n \r.
std::string escape_pref_text(std::string_view text);
// The text an escaped value stands for; nothing for an unknown or unfinished escape.
std::optional<std::string> unescape_pref_text(std::string_view escaped);

// ---- Store ------------------------------------------------------------------------------

class file_prefs : public prefs {
public:
    static constexpr const char* file_name = "preferences.tsv";  // the store
    static constexpr const char* backup_suffix = ".bak";          // the previous generation
    static constexpr const char* temp_suffix = ".tmp.";           // a flush in progress, then the process id

    // The store lives in folder (created when first flushed); problems are logged to log;
    // files are read through io.
    file_prefs(std::string folder, log_sink& log, file_io& io = get_system_file_io());

    // Replaces the contents with what the file holds; no file: an empty store. Lines that do
    // not parse are skipped with one log line each. A file that cannot be read loads as an
    // empty store, is logged and moved aside, or holds back every flush when it cannot be.
    void load();

    prefs_reading get_reading() const override;
    prefs_reading load_generation(prefs_generation which) override;
    int get_int(std::string_view key, int def) const override;
    std::string get_string(std::string_view key, std::string_view def) const override;
    bool has_key(std::string_view key) const override;
    void set_int(std::string_view key, int value) override;
    void set_string(std::string_view key, std::string_view value) override;
    void erase_all() override;
    // Writes the store; false (logged once until a flush succeeds again) when it cannot or
    // when the store could not be read at load.
    bool flush() override;

    // Calls listener after every flush that wrote the file (the browser copies the folder to
    // its lasting storage then); an empty one stops the calls.
    void set_flush_listener(std::function<void()> listener) { flush_listener_ = std::move(listener); }

    // The full path of preferences.tsv.
    std::string get_path() const;
    // The file a flush replaces: the store, or what it links to when it is a symbolic link.
    std::string get_target_path() const;
    // The previous generation, beside the target.
    std::string get_backup_path() const;
    // This process's temporary file, beside the target.
    std::string get_temp_path() const;
    // The file's text for the current contents (entries sorted by key).
    std::string get_file_text() const;

private:
    using value = std::variant<int, std::string>;
    using value_map = std::map<std::string, value, std::less<>>;

    // Reads the file at path into values; what_file names it in the log lines.
    prefs_reading read_file(const std::string& path, std::string_view what_file, value_map& values);
    bool write_file(std::string& error);
    // Moves the unreadable file at path aside (see the file's comment), logging it and
    // saying it on stderr; false, logged, when it cannot be moved.
    bool keep_unreadable_file(const std::string& path, const std::string& reason);
    void remove_stale_temp_files() const;

    std::string folder_;
    log_sink& log_;
    file_io& io_;
    value_map values_;
    prefs_reading reading_;                  // what reading the contents found
    std::optional<value_map> kept_current_;  // the store's own contents while the backup's are loaded
    prefs_reading kept_reading_;             // and what reading them found
    bool is_write_held_ = false;             // the store could not be read nor moved aside: never write over it
    std::string held_reason_;                // why
    bool is_backup_held_ = false;            // the backup could not be read nor moved aside: never replace it
    bool backup_failure_logged_ = false;     // a backup that could not be made has been logged
    bool failure_logged_ = false;            // the current run of failed flushes has been logged
    bool temp_files_swept_ = false;          // temporary files of killed runs have been removed
    std::function<void()> flush_listener_;   // told of every successful flush
};

// ---- Folders ----------------------------------------------------------------------------

// Creates folder and any missing parents, fsyncing the folder that holds each one made, so
// that a new folder survives a power cut; false with a message when it cannot.
bool make_folder_durable(const std::string& folder, std::string& error);

// One game per data folder: an advisory lock (flock) on the folder itself and on a lock
// file in it, held for as long as the object lives. Either is enough to hold the folder, so
// nothing left in the lock file's place (a folder, a link, a file the player may not write)
// lets a second game in; games that lock only the file are kept out as well.
class folder_lock {
public:
    static constexpr const char* file_name = "preferences.lock";  // the lock file

    enum class result {
        locked,  // this process holds the folder
        in_use,  // another process holds it
        failed,  // no lock could be taken (see the error)
    };

    folder_lock() = default;
    ~folder_lock();
    folder_lock(const folder_lock&) = delete;
    folder_lock& operator=(const folder_lock&) = delete;

    // Takes the lock of folder without waiting.
    result lock_folder(const std::string& folder, std::string& error);
    // Lets go of it (also done when the object goes).
    void unlock_folder();

private:
    int fd_ = -1;         // the open lock file, or -1
    int folder_fd_ = -1;  // the open folder, or -1
};

}  // namespace engine

// The preference store kept as a text file, preferences.tsv in the data folder: one entry per
// line, key TAB type TAB value, type "int" (decimal 32-bit) or "str" (text with backslash,
// tab, line feed and carriage return written \\ \t \n \r). Keys are escaped the same way, so
// no key can break the line format; ordinary keys read exactly as written.
//
// A flush replaces the file atomically and durably (temporary file, fsync, rename, fsync of
// the folder), so a crash or a kill at any instant leaves either the old or the new store
// whole. Reading is forgiving: a damaged line is skipped and logged, the rest loads.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "engine/services.h"

namespace engine {

// ---- Line format ------------------------------------------------------------------------

// Text with \ TAB LF CR written as \\ \t \n \r.
std::string escape_pref_text(std::string_view text);
// The text an escaped value stands for; nothing for an unknown or unfinished escape.
std::optional<std::string> unescape_pref_text(std::string_view escaped);

// ---- Store ------------------------------------------------------------------------------

class file_prefs : public prefs {
public:
    static constexpr const char* file_name = "preferences.tsv";      // the store
    static constexpr const char* temp_file_name = "preferences.tsv.tmp";  // a flush in progress

    // The store lives in folder (created when first flushed); problems are logged to log.
    file_prefs(std::string folder, log_sink& log);

    // Replaces the contents with what the file holds; no file: an empty store. Lines that do
    // not parse are skipped with one log line each. The temporary file is never read.
    void load();

    int get_int(std::string_view key, int def) const override;
    std::string get_string(std::string_view key, std::string_view def) const override;
    bool has_key(std::string_view key) const override;
    void set_int(std::string_view key, int value) override;
    void set_string(std::string_view key, std::string_view value) override;
    void erase_all() override;
    // Writes the store; false (logged once until a flush succeeds again) when it cannot.
    bool flush() override;

    // Calls listener after every flush that wrote the file (the browser copies the folder to
    // its lasting storage then); an empty one stops the calls.
    void set_flush_listener(std::function<void()> listener) { flush_listener_ = std::move(listener); }

    // The full path of preferences.tsv.
    std::string get_path() const;
    // The file's text for the current contents (entries sorted by key).
    std::string get_file_text() const;

private:
    using value = std::variant<int, std::string>;

    bool write_file(std::string& error) const;

    std::string folder_;
    log_sink& log_;
    std::map<std::string, value, std::less<>> values_;
    bool failure_logged_ = false;  // the current run of failed flushes has been logged
    std::function<void()> flush_listener_;  // told of every successful flush
};

}  // namespace engine

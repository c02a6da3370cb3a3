// The preference store's file: reading it line by line, forgiving damage, and replacing it so
// that it is always whole and the file it replaces is kept. POSIX calls are used for the
// write because the guarantee rests on fsync and rename, which the C++ streams do not offer.
#include "engine/services/prefs_store.h"

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <vector>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "engine/core/file_text.h"
#include "engine/core/text_escape.h"

namespace engine {

// ---- Line format ------------------------------------------------------------------------

std::string escape_pref_text(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        switch (c) {
        case '\\': out += "\\\\"; break;
        case '\t': out += "\\t"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        default: out += c; break;
        }
    }
    return out;
}

std::optional<std::string> unescape_pref_text(std::string_view escaped)
{
    std::string out;
    out.reserve(escaped.size());
    for (std::size_t i = 0; i < escaped.size(); ++i) {
        const char c = escaped[i];
        if (c != '\\') {
            out += c;
            continue;
        }
        if (++i == escaped.size()) return std::nullopt;
        switch (escaped[i]) {
        case '\\': out += '\\'; break;
        case 't': out += '\t'; break;
        case 'n': out += '\n'; break;
        case 'r': out += '\r'; break;
        default: return std::nullopt;
        }
    }
    return out;
}

namespace {

std::optional<int> parse_int(std::string_view text)
{
    int v = 0;
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, v);
    if (text.empty() || ec != std::errc() || ptr != end) return std::nullopt;
    return v;
}

// ---- File helpers -----------------------------------------------------------------------

bool write_all(int fd, std::string_view data)
{
    while (!data.empty()) {
        const ssize_t n = ::write(fd, data.data(), data.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

std::string describe_errno(const std::string& what)
{
    return what + ": " + std::strerror(errno);
}

// Fsyncs a folder, so that the names made or changed in it survive a power cut.
bool sync_folder(const std::string& folder, std::string& error)
{
    const int dir = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0) {
        error = describe_errno(folder);
        return false;
    }
    const bool synced = ::fsync(dir) == 0;
    if (!synced) error = describe_errno(folder);
    ::close(dir);
    return synced;
}

// The path a chain of symbolic links ends at (the path itself when it is no link); a link
// whose target is missing still names where the file belongs.
std::filesystem::path follow_links(std::filesystem::path p)
{
    constexpr int max_hops = 40;  // as the kernel's own limit, so a loop ends
    for (int hop = 0; hop < max_hops; ++hop) {
        std::error_code ec;
        if (!std::filesystem::is_symlink(p, ec)) return p;
        const std::filesystem::path target = std::filesystem::read_symlink(p, ec);
        if (ec) return p;
        p = target.is_absolute() ? target : p.parent_path() / target;
    }
    return p;
}

// The folder part of a file's path ("" for a bare name).
std::string get_folder_of(const std::string& path) { return std::filesystem::path(path).parent_path().string(); }

constexpr int read_attempts = 3;                  // a read error may pass: tries before a file is unreadable
constexpr const char* unreadable_suffix = ".unreadable";  // where an unreadable file is kept

// Renames what is at path (the name itself, not what a link there points to) to a free name
// beside it, PATH.unreadable or PATH.unreadable.N, so that nothing written later replaces
// it; the name, or "" with a message when it cannot be moved.
std::string move_aside(const std::string& path, std::string& error)
{
    constexpr int max_tries = 100;
    for (int n = 1; n <= max_tries; ++n) {
        // Appended piece by piece: gcc 12 at -O3 warns falsely of an overlap in "." + a temporary.
        std::string aside = path + unreadable_suffix;
        if (n > 1) aside.append(".").append(std::to_string(n));
        struct stat st {};
        if (::lstat(aside.c_str(), &st) == 0) continue;  // an earlier one: kept as well
        if (::rename(path.c_str(), aside.c_str()) == 0) return aside;
        error = describe_errno(aside);
        return "";
    }
    error = path + ": no free name to keep it under";
    return "";
}

}  // namespace

// ---- Store ------------------------------------------------------------------------------

file_prefs::file_prefs(std::string folder, log_sink& log, file_io& io)
    : folder_(std::move(folder)), log_(log), io_(io)
{
}

std::string file_prefs::get_path() const { return folder_ + "/" + file_name; }

std::string file_prefs::get_target_path() const { return follow_links(get_path()).string(); }

std::string file_prefs::get_backup_path() const { return get_target_path() + backup_suffix; }

std::string file_prefs::get_temp_path() const
{
    return get_target_path() + temp_suffix + std::to_string(static_cast<long>(::getpid()));
}

void file_prefs::load()
{
    kept_current_.reset();
    is_backup_held_ = false;
    reading_ = read_file(get_path(), "", values_);
    is_write_held_ = false;
    if (reading_.is_readable) return;
    log_.write_line("PREFS LOAD FAILED: " + get_path() + ": " + reading_.reason);
    // Whatever the game plays on with, writing it here would destroy what the file holds: it
    // is kept under another name, and only when even that fails is every save held back.
    if (!keep_unreadable_file(get_path(), reading_.reason)) {
        is_write_held_ = true;
        held_reason_ = reading_.reason;
    }
}

bool file_prefs::keep_unreadable_file(const std::string& path, const std::string& reason)
{
    std::string error;
    const std::string aside = move_aside(path, error);
    if (aside.empty()) {
        log_.write_line("PREFS NOT KEPT ASIDE: " + error);
        return false;
    }
    const std::string message = path + " could not be read (" + reason + "); it is kept as " + aside +
                                " and progress is saved anew";
    log_.write_line("PREFS KEPT ASIDE: " + message);
    // The player may want that file back: the log alone is easily missed.
    const std::string safe = get_escaped_text(message);
    std::fprintf(stderr, "%s\n", safe.c_str());
    return true;
}

prefs_reading file_prefs::read_file(const std::string& path, std::string_view what_file, value_map& values)
{
    values.clear();
    prefs_reading reading;
    file_read file = read_whole_file(path, max_store_bytes, io_);
    // One failed read of a file that exists is not yet a lost file.
    for (int attempt = 1; !file.text && !file.is_missing && attempt < read_attempts; ++attempt) {
        log_.write_line("PREFS READ RETRY: " + path + ": " + file.reason);
        file = read_whole_file(path, max_store_bytes, io_);
    }
    if (!file.text) {
        reading.is_found = !file.is_missing;
        reading.is_readable = file.is_missing;
        if (!file.is_missing) reading.reason = file.reason;
        return reading;
    }
    const std::string& text = *file.text;

    auto skip = [&](std::size_t line_number, std::string_view line, std::string_view why) {
        log_.write_line("PREFS SKIP " + std::string(what_file) + "LINE " + std::to_string(line_number) + ": " +
                        std::string(why));
        ++reading.skipped_lines;
        if (const std::size_t tab = line.find('\t'); tab != std::string_view::npos) {
            if (std::optional<std::string> key = unescape_pref_text(line.substr(0, tab)); key && !key->empty())
                reading.damaged_keys.push_back(std::move(*key));
        }
    };

    std::string_view rest = text;
    for (std::size_t line_number = 1; !rest.empty(); ++line_number) {
        const std::size_t end = rest.find('\n');
        if (end == std::string_view::npos) {
            // Every entry is written with its line end, so a last line without one was cut
            // short, and its value may be a shortened number: keep nothing of it.
            skip(line_number, rest, "unfinished line");
            break;
        }
        const std::string_view line = rest.substr(0, end);
        rest.remove_prefix(end + 1);

        const std::size_t tab1 = line.find('\t');
        const std::size_t tab2 = tab1 == std::string_view::npos ? tab1 : line.find('\t', tab1 + 1);
        if (tab2 == std::string_view::npos || line.find('\t', tab2 + 1) != std::string_view::npos) {
            skip(line_number, line, "not three fields");
            continue;
        }
        const std::optional<std::string> key = unescape_pref_text(line.substr(0, tab1));
        const std::string_view type = line.substr(tab1 + 1, tab2 - tab1 - 1);
        const std::string_view raw = line.substr(tab2 + 1);
        if (!key || key->empty()) {
            skip(line_number, line, "bad key");
            continue;
        }
        if (type == "int") {
            const std::optional<int> v = parse_int(raw);
            if (!v) {
                skip(line_number, line, "bad int");
                continue;
            }
            values.insert_or_assign(*key, *v);
        } else if (type == "str") {
            std::optional<std::string> v = unescape_pref_text(raw);
            if (!v) {
                skip(line_number, line, "bad escape");
                continue;
            }
            values.insert_or_assign(*key, std::move(*v));
        } else {
            skip(line_number, line, "unknown type");
        }
    }
    return reading;
}

prefs_reading file_prefs::get_reading() const { return reading_; }

prefs_reading file_prefs::load_generation(prefs_generation which)
{
    if (which == prefs_generation::current) {
        if (kept_current_) {
            values_ = std::move(*kept_current_);
            reading_ = std::move(kept_reading_);
            kept_current_.reset();
        }
        return reading_;
    }
    if (kept_current_) return reading_;  // the backup's contents are loaded already

    value_map backup;
    const std::string path = get_backup_path();
    prefs_reading reading = read_file(path, "BACKUP ", backup);
    if (!reading.is_readable) {
        log_.write_line("PREFS BACKUP LOAD FAILED: " + path + ": " + reading.reason);
        // The next flush would move the store over it: keep it first, or else keep it by
        // never making a backup this run.
        is_backup_held_ = !keep_unreadable_file(path, reading.reason);
    }
    if (!reading.is_found || !reading.is_readable) return reading;
    kept_current_ = std::move(values_);
    kept_reading_ = std::move(reading_);
    values_ = std::move(backup);
    reading_ = reading;
    return reading;
}

int file_prefs::get_int(std::string_view key, int def) const
{
    const auto it = values_.find(key);
    if (it == values_.end()) return def;
    const int* v = std::get_if<int>(&it->second);
    return v ? *v : def;
}

std::string file_prefs::get_string(std::string_view key, std::string_view def) const
{
    const auto it = values_.find(key);
    if (it == values_.end()) return std::string(def);
    const std::string* v = std::get_if<std::string>(&it->second);
    return v ? *v : std::string(def);
}

bool file_prefs::has_key(std::string_view key) const { return values_.find(key) != values_.end(); }

void file_prefs::set_int(std::string_view key, int value)
{
    if (const auto it = values_.find(key); it != values_.end()) it->second = value;
    else values_.emplace(std::string(key), value);
}

void file_prefs::set_string(std::string_view key, std::string_view value)
{
    if (const auto it = values_.find(key); it != values_.end()) it->second = std::string(value);
    else values_.emplace(std::string(key), std::string(value));
}

void file_prefs::erase_all() { values_.clear(); }

std::string file_prefs::get_file_text() const
{
    std::string out;
    for (const auto& [key, v] : values_) {
        out += escape_pref_text(key);
        if (const int* i = std::get_if<int>(&v)) {
            out += "\tint\t";
            out += std::to_string(*i);
        } else {
            out += "\tstr\t";
            out += escape_pref_text(std::get<std::string>(v));
        }
        out += '\n';
    }
    return out;
}

bool file_prefs::flush()
{
    std::string error;
    if (is_write_held_) {
        error = "not written, the store could not be read: " + held_reason_;
    } else if (write_file(error)) {
        failure_logged_ = false;
        if (flush_listener_) flush_listener_();
        return true;
    }
    if (!failure_logged_) log_.write_line("PREFS FLUSH FAILED: " + error);
    failure_logged_ = true;
    return false;
}

bool file_prefs::write_file(std::string& error)
{
    if (!make_folder_durable(folder_, error)) return false;
    const std::string target = get_target_path();
    const std::string target_folder = get_folder_of(target);
    const std::string backup = get_backup_path();
    const std::string temp = get_temp_path();
    const std::string text = get_file_text();

    // The name is this process's own, so two writers can never share one temporary file.
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0) {
        error = describe_errno(temp);
        return false;
    }
    const bool written = write_all(fd, text) && ::fsync(fd) == 0;
    if (!written) error = describe_errno(temp);
    if (::close(fd) != 0 && written) {
        error = describe_errno(temp);
        ::unlink(temp.c_str());
        return false;
    }
    if (!written) {
        ::unlink(temp.c_str());
        return false;
    }
    // While the backup's contents are loaded the store's file is not one of their
    // generations (it was damaged or unreadable): the clean backup stays as it is. A backup
    // that cannot be made (a folder in its place, say) costs the previous generation, never
    // the save itself.
    if (!kept_current_ && !is_backup_held_ && ::rename(target.c_str(), backup.c_str()) != 0 && errno != ENOENT) {
        if (!backup_failure_logged_) log_.write_line("PREFS BACKUP NOT MADE: " + describe_errno(backup));
        backup_failure_logged_ = true;
    }
    // The rename is the moment the new store takes the old one's place, in one step.
    if (::rename(temp.c_str(), target.c_str()) != 0) {
        error = describe_errno(target);
        ::unlink(temp.c_str());
        return false;
    }
    kept_current_.reset();
    // Until the folder itself is synced the renames may not survive a power cut.
    if (!sync_folder(target_folder, error)) return false;
    if (!temp_files_swept_) remove_stale_temp_files();
    temp_files_swept_ = true;
    return true;
}

void file_prefs::remove_stale_temp_files() const
{
    // A run killed in the middle of a flush leaves its temporary file; only one game writes a
    // folder at a time, so every other one is such a leftover.
    namespace fs = std::filesystem;
    const fs::path target = get_target_path();
    const std::string prefix = target.filename().string() + temp_suffix;
    const std::string own = fs::path(get_temp_path()).filename().string();
    std::error_code ec;
    fs::directory_iterator it(target.parent_path().empty() ? fs::path(".") : target.parent_path(), ec);
    for (; !ec && it != fs::directory_iterator(); it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name == own || !name.starts_with(prefix)) continue;
        const std::string pid = name.substr(prefix.size());
        if (pid.empty() || pid.find_first_not_of("0123456789") != std::string::npos) continue;
        std::error_code remove_ec;
        fs::remove(it->path(), remove_ec);
    }
}

// ---- Folders ----------------------------------------------------------------------------

bool make_folder_durable(const std::string& folder, std::string& error)
{
    namespace fs = std::filesystem;
    if (folder.empty()) {
        error = "no data folder";
        return false;
    }
    fs::path path = fs::path(folder);
    if (!path.has_filename() && path.has_parent_path()) path = path.parent_path();
    std::vector<fs::path> missing;  // the folders to make, deepest first
    for (fs::path p = path; !p.empty(); p = p.parent_path()) {
        std::error_code ec;
        if (fs::exists(p, ec) || p == p.parent_path()) break;
        missing.push_back(p);
    }
    for (auto it = missing.rbegin(); it != missing.rend(); ++it) {
        if (::mkdir(it->c_str(), 0755) != 0 && errno != EEXIST) {
            error = describe_errno(it->string());
            return false;
        }
        if (!sync_folder(it->parent_path().string(), error)) return false;
    }
    std::error_code ec;
    if (!fs::is_directory(path, ec)) {
        error = folder + ": not a folder";
        return false;
    }
    return true;
}

folder_lock::~folder_lock() { unlock_folder(); }

folder_lock::result folder_lock::lock_folder(const std::string& folder, std::string& error)
{
    unlock_folder();
    // Taking a lock never needs to write: a read-only descriptor locks as well, so a lock
    // file the player may not write, or a folder in its place, still locks.
    auto take = [&](const std::string& path, int flags, int& held) {
        int fd = ::open(path.c_str(), flags | O_CLOEXEC, 0644);
        if (fd < 0 && (flags & O_CREAT)) fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0) {
            error = describe_errno(path);
            return result::failed;
        }
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
            held = fd;
            return result::locked;
        }
        const int err = errno;
        error = describe_errno(path);
        ::close(fd);
        return err == EWOULDBLOCK ? result::in_use : result::failed;
    };
    // The folder's own descriptor, which nothing left inside the folder can stand in for;
    // then the lock file too, since games before this one lock only that.
    const result on_folder = take(folder, O_RDONLY | O_DIRECTORY, folder_fd_);
    if (on_folder == result::in_use) return result::in_use;
    const std::string folder_error = error;
    const result on_file = take(folder + "/" + file_name, O_RDWR | O_CREAT | O_NOFOLLOW, fd_);
    if (on_file == result::in_use) {
        unlock_folder();
        return result::in_use;
    }
    if (on_folder == result::locked || on_file == result::locked) return result::locked;
    error = folder_error + "; " + error;
    return result::failed;
}

void folder_lock::unlock_folder()
{
    // Closing the last descriptor lets go of its lock.
    for (int* fd : {&fd_, &folder_fd_}) {
        if (*fd >= 0) ::close(*fd);
        *fd = -1;
    }
}

}  // namespace engine

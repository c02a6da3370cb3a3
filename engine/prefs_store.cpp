// The preference store's file: reading it line by line, forgiving damage, and replacing it so
// that it is always whole. POSIX calls are used for the write because the guarantee rests on
// fsync and rename, which the C++ streams do not offer.
#include "engine/prefs_store.h"

#include <cerrno>
#include <charconv>
#include <cstring>
#include <filesystem>

#include <fcntl.h>
#include <unistd.h>

#include "engine/core/file_text.h"

namespace engine {

// ---- Line format ------------------------------------------------------------------------

std::string escape_pref_text(std::string_view text)
{
    std::string out;
    // A lower bound only: each escaped character adds one more byte, and the string grows for
    // those.
    out.reserve(text.size());
    for (const char c : text) {
        switch (c) {
        case '\\': out += "\\\\"; break;
        case '\t': out += "\\t"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        // Other bytes pass through untouched, so UTF-8 text stays readable in the file.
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
        // Steps from the backslash to the character it escapes. When the backslash is the last
        // character, as in a two-character text ending in one, i goes from 1 to 2, equals the
        // size, and the whole text is refused.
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

// Accepts a text only if from_chars consumes all of it: "-5" gives -5, while "12x" stops at the x,
// "2147483648" is out of range for a 32-bit int, and "+5" or " 5" does not start as a number; all
// of these give nothing.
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
    // One write may take only part of the data, so the loop drops what was taken and goes on with
    // the rest. Empty data succeeds without a call.
    while (!data.empty()) {
        const ssize_t n = ::write(fd, data.data(), data.size());
        if (n < 0) {
            // A signal arrived before anything was written; the same bytes are tried again.
            if (errno == EINTR) continue;
            return false;
        }
        data.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

// Reads errno as it stands, so it must be called right after the failed call, before another one
// can overwrite it.
std::string describe_errno(const char* what)
{
    return std::string(what) + ": " + std::strerror(errno);
}

}  // namespace

// ---- Store ------------------------------------------------------------------------------

file_prefs::file_prefs(std::string folder, log_sink& log) : folder_(std::move(folder)), log_(log) {}

std::string file_prefs::get_path() const { return folder_ + "/" + file_name; }

void file_prefs::load()
{
    // Cleared before the read, so a failed read leaves an empty store, not the previous contents.
    values_.clear();
    const std::optional<std::string> file = read_file_text(get_path());
    if (!file) {
        std::error_code ec;
        // A missing file is the normal first start and stays silent; only a file that exists but
        // could not be read is logged.
        if (std::filesystem::exists(get_path(), ec)) log_.write_line("PREFS LOAD FAILED: " + get_path());
        return;
    }
    const std::string& text = *file;

    auto skip = [this](std::size_t line_number, std::string_view why) {
        log_.write_line("PREFS SKIP LINE " + std::to_string(line_number) + ": " + std::string(why));
    };

    std::string_view rest = text;
    // The count advances for skipped lines too, so the logged number matches the line in the file.
    // An empty line counts and is skipped as not having three fields.
    for (std::size_t line_number = 1; !rest.empty(); ++line_number) {
        const std::size_t end = rest.find('\n');
        if (end == std::string_view::npos) {
            // Every entry is written with its line end, so a last line without one was cut
            // short, and its value may be a shortened number: keep nothing of it.
            skip(line_number, "unfinished line");
            break;
        }
        const std::string_view line = rest.substr(0, end);
        rest.remove_prefix(end + 1);

        const std::size_t tab1 = line.find('\t');
        // Tabs inside keys and values are escaped, so a sound line holds exactly two raw ones. For
        // "volume TAB int TAB 7" tab1 is 6 and tab2 is 10, which makes the type the 3 characters
        // from 7 and the value everything from 11. A missing first tab carries over as npos.
        const std::size_t tab2 = tab1 == std::string_view::npos ? tab1 : line.find('\t', tab1 + 1);
        if (tab2 == std::string_view::npos || line.find('\t', tab2 + 1) != std::string_view::npos) {
            skip(line_number, "not three fields");
            continue;
        }
        const std::optional<std::string> key = unescape_pref_text(line.substr(0, tab1));
        const std::string_view type = line.substr(tab1 + 1, tab2 - tab1 - 1);
        const std::string_view raw = line.substr(tab2 + 1);
        if (!key || key->empty()) {
            skip(line_number, "bad key");
            continue;
        }
        if (type == "int") {
            const std::optional<int> v = parse_int(raw);
            if (!v) {
                skip(line_number, "bad int");
                continue;
            }
            // A key that appears twice keeps its later value, even when the two types differ.
            values_.insert_or_assign(*key, *v);
        } else if (type == "str") {
            std::optional<std::string> v = unescape_pref_text(raw);
            if (!v) {
                skip(line_number, "bad escape");
                continue;
            }
            values_.insert_or_assign(*key, std::move(*v));
        } else {
            skip(line_number, "unknown type");
        }
    }
}

// A value stored as text is not converted: asking for an int under a key that holds "5" as a
// string gives def, just as a missing key does.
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

// True for either type, so get_int or get_string may still return its default for a key that is
// present.
bool file_prefs::has_key(std::string_view key) const { return values_.find(key) != values_.end(); }

void file_prefs::set_int(std::string_view key, int value)
{
    // Assigning to the variant also changes its type, so an entry that held text becomes an int.
    // The lookup takes the string_view directly; a key string is built only for a new entry.
    if (const auto it = values_.find(key); it != values_.end()) it->second = value;
    else values_.emplace(std::string(key), value);
}

void file_prefs::set_string(std::string_view key, std::string_view value)
{
    if (const auto it = values_.find(key); it != values_.end()) it->second = std::string(value);
    else values_.emplace(std::string(key), std::string(value));
}

void file_prefs::erase_all() { values_.clear(); }

// Writes the form that load reads back, for example "lives TAB int TAB 3" and a line feed. The
// map's key order makes equal contents give identical text.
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
    if (write_file(error)) {
        failure_logged_ = false;
        return true;
    }
    // Only the first failure in a row is logged; a later success resets the flag, so a new run of
    // failures is reported again.
    if (!failure_logged_) log_.write_line("PREFS FLUSH FAILED: " + error);
    failure_logged_ = true;
    return false;
}

bool file_prefs::write_file(std::string& error) const
{
    std::error_code ec;
    // A folder that already exists is no error here.
    std::filesystem::create_directories(folder_, ec);
    if (ec) {
        error = folder_ + ": " + ec.message();
        return false;
    }
    const std::string temp = folder_ + "/" + temp_file_name;
    const std::string text = get_file_text();

    // O_TRUNC discards whatever an interrupted flush left in the temporary file.
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        error = describe_errno(temp.c_str());
        return false;
    }
    // The data must reach the disk before the rename; otherwise a power cut could leave the final
    // name on an incomplete file. fsync is skipped when the write failed, so errno still tells of
    // the write.
    const bool written = write_all(fd, text) && ::fsync(fd) == 0;
    if (!written) error = describe_errno(temp.c_str());
    // close can report a late write error, so it counts as a failure, but an earlier error keeps
    // its own message.
    if (::close(fd) != 0 && written) {
        error = describe_errno(temp.c_str());
        return false;
    }
    if (!written) {
        ::unlink(temp.c_str());
        return false;
    }
    // The rename is the moment the new store takes the old one's place, in one step.
    if (::rename(temp.c_str(), get_path().c_str()) != 0) {
        // The message is taken before unlink, which may change errno.
        error = describe_errno(get_path().c_str());
        ::unlink(temp.c_str());
        return false;
    }
    // Until the folder itself is synced the rename may not survive a power cut.
    const int dir = ::open(folder_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // From here on a failure returns false although the new file is already in place: false means
    // the store is not known to be durable, not that the old contents remain.
    if (dir < 0) {
        error = describe_errno(folder_.c_str());
        return false;
    }
    const bool synced = ::fsync(dir) == 0;
    if (!synced) error = describe_errno(folder_.c_str());
    ::close(dir);
    return synced;
}

}  // namespace engine

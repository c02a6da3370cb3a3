// Reading a whole file as text, the one way the engine does it (templates, resources, the
// pointer script, the preference store). Anything that is not a plain file after links
// are followed (a folder, a device, a FIFO, a socket) is refused before a byte is read, so
// a link to /dev/zero or a pipe in a file's place can neither hang the game nor fill memory;
// a file over the caller's limit is refused, and so is any read error part-way through, so a
// short read never passes for the whole file.
//
// The system calls go through file_io, so that a test can make a read fail where the C
// library would not (the tests run as root, where a file of mode 000 still reads).
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace engine {

// ---- System calls -----------------------------------------------------------------------

// What is known of an opened file before it is read.
struct file_kind {
    bool is_regular = false;  // a plain file (not a folder, device, FIFO or socket)
    std::uint64_t size = 0;   // its size in bytes when plain
};

// The few calls a whole-file read makes; errors are reported as errno values.
class file_io {
public:
    virtual ~file_io() = default;
    // A descriptor of path opened for reading without blocking, or -1 with err set.
    virtual int open_file(const std::string& path, int& err) = 0;
    // What the opened file is; false with err set when it cannot be told.
    virtual bool get_kind(int fd, file_kind& kind, int& err) = 0;
    // Reads up to size bytes: the count, 0 at the end, -1 with err set on an error.
    virtual long read_some(int fd, char* buffer, std::size_t size, int& err) = 0;
    // Lets go of the descriptor.
    virtual void close_file(int fd) = 0;
};

// The real calls of the operating system.
file_io& get_system_file_io();

// ---- Whole-file read --------------------------------------------------------------------

// Largest files the engine reads whole, by what they hold.
constexpr std::size_t max_store_bytes = 4u << 20;     // the preference store
constexpr std::size_t max_text_bytes = 1u << 20;      // a text resource (a stage text)
constexpr std::size_t max_template_bytes = 256u << 10;  // an object template
constexpr std::size_t max_script_bytes = 64u << 20;   // a pointer script of a headless run

// The outcome of reading a file whole.
struct file_read {
    std::optional<std::string> text;  // the bytes, when the whole file was read
    bool is_missing = false;          // there is no file at the path (nothing to refuse)
    std::string reason;               // why there is no text ("" when read)
};

// Reads the file at path whole, refusing anything but a plain file of at most max_bytes.
file_read read_whole_file(const std::string& path, std::size_t max_bytes, file_io& io = get_system_file_io());

// The first head_bytes of the file at path (fewer when it is shorter), opened and checked as
// read_whole_file does, so that a file too large to read whole is refused here as well.
file_read read_file_head(const std::string& path, std::size_t head_bytes, std::size_t max_bytes,
                         file_io& io = get_system_file_io());

// The file's bytes, or nothing when it cannot be read whole (see read_whole_file).
std::optional<std::string> read_file_text(const std::string& path, std::size_t max_bytes);

}  // namespace engine

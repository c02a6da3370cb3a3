// Whole-file reads on POSIX descriptors. The open never blocks (a FIFO without a writer
// would otherwise stop the game at start-up), the kind and size are checked on the opened
// descriptor so that nothing can be swapped in between the check and the read, and the read
// stops one byte past the limit, so a file that grows while it is read is refused as well.
#include "engine/core/file_text.h"

#include <cerrno>
#include <algorithm>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace engine {

// ---- System calls -----------------------------------------------------------------------

namespace {

class system_file_io : public file_io {
public:
    int open_file(const std::string& path, int& err) override
    {
        const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
        if (fd < 0) err = errno;
        return fd;
    }
    bool get_kind(int fd, file_kind& kind, int& err) override
    {
        struct stat st {};
        if (::fstat(fd, &st) != 0) {
            err = errno;
            return false;
        }
        kind.is_regular = S_ISREG(st.st_mode);
        kind.size = st.st_size > 0 ? static_cast<std::uint64_t>(st.st_size) : 0;
        return true;
    }
    long read_some(int fd, char* buffer, std::size_t size, int& err) override
    {
        for (;;) {
            const ssize_t n = ::read(fd, buffer, size);
            if (n >= 0) return static_cast<long>(n);
            if (errno == EINTR) continue;
            err = errno;
            return -1;
        }
    }
    void close_file(int fd) override { ::close(fd); }
};

}  // namespace

file_io& get_system_file_io()
{
    static system_file_io io;
    return io;
}

// ---- Whole-file read --------------------------------------------------------------------

namespace {

// The descriptor of path opened as read_whole_file opens it, checked to be a plain file of at
// most max_bytes (its size in kind); -1 with out filled in otherwise.
int open_plain_file(const std::string& path, std::size_t max_bytes, file_io& io, file_kind& kind, file_read& out)
{
    int err = 0;
    const int fd = io.open_file(path, err);
    if (fd < 0) {
        out.is_missing = err == ENOENT;
        out.reason = std::strerror(err);
        return -1;
    }
    if (!io.get_kind(fd, kind, err)) {
        out.reason = std::strerror(err);
    } else if (!kind.is_regular) {
        out.reason = "not a plain file";
    } else if (kind.size > max_bytes) {
        out.reason = "larger than " + std::to_string(max_bytes) + " bytes";
    } else {
        return fd;
    }
    io.close_file(fd);
    return -1;
}

// Closes a descriptor when it goes.
struct closer {
    file_io& io;
    int fd;
    ~closer() { io.close_file(fd); }
};

}  // namespace

file_read read_whole_file(const std::string& path, std::size_t max_bytes, file_io& io)
{
    file_read out;
    file_kind kind;
    const int fd = open_plain_file(path, max_bytes, io, kind, out);
    if (fd < 0) return out;
    const closer close_at_end{io, fd};

    std::string text;
    text.resize(static_cast<std::size_t>(kind.size) + 1);
    std::size_t used = 0;
    int err = 0;
    for (;;) {
        if (used == text.size()) {
            if (text.size() > max_bytes) {
                out.reason = "larger than " + std::to_string(max_bytes) + " bytes";
                return out;
            }
            text.resize(std::min(max_bytes + 1, text.size() * 2 + 4096));
        }
        const long n = io.read_some(fd, text.data() + used, text.size() - used, err);
        if (n < 0) {
            out.reason = std::strerror(err);
            return out;
        }
        if (n == 0) break;
        used += static_cast<std::size_t>(n);
    }
    if (used > max_bytes) {
        out.reason = "larger than " + std::to_string(max_bytes) + " bytes";
        return out;
    }
    text.resize(used);
    out.text = std::move(text);
    return out;
}

file_read read_file_head(const std::string& path, std::size_t head_bytes, std::size_t max_bytes, file_io& io)
{
    file_read out;
    file_kind kind;
    const int fd = open_plain_file(path, max_bytes, io, kind, out);
    if (fd < 0) return out;
    const closer close_at_end{io, fd};

    std::string head(head_bytes, '\0');
    std::size_t used = 0;
    int err = 0;
    while (used < head_bytes) {
        const long n = io.read_some(fd, head.data() + used, head_bytes - used, err);
        if (n < 0) {
            out.reason = std::strerror(err);
            return out;
        }
        if (n == 0) break;
        used += static_cast<std::size_t>(n);
    }
    head.resize(used);
    out.text = std::move(head);
    return out;
}

std::optional<std::string> read_file_text(const std::string& path, std::size_t max_bytes)
{
    return read_whole_file(path, max_bytes).text;
}

}  // namespace engine

/*
 * Reads files through POSIX descriptors, each owned by one object that closes it when destroyed or
 * assigned over. Reads carry their own offset and leave the descriptor's position alone, so their
 * order does not matter.
 */
#include "platform/read_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

ReadOnlyFile::~ReadOnlyFile() { close(); }

// The source is left closed, so that only one destructor closes the descriptor.
ReadOnlyFile::ReadOnlyFile(ReadOnlyFile&& o) noexcept : handle_(std::exchange(o.handle_, kClosed)) {}

ReadOnlyFile& ReadOnlyFile::operator=(ReadOnlyFile&& o) noexcept {
    if (this != &o) {
        close();
        handle_ = std::exchange(o.handle_, kClosed);
    }
    return *this;
}

void ReadOnlyFile::close() {
    if (handle_ != kClosed) ::close(int(handle_));
    // Marks it closed, so that a second close does nothing.
    handle_ = kClosed;
}

ReadOnlyFile ReadOnlyFile::open(const std::string& path) {
    ReadOnlyFile f;
    if (path.empty()) return f;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd >= 0) f.handle_ = fd;
    return f;
}

std::optional<std::uint64_t> ReadOnlyFile::size() const {
    struct stat st {};
    if (!ok() || ::fstat(int(handle_), &st) != 0 || st.st_size < 0) return std::nullopt;
    return std::uint64_t(st.st_size);
}

std::int64_t ReadOnlyFile::read_at(std::uint64_t offset, std::span<std::uint8_t> out) const {
    if (!ok()) return -1;
    for (;;) {
        const ssize_t n = ::pread(int(handle_), out.data(), out.size(), off_t(offset));
        // A signal came before any byte was read: the same read is tried again.
        if (n < 0 && errno == EINTR) continue;
        return n;
    }
}

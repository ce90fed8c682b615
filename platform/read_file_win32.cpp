/*
 * Reads files through Windows handles kept as integers, each owned by one object that closes it
 * when destroyed or assigned over. Every read names its own offset.
 */
#include "platform/read_file.h"

#include <utility>

#include "platform/utf16_win32.h"

namespace {

HANDLE handle_of(std::intptr_t h) { return reinterpret_cast<HANDLE>(h); }

}  // namespace

ReadOnlyFile::~ReadOnlyFile() { close(); }

// Takes the handle and leaves the source closed, so that it is closed once.
ReadOnlyFile::ReadOnlyFile(ReadOnlyFile&& o) noexcept : handle_(std::exchange(o.handle_, kClosed)) {}

ReadOnlyFile& ReadOnlyFile::operator=(ReadOnlyFile&& o) noexcept {
    if (this != &o) {
        close();
        handle_ = std::exchange(o.handle_, kClosed);
    }
    return *this;
}

void ReadOnlyFile::close() {
    if (handle_ != kClosed) CloseHandle(handle_of(handle_));
    handle_ = kClosed;
}

ReadOnlyFile ReadOnlyFile::open(const std::string& path) {
    ReadOnlyFile f;
    if (path.empty()) return f;
    // Shared every way: the running program's own file is open already, and
    // another player may be writing the same extracted file's replacement.
    const HANDLE h = CreateFileW(widen(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                 nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    // A failed open leaves handle_ at kClosed, which ok() reports.
    if (h != INVALID_HANDLE_VALUE) f.handle_ = reinterpret_cast<std::intptr_t>(h);
    return f;
}

std::optional<std::uint64_t> ReadOnlyFile::size() const {
    LARGE_INTEGER size{};
    if (!ok() || !GetFileSizeEx(handle_of(handle_), &size) || size.QuadPart < 0) return std::nullopt;
    return std::uint64_t(size.QuadPart);
}

std::int64_t ReadOnlyFile::read_at(std::uint64_t offset, std::span<std::uint8_t> out) const {
    if (!ok()) return -1;
    OVERLAPPED at{};
    // The 64-bit offset goes in as two halves: 0x100000005 becomes Offset 5 and OffsetHigh 1.
    at.Offset = DWORD(offset);
    at.OffsetHigh = DWORD(offset >> 32);
    DWORD got = 0;
    // ReadFile takes a 32-bit count, so one call reads at most 0x40000000 bytes; a caller wanting
    // more must call again.
    const DWORD want = out.size() > 0x40000000u ? 0x40000000u : DWORD(out.size());
    if (ReadFile(handle_of(handle_), out.data(), want, &got, &at)) return got;
    // With an OVERLAPPED offset, a read starting at or past the end fails with this error; it
    // becomes the plain 0 of an end of file.
    return GetLastError() == ERROR_HANDLE_EOF ? 0 : -1;
}

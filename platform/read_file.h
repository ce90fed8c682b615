#pragma once
#include <cstdint>
#include <optional>
#include <span>
#include <string>

// A file opened for reading by its UTF-8 path: the player's own program and
// the document it extracted. POSIX descriptors on Linux and in the browser,
// a wide-character handle on Windows, so that a path with Chinese letters in
// it opens there too.
class ReadOnlyFile {
public:
    ReadOnlyFile() = default;
    ~ReadOnlyFile();
    ReadOnlyFile(ReadOnlyFile&& other) noexcept;
    ReadOnlyFile& operator=(ReadOnlyFile&& other) noexcept;
    ReadOnlyFile(const ReadOnlyFile&) = delete;
    ReadOnlyFile& operator=(const ReadOnlyFile&) = delete;

    // Not open when the file cannot be opened (or the path is empty).
    static ReadOnlyFile open(const std::string& path);
    bool ok() const { return handle_ != kClosed; }

    // The file's length in bytes; nothing when it cannot be told.
    std::optional<std::uint64_t> size() const;
    // Up to out.size() bytes at offset: the count read, 0 at the end of the
    // file, -1 on an error.
    std::int64_t read_at(std::uint64_t offset, std::span<std::uint8_t> out) const;

private:
    static constexpr std::intptr_t kClosed = -1;
    void close();
    std::intptr_t handle_ = kClosed;  // a descriptor, or a HANDLE on Windows
};

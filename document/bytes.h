#pragma once
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <vector>

static_assert(std::endian::native == std::endian::little,
              "records are stored as little-endian memory images");

// std::bit_cast for trivially copyable values of one size; not every
// standard library the core is built with has it (the browser build's lacks
// it), and a memcpy of the bits is what it means.
template <class To, class From>
To bit_copy(const From& from) {
    static_assert(sizeof(To) == sizeof(From));
    To to;
    std::memcpy(&to, &from, sizeof to);
    return to;
}

// A bounded cursor over untrusted bytes. Every read checks the bytes left
// before it touches anything (written as `n > size - off`, which cannot
// overflow); a read that does not fit reads nothing, marks the cursor failed
// and leaves the position where it was.
class ByteReader {
public:
    explicit ByteReader(std::span<const std::uint8_t> bytes) : data_(bytes) {}

    std::size_t size() const { return data_.size(); }
    std::size_t offset() const { return off_; }
    std::size_t remaining() const { return data_.size() - off_; }
    bool failed() const { return failed_; }
    bool fits(std::uint64_t n) const { return n <= remaining(); }

    bool read_bytes(void* dst, std::size_t n) {
        if (!fits(n)) return fail();
        if (n) std::memcpy(dst, data_.data() + off_, n);
        off_ += n;
        return true;
    }
    // The next n bytes, without copying.
    bool take(std::uint64_t n, std::span<const std::uint8_t>& out) {
        if (!fits(n)) return fail();
        out = data_.subspan(off_, std::size_t(n));
        off_ += std::size_t(n);
        return true;
    }
    bool skip(std::uint64_t n) {
        if (!fits(n)) return fail();
        off_ += std::size_t(n);
        return true;
    }
    bool read_u32(std::uint32_t& v) {
        std::uint8_t b[4];
        if (!read_bytes(b, 4)) return false;
        v = std::uint32_t(b[0]) | (std::uint32_t(b[1]) << 8) | (std::uint32_t(b[2]) << 16) |
            (std::uint32_t(b[3]) << 24);
        return true;
    }
    bool read_i32(std::int32_t& v) {
        std::uint32_t u;
        if (!read_u32(u)) return false;
        v = std::int32_t(u);
        return true;
    }
    bool read_f32(float& v) {
        std::uint32_t u;
        if (!read_u32(u)) return false;
        v = bit_copy<float>(u);
        return true;
    }
    bool read_u8(std::uint8_t& v) { return read_bytes(&v, 1); }

private:
    bool fail() {
        failed_ = true;
        return false;
    }
    std::span<const std::uint8_t> data_;
    std::size_t off_ = 0;
    bool failed_ = false;
};

// The writing side: appends little-endian values to a byte vector.
class ByteWriter {
public:
    explicit ByteWriter(std::vector<std::uint8_t>& out) : out_(out) {}

    void put_bytes(const void* src, std::size_t n) {
        const auto* p = static_cast<const std::uint8_t*>(src);
        out_.insert(out_.end(), p, p + n);
    }
    void put_u32(std::uint32_t v) {
        const std::uint8_t b[4] = {std::uint8_t(v), std::uint8_t(v >> 8), std::uint8_t(v >> 16),
                                   std::uint8_t(v >> 24)};
        put_bytes(b, 4);
    }
    void put_i32(std::int32_t v) { put_u32(std::uint32_t(v)); }
    void put_f32(float v) { put_u32(bit_copy<std::uint32_t>(v)); }
    void put_u8(std::uint8_t v) { out_.push_back(v); }

private:
    std::vector<std::uint8_t>& out_;
};

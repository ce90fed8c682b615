#include "platform/bmp_decode.h"

#include <array>
#include <bit>

namespace bmp {
namespace {

// Reads little-endian values from untrusted bytes. A read past the end
// yields 0 and leaves the cursor failed for good, so that a parser can read
// a group of fields and check once.
class Cursor {
public:
    explicit Cursor(std::span<const std::uint8_t> bytes, std::size_t at = 0) : bytes_(bytes) { seek(at); }

    bool ok() const { return ok_; }

    void seek(std::size_t at) {
        if (at > bytes_.size())
            ok_ = false;
        else
            at_ = at;
    }
    std::span<const std::uint8_t> bytes(std::size_t len) {
        if (!ok_ || len > bytes_.size() - at_) {
            ok_ = false;
            return {};
        }
        const auto out = bytes_.subspan(at_, len);
        at_ += len;
        return out;
    }
    std::uint8_t u8() { return std::uint8_t(value(1)); }
    std::uint16_t u16() { return std::uint16_t(value(2)); }
    std::uint32_t u32() { return value(4); }
    std::int32_t i32() { return std::int32_t(value(4)); }

private:
    std::uint32_t value(std::size_t len) {
        const auto b = bytes(len);
        std::uint32_t v = 0;
        for (std::size_t i = b.size(); i-- > 0;) v = (v << 8) | b[i];
        return v;
    }

    std::span<const std::uint8_t> bytes_;
    std::size_t at_ = 0;
    bool ok_ = true;
};

constexpr std::uint32_t kFileHeader = 14;
constexpr std::uint32_t kRgb = 0;
constexpr std::uint32_t kBitFields = 3;
constexpr std::uint32_t kOpaque = 0xFF000000u;

bool known_info_size(std::uint32_t s) {
    return s == 12 || s == 40 || s == 52 || s == 56 || s == 108 || s == 124;
}

// One colour channel of a 16-bit or bit-field pixel, stretched from 0..max
// (the mask shifted down) to 0..255, rounded.
class Channel {
public:
    explicit Channel(std::uint32_t mask) : mask_(mask) {
        if (mask) {
            shift_ = std::countr_zero(mask);
            max_ = mask >> shift_;
        }
        // The common masks are at most 16 bits wide: a table beats a division
        // per pixel. Wider ones are rare enough to divide.
        if (max_ <= 0xFFFF) {
            table_.resize(std::size_t(max_) + 1);
            for (std::uint32_t v = 0; v <= max_; ++v) table_[v] = stretch(v);
        }
    }
    std::uint32_t operator()(std::uint32_t pixel) const {
        const std::uint32_t v = (pixel & mask_) >> shift_;  // never above max_
        return table_.empty() ? stretch(v) : table_[v];
    }

private:
    std::uint8_t stretch(std::uint32_t v) const {
        if (max_ == 0) return 0;
        return std::uint8_t((std::uint64_t(v) * 255 + max_ / 2) / max_);
    }

    std::uint32_t mask_;
    int shift_ = 0;
    std::uint32_t max_ = 0;
    std::vector<std::uint8_t> table_;
};

struct Masks {
    std::uint32_t red, green, blue;
};

std::uint32_t pixel_word(std::uint32_t r, std::uint32_t g, std::uint32_t b) {
    return kOpaque | (r << 16) | (g << 8) | b;
}

}  // namespace

std::optional<Header> read_header(std::span<const std::uint8_t> file, int maxSide) {
    Cursor c(file);
    if (c.u8() != 'B' || c.u8() != 'M') return std::nullopt;
    c.seek(10);
    const std::uint32_t dataOffset = c.u32();
    const std::uint32_t infoSize = c.u32();
    if (!c.ok() || !known_info_size(infoSize)) return std::nullopt;
    if (infoSize > file.size() - kFileHeader) return std::nullopt;

    Header h;
    h.infoSize = infoSize;
    h.core = infoSize == 12;
    std::int64_t width, height;
    std::uint32_t planes, compression = kRgb, colorsUsed = 0;
    if (h.core) {
        width = c.u16();
        height = c.u16();
        planes = c.u16();
        h.bits = c.u16();
    } else {
        width = c.i32();
        height = c.i32();
        planes = c.u16();
        h.bits = c.u16();
        compression = c.u32();
        c.seek(46);
        colorsUsed = c.u32();
    }
    if (!c.ok()) return std::nullopt;
    if (height < 0) {
        height = -height;
        h.topDown = true;
    }
    if (width < 1 || width > maxSide || height < 1 || height > maxSide) return std::nullopt;
    h.width = int(width);
    h.height = int(height);
    if (planes != 1) return std::nullopt;
    const int bits = h.bits;
    if (!(bits == 1 || bits == 4 || bits == 8 || bits == 16 || bits == 24 || bits == 32))
        return std::nullopt;
    // Run-length and embedded JPEG/PNG rows have no fixed row size to check.
    if (compression == kBitFields) {
        if (h.core || !(bits == 16 || bits == 32)) return std::nullopt;
        h.bitFields = true;
    } else if (compression != kRgb) {
        return std::nullopt;
    }

    // What must lie before the pixel rows: the headers, the bit-field masks
    // of a plain info header, the palette of an indexed picture.
    std::uint64_t before = kFileHeader + infoSize;
    if (h.bitFields && infoSize == 40) before += 12;
    if (bits <= 8) {
        const std::uint32_t maxColors = 1u << bits;
        if (colorsUsed > maxColors) return std::nullopt;
        h.paletteAt = std::uint32_t(before);
        h.colors = colorsUsed ? colorsUsed : maxColors;
        before += std::uint64_t(h.colors) * (h.core ? 3 : 4);
    }
    if (dataOffset < before || dataOffset > file.size()) return std::nullopt;
    h.dataOffset = dataOffset;

    const std::uint64_t rowBytes = (std::uint64_t(width) * std::uint64_t(bits) + 31) / 32 * 4;
    if (rowBytes * std::uint64_t(height) > file.size() - dataOffset) return std::nullopt;
    h.rowBytes = std::uint32_t(rowBytes);
    return h;
}

std::optional<Picture> decode(std::span<const std::uint8_t> file, int maxSide) {
    const auto header = read_header(file, maxSide);
    if (!header) return std::nullopt;
    const Header& h = *header;

    // Masks follow the 40-byte part of the info header, inside the larger
    // headers and right after the plain one.
    Masks masks{0x7C00, 0x03E0, 0x001F};  // 16-bit rows without masks: 5-5-5
    if (h.bitFields) {
        Cursor c(file, kFileHeader + 40);
        masks = {c.u32(), c.u32(), c.u32()};
        std::uint32_t alpha = 0;  // not drawn, but checked like the others
        if (h.infoSize >= 56) alpha = c.u32();
        if (!c.ok()) return std::nullopt;
        for (std::uint32_t m : {masks.red, masks.green, masks.blue, alpha})
            if (m == 0xFFFFFFFFu) return std::nullopt;
    }

    // Indexed pictures: entries beyond a short palette are black, but a
    // two-colour picture keeps black and white as its two colours.
    std::array<std::uint32_t, 256> palette;
    palette.fill(kOpaque);
    if (h.bits <= 8) {
        if (h.bits == 1 && h.colors < 2) palette[1] = 0xFFFFFFFFu;
        Cursor c(file, h.paletteAt);
        for (std::uint32_t i = 0; i < h.colors; ++i) {
            const auto e = c.bytes(h.core ? 3 : 4);
            if (!c.ok()) return std::nullopt;
            palette[i] = pixel_word(e[2], e[1], e[0]);
        }
    }
    const Channel red(masks.red), green(masks.green), blue(masks.blue);

    Picture p;
    p.width = h.width;
    p.height = h.height;
    p.pixels.resize(std::size_t(h.width) * std::size_t(h.height));
    const std::size_t w = std::size_t(h.width);
    Cursor rows(file, h.dataOffset);
    for (int r = 0; r < h.height; ++r) {
        const auto in = rows.bytes(h.rowBytes);
        if (!rows.ok()) return std::nullopt;  // cut short: no made-up rows
        const int y = h.topDown ? r : h.height - 1 - r;
        std::uint32_t* out = p.pixels.data() + std::size_t(y) * w;
        switch (h.bits) {
        case 1:
            for (std::size_t x = 0; x < w; ++x) out[x] = palette[(in[x >> 3] >> (7 - (x & 7))) & 1];
            break;
        case 4:
            for (std::size_t x = 0; x < w; ++x) out[x] = palette[(in[x >> 1] >> ((x & 1) ? 0 : 4)) & 0xF];
            break;
        case 8:
            for (std::size_t x = 0; x < w; ++x) out[x] = palette[in[x]];
            break;
        case 16:
            for (std::size_t x = 0; x < w; ++x) {
                const std::uint32_t v = std::uint32_t(in[2 * x]) | (std::uint32_t(in[2 * x + 1]) << 8);
                out[x] = pixel_word(red(v), green(v), blue(v));
            }
            break;
        case 24:
            for (std::size_t x = 0; x < w; ++x) out[x] = pixel_word(in[3 * x + 2], in[3 * x + 1], in[3 * x]);
            break;
        case 32:
            if (!h.bitFields) {
                for (std::size_t x = 0; x < w; ++x)
                    out[x] = pixel_word(in[4 * x + 2], in[4 * x + 1], in[4 * x]);
                break;
            }
            for (std::size_t x = 0; x < w; ++x) {
                const std::uint32_t v = std::uint32_t(in[4 * x]) | (std::uint32_t(in[4 * x + 1]) << 8) |
                                        (std::uint32_t(in[4 * x + 2]) << 16) |
                                        (std::uint32_t(in[4 * x + 3]) << 24);
                out[x] = pixel_word(red(v), green(v), blue(v));
            }
            break;
        }
    }
    return p;
}

}  // namespace bmp

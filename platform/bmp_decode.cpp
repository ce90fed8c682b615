#include "platform/bmp_decode.h"

#include <array>
#include <bit>
#include <utility>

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
    std::size_t at() const { return at_; }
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
constexpr std::uint32_t kRle8 = 1;
constexpr std::uint32_t kRle4 = 2;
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

std::string num(std::uint64_t v) { return std::to_string(v); }

// A refusal: the reason goes to `why` when the caller asked for one.
std::nullopt_t refuse(std::string* why, std::string text) {
    if (why) *why = std::move(text);
    return std::nullopt;
}

// Run-length rows, bottom row first. Every pixel of every row must be given
// by a run or an absolute group that stays inside its row, each row closed
// by an end of line (the last one may close with the end of the picture),
// and the end-of-picture code must be there: pixels that a delta or an early
// end code skip would be undefined, and a file without its last code may
// have lost rows.
bool decode_run_length(std::span<const std::uint8_t> file, const Header& h, const std::uint32_t* palette,
                       Picture& p, std::string* why) {
    const bool four = h.bits == 4;
    const int w = h.width;
    Cursor c(file, h.dataOffset);
    std::size_t at = h.dataOffset;  // file offset of the code being read
    int row = 0, x = 0;             // stored row (bottom first) and column
    auto bad = [&](const std::string& what) {
        if (why) *why = "bad run-length code at byte " + num(at) + ": " + what;
        return false;
    };
    auto cut = [&] {
        if (why)
            *why = row < h.height ? "the file is cut short: its run-length data stops in row " +
                                        num(std::uint64_t(row) + 1) + " of " + num(std::uint64_t(h.height)) +
                                        " (counted from the bottom)"
                                  : std::string("the file is cut short: the end-of-picture code is missing");
        return false;
    };
    auto out_row = [&] { return p.pixels.data() + std::size_t(h.height - 1 - row) * std::size_t(w); };
    for (;;) {
        at = c.at();
        const std::uint8_t n = c.u8();
        const std::uint8_t v = c.u8();
        if (!c.ok()) return cut();
        if (n > 0) {
            if (row >= h.height) return bad("pixels after the last row");
            if (n > w - x) return bad("a run of " + num(n) + " pixels from column " + num(std::uint64_t(x)) +
                                      " passes the end of the row (" + num(std::uint64_t(w)) + " pixels)");
            std::uint32_t* out = out_row();
            for (int i = 0; i < n; ++i, ++x)
                out[x] = palette[four ? ((i & 1) ? (v & 0xF) : (v >> 4)) : v];
            continue;
        }
        switch (v) {
        case 0:  // end of line
            if (row >= h.height) return bad("an end of line after the last row");
            if (x != w)
                return bad("row " + num(std::uint64_t(row) + 1) + " ends after " + num(std::uint64_t(x)) + " of " +
                           num(std::uint64_t(w)) + " pixels");
            ++row;
            x = 0;
            break;
        case 1:  // end of the picture
            if (row == h.height - 1 && x == w) ++row, x = 0;
            if (row != h.height || x != 0)
                return bad("the picture ends in row " + num(std::uint64_t(row) + 1) + " of " +
                           num(std::uint64_t(h.height)) + ", column " + num(std::uint64_t(x)) +
                           ": the pixels after it would be undefined");
            return true;
        case 2:  // delta
            return bad("a delta, which skips pixels and leaves them undefined");
        default: {  // an absolute group of v pixels, padded to a 16-bit boundary
            if (row >= h.height) return bad("pixels after the last row");
            if (v > w - x) return bad("a group of " + num(v) + " pixels from column " + num(std::uint64_t(x)) +
                                      " passes the end of the row (" + num(std::uint64_t(w)) + " pixels)");
            const std::size_t len = four ? (std::size_t(v) + 1) / 2 : v;
            const auto in = c.bytes(len + (len & 1));
            if (!c.ok()) return cut();
            std::uint32_t* out = out_row();
            for (int i = 0; i < v; ++i, ++x)
                out[x] = palette[four ? ((i & 1) ? (in[std::size_t(i) / 2] & 0xF) : (in[std::size_t(i) / 2] >> 4))
                                      : in[std::size_t(i)]];
            break;
        }
        }
    }
}

}  // namespace


std::optional<Header> read_header(std::span<const std::uint8_t> file, int maxSide, const Options& options,
                                  std::string* why) {
    Cursor c(file);
    if (c.u8() != 'B' || c.u8() != 'M') return refuse(why, "not a BMP file (no \"BM\" signature)");
    c.seek(10);
    const std::uint32_t dataOffset = c.u32();
    const std::uint32_t infoSize = c.u32();
    if (!c.ok()) return refuse(why, "the file is cut short inside its header");
    if (!known_info_size(infoSize)) return refuse(why, "unknown BMP header of " + num(infoSize) + " bytes");
    if (infoSize > file.size() - kFileHeader) return refuse(why, "the file is cut short inside its header");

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
    if (!c.ok()) return refuse(why, "the file is cut short inside its header");
    if (height < 0) {
        height = -height;
        h.topDown = true;
    }
    if (width < 1 || height < 1)
        return refuse(why, "the header gives a size of " + std::to_string(width) + " x " + std::to_string(height) +
                               " px");
    if (width > maxSide || height > maxSide)
        return refuse(why, "the picture is " + std::to_string(width) + " x " + std::to_string(height) +
                               " px, larger than the player accepts (" + std::to_string(maxSide) + " px a side)");
    h.width = int(width);
    h.height = int(height);
    if (planes != 1) return refuse(why, "the header gives " + num(planes) + " colour planes, not 1");
    const int bits = h.bits;
    if (!(bits == 1 || bits == 4 || bits == 8 || bits == 16 || bits == 24 || bits == 32))
        return refuse(why, num(std::uint64_t(bits)) + " bits per pixel is not a BMP pixel format");
    // Embedded JPEG/PNG rows are not read; run-length rows only when asked.
    if (compression == kBitFields) {
        if (h.core || !(bits == 16 || bits == 32))
            return refuse(why, "bit fields need 16 or 32 bits per pixel, not " + num(std::uint64_t(bits)));
        h.bitFields = true;
    } else if (options.runLength && (compression == kRle8 || compression == kRle4)) {
        const int needs = compression == kRle8 ? 8 : 4;
        if (bits != needs)
            return refuse(why, std::string(compression == kRle8 ? "RLE8" : "RLE4") + " compression needs " +
                                   num(std::uint64_t(needs)) + " bits per pixel, not " + num(std::uint64_t(bits)));
        if (h.topDown) return refuse(why, "a run-length picture must be stored bottom-up (positive height)");
        h.runLength = true;
    } else if (compression != kRgb) {
        return refuse(why, "BMP compression " + num(compression) +
                               " is not supported (uncompressed, bit-field, RLE8 and RLE4 files are)");
    }

    // What must lie before the pixel rows: the headers, the bit-field masks
    // of a plain info header, the palette of an indexed picture.
    std::uint64_t before = kFileHeader + infoSize;
    if (h.bitFields && infoSize == 40) before += 12;
    if (bits <= 8) {
        const std::uint32_t maxColors = 1u << bits;
        if (colorsUsed > maxColors)
            return refuse(why, "the header names " + num(colorsUsed) + " palette colours; " +
                                   num(std::uint64_t(bits)) + " bits allow " + num(maxColors));
        h.paletteAt = std::uint32_t(before);
        h.colors = colorsUsed ? colorsUsed : maxColors;
        before += std::uint64_t(h.colors) * (h.core ? 3 : 4);
    }
    if (dataOffset > file.size()) return refuse(why, "the file is cut short before its pixel data");
    if (dataOffset < before) return refuse(why, "the pixel data starts inside the header, masks or palette");
    h.dataOffset = dataOffset;

    const std::uint64_t rowBytes = (std::uint64_t(width) * std::uint64_t(bits) + 31) / 32 * 4;
    h.rowBytes = std::uint32_t(rowBytes);
    // Run-length rows have no fixed size: their decoding checks them.
    const std::uint64_t there = file.size() - dataOffset;
    if (!h.runLength && rowBytes * std::uint64_t(height) > there)
        return refuse(why, "the file is cut short: " + num(there / rowBytes) + " of " +
                               num(std::uint64_t(height)) + " pixel rows are there");
    return h;
}

std::optional<Picture> decode(std::span<const std::uint8_t> file, int maxSide, const Options& options,
                              std::string* why) {
    const auto header = read_header(file, maxSide, options, why);
    if (!header) return std::nullopt;
    const Header& h = *header;

    // Masks follow the 40-byte part of the info header, inside the larger
    // headers and right after the plain one.
    Masks masks{0x7C00, 0x03E0, 0x001F};  // 16-bit rows without masks: 5-5-5
    std::uint32_t alphaMask = 0;
    if (h.bitFields) {
        Cursor c(file, kFileHeader + 40);
        masks = {c.u32(), c.u32(), c.u32()};
        if (h.infoSize >= 56) alphaMask = c.u32();
        if (!c.ok()) return refuse(why, "the file is cut short inside its colour masks");
        for (std::uint32_t m : {masks.red, masks.green, masks.blue, alphaMask})
            if (m == 0xFFFFFFFFu) return refuse(why, "a colour mask covers all 32 bits");
    }
    // The player draws no alpha: only the kit asks for it, to flatten it.
    if (!options.alpha) alphaMask = 0;

    // Indexed pictures: entries beyond a short palette are black, but a
    // two-colour picture keeps black and white as its two colours.
    std::array<std::uint32_t, 256> palette;
    palette.fill(kOpaque);
    if (h.bits <= 8) {
        if (h.bits == 1 && h.colors < 2) palette[1] = 0xFFFFFFFFu;
        Cursor c(file, h.paletteAt);
        for (std::uint32_t i = 0; i < h.colors; ++i) {
            const auto e = c.bytes(h.core ? 3 : 4);
            if (!c.ok()) return refuse(why, "the file is cut short inside its palette");
            palette[i] = pixel_word(e[2], e[1], e[0]);
        }
    }
    const Channel red(masks.red), green(masks.green), blue(masks.blue), alpha(alphaMask);

    Picture p;
    p.width = h.width;
    p.height = h.height;
    p.pixels.resize(std::size_t(h.width) * std::size_t(h.height));
    if (h.runLength) {
        if (!decode_run_length(file, h, palette.data(), p, why)) return std::nullopt;
        return p;
    }
    const std::size_t w = std::size_t(h.width);
    // The top byte of a bit-field pixel: opaque, or the alpha channel.
    auto word = [&](std::uint32_t v) {
        const std::uint32_t rgb = pixel_word(red(v), green(v), blue(v));
        return alphaMask ? (rgb & 0x00FFFFFFu) | (alpha(v) << 24) : rgb;
    };
    Cursor rows(file, h.dataOffset);
    for (int r = 0; r < h.height; ++r) {
        const auto in = rows.bytes(h.rowBytes);
        if (!rows.ok()) return refuse(why, "the file is cut short");  // no made-up rows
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
            for (std::size_t x = 0; x < w; ++x) out[x] = word(std::uint32_t(in[2 * x]) | (std::uint32_t(in[2 * x + 1]) << 8));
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
            for (std::size_t x = 0; x < w; ++x)
                out[x] = word(std::uint32_t(in[4 * x]) | (std::uint32_t(in[4 * x + 1]) << 8) |
                              (std::uint32_t(in[4 * x + 2]) << 16) | (std::uint32_t(in[4 * x + 3]) << 24));
            break;
        }
    }
    if (alphaMask) {
        // Alpha that is 0 everywhere was never filled in; alpha that is 255
        // everywhere changes nothing. Either way the picture is opaque.
        bool someAlpha = false, someSeeThrough = false;
        for (std::uint32_t px : p.pixels) {
            const std::uint32_t a = px >> 24;
            someAlpha |= a != 0;
            someSeeThrough |= a != 255;
        }
        p.alpha = someAlpha && someSeeThrough;
        if (!p.alpha)
            for (std::uint32_t& px : p.pixels) px |= kOpaque;
    }
    return p;
}

}  // namespace bmp

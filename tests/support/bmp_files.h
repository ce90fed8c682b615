#pragma once
#include <array>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

// BMP files described field by field and laid out byte by byte, for the
// decoder's tests and the kit's: every header size, bit count and row order,
// bit fields with or without alpha, and run-length data written code by code
// or by a small encoder.
namespace bmp_files {

using Bytes = std::vector<std::uint8_t>;
using Words = std::vector<std::uint32_t>;

constexpr std::uint32_t kRgb = 0;
constexpr std::uint32_t kRle8 = 1;
constexpr std::uint32_t kRle4 = 2;
constexpr std::uint32_t kBitFields = 3;

struct File {
    int width = 1;
    int height = 1;  // negative: rows stored top-down
    int bits = 24;
    std::uint32_t compression = kRgb;
    std::uint32_t infoSize = 40;  // 12: the old core header
    Words palette;                // 0xRRGGBB
    std::uint32_t colorsUsed = 0;
    std::array<std::uint32_t, 4> masks{};  // red, green, blue, alpha, where there is room
    // One value a pixel, top row first: palette index, 16-bit word,
    // 0xRRGGBB for 24 bits, the whole word for 32 bits.
    Words values;
    // The pixel data as stored, instead of rows made from `values`
    // (run-length codes).
    std::optional<Bytes> data;
};

inline void put(Bytes& b, std::uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) b.push_back(std::uint8_t(v >> (8 * i)));
}

inline Bytes rows(const File& f) {
    const int h = f.height < 0 ? -f.height : f.height;
    const std::size_t rowBytes = (std::size_t(f.width) * std::size_t(f.bits) + 31) / 32 * 4;
    Bytes out;
    for (int r = 0; r < h; ++r) {
        const int y = f.height < 0 ? r : h - 1 - r;
        Bytes row(rowBytes, 0);
        for (int x = 0; x < f.width; ++x) {
            const std::uint32_t v = f.values[std::size_t(y * f.width + x)];
            switch (f.bits) {
            case 1: row[std::size_t(x / 8)] |= std::uint8_t((v & 1) << (7 - x % 8)); break;
            case 4: row[std::size_t(x / 2)] |= std::uint8_t((v & 0xF) << (x % 2 ? 0 : 4)); break;
            default:
                for (int i = 0; i < f.bits / 8; ++i)
                    row[std::size_t(x * f.bits / 8 + i)] = std::uint8_t(v >> (8 * i));
            }
        }
        out.insert(out.end(), row.begin(), row.end());
    }
    return out;
}

inline Bytes build(const File& f) {
    Bytes info;
    if (f.infoSize == 12) {
        put(info, 12, 4);
        put(info, std::uint32_t(f.width), 2);
        put(info, std::uint32_t(f.height), 2);
        put(info, 1, 2);
        put(info, std::uint32_t(f.bits), 2);
    } else {
        put(info, f.infoSize, 4);
        put(info, std::uint32_t(f.width), 4);
        put(info, std::uint32_t(f.height), 4);
        put(info, 1, 2);
        put(info, std::uint32_t(f.bits), 2);
        put(info, f.compression, 4);
        put(info, 0, 4);  // image size: unused for uncompressed rows
        put(info, 2835, 4);
        put(info, 2835, 4);
        put(info, f.colorsUsed, 4);
        put(info, 0, 4);
        const int inHeader = f.infoSize >= 56 ? 4 : f.infoSize >= 52 ? 3 : 0;
        for (int i = 0; i < inHeader; ++i) put(info, f.masks[std::size_t(i)], 4);
        info.resize(f.infoSize, 0);
        if (f.infoSize == 40 && f.compression == kBitFields)
            for (int i = 0; i < 3; ++i) put(info, f.masks[std::size_t(i)], 4);
    }
    for (std::uint32_t c : f.palette) put(info, c, f.infoSize == 12 ? 3 : 4);
    const Bytes data = f.data ? *f.data : rows(f);
    Bytes b = {'B', 'M'};
    const std::uint32_t offset = std::uint32_t(14 + info.size());
    put(b, offset + std::uint32_t(data.size()), 4);
    put(b, 0, 4);
    put(b, offset, 4);
    b.insert(b.end(), info.begin(), info.end());
    b.insert(b.end(), data.begin(), data.end());
    return b;
}

// Run-length codes for palette indices (`bits` 8 or 4), bottom row first:
// runs of repeated indices, absolute groups for the rest, an end of line
// after every row but the last and the end-of-picture code.
inline Bytes encode_rle(int width, int height, int bits, const Words& values) {
    Bytes out;
    auto at = [&](int x, int y) { return std::uint8_t(values[std::size_t(y * width + x)]); };
    for (int y = height - 1; y >= 0; --y) {
        int x = 0;
        while (x < width) {
            int run = 1;
            while (x + run < width && run < 255 && at(x + run, y) == at(x, y)) ++run;
            if (run >= 2 || width - x < 3) {
                out.push_back(std::uint8_t(run));
                out.push_back(bits == 4 ? std::uint8_t(at(x, y) << 4 | at(x, y)) : at(x, y));
                x += run;
                continue;
            }
            // An absolute group up to the next repeat (at least 3 pixels).
            int n = 1;
            while (x + n < width && n < 255 && (x + n + 1 >= width || at(x + n, y) != at(x + n + 1, y))) ++n;
            if (n < 3) n = 3;
            out.push_back(0);
            out.push_back(std::uint8_t(n));
            Bytes group;
            for (int i = 0; i < n; ++i) {
                if (bits == 8)
                    group.push_back(at(x + i, y));
                else if (i % 2 == 0)
                    group.push_back(std::uint8_t(at(x + i, y) << 4));
                else
                    group.back() |= at(x + i, y);
            }
            if (group.size() % 2) group.push_back(0);
            out.insert(out.end(), group.begin(), group.end());
            x += n;
        }
        out.push_back(0);
        out.push_back(y == 0 ? 1 : 0);
    }
    return out;
}

inline Words opaque(Words rgb) {
    for (auto& p : rgb) p |= 0xFF000000u;
    return rgb;
}

inline std::string hex(const Words& w) {
    std::string s;
    char buf[12];
    for (std::uint32_t v : w) {
        std::snprintf(buf, sizeof buf, "%08x ", v);
        s += buf;
    }
    return s;
}

}  // namespace bmp_files

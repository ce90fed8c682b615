#include "document/picture_check.h"

#include <cstring>

#if LAB_QT_BMP_READER
#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QImageReader>

#include "app/qt/qt_image.h"
#endif

namespace {

std::uint16_t u16(std::span<const std::uint8_t> b, std::size_t at) {
    return std::uint16_t(b[at] | (b[at + 1] << 8));
}
std::uint32_t u32(std::span<const std::uint8_t> b, std::size_t at) {
    return std::uint32_t(b[at]) | (std::uint32_t(b[at + 1]) << 8) |
           (std::uint32_t(b[at + 2]) << 16) | (std::uint32_t(b[at + 3]) << 24);
}
bool tag(std::span<const std::uint8_t> b, std::size_t at, const char* four) {
    return std::memcmp(b.data() + at, four, 4) == 0;
}

constexpr std::size_t kFileHeader = 14;
constexpr std::uint32_t kRgb = 0;
constexpr std::uint32_t kBitFields = 3;

struct BmpInfo {
    int width = 0;
    int height = 0;  // rows, always positive
};

std::optional<BmpInfo> parse_bmp(std::span<const std::uint8_t> f) {
    if (f.size() < kFileHeader + 4) return std::nullopt;
    if (f[0] != 'B' || f[1] != 'M') return std::nullopt;
    const std::uint64_t dataOffset = u32(f, 10);
    const std::uint32_t infoSize = u32(f, 14);
    const bool core = infoSize == 12;
    if (!(core || infoSize == 40 || infoSize == 52 || infoSize == 56 || infoSize == 108 ||
          infoSize == 124))
        return std::nullopt;
    if (infoSize > f.size() - kFileHeader) return std::nullopt;

    std::int64_t width, height;
    std::uint32_t planes, bits, compression = kRgb, colorsUsed = 0;
    if (core) {
        width = u16(f, 18);
        height = u16(f, 20);
        planes = u16(f, 22);
        bits = u16(f, 24);
    } else {
        width = std::int32_t(u32(f, 18));
        height = std::int32_t(u32(f, 22));
        planes = u16(f, 26);
        bits = u16(f, 28);
        compression = u32(f, 30);
        colorsUsed = u32(f, 46);
    }
    if (height < 0) height = -height;  // top-down rows
    if (width < 1 || width > kMaxPictureSide || height < 1 || height > kMaxPictureSide)
        return std::nullopt;
    if (planes != 1) return std::nullopt;
    if (!(bits == 1 || bits == 4 || bits == 8 || bits == 16 || bits == 24 || bits == 32))
        return std::nullopt;
    // Run-length and embedded JPEG/PNG rows have no fixed row size to check.
    if (compression == kBitFields) {
        if (core || !(bits == 16 || bits == 32)) return std::nullopt;
    } else if (compression != kRgb) {
        return std::nullopt;
    }

    // What must lie before the pixel rows: the headers, the bit-field masks
    // of a plain info header, the palette of an indexed picture.
    std::uint64_t before = kFileHeader + infoSize;
    if (compression == kBitFields && infoSize == 40) before += 12;
    if (bits <= 8) {
        const std::uint64_t maxColors = 1u << bits;
        if (colorsUsed > maxColors) return std::nullopt;
        before += (colorsUsed ? colorsUsed : maxColors) * (core ? 3 : 4);
    }
    if (dataOffset < before || dataOffset > f.size()) return std::nullopt;

    const std::uint64_t rowBytes = ((std::uint64_t(width) * bits + 31) / 32) * 4;
    if (rowBytes * std::uint64_t(height) > f.size() - dataOffset) return std::nullopt;
    return BmpInfo{int(width), int(height)};
}

}  // namespace

bool bmp_header_ok(std::span<const std::uint8_t> file) { return parse_bmp(file).has_value(); }

std::optional<Bitmap> decode_bmp(std::span<const std::uint8_t> file) {
    const auto info = parse_bmp(file);
    if (!info) return std::nullopt;
#if LAB_QT_BMP_READER
    // The header check bounds the size already; this keeps the decoder's own
    // allocations bounded too (4096 x 4096 x 4 bytes is 64 MB).
    QImageReader::setAllocationLimit(128);
    const QByteArray bytes =
        QByteArray::fromRawData(reinterpret_cast<const char*>(file.data()), qsizetype(file.size()));
    QBuffer buffer;
    buffer.setData(bytes);
    if (!buffer.open(QIODevice::ReadOnly)) return std::nullopt;
    QImageReader reader(&buffer, "bmp");
    reader.setDecideFormatFromContent(false);
    const QImage img = reader.read();
    if (img.isNull() || img.width() != info->width || img.height() != info->height)
        return std::nullopt;
    Bitmap out = bitmap_from(img);
    if (out.empty()) return std::nullopt;
    return out;
#else
    // No pixel decoder in a build without Qt.
    return std::nullopt;
#endif
}

bool wav_ok(std::span<const std::uint8_t> f) {
    if (f.size() < 12 || !tag(f, 0, "RIFF") || !tag(f, 8, "WAVE")) return false;
    const std::uint32_t riffSize = u32(f, 4);
    if (riffSize < 4 || riffSize > f.size() - 8) return false;
    const std::size_t end = std::size_t(riffSize) + 8;

    bool haveFormat = false, haveData = false;
    std::uint32_t blockAlign = 0;
    std::size_t at = 12;
    while (at < end) {
        if (end - at < 8) return false;
        const std::uint32_t size = u32(f, at + 4);
        if (size > end - at - 8) return false;
        const std::size_t body = at + 8;
        if (tag(f, at, "fmt ")) {
            if (haveFormat || size < 16) return false;
            const std::uint32_t format = u16(f, body);
            const std::uint32_t channels = u16(f, body + 2);
            const std::uint32_t rate = u32(f, body + 4);
            const std::uint32_t byteRate = u32(f, body + 8);
            blockAlign = u16(f, body + 12);
            const std::uint32_t bits = u16(f, body + 14);
            if (format != 1) return false;  // integer PCM only
            if (channels < 1 || channels > 8) return false;
            if (rate < 1 || rate > 384000) return false;
            if (!(bits == 8 || bits == 16 || bits == 24 || bits == 32)) return false;
            if (blockAlign != channels * bits / 8) return false;
            if (std::uint64_t(byteRate) != std::uint64_t(rate) * blockAlign) return false;
            haveFormat = true;
        } else if (tag(f, at, "data")) {
            if (!haveFormat || haveData) return false;
            haveData = true;
        }
        // Chunks are word-aligned; the pad byte of a last odd chunk may be missing.
        const std::size_t next = body + size + (size & 1u);
        at = next > end ? end : next;
    }
    return haveFormat && haveData;
}

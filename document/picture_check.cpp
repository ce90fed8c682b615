#include "document/picture_check.h"

#include <cstring>

#include "platform/bmp_decode.h"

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

}  // namespace

bool bmp_header_ok(std::span<const std::uint8_t> file) {
    return bmp::read_header(file, kMaxPictureSide).has_value();
}

std::optional<Bitmap> decode_bmp(std::span<const std::uint8_t> file) {
    const auto pic = bmp::decode(file, kMaxPictureSide);
    if (!pic) return std::nullopt;
    Bitmap out(pic->width, pic->height);
    // A bitmap that could not be allocated comes out empty.
    if (out.width() != pic->width || out.height() != pic->height) return std::nullopt;
    const std::size_t w = std::size_t(pic->width);
    for (int y = 0; y < pic->height; ++y)
        std::memcpy(out.row(y), pic->pixels.data() + std::size_t(y) * w, w * sizeof(std::uint32_t));
    return out;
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

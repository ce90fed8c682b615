/*
 * Checks and decodes media files held in memory: BMP pictures through the bmp decoder, WAV sounds
 * by walking their RIFF chunks. read_wav hands the fmt chunk to read_format, then records where
 * the whole sample frames lie; a problem comes back as English text, and an empty string means
 * none. Strict reading takes only plain integer PCM with a matching byte rate, while the other
 * mode also takes float samples, extensible headers and streamed files. wav_problem and wav_ok
 * read strictly.
 */
#include "document/picture_check.h"

#include <cstring>

#include "platform/bmp_decode.h"

namespace {

// This helper and the two below do not check bounds; the caller first makes sure that the bytes
// from `at` on exist.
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

// Does not decode the pixels, so true here does not promise that decode_bmp succeeds.
bool bmp_header_ok(std::span<const std::uint8_t> file) {
    return bmp::read_header(file, kMaxPictureSide).has_value();
}

std::optional<Bitmap> decode_bmp(std::span<const std::uint8_t> file) {
    const auto pic = bmp::decode(file, kMaxPictureSide);
    if (!pic) return std::nullopt;
    Bitmap out(pic->width, pic->height);
    // A bitmap that could not be allocated comes out empty.
    if (out.width() != pic->width || out.height() != pic->height) return std::nullopt;
    // The decoded pixels are packed, w to a row, while the bitmap's rows are reached through
    // row(y); copying row by row assumes nothing about how those rows are spaced.
    const std::size_t w = std::size_t(pic->width);
    for (int y = 0; y < pic->height; ++y)
        std::memcpy(out.row(y), pic->pixels.data() + std::size_t(y) * w, w * sizeof(std::uint32_t));
    return out;
}

namespace {

std::string format_name(std::uint32_t format) {
    switch (format) {
        case 1: return "integer PCM";
        case 2: return "Microsoft ADPCM";
        case 3: return "IEEE float";
        case 6: return "A-law";
        case 7: return "mu-law";
        case 0x11: return "IMA ADPCM";
        case 0x55: return "MP3";
        default: return "format " + std::to_string(format);
    }
}

// The subformat GUID of an extensible header: the format code, then these.
constexpr std::uint8_t kSubformatTail[12] = {0x00, 0x00, 0x10, 0x00, 0x80, 0x00,
                                             0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};

// The caller has checked that `size` bytes from `body` on lie inside `f`, so comparing `size` is
// enough before reading at fixed offsets. The numeric fields of `info` are filled only when all
// tests pass.
std::string read_format(std::span<const std::uint8_t> f, std::size_t body, std::uint32_t size, bool strict,
                        WavInfo& info) {
    if (size < 16) return "the fmt chunk is " + std::to_string(size) + " bytes, shorter than 16";
    std::uint32_t format = u16(f, body);
    const std::uint32_t channels = u16(f, body + 2);
    const std::uint32_t rate = u32(f, body + 4);
    const std::uint32_t byteRate = u32(f, body + 8);
    const std::uint32_t blockAlign = u16(f, body + 12);
    const std::uint32_t bits = u16(f, body + 14);
    if (format == 0xFFFE && !strict) {
        // The 16 basic bytes, the 2-byte extension size and the 22-byte extension make 40. The
        // subformat starts at 24: four bytes of format code, then the fixed tail at 28.
        if (size < 40 || u16(f, body + 16) < 22) return "the extensible fmt chunk is too short";
        const std::uint32_t sub = u32(f, body + 24);
        if (std::memcmp(f.data() + body + 28, kSubformatTail, sizeof kSubformatTail) != 0 || (sub != 1 && sub != 3))
            return "the extensible header's samples are neither PCM nor float";
        format = sub;
        info.extensible = true;
    }
    if (format != 1 && !(format == 3 && !strict))
        return (format == 0xFFFE ? std::string("an extensible header") : "the samples are " + format_name(format)) +
               (strict ? ", not plain integer PCM" : ", not integer PCM or float");
    if (channels < 1 || channels > 8) return std::to_string(channels) + " channels (1 to 8 play)";
    if (rate < 1 || rate > 384000) return "a sample rate of " + std::to_string(rate) + " Hz (1 to 384000 play)";
    const bool bitsOk = format == 1 ? (bits == 8 || bits == 16 || bits == 24 || bits == 32) : (bits == 32 || bits == 64);
    if (!bitsOk)
        return std::to_string(bits) + "-bit " + format_name(format) + " samples (" +
               (format == 1 ? "8, 16, 24 or 32" : "32 or 64") + " bits play)";
    // 16-bit stereo needs 2 * 16 / 8 = 4. The limits above keep this product above zero, and
    // read_wav divides by it.
    if (blockAlign != channels * bits / 8)
        return "a block alignment of " + std::to_string(blockAlign) + " bytes for " + std::to_string(channels) +
               (channels == 1 ? " channel" : " channels") + " of " + std::to_string(bits) + " bits";
    // 44100 Hz with 4-byte frames needs 176400. Only strict reading compares this field.
    if (strict && std::uint64_t(byteRate) != std::uint64_t(rate) * blockAlign)
        return "a byte rate of " + std::to_string(byteRate) + " for " + std::to_string(rate) + " Hz frames of " +
               std::to_string(blockAlign) + " bytes";
    info.format = int(format);
    info.channels = int(channels);
    info.rate = rate;
    info.bits = int(bits);
    return {};
}

}  // namespace

std::string read_wav(std::span<const std::uint8_t> f, bool strict, WavInfo& info) {
    // Clears what an earlier call left. On failure `info` may still be partly filled, so callers
    // must go by the returned text.
    info = WavInfo{};
    if (f.size() < 12 || !tag(f, 0, "RIFF") || !tag(f, 8, "WAVE")) return "not a RIFF/WAVE file";
    const std::uint32_t riffSize = u32(f, 4);
    info.streamed = !strict && riffSize == 0xFFFFFFFFu;
    // The RIFF size counts from offset 8 and includes the 4 bytes of "WAVE". A size smaller than
    // the file is accepted, and the bytes behind it are ignored.
    if (!info.streamed && (riffSize < 4 || riffSize > f.size() - 8))
        return riffSize == 0xFFFFFFFFu ? "the RIFF size is 0xFFFFFFFF (a streamed file)"
                                       : "the RIFF size (" + std::to_string(riffSize) +
                                             " bytes) does not fit the file (" + std::to_string(f.size()) + " bytes)";
    const std::size_t end = info.streamed ? f.size() : std::size_t(riffSize) + 8;

    bool haveFormat = false, haveData = false;
    std::size_t at = 12;
    while (at < end) {
        if (end - at < 8) {
            if (info.streamed) break;  // a cut-off chunk header after the samples
            return "the file ends inside a chunk header";
        }
        std::uint32_t size = u32(f, at + 4);
        const std::size_t body = at + 8;
        const bool isData = tag(f, at, "data");
        // Compared by subtraction, because body + size could overflow where size_t has 32 bits.
        // The check for 8 header bytes keeps `body` from passing `end`.
        if (size > end - body) {
            // A streamed file's samples run to its end, whatever the size says.
            if (!(info.streamed && isData)) return "a chunk runs past the end of the file";
            size = std::uint32_t(end - body);
        }
        if (tag(f, at, "fmt ")) {
            if (haveFormat) return "two fmt chunks";
            const std::string problem = read_format(f, body, size, strict, info);
            if (!problem.empty()) return problem;
            haveFormat = true;
        } else if (isData) {
            // The frame size below comes from the fmt chunk, so that chunk has to be read first.
            if (!haveFormat) return "the data chunk comes before the fmt chunk";
            if (haveData) return "two data chunks";
            const std::size_t frame = std::size_t(info.channels) * std::size_t(info.bits / 8);
            // Drops an incomplete last frame: 1003 bytes of 4-byte frames keep 1003 / 4 * 4 =
            // 1000. The span points into `f`, which must outlive `info`.
            info.data = f.subspan(body, size / frame * frame);
            haveData = true;
        }
        // Chunks are word-aligned; the pad byte of a last odd chunk may be missing.
        const std::size_t next = body + size + (size & 1u);
        // A 5-byte chunk advances by 6. Its body is known to fit, so `next` can pass `end` only by
        // the pad byte.
        at = next > end ? end : next;
    }
    if (!haveFormat) return "no fmt chunk";
    // A data chunk of length 0 counts as found and leaves info.data empty.
    if (!haveData) return "no data chunk";
    return {};
}

std::string wav_problem(std::span<const std::uint8_t> file) {
    WavInfo info;
    return read_wav(file, true, info);
}

bool wav_ok(std::span<const std::uint8_t> file) { return wav_problem(file).empty(); }

/*
 * Turns a WAV file into one with 8- or 16-bit samples and at most two channels. Input that already
 * fits is copied byte for byte; otherwise each sample is converted to 16 bits, more than two
 * channels are averaged into one, and a fresh 44-byte header is written ahead of the samples.
 */
#include "authoring/sound_file.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "document/picture_check.h"

namespace {

void put_u16(std::vector<std::uint8_t>& out, std::uint32_t v) {
    out.push_back(std::uint8_t(v));
    out.push_back(std::uint8_t(v >> 8));
}
void put_u32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    put_u16(out, v & 0xFFFF);
    put_u16(out, v >> 16);
}

// Flipping the sign bit and then subtracting it extends the sign from any width: 24-bit FF FF FF
// becomes 0x7FFFFF - 0x800000 = -1.
std::int64_t signed_le(const std::uint8_t* p, int bytes) {
    std::uint64_t v = 0;
    for (int i = 0; i < bytes; ++i) v |= std::uint64_t(p[i]) << (8 * i);
    const std::uint64_t sign = std::uint64_t(1) << (8 * bytes - 1);
    return std::int64_t(v ^ sign) - std::int64_t(sign);
}

int clamp16(std::int64_t v) { return int(std::clamp<std::int64_t>(v, -32768, 32767)); }

// One sample as 16 bits: integers rounded to the nearest step of the 16-bit
// range, floats from -1..1 (beyond clipped, NaN silent).
int sample16(const WavInfo& w, const std::uint8_t* p) {
    if (w.format == 3) {
        double x;
        if (w.bits == 32) {
            float f;
            std::memcpy(&f, p, 4);  // little-endian hosts only, as everywhere here
            x = f;
        } else {
            std::memcpy(&x, p, 8);
        }
        // NaN would pass through the clamp unchanged, and lround has no defined result for it.
        if (std::isnan(x)) return 0;
        return int(std::lround(std::clamp(x, -1.0, 1.0) * 32767.0));
    }
    switch (w.bits) {
        // 8-bit WAV samples are unsigned with silence at 128, so 0 gives -32768 and 255 gives
        // 32512.
        case 8: return (int(p[0]) - 128) * 256;
        case 16: return int(signed_le(p, 2));
        // Adding half a step before the shift rounds to nearest, which can overshoot: 0x7FFFFF
        // yields 32768, hence the clamp.
        case 24: return clamp16((signed_le(p, 3) + 128) >> 8);
        default: return clamp16((signed_le(p, 4) + 32768) >> 16);
    }
}

}  // namespace

bool sound_to_wav(std::span<const std::uint8_t> file, std::vector<std::uint8_t>& out, std::string& problem) {
    WavInfo w;
    if (read_wav(file, true, w).empty() && (w.bits == 8 || w.bits == 16) && w.channels <= 2) {
        out.assign(file.begin(), file.end());
        return true;
    }
    // On failure the message goes to the caller and out is left untouched.
    problem = read_wav(file, false, w);
    if (!problem.empty()) return false;

    const int inChannels = w.channels;
    const int outChannels = inChannels <= 2 ? inChannels : 1;
    const std::size_t width = std::size_t(w.bits / 8);
    // Integer division drops an incomplete last frame.
    const std::size_t frames = w.data.size() / (width * std::size_t(inChannels));
    const std::uint32_t dataBytes = std::uint32_t(frames * std::size_t(outChannels) * 2);
    out.clear();
    out.reserve(44 + dataBytes);
    out.insert(out.end(), {'R', 'I', 'F', 'F'});
    // The RIFF size excludes its own first 8 bytes, so 44 - 8 = 36.
    put_u32(out, 36 + dataBytes);
    out.insert(out.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    put_u32(out, 16);
    put_u16(out, 1);  // PCM
    put_u16(out, std::uint32_t(outChannels));
    put_u32(out, w.rate);
    put_u32(out, w.rate * std::uint32_t(outChannels) * 2);
    put_u16(out, std::uint32_t(outChannels) * 2);
    put_u16(out, 16);
    out.insert(out.end(), {'d', 'a', 't', 'a'});
    put_u32(out, dataBytes);
    const std::uint8_t* p = w.data.data();
    for (std::size_t i = 0; i < frames; ++i) {
        if (outChannels == inChannels) {
            for (int c = 0; c < inChannels; ++c, p += width) put_u16(out, std::uint16_t(std::int16_t(sample16(w, p))));
            continue;
        }
        // The mean of the channels, rounded half away from zero.
        std::int64_t sum = 0;
        for (int c = 0; c < inChannels; ++c, p += width) sum += sample16(w, p);
        const std::int64_t n = inChannels;
        // Division truncates toward zero, so half of n is added away from zero first: sum -6 over
        // 4 channels gives -8 / 4 = -2.
        put_u16(out, std::uint16_t(std::int16_t((sum >= 0 ? sum + n / 2 : sum - n / 2) / n)));
    }
    return true;
}

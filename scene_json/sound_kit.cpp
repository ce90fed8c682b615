/*
 * Builds sounds sample by sample as doubles around -1 to 1 and packs them into WAV bytes. sound()
 * matches the name and calls one generator. The generator fills a buffer, in most cases tapers it
 * with fade_edges(), rounds it through quantise() and hands the integers to wav_file(). Nothing is
 * cached or shared between calls: a generator that needs noise seeds its own Lcg with a constant,
 * so the order of its random draws is part of the sound.
 */
#include "scene_json/sound_kit.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace {

constexpr double kTwoPi = 6.283185307179586;

// A fixed linear congruential generator: the sounds must not depend on the
// standard library's distributions, which differ between implementations.
struct Lcg {
    std::uint32_t state;
    std::uint32_t next() {
        // The product wraps modulo 2^32 because the arithmetic is unsigned, and that wrap is part
        // of the generator.
        state = state * 1664525u + 1013904223u;
        return state;
    }
    // -1 .. 1
    double noise() { return double(next() >> 8) / double(1u << 23) - 1.0; }
    // 0 .. 1
    double unit() { return double(next() >> 8) / double(1u << 24); }
};

void put_u32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(std::uint8_t(v >> (8 * i)));
}
void put_u16(std::vector<std::uint8_t>& out, std::uint16_t v) {
    out.push_back(std::uint8_t(v));
    out.push_back(std::uint8_t(v >> 8));
}

// Converts -1..1 samples to the integer range of the bit depth.
std::vector<int> quantise(const std::vector<double>& x, int bits) {
    std::vector<int> out;
    out.reserve(x.size());
    // The scale is symmetric, so -1.0 becomes -127 or -32767 and the lowest code of each depth
    // stays unused. Mixes that go past 1 are clipped here instead of wrapping.
    const double full = bits == 8 ? 127.0 : 32767.0;
    for (double v : x) out.push_back(int(std::lround(std::clamp(v, -1.0, 1.0) * full)));
    return out;
}

// Short fades at both ends so that no sound starts or stops with a click of
// its own.
void fade_edges(std::vector<double>& x, int rate) {
    // The fade lasts a 500th of a second, 44 samples at 22050 Hz, but at most a quarter of the
    // sound, so the two ramps cannot overlap. An empty buffer gives n = 0 and is left alone.
    const std::size_t n = std::min<std::size_t>(x.size() / 4, std::size_t(rate / 500));
    for (std::size_t i = 0; i < n; ++i) {
        const double g = double(i) / double(n);
        x[i] *= g;
        x[x.size() - 1 - i] *= g;
    }
}

// Boiling water: a low rumble of filtered noise under many small bubbles,
// each a short sine whose pitch rises as it bursts. About one second.
std::vector<std::uint8_t> boil() {
    const int rate = 11025;
    std::vector<double> x(std::size_t(rate), 0.0);
    Lcg rng{20240601u};
    double lp = 0.0;
    for (auto& v : x) {
        // A one-pole low-pass: each sample moves 8% of the way towards the new noise value, which
        // leaves the rumble.
        lp += 0.08 * (rng.noise() - lp);
        v = 0.9 * lp;
    }
    for (int b = 0; b < 70; ++b) {
        // The four draws per bubble must keep their order, or each later bubble changes. The
        // margin of 900 samples holds the longest bubble: 0.07 s at 11025 Hz is about 771 samples.
        const std::size_t start = std::size_t(rng.unit() * (rate - 900));
        const double f0 = 250.0 + 650.0 * rng.unit();
        const double len = 0.02 + 0.05 * rng.unit();
        const double amp = 0.12 + 0.25 * rng.unit();
        double phase = 0.0;
        const int n = int(len * rate);
        for (int i = 0; i < n && start + std::size_t(i) < x.size(); ++i) {
            const double t = double(i) / rate;
            const double f = f0 * (1.0 + 2.5 * t / len);
            // The pitch climbs from f0 to 3.5 times f0, so the phase is summed step by step.
            // Computing it as frequency times time would bend the sweep wrongly.
            phase += kTwoPi * f / rate;
            const double env = std::sin(3.14159265 * double(i) / n);
            x[start + std::size_t(i)] += amp * env * env * std::sin(phase);
        }
    }
    fade_edges(x, rate);
    return sound_kit::wav_file(rate, 8, quantise(x, 8));
}

// The stopwatch button: a very short, bright tick.
std::vector<std::uint8_t> click() {
    const int rate = 22050;
    std::vector<double> x(std::size_t(rate * 0.025), 0.0);
    Lcg rng{7u};
    for (std::size_t i = 0; i < x.size(); ++i) {
        const double t = double(i) / rate;
        // The envelope is at full strength on the first sample and down to e^-15 after 25 ms.
        // There is no fade_edges() here, as its 2 ms ramp would blunt the attack.
        const double env = std::exp(-t * 600.0);
        x[i] = env * (0.6 * std::sin(kTwoPi * 3200.0 * t) + 0.3 * rng.noise());
    }
    return sound_kit::wav_file(rate, 16, quantise(x, 16));
}

// Something set down on a balance pan: two quick knocks of a small clack.
std::vector<std::uint8_t> switch_clack() {
    const int rate = 22050;
    std::vector<double> x(std::size_t(rate * 0.09), 0.0);
    Lcg rng{99u};
    // Each row is start time in seconds, level and pitch in Hz. The second knock starts at sample
    // 617 and is added over the tail of the first.
    const double knocks[2][3] = {{0.000, 1.00, 1800.0}, {0.028, 0.55, 2300.0}};
    for (const auto& k : knocks) {
        double lp = 0.0;
        const std::size_t start = std::size_t(k[0] * rate);
        for (std::size_t i = start; i < x.size(); ++i) {
            const double t = double(i - start) / rate;
            const double env = std::exp(-t * 220.0);
            lp += 0.5 * (rng.noise() - lp);
            x[i] += k[1] * env * (0.55 * std::sin(kTwoPi * k[2] * t) + 0.45 * lp);
        }
    }
    fade_edges(x, rate);
    return sound_kit::wav_file(rate, 16, quantise(x, 16));
}

// A hook weight hung on a pulley: a soft two-note chime.
std::vector<std::uint8_t> enter() {
    const int rate = 16000;
    std::vector<double> x(std::size_t(rate * 0.7), 0.0);
    const double notes[2][2] = {{0.0, 880.0}, {0.12, 1318.5}};
    for (const auto& nt : notes) {
        const std::size_t start = std::size_t(nt[0] * rate);
        for (std::size_t i = start; i < x.size(); ++i) {
            const double t = double(i - start) / rate;
            // The level rises over the first 10 ms, 160 samples, so that the second note does not
            // click when it enters in mid-sound. Each note peaks below 0.32 * 1.25 = 0.4, so the
            // two together stay under 1 without clipping.
            const double attack = std::min(1.0, t / 0.01);
            const double env = attack * std::exp(-t * 6.0);
            x[i] += 0.32 * env * (std::sin(kTwoPi * nt[1] * t) + 0.25 * std::sin(kTwoPi * 2 * nt[1] * t));
        }
    }
    fade_edges(x, rate);
    return sound_kit::wav_file(rate, 16, quantise(x, 16));
}

// A hook weight caught on a hook: a short metallic ring of inharmonic
// partials over a hard strike.
std::vector<std::uint8_t> termdown() {
    const int rate = 22050;
    std::vector<double> x(std::size_t(rate * 0.3), 0.0);
    Lcg rng{31u};
    // Each row is frequency in Hz, level and decay rate per second. Higher partials die away
    // faster. The levels add up to 1.0 before the noise, so a peak may reach the clipping in
    // quantise().
    const double partials[4][3] = {
        {1530.0, 0.40, 14.0}, {2480.0, 0.28, 18.0}, {3710.0, 0.20, 25.0}, {5120.0, 0.12, 34.0}};
    for (std::size_t i = 0; i < x.size(); ++i) {
        const double t = double(i) / rate;
        double v = 0.5 * rng.noise() * std::exp(-t * 400.0);
        for (const auto& p : partials) v += p[1] * std::exp(-t * p[2]) * std::sin(kTwoPi * p[0] * t);
        x[i] = v;
    }
    fade_edges(x, rate);
    return sound_kit::wav_file(rate, 16, quantise(x, 16));
}

bool same_name(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        // Folds ASCII letters only, so the result does not depend on the locale.
        auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; };
        if (lower(a[i]) != lower(b[i])) return false;
    }
    return true;
}

}  // namespace

namespace sound_kit {

std::vector<std::uint8_t> wav_file(int sampleRate, int bits, const std::vector<int>& samples) {
    // Pass 8 or 16 for bits: any other value is stored as two bytes per sample while the header
    // still carries the number given.
    const std::uint32_t bytesPerSample = bits == 8 ? 1 : 2;
    const std::uint32_t dataBytes = std::uint32_t(samples.size()) * bytesPerSample;
    std::vector<std::uint8_t> out;
    out.reserve(44 + dataBytes + 1);
    out.insert(out.end(), {'R', 'I', 'F', 'F'});
    // The RIFF size counts what follows its own field, the pad byte included, while the data size
    // below leaves the pad out. For 11025 samples of 8 bits it is 36 + 11025 + 1 = 11062, in a
    // file of 11070 bytes.
    put_u32(out, 36 + dataBytes + (dataBytes & 1));
    out.insert(out.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    put_u32(out, 16);
    put_u16(out, 1);  // PCM
    put_u16(out, 1);  // mono
    put_u32(out, std::uint32_t(sampleRate));
    put_u32(out, std::uint32_t(sampleRate) * bytesPerSample);
    put_u16(out, std::uint16_t(bytesPerSample));
    put_u16(out, std::uint16_t(bits));
    out.insert(out.end(), {'d', 'a', 't', 'a'});
    put_u32(out, dataBytes);
    for (int s : samples) {
        if (bits == 8) {
            // 8-bit WAV samples are unsigned with silence at 128, so -127, 0 and 127 are stored as
            // 1, 128 and 255.
            out.push_back(std::uint8_t(std::clamp(s, -128, 127) + 128));
        } else {
            put_u16(out, std::uint16_t(std::int16_t(std::clamp(s, -32768, 32767))));
        }
    }
    if (dataBytes & 1) out.push_back(0);  // RIFF chunks are word-aligned
    return out;
}

std::vector<std::uint8_t> sound(std::string_view name) {
    // The file is synthesised again on each call. A new sound needs a line here as well as its
    // name in kNames.
    if (same_name(name, "boil1.wav")) return boil();
    if (same_name(name, "click.wav")) return click();
    if (same_name(name, "switch.wav")) return switch_clack();
    if (same_name(name, "enter.wav")) return enter();
    if (same_name(name, "Termdown.wav")) return termdown();
    return {};
}

}  // namespace sound_kit

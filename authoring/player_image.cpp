#include "authoring/player_image.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string_view>

#include "authoring/packer.h"
#include "document/payload.h"

namespace {

// Little-endian fields of an image header; nothing when they do not fit.
struct Fields {
    std::span<const std::uint8_t> b;

    std::optional<std::uint64_t> get(std::uint64_t at, int width) const {
        if (at > b.size() || std::uint64_t(width) > b.size() - at) return std::nullopt;
        std::uint64_t v = 0;
        for (int i = width - 1; i >= 0; --i) v = (v << 8) | b[std::size_t(at) + std::size_t(i)];
        return v;
    }
};

// Offsets from a file's header are untrusted: a sum that would wrap is as
// far as it goes.
std::uint64_t plus(std::uint64_t a, std::uint64_t b) { return a > UINT64_MAX - b ? UINT64_MAX : a + b; }

std::string bytes_text(std::uint64_t n) { return std::to_string(n) + (n == 1 ? " byte" : " bytes"); }

}  // namespace

bool is_program_image(std::span<const std::uint8_t> bytes) {
    auto starts = [&](std::string_view magic) {
        return bytes.size() >= magic.size() && std::equal(magic.begin(), magic.end(), bytes.begin(),
                                                           [](char m, std::uint8_t c) { return std::uint8_t(m) == c; });
    };
    return starts("\x7f" "ELF") || starts("MZ");
}

bool has_player_marker(std::span<const std::uint8_t> bytes) {
    // Joined here, at run time, so that this program's own image does not hold it.
    std::string needle;
    needle.append(kPlayerMarkerHead);
    needle.append(kPlayerMarkerTail);
    const auto* first = reinterpret_cast<const char*>(bytes.data());
    const auto* last = first + bytes.size();
    return std::search(first, last, std::boyer_moore_horspool_searcher(needle.begin(), needle.end())) != last;
}

std::optional<std::uint64_t> elf_image_end(std::span<const std::uint8_t> bytes) {
    if (bytes.size() < 6 || !is_program_image(bytes) || bytes[0] != 0x7f) return std::nullopt;
    const bool wide = bytes[4] == 2;
    if ((bytes[4] != 1 && !wide) || bytes[5] != 1) return std::nullopt;  // little-endian ELF only
    const Fields f{bytes};
    const int word = wide ? 8 : 4;
    const auto phoff = f.get(wide ? 0x20 : 0x1C, word), shoff = f.get(wide ? 0x28 : 0x20, word);
    const auto phsize = f.get(wide ? 0x36 : 0x2A, 2), phnum = f.get(wide ? 0x38 : 0x2C, 2);
    const auto shsize = f.get(wide ? 0x3A : 0x2E, 2), shnum = f.get(wide ? 0x3C : 0x30, 2);
    if (!phoff || !shoff || !phsize || !phnum || !shsize || !shnum) return std::nullopt;
    if (*shoff != 0 && *shnum == 0) return std::nullopt;  // extended section numbering
    // A file cut inside its own image still tells from its header how long
    // the image is.
    std::uint64_t end = plus(*shoff, *shnum * *shsize);
    if (end > bytes.size()) return end;
    if (plus(*phoff, *phnum * *phsize) > bytes.size()) return plus(*phoff, *phnum * *phsize);
    for (std::uint64_t i = 0; i < *phnum; ++i) {
        const std::uint64_t at = plus(*phoff, i * *phsize);
        const auto off = f.get(plus(at, wide ? 0x08 : 0x04), word), size = f.get(plus(at, wide ? 0x20 : 0x10), word);
        if (!off || !size) return std::nullopt;
        end = std::max(end, plus(*off, *size));
    }
    for (std::uint64_t i = 0; i < *shnum; ++i) {
        const std::uint64_t at = plus(*shoff, i * *shsize);
        const auto type = f.get(plus(at, 4), 4);
        const auto off = f.get(plus(at, wide ? 0x18 : 0x10), word), size = f.get(plus(at, wide ? 0x20 : 0x14), word);
        if (!type || !off || !size) return std::nullopt;
        constexpr std::uint64_t kNoBits = 8;  // .bss: no bytes in the file
        if (*type != kNoBits) end = std::max(end, plus(*off, *size));
    }
    return end;
}

std::span<const std::uint8_t> player_image(std::span<const std::uint8_t> bytes, std::string& problem) {
    problem.clear();
    std::span<const std::uint8_t> image = bytes;
    // A bare ELF player is its own image even if its last bytes happen to
    // read as a trailer.
    const auto end = elf_image_end(bytes);
    if (!(end && *end == bytes.size()))
        if (const auto u = unpack_player(bytes)) image = bytes.first(u->playerSize);
    if (bytes.empty())
        problem = "the file is empty";
    else if (image.empty())
        problem = "an experiment without a player program (packed with --bare)";
    else if (!is_program_image(image))
        problem = "not a program";
    else if (!has_player_marker(image))
        problem = "a program without the player's marker";
    return image;
}

std::string program_without_payload(std::span<const std::uint8_t> bytes, const std::string& unpackProblem) {
    const bool player = has_player_marker(bytes);
    const std::string what = player ? "a labplayer" : "a program";
    const auto end = elf_image_end(bytes);
    if (end && *end == bytes.size()) return what + " with no experiment packed in it";
    if (end && *end > bytes.size())
        return what + " cut short: its image needs " + bytes_text(*end) + ", the file has " + bytes_text(bytes.size());
    if (!player && !end) return "a program, not a packed player";
    return what + " whose experiment is damaged: " + unpackProblem;
}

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

std::optional<std::uint64_t> pe_image_end(std::span<const std::uint8_t> bytes) {
    if (bytes.size() < 2 || bytes[0] != 'M' || bytes[1] != 'Z') return std::nullopt;
    const Fields f{bytes};
    const auto lfanew = f.get(0x3C, 4);
    if (!lfanew) return std::nullopt;
    const auto signature = f.get(*lfanew, 4);
    if (!signature || *signature != 0x00004550) return std::nullopt;  // "PE\0\0"
    const std::uint64_t coff = *lfanew + 4;
    const auto sections = f.get(coff + 2, 2), symbols = f.get(coff + 8, 4), symbolCount = f.get(coff + 12, 4);
    const auto optionalSize = f.get(coff + 16, 2);
    const std::uint64_t optional = coff + 20;
    const auto magic = f.get(optional, 2), headersSize = f.get(optional + 60, 4);
    if (!sections || !symbols || !symbolCount || !optionalSize || !magic || !headersSize) return std::nullopt;
    if (*magic != 0x10B && *magic != 0x20B) return std::nullopt;  // PE32, PE32+
    // A file cut inside its own headers still tells from them how long the
    // image is.
    const std::uint64_t table = plus(optional, *optionalSize);
    std::uint64_t end = std::max(*headersSize, plus(table, *sections * 40));
    if (end > bytes.size()) return end;
    for (std::uint64_t i = 0; i < *sections; ++i) {
        const std::uint64_t at = table + i * 40;
        const auto size = f.get(at + 16, 4), offset = f.get(at + 20, 4);
        if (!size || !offset) return std::nullopt;
        if (*size != 0) end = std::max(end, plus(*offset, *size));
    }
    // The COFF symbols, then the string table that starts with its own length.
    if (*symbols != 0) {
        const std::uint64_t strings = plus(*symbols, *symbolCount * 18);
        const auto stringsSize = f.get(strings, 4);
        end = std::max(end, stringsSize ? plus(strings, std::max<std::uint64_t>(*stringsSize, 4)) : plus(strings, 4));
    }
    // The certificate table (a signature) lies after the sections; its
    // directory entry holds a file offset.
    const bool wide = *magic == 0x20B;
    const auto directories = f.get(optional + (wide ? 108 : 92), 4);
    constexpr std::uint64_t kCertificates = 4;
    if (directories && *directories > kCertificates) {
        const std::uint64_t entry = optional + (wide ? 112 : 96) + kCertificates * 8;
        const auto offset = f.get(entry, 4), size = f.get(entry + 4, 4);
        if (entry + 8 <= table && offset && size && *offset != 0 && *size != 0)
            end = std::max(end, plus(*offset, *size));
    }
    return end;
}

std::optional<std::uint64_t> program_image_end(std::span<const std::uint8_t> bytes) {
    if (const auto elf = elf_image_end(bytes)) return elf;
    return pe_image_end(bytes);
}

std::span<const std::uint8_t> player_image(std::span<const std::uint8_t> bytes, std::string& problem) {
    problem.clear();
    std::span<const std::uint8_t> image = bytes;
    // A bare player is its own image even if its last bytes happen to read
    // as a trailer.
    const auto end = program_image_end(bytes);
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
    const auto end = program_image_end(bytes);
    if (end && *end == bytes.size()) return what + " with no experiment packed in it";
    if (end && *end > bytes.size())
        return what + " cut short: its image needs " + bytes_text(*end) + ", the file has " + bytes_text(bytes.size());
    if (!player && !end) return "a program, not a packed player";
    return what + " whose experiment is damaged: " + unpackProblem;
}

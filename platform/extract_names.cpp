// The names inside the extraction directory, the same on every system.
#include <array>

#include "platform/extract_dir.h"
#include "platform/sha256.h"

namespace {

// The stored spelling of each sound.
constexpr std::array<std::string_view, 5> kSounds = {"boil1.wav", "click.wav", "switch.wav",
                                                     "enter.wav", "Termdown.wav"};

// Folds only A to Z, whatever the locale, so "CLICK.WAV" equals "click.wav" while bytes above 0x7F
// must match exactly.
bool same_ignoring_case(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
        if (lower(a[i]) != lower(b[i])) return false;
    }
    return true;
}

// In hex digits, two for each digest byte; is_folder_name and folder_name must agree on it.
constexpr std::size_t kFolderNameLength = 32;

}  // namespace

bool is_folder_name(std::string_view name) {
    if (name.size() != kFolderNameLength) return false;
    for (char c : name)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    return true;
}

// Hashes name, 0 byte, length and contents of each file in the order given, so a change in any of
// these, the order included, gives another folder.
std::string folder_name(std::span<const ExtractFile> files) {
    Sha256 h;
    for (const auto& f : files) {
        // The name ends in a 0 byte, which no plain name holds.
        std::uint8_t length[9] = {0};
        // Low byte first on every system: 258 bytes are stored as 2, 1 and six zeros after the
        // name's 0.
        for (int i = 0; i < 8; ++i) length[i + 1] = std::uint8_t(std::uint64_t(f.bytes.size()) >> (8 * i));
        h.update(std::span(reinterpret_cast<const std::uint8_t*>(f.name.data()), f.name.size()));
        h.update(std::span(length, 9));
        h.update(f.bytes);
    }
    const auto digest = h.finish();
    // 16 digest bytes give the 32 characters that is_folder_name asks for.
    return to_hex(std::span(digest.data(), kFolderNameLength / 2));
}

std::string sound_path(std::string_view tempDir, std::string_view name) {
    // Without this an empty directory would give "/click.wav", a path at the root.
    if (tempDir.empty()) return {};
    std::string path(tempDir);
    path += '/';
    for (auto s : kSounds) {
        if (same_ignoring_case(s, name)) {
            path += s;
            return path;
        }
    }
    path += name;
    return path;
}

#include "tools/labkit/outputs.h"
#include "tools/labkit/web_page.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "authoring/packer.h"
#include "authoring/player_image.h"

namespace {

// Beyond this an existing file is judged by its first bytes alone; nothing
// labkit writes comes near it.
constexpr std::size_t kMostJudged = std::size_t(1) << 30;

std::string failure(const std::string& path, const char* what) {
    return path + ": " + what + " (" + std::strerror(errno) + ")";
}

bool starts_with(std::span<const std::uint8_t> b, std::string_view magic, std::size_t at = 0) {
    return b.size() >= at + magic.size() &&
           std::equal(magic.begin(), magic.end(), b.begin() + std::ptrdiff_t(at),
                      [](char m, std::uint8_t c) { return std::uint8_t(m) == c; });
}

// The bytes of an existing regular file for judging what it holds: all of
// them up to kMostJudged, else the first ones. Nothing when it cannot be read.
bool read_for_judging(const std::string& path, std::vector<std::uint8_t>& out) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) return false;
    std::uint8_t chunk[1 << 16];
    bool ok = true;
    while (out.size() < kMostJudged) {
        const ssize_t n = ::read(fd, chunk, sizeof chunk);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) ok = false;
        if (n <= 0) break;
        out.insert(out.end(), chunk, chunk + n);
    }
    ::close(fd);
    return ok;
}

bool may_replace(OutputKind kind, ContentKind held) {
    switch (kind) {
        case OutputKind::Player: return held == ContentKind::PackedPlayer;
        case OutputKind::Page: return held == ContentKind::Page;
        case OutputKind::Json: return held == ContentKind::Json;
        case OutputKind::Png: return held == ContentKind::Png;
        case OutputKind::Wav: return held == ContentKind::Wav;
    }
    return false;
}

unsigned mode_of(OutputKind kind) { return kind == OutputKind::Player ? 0755 : 0644; }

// Into an existing file that is not a regular one (a device, a FIFO): the
// bytes go where the file leads, and the file itself stays.
bool write_in_place(const std::string& path, std::span<const std::uint8_t> bytes, std::string& error) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        error = failure(path, "cannot write");
        return false;
    }
    if (!write_all(fd, bytes)) {
        error = failure(path, "cannot write");
        ::close(fd);
        return false;
    }
    if (::close(fd) != 0) {
        error = failure(path, "cannot write");
        return false;
    }
    return true;
}

// Under a temporary name in the same folder, renamed over `target` once every
// byte is written and the file closed; `shown` is the name for messages.
bool write_replacing(const std::string& target, const std::string& shown, std::span<const std::uint8_t> bytes,
                     unsigned mode, std::string& error) {
    std::string tmp = target + ".labkit-XXXXXX";
    std::vector<char> name(tmp.begin(), tmp.end());
    name.push_back('\0');
    const int fd = mkstemp(name.data());
    if (fd < 0) {
        error = failure(shown, "cannot write");
        return false;
    }
    bool ok = write_all(fd, bytes) && ::fchmod(fd, mode_t(mode)) == 0;
    if (!ok) error = failure(shown, "cannot write");
    if (::close(fd) != 0 && ok) {
        ok = false;
        error = failure(shown, "cannot write");
    }
    if (ok && std::rename(name.data(), target.c_str()) != 0) {
        ok = false;
        error = failure(shown, "cannot replace the file");
    }
    if (!ok) ::unlink(name.data());
    return ok;
}

}  // namespace

ContentKind content_kind(std::span<const std::uint8_t> bytes) {
    if (bytes.empty()) return ContentKind::Empty;
    if (is_program_image(bytes)) {
        const auto end = program_image_end(bytes);
        if (end && *end == bytes.size()) return ContentKind::Program;
        return unpack_player(bytes) ? ContentKind::PackedPlayer : ContentKind::Program;
    }
    if (starts_with(bytes, "\x89PNG\r\n\x1a\n")) return ContentKind::Png;
    if (starts_with(bytes, "RIFF") && starts_with(bytes, "WAVE", 8)) return ContentKind::Wav;
    if (starts_with(bytes, "BM")) return ContentKind::Bmp;
    if (looks_like_web_page(bytes)) return ContentKind::Page;
    // A payload without a program (packed with --bare) is a player too; its
    // first bytes are a length and may look like anything.
    if (unpack_player(bytes)) return ContentKind::PackedPlayer;
    std::size_t at = starts_with(bytes, "\xEF\xBB\xBF") ? 3 : 0;
    while (at < bytes.size() && (bytes[at] == ' ' || bytes[at] == '\t' || bytes[at] == '\n' || bytes[at] == '\r'))
        ++at;
    if (at < bytes.size() && (bytes[at] == '{' || bytes[at] == '[')) return ContentKind::Json;
    return ContentKind::Other;
}

const char* describe(ContentKind kind) {
    switch (kind) {
        case ContentKind::Empty: return "an empty file";
        case ContentKind::PackedPlayer: return "a packed player";
        case ContentKind::Page: return "a player page";
        case ContentKind::Program: return "a program";
        case ContentKind::Json: return "a JSON file";
        case ContentKind::Png: return "a PNG picture";
        case ContentKind::Bmp: return "a BMP picture";
        case ContentKind::Wav: return "a WAV sound";
        case ContentKind::Other: break;
    }
    return "a file of another kind";
}

const char* describe(OutputKind kind) {
    switch (kind) {
        case OutputKind::Player: return "a packed player";
        case OutputKind::Page: return "a player page";
        case OutputKind::Json: return "a JSON file";
        case OutputKind::Png: return "a PNG picture";
        case OutputKind::Wav: return "a WAV sound";
    }
    return "";
}

void OutputRules::add_input(const std::string& path, const std::string& role) {
    struct stat st {};
    if (path == "-" || ::stat(path.c_str(), &st) != 0) return;
    // Met again (a file to render that is a scene file), it keeps the later,
    // more particular role.
    for (Input& in : inputs_)
        if (in.dev == st.st_dev && in.ino == st.st_ino) {
            in.role = role;
            return;
        }
    inputs_.push_back({st.st_dev, st.st_ino, role});
}

std::string OutputRules::refusal(const std::string& path, const struct stat& st, OutputKind kind) const {
    for (const Input& in : inputs_)
        if (in.dev == st.st_dev && in.ino == st.st_ino)
            return "not written: it is an input of this command (" + in.role + ")";
    if (force) return {};
    std::vector<std::uint8_t> held;
    const ContentKind k = read_for_judging(path, held) ? content_kind(held) : ContentKind::Other;
    if (k == ContentKind::Empty || may_replace(kind, k)) return {};
    return std::string("not replaced: it is ") + describe(k) + ", and this would write " + describe(kind) +
           " over it (--force replaces it)";
}

std::string output_refusal(const std::string& path, OutputKind kind, const OutputRules& rules) {
    if (path == "-") return {};
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0)
        // Nothing there (or a link to nothing, which is replaced as a name).
        return errno == ENOENT ? std::string() : failure(path, "cannot write");
    if (S_ISDIR(st.st_mode)) return path + ": is a folder; name a file to write";
    if (!S_ISREG(st.st_mode)) return {};
    const std::string why = rules.refusal(path, st, kind);
    return why.empty() ? why : path + ": " + why;
}

bool write_output(const std::string& path, std::span<const std::uint8_t> bytes, OutputKind kind,
                  const OutputRules& rules, std::string& error) {
    if (path == "-") {
        if (write_all(STDOUT_FILENO, bytes)) return true;
        error = failure("standard output", "cannot write");
        return false;
    }
    error = output_refusal(path, kind, rules);
    if (!error.empty()) return false;
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) return write_in_place(path, bytes, error);
    // A link is followed to the file it names: that file is replaced, the
    // link stays.
    std::string target = path;
    struct stat lst {};
    if (::lstat(path.c_str(), &lst) == 0 && S_ISLNK(lst.st_mode)) {
        if (char* real = ::realpath(path.c_str(), nullptr)) {
            target = real;
            std::free(real);
        }
    }
    return write_replacing(target, path, bytes, mode_of(kind), error);
}

bool write_stdout(std::string_view text, std::string& error) {
    if (write_all(STDOUT_FILENO, std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size())))
        return true;
    error = failure("standard output", "cannot write");
    return false;
}

bool write_all(int fd, std::span<const std::uint8_t> bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return false;
        if (n == 0) {
            errno = EIO;
            return false;
        }
        done += std::size_t(n);
    }
    return true;
}

bool write_file(const std::string& path, const std::vector<std::uint8_t>& bytes, unsigned mode, std::string& error) {
    return write_replacing(path, path, bytes, mode, error);
}

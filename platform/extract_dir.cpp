#include "platform/extract_dir.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <utility>

namespace {

// The stored spelling of each sound.
constexpr std::array<std::string_view, 5> kSounds = {"boil1.wav", "click.wav", "switch.wav",
                                                     "enter.wav", "Termdown.wav"};

bool same_ignoring_case(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
        if (lower(a[i]) != lower(b[i])) return false;
    }
    return true;
}

bool plain_name(std::string_view name) {
    return !name.empty() && name != "." && name != ".." &&
           name.find('/') == std::string_view::npos && name.find('\0') == std::string_view::npos;
}

// A directory of this user alone, judged on the open descriptor so that what
// is checked is what is used.
bool private_dir(const struct stat& st) {
    return S_ISDIR(st.st_mode) && st.st_uid == geteuid() && (st.st_mode & 077) == 0;
}

std::atomic<unsigned> g_serial{0};

}  // namespace

std::string sound_path(std::string_view tempDir, std::string_view name) {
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

ExtractDir::~ExtractDir() {
    if (fd_ >= 0) ::close(fd_);
}

ExtractDir::ExtractDir(ExtractDir&& o) noexcept
    : fd_(std::exchange(o.fd_, -1)), status_(o.status_), path_(std::move(o.path_)) {}

ExtractDir& ExtractDir::operator=(ExtractDir&& o) noexcept {
    if (this != &o) {
        if (fd_ >= 0) ::close(fd_);
        fd_ = std::exchange(o.fd_, -1);
        status_ = o.status_;
        path_ = std::move(o.path_);
    }
    return *this;
}

ExtractDir ExtractDir::open(const std::string& path) {
    ExtractDir d;
    d.path_ = path;
    if (path.empty()) return d;
    if (::mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) return d;
    // O_NOFOLLOW refuses a link in the last component; the checks below
    // refuse anything that is not our own closed directory.
    const int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        // What stands there and cannot be opened is refused for what it is
        // (another user's closed directory, a link, a file), not reported as
        // a failed write; only our own private directory that fails is one.
        struct stat st {};
        if (errno == ELOOP || errno == ENOTDIR || (::lstat(path.c_str(), &st) == 0 && !private_dir(st)))
            d.status_ = Status::Refused;
        return d;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !private_dir(st)) {
        ::close(fd);
        d.status_ = Status::Refused;
        return d;
    }
    d.fd_ = fd;
    d.status_ = Status::Ok;
    return d;
}

bool ExtractDir::write_file(std::string_view name, std::span<const std::uint8_t> bytes) {
    if (fd_ < 0 || !plain_name(name)) return false;
    std::string tmp;
    int fd = -1;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        tmp = "." + std::string(name) + "." + std::to_string(::getpid()) + "." +
              std::to_string(g_serial.fetch_add(1)) + ".part";
        fd = ::openat(fd_, tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                      0600);
        if (fd < 0 && errno != EEXIST) return false;
    }
    if (fd < 0) return false;
    std::size_t done = 0;
    bool ok = true;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            ok = false;
            break;
        }
        done += std::size_t(n);
    }
    if (::close(fd) != 0) ok = false;
    // rename replaces the name itself (a link there is replaced, never followed).
    if (ok && ::renameat(fd_, tmp.c_str(), fd_, std::string(name).c_str()) == 0) return true;
    ::unlinkat(fd_, tmp.c_str(), 0);
    return false;
}

void ExtractDir::remove_file(std::string_view name) {
    if (fd_ < 0 || !plain_name(name)) return;
    ::unlinkat(fd_, std::string(name).c_str(), 0);
}

std::string extract_dir_path(const char* xdg, const char* tmpDir, unsigned uid) {
    if (xdg && xdg[0] == '/') {
        struct stat st {};
        if (::lstat(xdg, &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == uid &&
            (st.st_mode & 077) == 0)
            return std::string(xdg) + "/labplayer";
    }
    std::string base = tmpDir && tmpDir[0] == '/' ? std::string(tmpDir) : std::string("/tmp");
    while (!base.empty() && base.back() == '/') base.pop_back();
    return base + "/labplayer-" + std::to_string(uid);
}

ExtractDir open_extract_dir() {
    return ExtractDir::open(
        extract_dir_path(std::getenv("XDG_RUNTIME_DIR"), std::getenv("TMPDIR"), geteuid()));
}

#include "platform/extract_dir.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <ctime>
#include <utility>
#include <vector>

namespace {

bool plain_name(std::string_view name) {
    return !name.empty() && name != "." && name != ".." &&
           name.find('/') == std::string_view::npos && name.find('\0') == std::string_view::npos;
}

// A directory of this user alone, judged on the open descriptor so that what
// is checked is what is used.
bool private_dir(const struct stat& st) {
    return S_ISDIR(st.st_mode) && st.st_uid == geteuid() && (st.st_mode & 077) == 0;
}

bool private_fd(int fd) {
    struct stat st {};
    return ::fstat(fd, &st) == 0 && private_dir(st);
}

std::atomic<unsigned> g_serial{0};

// A holder's shared lock. An exclusive lock is only ever held for the
// moment of removing a folder, so waiting is short; a bound keeps a lock
// that someone holds forever from stopping start-up.
bool lock_shared(int fd) {
    for (int tries = 0; tries < 2000; ++tries) {
        if (::flock(fd, LOCK_SH | LOCK_NB) == 0) return true;
        if (errno == EINTR) continue;
        if (errno != EWOULDBLOCK) return false;
        const timespec pause{0, 1000000};  // 1 ms
        ::nanosleep(&pause, nullptr);
    }
    return false;
}

// The entries of an open directory, without "." and "..".
std::vector<std::string> entries(int dirFd) {
    std::vector<std::string> names;
    const int copy = ::fcntl(dirFd, F_DUPFD_CLOEXEC, 0);
    if (copy < 0) return names;
    DIR* d = ::fdopendir(copy);
    if (!d) {
        ::close(copy);
        return names;
    }
    ::rewinddir(d);  // the copy shares the position of the original
    while (const dirent* e = ::readdir(d)) {
        const std::string_view n = e->d_name;
        if (n != "." && n != "..") names.emplace_back(n);
    }
    ::closedir(d);
    return names;
}

// Removes the folder `fd` (named `name` in `parentFd`) with its files; the
// caller holds the exclusive lock, so no holder is left and none can come
// in until the folder is gone (a newcomer then sees it removed and makes a
// new one).
void remove_folder(int parentFd, const std::string& name, int fd) {
    struct stat st {};
    if (::fstat(fd, &st) != 0 || st.st_nlink == 0) return;  // removed already
    for (const auto& n : entries(fd)) ::unlinkat(fd, n.c_str(), 0);
    ::unlinkat(parentFd, name.c_str(), AT_REMOVEDIR);
}

}  // namespace

ExtractDir::~ExtractDir() { leave(); }

ExtractDir::ExtractDir(ExtractDir&& o) noexcept
    : fd_(std::exchange(o.fd_, -1)),
      status_(o.status_),
      path_(std::move(o.path_)),
      parentFd_(std::exchange(o.parentFd_, -1)),
      name_(std::move(o.name_)) {}

ExtractDir& ExtractDir::operator=(ExtractDir&& o) noexcept {
    if (this != &o) {
        leave();
        fd_ = std::exchange(o.fd_, -1);
        status_ = o.status_;
        path_ = std::move(o.path_);
        parentFd_ = std::exchange(o.parentFd_, -1);
        name_ = std::move(o.name_);
    }
    return *this;
}

void ExtractDir::leave() {
    // Only a holder that gets the exclusive lock at once is the last one.
    // Turning the shared lock into it may drop the shared lock first and
    // let a newcomer in; the newcomer then keeps the folder.
    if (fd_ >= 0 && parentFd_ >= 0 && ::flock(fd_, LOCK_EX | LOCK_NB) == 0)
        remove_folder(parentFd_, name_, fd_);
    if (fd_ >= 0) ::close(fd_);
    if (parentFd_ >= 0) ::close(parentFd_);
    fd_ = parentFd_ = -1;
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
    if (!private_fd(fd)) {
        ::close(fd);
        d.status_ = Status::Refused;
        return d;
    }
    d.fd_ = fd;
    d.status_ = Status::Ok;
    return d;
}

ExtractDir ExtractDir::open_folder(const ExtractDir& parent, std::string_view name) {
    ExtractDir d;
    d.path_ = parent.path_ + "/" + std::string(name);
    d.status_ = parent.ok() ? Status::Failed : parent.status_;
    if (!parent.ok() || !plain_name(name)) return d;
    const std::string n(name);
    // A folder can be removed by its last holder between our finding it and
    // our lock; then it is made anew.
    for (int attempt = 0; attempt < 100; ++attempt) {
        if (::mkdirat(parent.fd_, n.c_str(), 0700) != 0 && errno != EEXIST) return d;
        const int fd = ::openat(parent.fd_, n.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0) {
            if (errno == ENOENT) continue;
            // Refused for what stands there, as the directory itself is.
            struct stat st {};
            if (errno == ELOOP || errno == ENOTDIR ||
                (::fstatat(parent.fd_, n.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && !private_dir(st)))
                d.status_ = Status::Refused;
            return d;
        }
        if (!private_fd(fd)) {
            ::close(fd);
            d.status_ = Status::Refused;
            return d;
        }
        if (!lock_shared(fd)) {
            ::close(fd);
            return d;
        }
        struct stat now {}, named {};
        if (::fstat(fd, &now) != 0 || now.st_nlink == 0 ||
            ::fstatat(parent.fd_, n.c_str(), &named, AT_SYMLINK_NOFOLLOW) != 0 || named.st_dev != now.st_dev ||
            named.st_ino != now.st_ino) {
            ::close(fd);
            continue;
        }
        d.parentFd_ = ::fcntl(parent.fd_, F_DUPFD_CLOEXEC, 0);
        if (d.parentFd_ < 0) {
            ::close(fd);
            return d;
        }
        d.fd_ = fd;
        d.name_ = n;
        d.status_ = Status::Ok;
        return d;
    }
    return d;
}

void ExtractDir::remove_unused_folders(const ExtractDir* kept) const {
    if (fd_ < 0) return;
    for (const auto& n : entries(fd_)) {
        if (!is_folder_name(n) || (kept && kept->fd_ >= 0 && n == kept->name_)) continue;
        const int fd = ::openat(fd_, n.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0) {
            // Something else under a folder's name would refuse that
            // payload's folder for good; it is ours to remove (a link is
            // removed itself, never followed).
            if (errno == ELOOP || errno == ENOTDIR) ::unlinkat(fd_, n.c_str(), 0);
            continue;
        }
        struct stat st {};
        if (::fstat(fd, &st) == 0 && st.st_uid == geteuid() && ::flock(fd, LOCK_EX | LOCK_NB) == 0)
            remove_folder(fd_, n, fd);
        ::close(fd);
    }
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

#pragma once
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

// The private directory that start-up extracts the payload's files into.
//
// It is a directory of this user alone: $XDG_RUNTIME_DIR/labplayer when the
// runtime directory is usable, else <temp dir>/labplayer-<uid>. A directory
// that is a symbolic link, belongs to someone else or is open to the group
// or others is refused. On Windows it is labplayer-<the user's SID> in the
// user's temporary folder, created with an access list of the user (and the
// system) alone; a reparse point (junction or symbolic link), a folder that
// another user owns or that grants others access is refused.
//
// Inside it each payload has a folder of its own, named by a digest of the
// files it holds (their names and bytes), so that a player started with
// other sounds never replaces the files of one already running, and players
// with the same files share one folder. Each player holds a shared lock on
// its folder while it runs; the last one to leave removes the folder, and
// start-up removes the folders that nobody holds (left by a player that was
// killed). On Windows a holder's handle on its folder, open without delete
// sharing, is that lock: nobody can remove or move the folder while one is
// open. Files are written under a unique temporary name and renamed into
// place, so nobody sees a half-written file; the final names are the
// original ones (boil1.wav, click.wav, switch.wav, enter.wav, Termdown.wav,
// jhkemap.tmp).

// The path of a sound that a player asks for by its name ("Boil1.wav",
// "Enter.wav", ...). The file system is case-sensitive, so the five sounds
// are matched without regard to case and mapped to the one spelling under
// which they are extracted; other names are joined as given. An empty
// tempDir (nothing was extracted) gives an empty path: play nothing.
std::string sound_path(std::string_view tempDir, std::string_view name);

// Shown once at start-up when files cannot be extracted.
namespace extract_msg {
inline constexpr const char* Refused =
    "临时文件夹不是本用户私有的目录，声音文件未能释放，实验将没有声音。";
inline constexpr const char* WriteFailed = "临时文件未能写入，部分声音将无法播放。";
}  // namespace extract_msg

class ExtractDir {
public:
    enum class Status { Ok, Refused, Failed };

    ExtractDir() = default;
    ~ExtractDir();
    ExtractDir(ExtractDir&& other) noexcept;
    ExtractDir& operator=(ExtractDir&& other) noexcept;
    ExtractDir(const ExtractDir&) = delete;
    ExtractDir& operator=(const ExtractDir&) = delete;

    // Opens the directory at path, creating it (0700) when it is missing.
    static ExtractDir open(const std::string& path);
    // Opens the folder `name` inside `parent` under the same rules, creating
    // it when it is missing, and takes a shared lock on it: the folder stays
    // while this object holds it. A parent that is not open gives its status.
    static ExtractDir open_folder(const ExtractDir& parent, std::string_view name);

#ifdef _WIN32
    bool ok() const { return handle_ != nullptr; }
#else
    bool ok() const { return fd_ >= 0; }
#endif
    Status status() const { return status_; }
    const std::string& path() const { return path_; }

    // Writes a file (mode 0600) under a plain name; false when it could not.
    bool write_file(std::string_view name, std::span<const std::uint8_t> bytes);
    // Gives up a folder of open_folder: it is removed, with its files, when
    // no other holder is left. Closes a directory of open(). Also done on
    // destruction; the player calls it before ending the process at once.
    void leave();

    // Removes the payload folders in this directory that nobody holds. The
    // folder `kept` is never removed: where the file system keeps no locks
    // (the browser's, in memory) the lock alone cannot tell that it is held.
    void remove_unused_folders(const ExtractDir* kept = nullptr) const;

private:
#ifdef _WIN32
    void* handle_ = nullptr;  // the directory's HANDLE
#else
    int fd_ = -1;
#endif
    Status status_ = Status::Failed;
    std::string path_;
#ifdef _WIN32
    bool folder_ = false;  // opened by open_folder: removed by its last holder
#else
    int parentFd_ = -1;  // folders only: the directory they are in
#endif
    std::string name_;
};

// One file to extract: a plain name and its bytes.
struct ExtractFile {
    std::string_view name;
    std::span<const std::uint8_t> bytes;
};

// The name of the folder that holds exactly these files (in this order): 32
// hexadecimal digits of the SHA-256 of their names, lengths and bytes.
std::string folder_name(std::span<const ExtractFile> files);
// Only names that folder_name gives are ever removed as unused folders.
bool is_folder_name(std::string_view name);

// Where the directory goes on Linux, from the environment values given
// (either may be null) and the user id. The runtime directory counts only
// when it is an absolute path to a directory of this user that nobody else
// can enter.
std::string extract_dir_path(const char* xdgRuntimeDir, const char* tmpDir, unsigned uid);

// The directory for this process: extract_dir_path from the environment.
ExtractDir open_extract_dir();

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
// or others is refused. Files are written under a unique temporary name and
// renamed into place, so two players running at once never see each other's
// half-written files; the final names are the original ones (boil1.wav,
// click.wav, switch.wav, enter.wav, Termdown.wav, jhkemap.tmp).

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

    bool ok() const { return fd_ >= 0; }
    Status status() const { return status_; }
    const std::string& path() const { return path_; }

    // Writes a file (mode 0600) under a plain name; false when it could not.
    bool write_file(std::string_view name, std::span<const std::uint8_t> bytes);
    // Removes a file left from an earlier run, so that it is not played.
    void remove_file(std::string_view name);

private:
    int fd_ = -1;
    Status status_ = Status::Failed;
    std::string path_;
};

// Where the directory goes, from the environment values given (either may be
// null) and the user id. The runtime directory counts only when it is an
// absolute path to a directory of this user that nobody else can enter.
std::string extract_dir_path(const char* xdgRuntimeDir, const char* tmpDir, unsigned uid);

// The directory for this process: extract_dir_path from the environment.
ExtractDir open_extract_dir();

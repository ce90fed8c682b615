/*
 * Gives a test its own directory on disk and small helpers to write, read and list files there.
 * The directory lasts as long as its TempTree object, so paths built from it must not be used
 * after that object is gone.
 */
#pragma once
#include <sys/stat.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

// A private scratch directory for one test, removed afterwards.
struct TempTree {
    TempTree() {
        std::string tmpl = (std::filesystem::temp_directory_path() / "labplayer-test-XXXXXX").string();
        // mkdtemp writes the chosen name over the X's, so it needs a writable buffer ending in
        // NUL.
        std::vector<char> buf(tmpl.begin(), tmpl.end());
        buf.push_back('\0');
        root = ::mkdtemp(buf.data());
        ::chmod(root.c_str(), 0700);
    }
    ~TempTree() {
        // With an error code, a failed removal does not throw out of the destructor.
        std::error_code ec;
        std::filesystem::remove_all(root, ec);
    }
    // A copy would remove the same directory a second time.
    TempTree(const TempTree&) = delete;
    TempTree& operator=(const TempTree&) = delete;

    std::string path(const std::string& rel) const { return root + "/" + rel; }
    // The chmod sets the exact mode, since the umask can clear bits from the one given to mkdir.
    std::string mkdir(const std::string& rel, mode_t mode = 0700) const {
        const std::string p = path(rel);
        ::mkdir(p.c_str(), mode);
        ::chmod(p.c_str(), mode);
        return p;
    }

    std::string root;
};

inline void write_bytes(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

inline std::vector<std::uint8_t> read_bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The names in a directory, sorted.
inline std::vector<std::string> dir_names(const std::string& dir) {
    std::vector<std::string> out;
    std::error_code ec;
    // A directory that cannot be opened gives an empty list.
    for (const auto& e : std::filesystem::directory_iterator(dir, ec))
        out.push_back(e.path().filename().string());
    std::sort(out.begin(), out.end());
    return out;
}

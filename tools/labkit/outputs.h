#pragma once
#include <cstdint>
#include <span>
#include <string>
#include <sys/types.h>
#include <vector>

// Where labkit's outputs go and what they may replace. No output replaces an
// input of the same command (the same file, by device and inode, whatever
// the name), and none replaces a file of another kind (a scene file with a
// player, a player with JSON, a PNG over either) unless --force is given.
// A regular file is written under a temporary name and renamed into place,
// so that a failure leaves it as it was; an existing device, FIFO or other
// file that is not a regular one is written in place and never replaced;
// "-" is the standard output. Every failure names the path.

// What an output holds.
enum class OutputKind { Player, Page, Json, Png, Wav };

// What an existing file holds, judged by its bytes.
enum class ContentKind { Empty, PackedPlayer, Page, Program, Json, Png, Bmp, Wav, Other };
ContentKind content_kind(std::span<const std::uint8_t> bytes);
// "a packed player", "a JSON file", ... for messages.
const char* describe(ContentKind kind);
const char* describe(OutputKind kind);

// The inputs of one command and whether it may replace files of another kind.
class OutputRules {
public:
    // A file the command reads; `role` names it in messages ("the scene file").
    // Files that cannot be looked at (gone, "-") are no concern of the outputs.
    void add_input(const std::string& path, const std::string& role);
    bool force = false;

    // Empty when an output of `kind` may replace the existing regular file at
    // `path`, described by `st`; else why not, without the path.
    std::string refusal(const std::string& path, const struct stat& st, OutputKind kind) const;

private:
    struct Input {
        dev_t dev;
        ino_t ino;
        std::string role;
    };
    std::vector<Input> inputs_;
};

// Empty when an output of `kind` may go to `path`, as far as can be told
// before writing; else the error that writing would give. For commands with
// several outputs, so that a refusal comes before any of them is written.
std::string output_refusal(const std::string& path, OutputKind kind, const OutputRules& rules);

// Writes an output of `kind` at `path` as the rules allow. false with
// `error` ("PATH: ...") when it may not or could not be written.
bool write_output(const std::string& path, std::span<const std::uint8_t> bytes, OutputKind kind,
                  const OutputRules& rules, std::string& error);

// Writes text to the standard output; false with `error` when it fails.
bool write_stdout(std::string_view text, std::string& error);

// Writes all of the bytes to a descriptor, going on after interruptions and
// short writes; false (errno set) when the descriptor takes no more.
bool write_all(int fd, std::span<const std::uint8_t> bytes);

#pragma once
#include <cstdint>
#include <map>
#include <random>
#include <span>
#include <string>
#include <vector>

#include "app/tform1.h"
#include "platform/platform.h"

// What the fuzz targets and the robustness sweep share: a quiet platform, a
// window host that only counts, and runs of whole player files through the
// real start-up path followed by running ticks.
namespace harness {

// Counts what the player would show and play; clock set by the caller,
// generator seeded so that a run repeats exactly.
class QuietPlatform : public Platform {
public:
    explicit QuietPlatform(unsigned seed = 1) : rng_(seed) {}
    void message(std::string_view) override { ++messages; }
    void message_ok_cancel(std::string_view, std::string_view) override { ++messages; }
    void play_sound(const std::string&) override { ++sounds; }
    std::int32_t clock_ms() override { return now; }
    int random(int n) override { return n <= 0 ? 0 : int(rng_() % unsigned(n)); }

    int messages = 0;
    int sounds = 0;
    std::int32_t now = 100;

private:
    std::mt19937 rng_;
};

class QuietHost : public WindowHost {
public:
    void popup_menu(int, int, int) override {}
    void show_submarine_dialog() override {}
    void exit_process(int) override { exited = true; }
    void close_window() override { closed = true; }
    bool exited = false;
    bool closed = false;
};

// Brings up what the player needs without a display (Qt's offscreen
// platform, for text and image codecs) and points the extraction directory
// at a private scratch directory that is removed at exit. Call once, first.
void init_process();

// The stand-in executable image that the payloads are appended to.
std::span<const std::uint8_t> stub_image();

// The blocks a document's tables select, as the authoring kit would pack
// them (kit sounds and kit pictures; pictures cached by table and index).
std::vector<std::vector<std::uint8_t>> kit_blocks_for(std::span<const std::uint8_t> document);

// stub image + document + the kit's blocks for what the document selects.
std::vector<std::uint8_t> player_for_document(std::span<const std::uint8_t> document);

struct RunOptions {
    int width = 1024;
    int height = 700;
    int ticks = 100;
    unsigned seed = 1;
    // Switch a static document to dynamic after start-up (the pupil's
    // "静态/动态" command), so that its steps run too.
    bool forceDynamic = true;
};

struct RunResult {
    bool started = false;  // FormShow ran to its end (the clock is on)
    int messages = 0;
    int sounds = 0;
};

// Start-up of the main window from `file` as its own executable (an
// anonymous in-memory file), then `ticks` running ticks of 50 ms.
RunResult run_player(std::span<const std::uint8_t> file, const RunOptions& options = {});

// Scene files of the sample experiments, by file name, read from `dir`.
std::map<std::string, std::string> experiment_files(const std::string& dir);

}  // namespace harness

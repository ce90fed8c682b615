#include "app/win32/win32_platform.h"

#include <mmsystem.h>

#include <chrono>
#include <filesystem>
#include <fstream>

#include "platform/utf16_win32.h"

namespace {

// Initialised with the program's statics, before wWinMain: clock values
// count from program start.
const auto kProgramStart = std::chrono::steady_clock::now();

}  // namespace

Win32Platform::Win32Platform() : rng_(std::random_device{}()) {}

// Modal to the main window, which it disables; before there is one, to the
// whole program.
UINT Win32Platform::modality() const { return owner_ ? 0 : MB_TASKMODAL; }

void Win32Platform::log(std::string_view text) const {
    if (messageLog.empty()) return;
    std::ofstream(std::filesystem::path(messageLog), std::ios::binary | std::ios::app) << text << "\n";
}

void Win32Platform::message(std::string_view text) {
    log(text);
    MessageBoxW(owner_, widen(text).c_str(), widen(kAppTitle).c_str(), MB_OK | modality());
}

void Win32Platform::message_ok_cancel(std::string_view text, std::string_view caption) {
    log(text);
    // Both answers go on the same way.
    MessageBoxW(owner_, widen(text).c_str(), widen(caption).c_str(), MB_OKCANCEL | modality());
}

void Win32Platform::play_sound(const std::string& path) {
    if (path.empty()) return;
    std::wstring file = widen(path);
    for (wchar_t& c : file)
        if (c == L'/') c = L'\\';
    // Asynchronous: a new sound replaces the one playing. No sound device,
    // or no such file, is silence, never a box.
    PlaySoundW(file.c_str(), nullptr, SND_FILENAME | SND_ASYNC | SND_NODEFAULT);
}

void Win32Platform::stop_sound() { PlaySoundW(nullptr, nullptr, 0); }

std::int32_t Win32Platform::clock_ms() {
    using namespace std::chrono;
    return std::int32_t(duration_cast<milliseconds>(steady_clock::now() - kProgramStart).count());
}

int Win32Platform::random(int n) {
    if (n <= 0) return 0;
    return std::uniform_int_distribution<int>(0, n - 1)(rng_);
}

// The Windows player: the window logic (TForm1) in a Win32 window. The
// payload travels in the executable itself, as on Linux.
#include <windows.h>

#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/win32/gdi_text.h"
#include "app/win32/main_window.h"
#include "app/win32/win32_platform.h"
#include "document/document_io.h"
#include "document/payload.h"
#include "document/scene.h"
#include "platform/read_file.h"
#include "platform/utf16_win32.h"

// labkit packs experiments only into a program that carries this marker;
// nothing reads it here, so `used` keeps it in the image.
[[gnu::used]] static constexpr std::array<char, player_image_marker().size()> kImageMarker = player_image_marker();

namespace {

// The running program's own file, however long its path.
std::string own_path() {
    std::wstring buf(MAX_PATH, L'\0');
    for (;;) {
        const DWORD n = GetModuleFileNameW(nullptr, buf.data(), DWORD(buf.size()));
        if (n == 0) return {};
        if (n < buf.size()) return narrow(std::wstring_view(buf.data(), n));
        buf.resize(buf.size() * 2);
    }
}

// The size the experiment declares, read before start-up so that start-up
// draws the first frame once, at its size. Start-up reads the payload again
// and says what is wrong with it; a damaged one declares nothing.
std::optional<SceneSize> declared_size(const std::string& path) {
    const ReadOnlyFile f = ReadOnlyFile::open(path);
    const auto size = f.size();
    if (!size || *size > kMaxPayloadBytes * 2) return std::nullopt;
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(*size));
    std::size_t done = 0;
    while (done < bytes.size()) {
        const std::int64_t n = f.read_at(done, std::span(bytes).subspan(done));
        if (n <= 0) return std::nullopt;
        done += std::size_t(n);
    }
    const auto payload = split_payload(bytes);
    if (!payload) return std::nullopt;
    auto scene = std::make_unique<Scene>();
    resetScene(*scene);
    DocumentFiles files;
    read_document(payload->document, *scene, files);
    return payload_scene_size(*payload, *scene);
}

// Command-line switches: only the tests' report.
std::string report_prefix() {
    int argc = 0;
    LPWSTR* argv = CommandLineToArgvW(GetCommandLineW(), &argc);
    std::string prefix;
    for (int i = 1; argv && i + 1 < argc; ++i)
        if (std::wstring_view(argv[i]) == L"--test-report") prefix = narrow(argv[i + 1]);
    if (argv) LocalFree(argv);
    return prefix;
}

// Real pixels: a fitted scene is scaled by the player (by whole pixels when
// it can), not once more by the system.
void use_device_pixels() {
    using SetContext = BOOL(WINAPI*)(HANDLE);
    if (HMODULE user = GetModuleHandleW(L"user32.dll"))
        if (auto set = reinterpret_cast<SetContext>(
                reinterpret_cast<void*>(GetProcAddress(user, "SetProcessDpiAwarenessContext")))) {
            if (set(reinterpret_cast<HANDLE>(-4))) return;  // per monitor, version 2
        }
    SetProcessDPIAware();
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, LPWSTR, int) {
    use_device_pixels();
    install_gdi_text();
    try {
        Win32Platform platform;
        const std::string exe = own_path();
        MainWindow window(platform, declared_size(exe));
        window.reportPrefix = report_prefix();
        record_gdi_texts(!window.reportPrefix.empty());
        if (!window.reportPrefix.empty()) platform.messageLog = widen(window.reportPrefix + ".messages.txt");
        window.form.exePath = exe;
        if (!window.create(instance)) return 0;
        platform.set_owner(window.hwnd());
        window.show();
        MSG msg;
        while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
        return int(msg.wParam);
    } catch (const std::exception& e) {
        MessageBoxW(nullptr, widen(e.what()).c_str(), widen(kAppTitle).c_str(), MB_OK | MB_ICONERROR);
        return 0;
    }
}

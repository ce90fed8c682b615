// The Windows player: the window logic (TForm1) in a Win32 window. The
// payload travels in the executable itself, as on Linux.
#include <windows.h>

#include <exception>
#include <string>

#include "app/win32/gdi_text.h"
#include "app/win32/main_window.h"
#include "app/win32/win32_platform.h"
#include "document/payload.h"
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

// Command-line switches: --actual-size starts at 1:1 instead of fitting the
// scene (F2 switches); --test-report PREFIX is the tests' report.
struct Switches {
    std::string reportPrefix;
    bool actualSize = false;
};
Switches switches() {
    int argc = 0;
    LPWSTR* argv = CommandLineToArgvW(GetCommandLineW(), &argc);
    Switches out;
    for (int i = 1; argv && i < argc; ++i) {
        if (std::wstring_view(argv[i]) == L"--test-report" && i + 1 < argc) out.reportPrefix = narrow(argv[++i]);
        if (std::wstring_view(argv[i]) == L"--actual-size") out.actualSize = true;
    }
    if (argv) LocalFree(argv);
    return out;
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
        MainWindow window(platform);
        const Switches given = switches();
        window.reportPrefix = given.reportPrefix;
        window.form.fitToView = !given.actualSize;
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
        MessageBoxW(nullptr, widen(e.what()).c_str(), widen(app_title(Win32Platform().system_language())).c_str(), MB_OK | MB_ICONERROR);
        return 0;
    }
}

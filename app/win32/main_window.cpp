#include "app/win32/main_window.h"

#include <windowsx.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/win32/gdi_text.h"
#include "app/win32/submarine_dialog.h"
#include "app/win32/win32_platform.h"
#include "platform/utf16_win32.h"
#include "scene_json/scene_file.h"

namespace {

constexpr wchar_t kWindowClass[] = L"LabPlayerForm1";
constexpr UINT_PTR kTimerId = 1;
constexpr UINT kPeriodMs = 50;
// Start-up, posted once the window is up.
constexpr UINT kStartUp = WM_APP + 1;
// StatusBar1: silver, two sunken panels, never written to.
constexpr int kStatusHeight = 22;
constexpr int kPanelWidths[] = {100, 50};

// A menu item's id: this plus its command.
constexpr int kFirstCommand = 101;

Key to_key(WPARAM vk) {
    switch (vk) {
        case VK_F1: return Key::F1;
        case VK_F2: return Key::F2;
        case VK_F5: return Key::F5;
        case VK_F11: return Key::F11;
        case VK_SPACE: return Key::Space;
        case VK_ESCAPE: return Key::Escape;
        case 'Q': return Key::Q;
        default: return Key::Other;
    }
}

constexpr DWORD kFullScreenStyle = WS_POPUP | WS_CLIPCHILDREN;
constexpr DWORD kWindowStyle = WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN;

RECT work_area() {
    RECT work{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    return work;
}

// A top-down 32-bit DIB header for a canvas: its rows are B,G,R,X words
// without padding, as Windows wants them.
BITMAPINFO dib_header(const Bitmap& b) {
    BITMAPINFO bi{};
    bi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    bi.bmiHeader.biWidth = b.width();
    bi.bmiHeader.biHeight = -b.height();
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    bi.bmiHeader.biCompression = BI_RGB;
    return bi;
}

}  // namespace

MainWindow::MainWindow(Win32Platform& platform) : form(platform, *this), platform_(platform) {}

bool MainWindow::create(HINSTANCE instance) {
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    // No CS_DBLCLKS: a double click arrives as a second button-down.
    wc.lpfnWndProc = &MainWindow::window_proc;
    wc.hInstance = instance;
    wc.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32649));  // IDC_HAND
    wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    wc.lpszClassName = kWindowClass;
    wc.hIcon = LoadIconW(nullptr, MAKEINTRESOURCEW(32512));  // IDI_APPLICATION
    if (!RegisterClassExW(&wc)) return false;
    // Borderless and covering the work area (the screen less the task bar).
    const RECT work = work_area();
    title_ = std::string(form.say(Text::WindowTitle));
    hwnd_ = CreateWindowExW(WS_EX_APPWINDOW, kWindowClass, widen(title_).c_str(), kFullScreenStyle,
                            work.left, work.top, work.right - work.left, work.bottom - work.top, nullptr, nullptr,
                            instance, this);
    if (!hwnd_) return false;
    form.FormCreate();
    created_ = true;
    layout();
    return true;
}

void MainWindow::show() {
    ShowWindow(hwnd_, SW_SHOW);
    UpdateWindow(hwnd_);
    SetForegroundWindow(hwnd_);
    SetTimer(hwnd_, kTimerId, kPeriodMs, nullptr);
    PostMessageW(hwnd_, kStartUp, 0, 0);
}

LRESULT CALLBACK MainWindow::window_proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_NCCREATE) {
        auto* self = static_cast<MainWindow*>(reinterpret_cast<CREATESTRUCTW*>(lp)->lpCreateParams);
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
        self->hwnd_ = hwnd;
    }
    auto* self = reinterpret_cast<MainWindow*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    return self ? self->handle(msg, wp, lp) : DefWindowProcW(hwnd, msg, wp, lp);
}

LRESULT MainWindow::handle(UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
        case kStartUp:
            // Start-up runs once the window has its size.
            if (!started_) {
                started_ = true;
                form.StartUp();
                after_event();
            }
            return 0;
        case WM_SIZE:
            // The first size comes while the window is made, before FormCreate.
            if (!created_) return 0;
            layout();
            if (started_) after_event();
            return 0;
        case WM_ERASEBKGND: return 1;  // painting covers every pixel
        case WM_PAINT: paint(); return 0;
        case WM_TIMER:
            if (wp == kTimerId) tick();
            return 0;
        case WM_LBUTTONDOWN: mouse_down(MouseButton::Left, GET_X_LPARAM(lp), GET_Y_LPARAM(lp)); return 0;
        case WM_RBUTTONDOWN: mouse_down(MouseButton::Right, GET_X_LPARAM(lp), GET_Y_LPARAM(lp)); return 0;
        case WM_MBUTTONDOWN: mouse_down(MouseButton::Middle, GET_X_LPARAM(lp), GET_Y_LPARAM(lp)); return 0;
        case WM_LBUTTONUP: mouse_up(MouseButton::Left, GET_X_LPARAM(lp), GET_Y_LPARAM(lp)); return 0;
        case WM_RBUTTONUP: mouse_up(MouseButton::Right, GET_X_LPARAM(lp), GET_Y_LPARAM(lp)); return 0;
        case WM_MBUTTONUP: mouse_up(MouseButton::Middle, GET_X_LPARAM(lp), GET_Y_LPARAM(lp)); return 0;
        case WM_MOUSEMOVE: mouse_move(GET_X_LPARAM(lp), GET_Y_LPARAM(lp)); return 0;
        case WM_CAPTURECHANGED:
            // A menu or a box took the mouse: the buttons held on the scene
            // are released there, not here.
            if (reinterpret_cast<HWND>(lp) != hwnd_) form.ViewMouseLost();
            return 0;
        case WM_MOUSELEAVE:
            // Out of the window the hint is unknown: coming back is a change.
            tracking_ = false;
            form.ControlHint(nullptr);
            return 0;
        case WM_MENUSELECT:
            // A highlighted item is a control without a hint (the closing
            // menu sends 0xFFFF and no menu).
            if (!(HIWORD(wp) == 0xFFFF && lp == 0)) hint("");
            return 0;
        case WM_KEYDOWN:
            // Held keys repeat: a command runs once a press.
            if ((lp & (1 << 30)) == 0 && form.FormKeyDown(to_key(wp), GetKeyState(VK_CONTROL) < 0)) after_event();
            return 0;
        case WM_COMMAND: command(LOWORD(wp)); return 0;
        case WM_CLOSE:
            close_window();
            return 0;
        default: return DefWindowProcW(hwnd_, msg, wp, lp);
    }
}

void MainWindow::layout() {
    RECT client{};
    GetClientRect(hwnd_, &client);
    clientHeight_ = client.bottom - client.top;
    viewWidth_ = client.right - client.left;
    viewHeight_ = std::max(0, clientHeight_ - kStatusHeight);
    form.ViewResize(viewWidth_, viewHeight_);
    InvalidateRect(hwnd_, nullptr, FALSE);
}

// Everything is drawn; the system clips it to what was invalidated.
void MainWindow::paint() {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd_, &ps);
    const Bitmap& c = form.canvas;
    const SceneFit& fit_ = form.fit;
    // The view's white around the shown canvas (and under it while the
    // canvas lags a resize).
    HBRUSH white = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    const RECT bands[] = {
        {0, 0, viewWidth_, fit_.top},
        {0, fit_.top + fit_.height, viewWidth_, viewHeight_},
        {0, fit_.top, fit_.left, fit_.top + fit_.height},
        {fit_.left + fit_.width, fit_.top, viewWidth_, fit_.top + fit_.height},
    };
    for (const RECT& r : bands)
        if (r.right > r.left && r.bottom > r.top) FillRect(dc, &r, white);
    if (!c.empty() && fit_.width > 0 && fit_.height > 0) {
        const BITMAPINFO bi = dib_header(c);
        const void* bits = c.row(0);
        if (fit_.width == c.width() && fit_.height == c.height()) {
            SetDIBitsToDevice(dc, fit_.left, fit_.top, DWORD(c.width()), DWORD(c.height()), 0, 0, 0, UINT(c.height()),
                              bits, &bi, DIB_RGB_COLORS);
        } else {
            SetStretchBltMode(dc, fit_.whole ? COLORONCOLOR : HALFTONE);
            SetBrushOrgEx(dc, 0, 0, nullptr);
            StretchDIBits(dc, fit_.left, fit_.top, fit_.width, fit_.height, 0, 0, c.width(), c.height(), bits, &bi,
                          DIB_RGB_COLORS, SRCCOPY);
        }
    }
    // The status bar.
    RECT bar{0, viewHeight_, viewWidth_, clientHeight_};
    HBRUSH silver = CreateSolidBrush(RGB(192, 192, 192));
    FillRect(dc, &bar, silver);
    DeleteObject(silver);
    int x = 0;
    for (int w : kPanelWidths) {
        RECT panel{x, viewHeight_ + 2, x + w - 1, clientHeight_ - 1};
        DrawEdge(dc, &panel, BDR_SUNKENOUTER, BF_RECT);
        x += w;
    }
    EndPaint(hwnd_, &ps);
    gdi_frame_shown();
    if (started_ && !reported_ && !reportPrefix.empty()) {
        reported_ = true;
        write_report();
    }
}

void MainWindow::after_event() {
    form.flush_messages();
    show_changes();
}

void MainWindow::show_changes() {
    // Each changed rectangle joins the update region; the paint is clipped
    // to that region, so only those pixels are copied.
    const auto changed = form.take_changed_rects();
    if (!hwnd_) return;
    for (const Rect& c : changed) {
        const Rect r = form.view_rect(c);
        if (r.right <= r.left || r.bottom <= r.top) continue;
        const RECT screen{r.left, r.top, r.right, r.bottom};
        InvalidateRect(hwnd_, &screen, FALSE);
    }
}

void MainWindow::tick() {
    if (form.Tick()) show_changes();
}

void MainWindow::hint(const char* text) { form.ControlHint(text); }

void MainWindow::mouse_down(MouseButton b, int x, int y) {
    // The window decides whether the press reached the scene; while it holds
    // a button the pointer is captured, so that the release comes here.
    const unsigned was = form.heldButtons;
    const bool helpWasShown = form.helpShown;
    if (y < viewHeight_ && (form.ViewMouseDown(b, x, y) || helpWasShown)) {
        if (was == 0 && form.heldButtons != 0) SetCapture(hwnd_);
        after_event();
    }
}

void MainWindow::mouse_up(MouseButton b, int x, int y) {
    if (form.heldButtons == 0) return;
    form.ViewMouseUp(b, x, y);
    if (form.heldButtons == 0 && GetCapture() == hwnd_) ReleaseCapture();
    after_event();
}

void MainWindow::mouse_move(int x, int y) {
    if (!tracking_) {
        TRACKMOUSEEVENT t{sizeof t, TME_LEAVE, hwnd_, 0};
        tracking_ = TrackMouseEvent(&t);
    }
    const bool inView = y < viewHeight_;
    hint(inView ? "image1" : "");
    form.ViewMouseMove(x, y);
    after_event();
}

void MainWindow::set_title(std::string_view title) {
    title_ = title;
    if (hwnd_) SetWindowTextW(hwnd_, widen(title_).c_str());
}

void MainWindow::set_full_screen(bool on) {
    const RECT work = work_area();
    RECT r = work;
    if (!on) {
        const int w = (work.right - work.left) * 3 / 4, h = (work.bottom - work.top) * 3 / 4;
        r = RECT{work.left + (work.right - work.left - w) / 2, work.top + (work.bottom - work.top - h) / 2, 0, 0};
        r.right = r.left + w;
        r.bottom = r.top + h;
    }
    SetWindowLongPtrW(hwnd_, GWL_STYLE, LONG_PTR((on ? kFullScreenStyle : kWindowStyle) | WS_VISIBLE));
    SetWindowPos(hwnd_, nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top,
                 SWP_NOZORDER | SWP_FRAMECHANGED | SWP_SHOWWINDOW);
}

void MainWindow::view_changed() {
    if (hwnd_) InvalidateRect(hwnd_, nullptr, FALSE);
}

void MainWindow::popup_menu(int menu, int x, int y) {
    HMENU m = CreatePopupMenu();
    // Opening the general menu is when its items are shown or hidden.
    if (menu == 1) form.PopupMenu1Popup();
    for (const MenuItem& item : menu_items(menu)) {
        if (item.separator) {
            AppendMenuW(m, MF_SEPARATOR, 0, nullptr);
            continue;
        }
        const MenuItemState s = form.menu_item_state(item.command);
        if (!s.shown) continue;
        AppendMenuW(m, MF_STRING | (s.checked ? MF_CHECKED : MF_UNCHECKED), UINT_PTR(kFirstCommand + int(item.command)),
                    widen(std::string(s.caption)).c_str());
    }
    int vx = 0, vy = 0;
    form.fit.to_view(x, y, vx, vy);
    POINT at{vx, vy};
    ClientToScreen(hwnd_, &at);
    // The foreground window's menu closes when the pointer clicks elsewhere.
    SetForegroundWindow(hwnd_);
    const int chosen = TrackPopupMenu(m, TPM_RETURNCMD | TPM_RIGHTBUTTON | TPM_LEFTALIGN | TPM_TOPALIGN, at.x, at.y, 0,
                                      hwnd_, nullptr);
    DestroyMenu(m);
    // A chosen item runs after the handler that opened the menu has
    // returned, as a posted menu command does.
    if (chosen) PostMessageW(hwnd_, WM_COMMAND, WPARAM(chosen), 0);
}

void MainWindow::command(int id) {
    const int c = id - kFirstCommand;
    if (c < 0 || c > int(MenuCommand::PutOutLamp)) return;
    const MenuCommand command = MenuCommand(c);
    // The process ends inside Exit: the sound playing stops first.
    if (command == MenuCommand::Exit) platform_.stop_sound();
    form.run_menu_command(command);
    after_event();
}

void MainWindow::show_submarine_dialog() {
    SubmarineDialog dialog(form, [this] { after_event(); });
    // Beside the tank it controls, on the side with room.
    const Rect tank = form.submarine_view_rect();
    if (tank.right > tank.left) {
        POINT tl{tank.left, tank.top}, br{tank.right, tank.bottom};
        ClientToScreen(hwnd_, &tl);
        ClientToScreen(hwnd_, &br);
        dialog.open_beside(RECT{tl.x, tl.y, br.x, br.y});
    }
    dialog.run(hwnd_);
}

void MainWindow::close_window() {
    if (closing_) return;
    closing_ = true;
    // The sound's file is closed before the player leaves its folder.
    platform_.stop_sound();
    form.FormClose();
}

void MainWindow::exit_process(int status) {
    // The sound's file is closed before the player leaves its folder.
    platform_.stop_sound();
    if (!reportPrefix.empty()) write_report();
    std::fflush(nullptr);
    ::_exit(status);
}

void MainWindow::write_report() {
    const std::wstring prefix = widen(reportPrefix);
    // Each file whole or not at all: a test reading it while it is written
    // must not see half of it.
    auto write = [](const std::wstring& path, const std::string& text) {
        const std::wstring part = path + L".part";
        std::ofstream(std::filesystem::path(part), std::ios::binary | std::ios::trunc) << text;
        MoveFileExW(part.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING);
    };
    write(prefix + L".state.json", scene_state_json(form.scene));
    const SceneFit& fit_ = form.fit;
    POINT origin{fit_.left, fit_.top};
    ClientToScreen(hwnd_, &origin);
    std::ostringstream frame;
    frame << "title " << title_ << "\n";
    frame << "canvas " << form.canvas.width() << " " << form.canvas.height() << "\n";
    frame << "shown " << origin.x << " " << origin.y << " " << fit_.width << " " << fit_.height << " "
          << (fit_.whole ? "whole" : "smooth") << "\n";
    // A text a line, its fields apart by tabs (font names hold spaces).
    for (const DrawnText& t : gdi_frame_texts())
        frame << "text\t" << t.x << "\t" << t.y << "\t" << t.width << "\t" << t.height << "\t" << t.font.height << "\t"
              << t.font.style << "\t" << t.font.charset << "\t" << t.font.pitch << "\t" << t.font.name << "\t" << t.text
              << "\n";
    write(prefix + L".frame.txt", frame.str());
}

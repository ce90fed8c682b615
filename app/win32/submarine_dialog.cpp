/*
 * Shows a modal window in front of SubmarineDialogLogic. run blocks in the system's dialog loop,
 * while dialog_proc finds the object and hands each message to handle. That builds the controls on
 * WM_INITDIALOG, then turns bar movements, drawing requests and closing into calls on the logic or
 * copies of its picture. position_ holds the bar position the logic knows, so repeated scroll
 * messages for one position go no further.
 */
#include "app/win32/submarine_dialog.h"

#include <commctrl.h>

#include <cstdint>
#include <vector>

#include "app/tform1.h"
#include "platform/utf16_win32.h"

namespace {

constexpr int kWidth = 322;
constexpr int kHeight = 193;
constexpr int kImage1 = 201;
constexpr int kTrackBar1 = 202;
constexpr COLORREF kNavy = RGB(0, 0, 128);

// 宋体 by name, at a character height in pixels.
HFONT song_font(int pixels) {
    // The minus sign asks for a character height; a positive value would mean the cell height,
    // which includes the leading, and give smaller glyphs. The caller owns the font and must
    // delete it.
    return CreateFontW(-pixels, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, GB2312_CHARSET, OUT_DEFAULT_PRECIS,
                       CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH, widen("宋体").c_str());
}

HWND child(HWND parent, const wchar_t* cls, const char* text, DWORD style, int x, int y, int w, int h, int id,
           HFONT font) {
    HWND c = CreateWindowExW(0, cls, widen(text).c_str(), WS_CHILD | WS_VISIBLE | style, x, y, w, h, parent,
                             reinterpret_cast<HMENU>(INT_PTR(id)), GetModuleHandleW(nullptr), nullptr);
    // Without a font the control keeps the system font, which does not matter for the picture, the
    // separator and the bar, as they show no text.
    if (c && font) SendMessageW(c, WM_SETFONT, WPARAM(font), FALSE);
    return c;
}

// A label sized to its text in its font.
void label(HWND parent, const char* text, int x, int y, HFONT font) {
    // A window's DC starts with the system font, so the label's own font must be selected before
    // measuring, or the control would get the wrong size. The old font goes back before the DC is
    // released.
    HDC dc = GetDC(parent);
    HGDIOBJ old = SelectObject(dc, font);
    const std::wstring w = widen(text);
    SIZE size{};
    GetTextExtentPoint32W(dc, w.c_str(), int(w.size()), &size);
    SelectObject(dc, old);
    ReleaseDC(parent, dc);
    child(parent, L"STATIC", text, SS_LEFT | SS_NOPREFIX, x, y, size.cx, size.cy, -1, font);
}

// A dialog template with no controls: they are made in pixels afterwards.
std::vector<WORD> empty_template() {
    // The three extra zero words are the menu, the class and the title, one word each. The style
    // has no DS_SETFONT, so no font data may be expected after them.
    std::vector<WORD> t(sizeof(DLGTEMPLATE) / sizeof(WORD) + 3, 0);
    auto* d = reinterpret_cast<DLGTEMPLATE*>(t.data());
    d->style = DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU;
    d->cdit = 0;
    // Then no menu, the standard class and an empty title (set later).
    return t;
}

}  // namespace

SubmarineDialog::SubmarineDialog(TForm1& form, std::function<void()> changed)
    : logic_(form.scene, form.timerEnabled), changed_(std::move(changed)) {}

SubmarineDialog::~SubmarineDialog() {
    if (labelFont_) DeleteObject(labelFont_);
    if (buttonFont_) DeleteObject(buttonFont_);
}

void SubmarineDialog::run(HWND owner) {
    // Runs once per process. ICC_BAR_CLASSES registers the track bar's window class, without which
    // build could not create bar_.
    static const bool controls = [] {
        INITCOMMONCONTROLSEX icc{sizeof icc, ICC_BAR_CLASSES};
        return InitCommonControlsEx(&icc) != FALSE;
    }();
    (void)controls;
    const std::vector<WORD> t = empty_template();
    DialogBoxIndirectParamW(GetModuleHandleW(nullptr), reinterpret_cast<const DLGTEMPLATE*>(t.data()), owner,
                            &SubmarineDialog::dialog_proc, reinterpret_cast<LPARAM>(this));
}

INT_PTR CALLBACK SubmarineDialog::dialog_proc(HWND dlg, UINT msg, WPARAM wp, LPARAM lp) {
    // The object's address arrives only with this message. It is stored before handle runs,
    // because build makes controls that already send messages back here; messages that come
    // earlier find zero and get FALSE.
    if (msg == WM_INITDIALOG) {
        auto* self = reinterpret_cast<SubmarineDialog*>(lp);
        SetWindowLongPtrW(dlg, DWLP_USER, lp);
        self->dlg_ = dlg;
    }
    auto* self = reinterpret_cast<SubmarineDialog*>(GetWindowLongPtrW(dlg, DWLP_USER));
    return self ? self->handle(msg, wp, lp) : FALSE;
}

void SubmarineDialog::build() {
    SetWindowTextW(dlg_, widen("潜水艇属性设置").c_str());
    // The client area is the dialog's fixed size, centred over its owner.
    RECT r{0, 0, kWidth, kHeight};
    // Grows the client size by the frame and caption, so that the pixel positions below hold
    // whatever the system's border widths are.
    AdjustWindowRectEx(&r, DWORD(GetWindowLongW(dlg_, GWL_STYLE)), FALSE, DWORD(GetWindowLongW(dlg_, GWL_EXSTYLE)));
    RECT over{};
    HWND owner = GetWindow(dlg_, GW_OWNER);
    if (!owner || !GetWindowRect(owner, &over)) SystemParametersInfoW(SPI_GETWORKAREA, 0, &over, 0);
    const int w = r.right - r.left, h = r.bottom - r.top;
    SetWindowPos(dlg_, nullptr, over.left + (over.right - over.left - w) / 2, over.top + (over.bottom - over.top - h) / 2,
                 w, h, SWP_NOZORDER);

    // WM_SETFONT passes only the handle, so both fonts must outlive the controls; the destructor
    // deletes them after run has returned.
    labelFont_ = song_font(14);
    buttonFont_ = song_font(15);
    label(dlg_, "潜水艇剖面示意图：", 4, 36, labelFont_);
    label(dlg_, "吸水", 40, 104, labelFont_);
    label(dlg_, "排水", 260, 104, labelFont_);
    using submarine_dialog::kPictureHeight;
    using submarine_dialog::kPictureWidth;
    image1_ = child(dlg_, L"STATIC", "", SS_OWNERDRAW, 124, 8, kPictureWidth, kPictureHeight, kImage1, nullptr);
    child(dlg_, L"STATIC", "", SS_ETCHEDHORZ, 0, 140, 321, 2, -1, nullptr);
    bar_ = child(dlg_, TRACKBAR_CLASSW, "", TBS_HORZ | TBS_BOTTOM | TBS_AUTOTICKS | WS_TABSTOP, 68, 100, 189, 33,
                 kTrackBar1, nullptr);
    SendMessageW(bar_, TBM_SETRANGE, TRUE, MAKELPARAM(0, submarine_dialog::kTrackMax));
    SendMessageW(bar_, TBM_SETTICFREQ, 1, 0);
    SendMessageW(bar_, TBM_SETLINESIZE, 0, 1);
    SendMessageW(bar_, TBM_SETPAGESIZE, 0, 2);
    // Same value as position_ starts with, so bar and field agree until the activation moves them
    // both.
    SendMessageW(bar_, TBM_SETPOS, TRUE, SubmarineDialogLogic::kBarStart);
    // The ids IDOK and IDCANCEL let the dialog manager send the same WM_COMMAND for Enter and Esc
    // as for a click. Creation order is also the Tab order: bar, OK, cancel.
    HWND ok = child(dlg_, L"BUTTON", "确定", BS_DEFPUSHBUTTON | WS_TABSTOP, 76, 160, 75, 25, IDOK, buttonFont_);
    child(dlg_, L"BUTTON", "取消", BS_PUSHBUTTON | WS_TABSTOP, 168, 160, 75, 25, IDCANCEL, buttonFont_);
    SetFocus(ok);
}

INT_PTR SubmarineDialog::handle(UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
        case WM_INITDIALOG: {
            build();
            // Activation: the bar goes to the ballast's position (a bar set
            // by a program raises no change of its own, so the logic raises
            // it), then Image1 is repainted.
            position_ = logic_.activate_bar();
            SendMessageW(bar_, TBM_SETPOS, TRUE, position_);
            InvalidateRect(image1_, nullptr, FALSE);
            changed_();
            return FALSE;  // the focus is set
        }
        case WM_HSCROLL:
            if (reinterpret_cast<HWND>(lp) == bar_) bar_moved();
            return TRUE;
        case WM_DRAWITEM: {
            const auto* d = reinterpret_cast<const DRAWITEMSTRUCT*>(lp);
            if (d->CtlID != kImage1) return FALSE;
            const Bitmap& b = logic_.image1;
            BITMAPINFO bi{};
            bi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
            bi.bmiHeader.biWidth = b.width();
            // A negative height marks the rows as running from the top down, as row(0) is the top
            // one; a positive height would show the picture upside down.
            bi.bmiHeader.biHeight = -b.height();
            bi.bmiHeader.biPlanes = 1;
            bi.bmiHeader.biBitCount = 32;
            bi.bmiHeader.biCompression = BI_RGB;
            SetDIBitsToDevice(d->hDC, 0, 0, DWORD(b.width()), DWORD(b.height()), 0, 0, 0, UINT(b.height()), b.row(0),
                              &bi, DIB_RGB_COLORS);
            return TRUE;
        }
        case WM_CTLCOLORSTATIC: {
            // The labels in navy on the dialog's face.
            HDC dc = reinterpret_cast<HDC>(wp);
            SetTextColor(dc, kNavy);
            SetBkMode(dc, TRANSPARENT);
            // This message's result is the brush itself, returned directly from the dialog
            // procedure. A system colour brush is shared and must not be deleted.
            return reinterpret_cast<INT_PTR>(GetSysColorBrush(COLOR_BTNFACE));
        }
        case WM_COMMAND:
            if (LOWORD(wp) == IDOK || LOWORD(wp) == IDCANCEL) close(LOWORD(wp));
            return TRUE;
        case WM_CLOSE: close(IDCANCEL); return TRUE;
        default: return FALSE;
    }
}

void SubmarineDialog::bar_moved() {
    const int now = int(SendMessageW(bar_, TBM_GETPOS, 0, 0));
    // A drag sends tracking messages and then an end message at the same place: moving from 2 to 3
    // can report 3 twice, and only the first gets through.
    if (now == position_) return;  // the change event is raised by a new position only
    position_ = now;
    logic_.TrackBar1Change(now);
    InvalidateRect(image1_, nullptr, FALSE);
    changed_();
}

void SubmarineDialog::close(INT_PTR result) {
    // Whichever button closed it, the ballast set last stays.
    logic_.FormCloseQuery();
    // EndDialog only marks the dialog as finished, so changed_ still runs before run returns. The
    // result is not passed on to run's caller.
    EndDialog(dlg_, result);
    changed_();
}

#pragma once
#include <windows.h>

#include <functional>

#include "mechanics/submarine_dialog.h"

class TForm1;

// Form8, "潜水艇属性设置": a fixed 322 x 193 modal dialog over the main
// window with the cross-section picture, the track bar from "吸水" to "排水"
// and two buttons. It only forwards its events to SubmarineDialogLogic and
// shows its Image1.
class SubmarineDialog {
public:
    // `changed` runs after each event that reached the logic, so that the
    // main window shows what it did.
    SubmarineDialog(TForm1& form, std::function<void()> changed);
    ~SubmarineDialog();
    SubmarineDialog(const SubmarineDialog&) = delete;
    SubmarineDialog& operator=(const SubmarineDialog&) = delete;

    // Runs the dialog modally; returns when it closes.
    void run(HWND owner);

private:
    static INT_PTR CALLBACK dialog_proc(HWND dlg, UINT msg, WPARAM wp, LPARAM lp);
    INT_PTR handle(UINT msg, WPARAM wp, LPARAM lp);
    void build();
    void bar_moved();
    void close(INT_PTR result);

    SubmarineDialogLogic logic_;
    std::function<void()> changed_;
    HWND dlg_ = nullptr;
    HWND bar_ = nullptr;
    HWND image1_ = nullptr;
    HFONT labelFont_ = nullptr;
    HFONT buttonFont_ = nullptr;
    int position_ = SubmarineDialogLogic::kBarStart;
};

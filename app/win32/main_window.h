#pragma once
#include <windows.h>

#include <optional>
#include <string>

#include "app/tform1.h"
#include "app/win32/scene_fit.h"
#include "document/scene_size.h"

class Win32Platform;

// Form1 on Windows: a borderless window over the work area holding the
// scene view and the status bar, the two popup menus and the 50 ms timer.
// All behaviour is in TForm1; this only forwards messages and shows the
// canvas.
class MainWindow : public WindowHost {
public:
    MainWindow(Win32Platform& platform, std::optional<SceneSize> declared);

    TForm1 form;

    // Makes the window (hidden), runs FormCreate and sizes the canvas.
    bool create(HINSTANCE instance);
    // Shows it and posts the start-up, which runs from the message loop so
    // that the boxes it may show have a window to sit on.
    void show();
    HWND hwnd() const { return hwnd_; }

    // WindowHost
    void popup_menu(int menu, int x, int y) override;
    void show_submarine_dialog() override;
    void exit_process(int status) override;
    void close_window() override;

    // After any forwarded event: the queued messages, then the canvas.
    void after_event();
    // Invalidates the screen area of the canvas that changed since the last
    // call, so that only it is copied again.
    void show_changes();

    // The test report (a command-line switch of the tests): the scene's
    // tables as scene JSON and the frame on the screen with its texts,
    // written once the first frame is on the screen and again when the
    // process ends.
    std::string reportPrefix;

private:
    static LRESULT CALLBACK window_proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
    LRESULT handle(UINT msg, WPARAM wp, LPARAM lp);

    void layout();
    void paint();
    void tick();
    void hint(const char* text);
    void mouse_down(MouseButton b, int x, int y);
    void mouse_up(MouseButton b, int x, int y);
    void mouse_move(int x, int y);
    void command(int id);
    void write_report();

    Win32Platform& platform_;
    std::optional<SceneSize> declared_;
    HWND hwnd_ = nullptr;
    SceneFit fit_;
    int viewWidth_ = 0, viewHeight_ = 0, clientHeight_ = 0;
    unsigned held_ = 0;  // buttons pressed on the scene, still down (bit per MouseButton)
    bool inTick_ = false;
    bool created_ = false;
    bool started_ = false;
    bool closing_ = false;
    bool tracking_ = false;
    bool reported_ = false;
    std::optional<std::string> lastHint_;
};

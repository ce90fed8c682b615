#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "render/assets.h"
#include "render/draw_context.h"
#include "render/draw_plan.h"
#include "document/scene.h"
#include "platform/bitmap.h"
#include "platform/extract_dir.h"
#include "platform/paint_log.h"
#include "platform/platform.h"
#include "platform/region.h"

enum class MouseButton { Left, Right, Middle };

// What the window toolkit does for the main window: the parts of the window
// that are widgets rather than pixels. The Qt window implements it; tests use
// a recording fake.
class WindowHost {
public:
    virtual ~WindowHost() = default;
    // 1 = the general menu, 2 = the lamp menu, opened at a canvas point.
    virtual void popup_menu(int menu, int x, int y) = 0;
    // Shows the submarine settings dialog modally; returns when it closes.
    virtual void show_submarine_dialog() = 0;
    // Ends the process at once with this status (never returns in the player).
    virtual void exit_process(int status) = 0;
    // Closes the main window (which ends the process through FormClose).
    virtual void close_window() = 0;
};

// The platform-neutral main window: owns the scene, the pictures and the
// scene canvas, and has the window's handlers.
class TForm1 {
public:
    TForm1(Platform& platform, WindowHost& host);

    // Window life.
    void FormCreate();
    void FormShow();
    void FormResize(int imageWidth, int imageHeight);
    void FormClose();
    void DisplayHint(std::string_view hint);

    // Start-up pieces.
    void load_all_bitmap();
    void open_file_by();

    // Drawing.
    // The full redraw: the fill, then every drawing method in the redraw order.
    void redraw();
    // The running tick's redraw: the same frame as redraw() gives, pixel for
    // pixel, with only what changed since the last redraw repainted over the
    // frame the canvas holds (see FrameTrack); a full redraw where that
    // frame is not known.
    void redraw_changed();
    // The union of the canvas area changed since the last call: the whole
    // canvas after a full redraw or a resize, an empty Rect when nothing
    // changed. A host copies it to the screen.
    Rect take_changed_rect();
    void Draw_Wang_Ge();
    // The fill every pass starts with: the whole canvas, or only `only`;
    // with the grid on it lays the grid down, and Draw_Wang_Ge then draws it
    // again only over what was painted since.
    void fill_background(const TileRegion* only);
    // One drawing pass over the canvas as it is: the plan's frame steps, then
    // the plan drawn from the scene as they left it. True when the drawing
    // found faults.
    bool draw_plan(const DrawPlan& plan);
    DrawContext draw_context();
    VisualContext visual_context();

    // Clock.
    void Timer1Timer();

    // Mouse on the scene image.
    void Image1MouseDown(MouseButton button, int X, int Y);
    void Image1MouseMove(int X, int Y);
    void Image1MouseUp(MouseButton button, int X, int Y);

    // Menus.
    void PopupMenu1Popup();
    void N4Click();
    void N12Click();
    void PopupMenu_propertyClick();
    void N8Click();
    void N1Click();
    void N2Click();

    Platform& platform;
    WindowHost& host;
    Scene scene;
    Assets assets;
    Bitmap canvas;  // the bitmap of Image1

    // The file the player reads its payload from (its own executable).
    std::string exePath;
    std::string documentFileName;
    std::string tempDir;
    std::string documentTempPath;
    // The folder start-up extracted into (tempDir), held while the window
    // runs so that no other player removes it.
    ExtractDir extractFolder;

    Color backgroundColor = color::White;
    int imageWidth = 0;
    int imageHeight = 0;
    bool timerEnabled = false;

    std::int32_t chartPauseMark = 0;
    std::int32_t stopwatchPauseMark = 0;
    std::int32_t lastBoilSound = 0;

    // Off: every redraw is a full one and every drag step restores the whole
    // snapshot (the checks compare the two ways).
    bool incrementalRedraw = true;

    // What the canvas holds, as the last redraw painted it: the log of that
    // pass (what every object painted where), and the canvas's identity and
    // generation right after it, so that a canvas written since, resized or
    // replaced is never taken for that frame. The changed-only redraw logs
    // the new state without painting, compares the two logs object by
    // object, and repaints what differs: the boxes of every changed object,
    // grown until they hold every whole part they meet (paint_log.h).
    struct FrameTrack {
        PaintLog logs[2];
        int current = 0;  // logs[current] describes the canvas
        bool known = false;
        std::uint64_t canvasId = 0;
        std::uint64_t canvasGeneration = 0;
        Color background = 0;
        bool faulted = false;  // the pass found faults: the next one is full
        TileRegion repainted;  // what the last changed-only redraw repainted
        // A drag step restores the snapshot where the last step drew.
        PaintLog dragLog;
        TileRegion dragDrawn;
        bool dragDrawnKnown = false;
        Rect changed{};  // since take_changed_rect
    };
    FrameTrack frame;

    // Menu item state read by the Qt menus.
    bool N4Checked = false;
    bool N12Visible = false;
    bool propertyVisible = false;

    // Shows and clears the messages that steps queued in the scene.
    void flush_messages();

private:
    void lay_grid_under(bool grid);
    void end_pass();
    void keep_frame(int log, bool faulted);
    void note_changed(const Rect& r);
    void draw_selection_logged();

    // The grid the fill lays down (fill_background) and what was painted
    // over it since.
    std::vector<std::uint32_t> gridLineRow_;
    std::vector<std::uint32_t> gridDotRow_;
    std::uint32_t gridRowsBackground_ = 0;
    bool gridUnder_ = false;
    Rect paintedSinceFill_{};
};

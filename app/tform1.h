#pragma once
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "app/menu_model.h"
#include "app/scene_fit.h"
#include "render/assets.h"
#include "render/draw_context.h"
#include "render/draw_plan.h"
#include "document/payload.h"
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
    // The window's title (window_title.h) after every start-up.
    virtual void set_title(std::string_view) {}
    // Borderless over the whole screen, or a window with a title bar and a
    // close button.
    virtual void set_full_screen(bool) {}
    // The canvas moved or was scaled in the view (TForm1::fit): the whole
    // view, its white around the scene too, is to be shown again.
    virtual void view_changed() {}
};

// The keys the window answers (FormKeyDown).
enum class Key { F1, F2, F5, F11, Space, Escape, Q, Other };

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
    // The same change as a few disjoint rectangles of whole 8 x 8 tiles
    // (within the canvas), which hold every changed pixel and little else:
    // ten beakers far apart are ten boxes, not the box around them all.
    // Valid until the next call; clears the change as take_changed_rect does.
    std::span<const Rect> take_changed_rects();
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
    // The menus' items as a host draws them (menu_model.h): an item's
    // caption, whether it shows and its check mark, read as the menu opens
    // (after PopupMenu1Popup for the general menu); the chosen command.
    MenuItemState menu_item_state(MenuCommand c) const;
    void run_menu_command(MenuCommand c);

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
    // Off: a left drag draws no drop feedback over its frames (the outline
    // of what would take the carried object, the hook marks).
    bool dragFeedback = true;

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
        TileRegion changedTiles;  // the same change, tile by tile
        std::vector<Rect> changedBoxes;
    };
    FrameTrack frame;

    // Menu item state (menu_item_state).
    bool N4Checked = false;
    bool N12Visible = false;
    bool propertyVisible = false;

    // Shows and clears the messages that steps queued in the scene.
    void flush_messages();
    // Shows a box in the scene's language: the floors below queue their
    // boxes in Chinese, the text table gives the English.
    void show_message(std::string_view text);
    // One of the player's own texts in the scene's language; the hosts take
    // their captions (menus, the dialog, titles) from here.
    std::string_view say(Text t) const { return text_in(t, scene.language); }

    // The payload's scene settings (language, window title), as start-up
    // read them.
    SceneSettings settings;

    // --- The view around the canvas (app/view.cpp) ---------------------------
    // A host forwards its scene view's size, pointer, hint and timer here;
    // the window decides where the canvas shows and which canvas pixel the
    // pointer is over.
    //
    // Fitting: the scene (the size it declares, else what holds its objects)
    // scaled to the view (scene_fit.h); off, 1:1 with a canvas the size of
    // the view, as the player always showed it.
    bool fitToView = true;
    SceneFit fit;
    // What fitting shows, known once start-up has read the payload.
    std::optional<SceneSize> sceneSize;
    int viewWidth = 0;
    int viewHeight = 0;
    void ViewResize(int width, int height);
    // The whole start-up at the view's size: the scene's size read ahead,
    // FormShow, the extent of the loaded pictures, the title.
    void StartUp();
    // View points; a press counts on the shown scene only, moves over it and
    // anywhere while a button pressed on it is held. True when it reached
    // the scene.
    bool ViewMouseDown(MouseButton button, int x, int y);
    void ViewMouseMove(int x, int y);
    void ViewMouseUp(MouseButton button, int x, int y);
    // A menu or a box took the pointer: the buttons held are released there.
    void ViewMouseLost() { heldButtons = 0; }
    unsigned heldButtons = 0;  // a bit per MouseButton pressed on the scene
    // The view area that shows these canvas pixels (one pixel more around
    // at a smoothed scale, which blends neighbours).
    Rect view_rect(const Rect& canvasRect) const;
    // One timer period; a box opened by a tick keeps the host's timer going,
    // so no tick starts while one runs. True when a tick ran.
    bool Tick();
    bool inTick = false;
    // The hint of the control under the pointer: "image1" for the scene
    // view, "" for a control or a menu item without one, nullptr when the
    // pointer left the window (coming back is then a change); the hint
    // handler hears changes only.
    void ControlHint(const char* text);
    std::optional<std::string> lastHint;
    // What holds the loaded scene's objects, its pictures at their sizes.
    SceneSize loaded_scene_extent() const;

    // --- Keys, help, restart (app/keys.cpp) ----------------------------------
    // True when the key did something.
    bool FormKeyDown(Key key, bool ctrl);
    // The general menu's items after the original ones.
    void FitClick();
    void RestartClick();
    void FullScreenClick();
    void HelpClick();
    bool fullScreen = true;
    // The help overlay, drawn over the frame; it holds the experiment as a
    // box does, and a key or a click closes it.
    bool helpShown = false;
    void show_help();
    void hide_help();
    void draw_help();
    // The help's character height in canvas pixels, as last drawn.
    int helpTextPx = 0;
    // The lines the help lists for this scene: what a pupil can drag, drop
    // and right-click for each kind present, then the keys.
    struct HelpLine {
        std::string text;
        bool heading = false;
    };
    std::vector<HelpLine> help_lines() const;
    // The view rectangle of the submarine tank, for its dialog to open beside.
    Rect submarine_view_rect() const;

private:
    void lay_grid_under(bool grid);
    void end_pass();
    void keep_frame(int log, bool faulted);
    void note_changed(const Rect& r);
    void note_changed(const TileRegion& r);
    void draw_selection_logged();

    // The grid the fill lays down (fill_background) and what was painted
    // over it since.
    std::vector<std::uint32_t> gridLineRow_;
    std::vector<std::uint32_t> gridDotRow_;
    std::uint32_t gridRowsBackground_ = 0;
    bool gridUnder_ = false;
    Rect paintedSinceFill_{};
    // The left button holds the selection: its release applies the drop rules.
    bool leftDrag_ = false;
    // Room for the trial drop that finds the feedback's target.
    Scene dropTrial_;
};

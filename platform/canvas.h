#pragma once
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/color.h"
#include "platform/geometry.h"

class Bitmap;
class PaintLog;
class TileRegion;

enum class BrushStyle { Solid, Clear };

// Columns x0..x1-1 of row y in one pixel word: a picture made once by the
// primitives below and then replayed (a sprite).
struct PixelRun {
    std::int32_t y;
    std::int32_t x0;
    std::int32_t x1;
    std::uint32_t pixel;
};

// Font state as the annotation and instrument drawings set it. Height is the
// GDI height (negative: character height in pixels, positive: cell height);
// setting the size in points replaces the height, as on the original platform.
struct FontState {
    std::string name = "MS Sans Serif";
    int charset = 1;
    Color color = color::Black;
    int height = -11;
    int pitch = 0;
    int style = 0;  // bit 0 bold, 1 italic, 2 underline, 3 strike-out
    int size() const;  // points, derived from height at 96 dpi
    void set_size(int points);
    void set_height(int h) { height = h; }
};

// Raster operations with GDI's pixel rules, on the bitmap that owns the
// canvas. All coordinates are clipped to the bitmap.
class Canvas {
public:
    explicit Canvas(Bitmap* owner);
    ~Canvas();
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    Color penColor = color::Black;
    int penWidth = 1;
    Color brushColor = color::White;
    BrushStyle brushStyle = BrushStyle::Solid;
    FontState font;

    // A pen wider than 1 is centred on the outline path (through the pixel
    // centres x1..x2-1, y1..y2-1 for rectangles) with round caps and joins,
    // like a GDI geometric pen.
    //
    // Outline in the pen, interior in the brush; covers x1..x2-1, y1..y2-1.
    // Returns false when the platform call fails (never, here).
    bool rectangle(int x1, int y1, int x2, int y2);
    // Brush only, no outline (FillRect). A negative extent covers the pixels
    // before its origin + 1, as GDI's pattern blit takes it.
    void fill_rect(const Rect& r, Color c);
    void move_to(int x, int y);
    void line_to(int x, int y);  // end pixel not set
    Point pen_pos() const { return pos_; }
    void ellipse(int x1, int y1, int x2, int y2);
    // Counter-clockwise (as seen on screen) from the ray through (x3,y3) to
    // the ray through (x4,y4), both ends included; equal rays: the whole ellipse.
    void arc(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4);
    // One-pixel lines in the pen colour, every `pitch` pixels from 0 and at
    // most `maxLines` each way: vertical ones at x <= width from the top to
    // the bottom row, then horizontal ones at y <= height across the width,
    // with the pixels that move_to / line_to along each line would paint,
    // drawn row by row; with `within`, only the pixels inside it. The pen
    // ends where the last horizontal line ends.
    void grid(int pitch, int maxLines, const Rect* within = nullptr);
    // Alternate (even-odd) fill in the brush, outline in the pen.
    void polygon(std::span<const Point> pts);
    // Region fill without outline (CreatePolygonRgn + FillRgn).
    void fill_polygon_region(std::span<const Point> pts, Color brush);
    // The runs moved by (x, y); `box` holds them all (before the move) and
    // `hash` names them for the paint log.
    void draw_runs(int x, int y, std::span<const PixelRun> runs, const Rect& box, std::uint64_t hash);
    // Pixels equal to src.transparentColor are skipped when src.transparent.
    void draw(int x, int y, const Bitmap& src);
    // Copies src's sourceRect into dest, scaling (nearest pixel) when sizes differ.
    // Negative extents as in StretchBlt: origin + 1 + width .. origin, and
    // mirrored when the two rectangles' signs differ. Source pixels off src
    // leave the destination as it was.
    void copy_rect(const Rect& dest, const Bitmap& src, const Rect& source);
    // UTF-8 text, top-left at (x, y); background box only with a solid brush.
    // Sizes and glyphs come from the installed text engine (platform/text.h).
    void text_out(int x, int y, std::string_view utf8);
    int text_width(std::string_view utf8);
    int text_height(std::string_view utf8);
    void set_pixel(int x, int y, Color c);
    Color pixel(int x, int y) const;
    // Size of the bitmap being drawn on.
    int width() const;
    int height() const;

    // A drawing pass may log every call (platform/paint_log.h) and clip the
    // writes to a region (sealed, of the bitmap's size); pixels outside it
    // stay as they are and the pixels inside come out exactly as without
    // the clip. Both are off unless a pass sets them.
    void set_log(PaintLog* log) { log_ = log; }
    PaintLog* log() const { return log_; }
    void set_clip(const TileRegion* clip) { clip_ = clip; }
    const TileRegion* clip() const { return clip_; }
    // While set, every call grows `*touched` to the box it can paint (on the
    // bitmap, clip or no clip); touch() grows it by hand.
    void set_touched(Rect* touched) { touched_ = touched; }
    void touch(const Rect& box);

    // The drawing state that calls leave for later ones: pen, brush, font
    // and the pen position.
    struct State {
        Color penColor;
        int penWidth;
        Color brushColor;
        BrushStyle brushStyle;
        FontState font;
        Point pos;
    };
    State state() const { return State{penColor, penWidth, brushColor, brushStyle, font, pos_}; }
    void set_state(const State& st);

private:
    friend class Bitmap;
    // Logs a call that paints at most `box`; false when it must not write.
    bool logged(Rect box, std::uint64_t hash);
    void text_through_scratch(int x, int y, std::string_view utf8, const Rect& ink);

    Bitmap* bmp_;
    PaintLog* log_ = nullptr;
    const TileRegion* clip_ = nullptr;
    Rect* touched_ = nullptr;
    Point pos_{};
    // Reused by polygon fills (crossings) and scaled copies (column map), so
    // that a primitive call allocates only while the buffer is still growing.
    std::vector<int> scratch_;
    // Text drawn where the clip cuts through it goes through this bitmap.
    std::unique_ptr<Bitmap> textScratch_;
};

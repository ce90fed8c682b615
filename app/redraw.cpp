#include <algorithm>
#include <cstring>
#include <vector>

#include "app/tform1.h"
#include "interaction/drag_draw.h"
#include "platform/thread_local.h"

// The canvas always has Image1's size (FormShow and FormResize keep it so),
// so the redraw and the grid measure the canvas itself.

namespace {

using Entry = PaintLog::Entry;

bool same_place(const Entry& a, const Entry& b) { return a.key == b.key && a.part == b.part; }

bool same_paint(const Entry& a, const Entry& b) {
    return !a.volatile_ && !b.volatile_ && a.hash == b.hash && a.box.left == b.box.left &&
           a.box.top == b.box.top && a.box.right == b.box.right && a.box.bottom == b.box.bottom;
}

// Adds to `r` the boxes of everything that painted differently in the two
// passes: both boxes of an object whose calls changed, the box of one that
// came or went. Objects are matched by key and part, the n-th entry of a key
// with the n-th of the other pass.
void add_changes(std::span<const Entry> was, std::span<const Entry> now, TileRegion& r) {
    bool aligned = was.size() == now.size();
    for (std::size_t i = 0; aligned && i < now.size(); ++i) aligned = same_place(was[i], now[i]);
    if (aligned) {
        for (std::size_t i = 0; i < now.size(); ++i) {
            if (same_paint(was[i], now[i])) continue;
            r.add(was[i].box);
            r.add(now[i].box);
        }
        return;
    }
    // Something came or went: match by sorting both on (key, part), keeping
    // the order of repeated keys.
    static LAB_THREAD_LOCAL std::vector<std::uint32_t> a, b;
    const auto order = [](std::span<const Entry> e, std::vector<std::uint32_t>& idx) {
        idx.resize(e.size());
        for (std::size_t i = 0; i < e.size(); ++i) idx[i] = std::uint32_t(i);
        std::stable_sort(idx.begin(), idx.end(), [&](std::uint32_t x, std::uint32_t y) {
            return e[x].key != e[y].key ? e[x].key < e[y].key : e[x].part < e[y].part;
        });
    };
    order(was, a);
    order(now, b);
    std::size_t i = 0, j = 0;
    while (i < a.size() || j < b.size()) {
        if (j == b.size()) {
            r.add(was[a[i++]].box);
            continue;
        }
        if (i == a.size()) {
            r.add(now[b[j++]].box);
            continue;
        }
        const Entry& x = was[a[i]];
        const Entry& y = now[b[j]];
        if (same_place(x, y)) {
            if (!same_paint(x, y)) {
                r.add(x.box);
                r.add(y.box);
            }
            ++i;
            ++j;
        } else if (x.key < y.key || (x.key == y.key && x.part < y.part)) {
            r.add(x.box);
            ++i;
        } else {
            r.add(y.box);
            ++j;
        }
    }
}

// A whole part that the region meets is repainted over all of its box.
void grow_to_whole_parts(std::span<const Entry> now, TileRegion& r) {
    for (bool grew = true; grew;) {
        grew = false;
        for (const Entry& e : now) {
            if (!e.whole || !r.meets(e.box) || r.covers(e.box)) continue;
            r.add(e.box);
            grew = true;
        }
    }
}

}  // namespace

namespace {

// The tiles of the change follow the canvas's size; a change noted before
// a resize is kept as its box.
void fit_tiles(TileRegion& tiles, const Rect& changed, int width, int height) {
    if (tiles.width() == width && tiles.height() == height) return;
    tiles.reset(width, height);
    tiles.add(changed);
}

}  // namespace

void TForm1::note_changed(const Rect& r) {
    frame.changed = united(frame.changed, r);
    fit_tiles(frame.changedTiles, frame.changed, canvas.width(), canvas.height());
    frame.changedTiles.add(r);
}

void TForm1::note_changed(const TileRegion& r) {
    frame.changed = united(frame.changed, r.bounds());
    fit_tiles(frame.changedTiles, frame.changed, canvas.width(), canvas.height());
    if (r.width() == canvas.width() && r.height() == canvas.height())
        frame.changedTiles.add(r);
    else
        frame.changedTiles.add(r.bounds());
}

Rect TForm1::take_changed_rect() {
    const Rect r = intersected(frame.changed, Rect{0, 0, canvas.width(), canvas.height()});
    frame.changed = Rect{};
    frame.changedTiles.reset(canvas.width(), canvas.height());
    return r;
}

std::span<const Rect> TForm1::take_changed_rects() {
    const Rect all = intersected(frame.changed, Rect{0, 0, canvas.width(), canvas.height()});
    fit_tiles(frame.changedTiles, frame.changed, canvas.width(), canvas.height());
    frame.changedTiles.boxes(frame.changedBoxes);
    // Tiles reach past the change's own box by up to 7 pixels.
    std::size_t kept = 0;
    for (const Rect& b : frame.changedBoxes)
        if (const Rect r = intersected(b, all); !is_empty(r)) frame.changedBoxes[kept++] = r;
    frame.changedBoxes.resize(kept);
    frame.changed = Rect{};
    frame.changedTiles.reset(canvas.width(), canvas.height());
    return frame.changedBoxes;
}

void TForm1::keep_frame(int log, bool faulted) {
    frame.current = log;
    frame.known = true;
    frame.canvasId = canvas.id();
    frame.canvasGeneration = canvas.generation();
    frame.background = backgroundColor;
    frame.faulted = faulted;
}

namespace {

constexpr Color kGridColor = 0x00D7D7D7;
constexpr int kGridPitch = 10;
constexpr int kGridMaxLines = 200;

}  // namespace

// The fill with the background colour that every pass starts with: the
// whole canvas, or only the region a changed-only redraw repaints. Either
// leaves the pen and brush as the full fill does. With the grid on, the
// fill lays the grid down with the background, row by row from two rows
// made once (one across a horizontal line, one between them); the grid's
// own step then only draws it again over what the still pictures painted
// since (Draw_Wang_Ge).
void TForm1::fill_background(const TileRegion* only) {
    Canvas& c = canvas.canvas();
    c.penColor = backgroundColor;
    c.brushColor = backgroundColor;
    c.brushStyle = BrushStyle::Solid;
    const int w = canvas.width();
    const int h = canvas.height();
    if (w <= 0 || h <= 0) return;
    const std::uint32_t p = color::to_pixel(backgroundColor);
    const bool grid = scene.gridOn == 1;
    if (grid) {
        const std::size_t n = std::size_t(w);
        if (gridLineRow_.size() != n || gridDotRow_.size() != n || gridRowsBackground_ != p) {
            const std::uint32_t g = color::to_pixel(kGridColor);
            gridLineRow_.assign(n, g);
            gridDotRow_.assign(n, p);
            const int columns = std::min(kGridMaxLines, w / kGridPitch + 1);
            for (int i = 0; i < columns && kGridPitch * i < w; ++i) gridDotRow_[std::size_t(kGridPitch * i)] = g;
            gridRowsBackground_ = p;
        }
    }
    const int lineRows = std::min(kGridMaxLines, h / kGridPitch + 1);
    const auto pattern = [&](int y) {
        return y % kGridPitch == 0 && y / kGridPitch < lineRows ? gridLineRow_.data() : gridDotRow_.data();
    };
    if (only == nullptr) {
        if (!grid) {
            // One fill of the whole buffer: the rows follow each other.
            std::uint32_t* first = canvas.row(0);
            if ((((p >> 8) ^ p) & 0x00FFFFFFu) == 0)
                std::memset(first, int(p & 0xFF), std::size_t(w) * std::size_t(h) * sizeof(std::uint32_t));
            else
                std::fill_n(first, std::size_t(w) * std::size_t(h), p);
        } else {
            for (int y = 0; y < h; ++y)
                std::memcpy(canvas.row(y), pattern(y), std::size_t(w) * sizeof(std::uint32_t));
        }
    } else {
        for (int y = 0; y < h; ++y) {
            const auto runs = only->runs(y);
            if (runs.empty()) continue;
            std::uint32_t* row = canvas.row(y);
            const std::uint32_t* from = grid ? pattern(y) : nullptr;
            for (const TileRegion::Run& r : runs) {
                if (from != nullptr)
                    std::memcpy(row + r.x0, from + r.x0, std::size_t(r.x1 - r.x0) * sizeof(std::uint32_t));
                else
                    std::fill(row + r.x0, row + r.x1, p);
            }
        }
    }
    lay_grid_under(grid);
}

// From here until the grid's step the canvas notes what is painted over
// the grid the fill laid down.
void TForm1::lay_grid_under(bool grid) {
    gridUnder_ = grid;
    paintedSinceFill_ = Rect{};
    canvas.canvas().set_touched(grid ? &paintedSinceFill_ : nullptr);
}

void TForm1::end_pass() {
    gridUnder_ = false;
    canvas.canvas().set_touched(nullptr);
}

void TForm1::redraw() {
    fill_background(nullptr);
    Canvas& c = canvas.canvas();
    const int next = frame.current ^ 1;
    frame.logs[next].start(false);
    c.set_log(&frame.logs[next]);
    const bool faulted = draw_plan(full_scene_plan());
    c.set_log(nullptr);
    end_pass();
    keep_frame(next, faulted || frame.logs[next].overflows() > 0);
    frame.repainted.reset(canvas.width(), canvas.height());
    frame.repainted.add_all();
    note_changed(Rect{0, 0, canvas.width(), canvas.height()});    // The help stays over every full frame while it is shown.
    if (helpShown) draw_help();
}

void TForm1::redraw_changed() {
    const bool frameHeld = frame.known && !frame.faulted && canvas.id() == frame.canvasId &&
                           canvas.generation() == frame.canvasGeneration && backgroundColor == frame.background;
    if (!incrementalRedraw || !frameHeld) {
        redraw();
        return;
    }
    const DrawPlan& plan = full_scene_plan();
    VisualContext v = visual_context();
    advance_visuals(v, plan, kind_advances());

    // The pass as it would paint, logged without painting.
    Canvas& c = canvas.canvas();
    const int next = frame.current ^ 1;
    PaintLog& now = frame.logs[next];
    const Canvas::State before = c.state();
    // The fill's pen and brush, as every pass starts with them.
    c.penColor = backgroundColor;
    c.brushColor = backgroundColor;
    c.brushStyle = BrushStyle::Solid;
    lay_grid_under(scene.gridOn == 1);
    now.start(true);
    c.set_log(&now);
    {
        DrawContext measure = draw_context();
        run_draw_plan(measure, plan, kind_draws(), [this] { Draw_Wang_Ge(); });
    }
    c.set_log(nullptr);
    end_pass();

    TileRegion& region = frame.repainted;
    region.reset(canvas.width(), canvas.height());
    add_changes(frame.logs[frame.current].entries(), now.entries(), region);
    grow_to_whole_parts(now.entries(), region);
    region.seal();

    bool faulted = false;
    if (!region.empty()) {
        // The pass again from the state the measuring one started with, clipped.
        c.set_state(before);
        fill_background(&region);
        c.set_clip(&region);
        DrawContext ctx = draw_context();
        run_draw_plan(ctx, plan, kind_draws(), [this] { Draw_Wang_Ge(); });
        c.set_clip(nullptr);
        end_pass();
        report_draw_faults(scene, ctx.faults);
        faulted = ctx.faults.count > 0;
        note_changed(region);
    }
    // Without a repaint the canvas keeps the state the measuring pass left,
    // which is what the pass would have left.
    keep_frame(next, faulted);
}

bool TForm1::draw_plan(const DrawPlan& plan) {
    VisualContext v = visual_context();
    advance_visuals(v, plan, kind_advances());
    DrawContext ctx = draw_context();
    run_draw_plan(ctx, plan, kind_draws(), [this] { Draw_Wang_Ge(); });
    report_draw_faults(scene, ctx.faults);
    return ctx.faults.count > 0;
}

void TForm1::Draw_Wang_Ge() {
    if (scene.gridOn != 1) return;
    // Lines every 10 pixels from the edge at 0, at most 200 each way: the
    // vertical ones top to bottom, then the horizontal ones across. After a
    // fill that laid the grid down, only over what was painted since.
    Canvas& c = canvas.canvas();
    c.penColor = kGridColor;
    c.penWidth = 1;
    if (gridUnder_) {
        const Rect over = paintedSinceFill_;
        end_pass();
        c.grid(kGridPitch, kGridMaxLines, &over);
        return;
    }
    c.grid(kGridPitch, kGridMaxLines);
}

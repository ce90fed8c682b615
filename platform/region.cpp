/*
 * Keeps a set of canvas tiles, one byte each, with their count, their exact pixel area and a box
 * around them. Adding marks every tile a rectangle touches, so the region can be larger than what
 * was added. The box limits later clearing, merging and scanning to the bands that can hold tiles.
 * seal lists the tiles as horizontal runs, and any later change makes that list stale until seal
 * is called again; boxes works from the tiles themselves and needs no seal.
 */
#include "platform/region.h"

#include <algorithm>
#include <cstring>

// An empty rectangle adds nothing, wherever it lies; otherwise a default one would stretch the
// result to the origin.
Rect united(const Rect& a, const Rect& b) {
    if (is_empty(a)) return b;
    if (is_empty(b)) return a;
    return Rect{std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
                std::max(a.bottom, b.bottom)};
}

// Every empty result becomes the same all-zero Rect, never one with crossed edges.
Rect intersected(const Rect& a, const Rect& b) {
    const Rect r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
                 std::min(a.bottom, b.bottom)};
    return is_empty(r) ? Rect{} : r;
}

void TileRegion::reset(int width, int height) {
    width = std::max(width, 0);
    height = std::max(height, 0);
    // The empty bandStart_ makes the first call set up the arrays even for a 0 by 0 canvas.
    if (width != width_ || height != height_ || bandStart_.empty()) {
        width_ = width;
        height_ = height;
        // Rounded up, so a cut tile at the edge counts: were a tile 16 pixels, a width of 100
        // would give 7 columns.
        tw_ = (width + kTile - 1) >> kTileShift;
        th_ = (height + kTile - 1) >> kTileShift;
        tiles_.assign(std::size_t(tw_) * std::size_t(th_), 0);
        bandStart_.assign(std::size_t(th_) + 1, 0);
        runs_.clear();
        runs_.reserve(std::size_t(th_) * 4);
    } else if (tiles_count_ != 0) {
        // Only the bands within the bounds hold tiles.
        const std::size_t first = std::size_t(bounds_.top >> kTileShift) * std::size_t(tw_);
        const std::size_t last = std::size_t(((bounds_.bottom - 1) >> kTileShift) + 1) * std::size_t(tw_);
        std::memset(tiles_.data() + first, 0, last - first);
    }
    tiles_count_ = 0;
    area_ = 0;
    bounds_ = Rect{};
    sealed_ = false;
}

// Gives the inclusive range of tiles that r touches after clipping to the canvas, or false, with
// the outputs unset, when nothing is left.
bool TileRegion::tile_range(const Rect& r, int& tx0, int& ty0, int& tx1, int& ty1) const {
    const int left = std::max(r.left, 0);
    const int top = std::max(r.top, 0);
    const int right = std::min(r.right, width_);
    const int bottom = std::min(r.bottom, height_);
    if (left >= right || top >= bottom) return false;
    tx0 = left >> kTileShift;
    ty0 = top >> kTileShift;
    // right is exclusive, so the last pixel is right - 1; a rectangle ending on a tile's edge does
    // not take in the next tile.
    tx1 = (right - 1) >> kTileShift;
    ty1 = (bottom - 1) >> kTileShift;
    return true;
}

void TileRegion::add(const Rect& r) {
    int tx0, ty0, tx1, ty1;
    if (!tile_range(r, tx0, ty0, tx1, ty1)) return;
    // Every tile is a whole one but those of a last column cut by the
    // canvas's edge: counted whole, less what that tile lacks if it was new.
    const int lastCut = tx1 == tw_ - 1 ? (kTile - (width_ - (tx1 << kTileShift))) : 0;
    for (int ty = ty0; ty <= ty1; ++ty) {
        std::uint8_t* row = tiles_.data() + std::size_t(ty) * std::size_t(tw_);
        const int rows = std::min(kTile, height_ - (ty << kTileShift));
        // Read before the loop below sets the tile, or it would never look new.
        const int lastNew = row[tx1] == 0 ? lastCut : 0;
        int fresh = 0;
        for (int tx = tx0; tx <= tx1; ++tx) {
            fresh += row[tx] == 0;
            row[tx] = 1;
        }
        tiles_count_ += fresh;
        // In that example three new tiles, the last one cut, add 3 * 16 - 12 = 36 pixels for each
        // row.
        area_ += std::int64_t(rows) * (std::int64_t(fresh) * kTile - lastNew);
    }
    // Bounds hold whole tiles, clipped only at the canvas's edge; the shifts that turn them back
    // into tile indices rely on this.
    const Rect tiles{tx0 << kTileShift, ty0 << kTileShift, std::min((tx1 + 1) << kTileShift, width_),
                     std::min((ty1 + 1) << kTileShift, height_)};
    bounds_ = united(bounds_, tiles);
    sealed_ = false;
}

void TileRegion::add_all() {
    if (tiles_.empty()) return;
    std::memset(tiles_.data(), 1, tiles_.size());
    tiles_count_ = std::int64_t(tiles_.size());
    area_ = std::int64_t(width_) * height_;
    bounds_ = Rect{0, 0, width_, height_};
    sealed_ = false;
}

// Merges tile by tile, counting only those not yet set. Regions of another canvas size are
// ignored, since their tile indices would mean other places.
void TileRegion::add(const TileRegion& other) {
    if (other.width_ != width_ || other.height_ != height_ || other.empty()) return;
    const auto take = [&](std::size_t i, int rows, int tx) {
        if (tiles_[i] != 0) return;
        tiles_[i] = 1;
        ++tiles_count_;
        area_ += std::int64_t(rows) * std::min(kTile, width_ - (tx << kTileShift));
    };
    // Only the tiles within the other's bounds can be set.
    const int tx0 = other.bounds_.left >> kTileShift;
    const int tx1 = ((other.bounds_.right - 1) >> kTileShift) + 1;
    const int ty0 = other.bounds_.top >> kTileShift;
    const int ty1 = ((other.bounds_.bottom - 1) >> kTileShift) + 1;
    for (int ty = ty0; ty < ty1; ++ty) {
        const int rows = std::min(kTile, height_ - (ty << kTileShift));
        const std::size_t band = std::size_t(ty) * std::size_t(tw_);
        if (other.sealed_) {
            // Its runs name its tiles: a sparse region costs its tiles, not
            // its bounds.
            for (std::uint32_t k = other.bandStart_[std::size_t(ty)]; k < other.bandStart_[std::size_t(ty) + 1]; ++k)
                for (int tx = other.runs_[k].x0 >> kTileShift; tx <= (other.runs_[k].x1 - 1) >> kTileShift; ++tx)
                    take(band + std::size_t(tx), rows, tx);
            continue;
        }
        for (int tx = tx0; tx < tx1; ++tx)
            if (other.tiles_[band + std::size_t(tx)] != 0) take(band + std::size_t(tx), rows, tx);
    }
    bounds_ = united(bounds_, other.bounds_);
    sealed_ = false;
}

// Tells whether r touches a set tile, which can be true where r misses the rectangles that were
// added.
bool TileRegion::meets(const Rect& r) const {
    int tx0, ty0, tx1, ty1;
    if (empty() || is_empty(intersected(r, bounds_)) || !tile_range(r, tx0, ty0, tx1, ty1)) return false;
    for (int ty = ty0; ty <= ty1; ++ty) {
        const std::uint8_t* row = tiles_.data() + std::size_t(ty) * std::size_t(tw_);
        for (int tx = tx0; tx <= tx1; ++tx)
            if (row[tx] != 0) return true;
    }
    return false;
}

bool TileRegion::covers(const Rect& r) const {
    int tx0, ty0, tx1, ty1;
    // Only the part on the canvas counts, so a rectangle wholly outside it is covered.
    if (!tile_range(r, tx0, ty0, tx1, ty1)) return true;
    for (int ty = ty0; ty <= ty1; ++ty) {
        const std::uint8_t* row = tiles_.data() + std::size_t(ty) * std::size_t(tw_);
        for (int tx = tx0; tx <= tx1; ++tx)
            if (row[tx] == 0) return false;
    }
    return true;
}

// Lists the runs of all bands in one array, top to bottom. Those of band ty lie from
// bandStart_[ty] up to bandStart_[ty + 1]: bands with 0, 2 and 1 runs give starts 0, 0, 2, 3.
void TileRegion::seal() {
    runs_.clear();
    // Only the tiles within the bounds can be set.
    const int bx0 = bounds_.left >> kTileShift;
    const int bx1 = is_empty(bounds_) ? bx0 : ((bounds_.right - 1) >> kTileShift) + 1;
    const int by0 = bounds_.top >> kTileShift;
    const int by1 = is_empty(bounds_) ? by0 : ((bounds_.bottom - 1) >> kTileShift) + 1;
    for (int ty = 0; ty < th_; ++ty) {
        bandStart_[std::size_t(ty)] = std::uint32_t(runs_.size());
        // The start is stored before this skip, so that bands without tiles get an empty range
        // too.
        if (ty < by0 || ty >= by1) continue;
        band_runs(ty, bx0, bx1, [&](int x0, int x1) { runs_.push_back(Run{x0, x1}); });
    }
    // The extra last entry ends the last band's range.
    bandStart_[std::size_t(th_)] = std::uint32_t(runs_.size());
    sealed_ = true;
}

void TileRegion::boxes(std::vector<Rect>& out) const {
    out.clear();
    if (empty()) return;
    const int bx0 = bounds_.left >> kTileShift;
    const int bx1 = ((bounds_.right - 1) >> kTileShift) + 1;
    const int by0 = bounds_.top >> kTileShift;
    const int by1 = ((bounds_.bottom - 1) >> kTileShift) + 1;
    // The boxes that reach down to the band, as indices into out, left to
    // right; and those that reach below it.
    std::vector<std::uint32_t>& open = open_;
    std::vector<std::uint32_t>& next = next_;
    open.clear();
    for (int ty = by0; ty < by1; ++ty) {
        const int top = ty << kTileShift;
        const int bottom = std::min(top + kTile, height_);
        next.clear();
        std::size_t k = 0;
        band_runs(ty, bx0, bx1, [&](int x0, int x1) {
            while (k < open.size() && out[open[k]].left < x0) ++k;
            if (k < open.size() && out[open[k]].left == x0 && out[open[k]].right == x1) {
                out[open[k]].bottom = bottom;
                next.push_back(open[k]);
                ++k;
                return;
            }
            next.push_back(std::uint32_t(out.size()));
            out.push_back(Rect{x0, top, x1, bottom});
        });
        // Boxes not extended in this band drop out; a band without runs empties the list, so no
        // box spans a gap.
        open.swap(next);
    }
}

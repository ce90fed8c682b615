#pragma once
#include <cstdint>
#include <cstring>
#include <span>
#include <vector>

#include "platform/geometry.h"

// A set of pixels of a canvas, kept as 8 x 8 tiles: what a redraw repaints
// and what a host copies to the screen. Adding a box takes every tile it
// touches, so the set covers at least the union of the boxes added.
//
// A canvas clipped to a region writes only the pixels in it; it reads the
// region's rows as runs of whole tiles, built by seal() once the boxes are in.
class TileRegion {
public:
    static constexpr int kTileShift = 3;
    static constexpr int kTile = 1 << kTileShift;

    struct Run {
        int x0 = 0;  // columns x0..x1-1, within the canvas
        int x1 = 0;
    };

    // Empty, over a canvas of this size. Storage is kept between resets of
    // one size, so a redraw allocates nothing once the size has settled.
    void reset(int width, int height);
    void add(const Rect& r);
    void add_all();
    void add(const TileRegion& other);  // of the same size

    bool empty() const { return tiles_count_ == 0; }
    bool meets(const Rect& r) const;
    bool covers(const Rect& r) const;  // every pixel of r that lies on the canvas
    bool contains(int x, int y) const {
        return x >= 0 && y >= 0 && x < width_ && y < height_ &&
               tiles_[std::size_t(y >> kTileShift) * std::size_t(tw_) + std::size_t(x >> kTileShift)] != 0;
    }
    // The smallest box around the region (empty when the region is).
    Rect bounds() const { return bounds_; }
    // Pixels of the canvas in the region.
    std::int64_t area() const { return area_; }
    int width() const { return width_; }
    int height() const { return height_; }

    // Disjoint rectangles that hold exactly the region's pixels, top to
    // bottom: each band's runs of tiles, a run grown down while the bands
    // below have the same run. Sealed or not.
    void boxes(std::vector<Rect>& out) const;

    // Builds the runs; the region may not change until the next reset.
    void seal();
    bool sealed() const { return sealed_; }
    // The runs of the row y (0 <= y < height), left to right. After seal().
    std::span<const Run> runs(int y) const {
        const std::size_t band = std::size_t(y >> kTileShift);
        return std::span<const Run>(runs_.data() + bandStart_[band], runs_.data() + bandStart_[band + 1]);
    }

private:
    // Calls fn(x0, x1) for each run of set tiles of band ty within the tile
    // columns bx0..bx1-1, left to right, in pixels (x1 within the canvas).
    // Tiles hold 0 or 1; eight of them are looked at at once where they
    // agree, the wide gaps between a redraw's boxes and the boxes' insides.
    template <class Fn>
    void band_runs(int ty, int bx0, int bx1, Fn fn) const {
        const std::uint8_t* row = tiles_.data() + std::size_t(ty) * std::size_t(tw_);
        const auto eight = [row](int tx) {
            std::uint64_t v;
            std::memcpy(&v, row + tx, sizeof v);
            return v;
        };
        constexpr std::uint64_t kAllSet = 0x0101010101010101ull;
        for (int tx = bx0; tx < bx1;) {
            while (tx + 8 <= bx1 && eight(tx) == 0) tx += 8;
            if (tx >= bx1) break;
            if (row[tx] == 0) {
                ++tx;
                continue;
            }
            const int start = tx;
            while (tx + 8 <= bx1 && eight(tx) == kAllSet) tx += 8;
            while (tx < bx1 && row[tx] != 0) ++tx;
            const int end = tx << kTileShift;
            fn(start << kTileShift, end < width_ ? end : width_);
        }
    }
    // The tiles a box touches, clipped to the canvas; false when none.
    bool tile_range(const Rect& r, int& tx0, int& ty0, int& tx1, int& ty1) const;

    int width_ = 0;
    int height_ = 0;
    int tw_ = 0;  // tiles per row and column
    int th_ = 0;
    std::int64_t tiles_count_ = 0;
    std::int64_t area_ = 0;
    std::vector<std::uint8_t> tiles_;
    std::vector<Run> runs_;
    std::vector<std::uint32_t> bandStart_;
    Rect bounds_{};
    bool sealed_ = false;
    // boxes()' work lists.
    mutable std::vector<std::uint32_t> open_;
    mutable std::vector<std::uint32_t> next_;
};

// Rectangles as boxes: the union's box, the overlap, emptiness.
inline bool is_empty(const Rect& r) { return r.right <= r.left || r.bottom <= r.top; }
Rect united(const Rect& a, const Rect& b);
Rect intersected(const Rect& a, const Rect& b);

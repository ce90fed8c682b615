#pragma once
#include <cstdint>
#include <cstring>
#include <span>
#include <vector>

#include "platform/geometry.h"

// Hashes what a canvas call depends on: its arguments, the pen, brush and
// font it uses, the identity and version of the bitmap it copies.
struct PaintHash {
    std::uint64_t h = 0x243F6A8885A308D3ull;
    void add(std::uint64_t v) {
        h = (h ^ v) * 0x9E3779B97F4A7C15ull;
        h ^= h >> 29;
    }
    void add_bytes(const void* data, std::size_t n) {
        const auto* p = static_cast<const unsigned char*>(data);
        std::uint64_t w = 0;
        for (; n >= 8; n -= 8, p += 8) {
            std::memcpy(&w, p, 8);
            add(w);
        }
        w = 0;
        if (n > 0) {
            std::memcpy(&w, p, n);
            add(w ^ (std::uint64_t(n) << 56));
        }
    }
    template <class T>
    void add_object(const T& v) {
        add_bytes(&v, sizeof v);
    }
};

// What one drawing pass painted on a canvas, object by object: for every
// object (a key the drawing chooses: a kind's slot, say) the box around all
// its calls and a hash of the calls in their order. Two passes that give an
// object the same box and hash painted the same pixels for it wherever the
// canvas under it was the same, so comparing two passes' logs tells a
// redraw which boxes can have changed.
//
// A part is a piece of an object that declares its box and hash up front
// instead of logging its calls (a composite made on a work bitmap, say): a
// measuring pass skips its drawing altogether. A whole part also reads the
// canvas under its box and keeps what it made, so it must be drawn over all
// of its box or not at all. A volatile part changes on every pass.
//
// A measuring pass writes no pixels: every canvas call only logs.
class PaintLog {
public:
    struct Entry {
        std::uint32_t key = 0;
        std::uint8_t part = 0;  // 0: the object's own calls; 1, 2, ...: its parts
        bool whole = false;
        bool volatile_ = false;
        Rect box{};
        std::uint64_t hash = 0;
    };

    // Clears the log for a new pass.
    void start(bool measuring);
    bool measuring() const { return measuring_; }

    // The calls from here on belong to the object `key`.
    void begin_object(std::uint32_t key);
    // One canvas call painting at most the pixels of `box` (already clipped
    // to the canvas; empty when nothing can show). Returns false when the
    // call must not write (a measuring pass).
    bool note(const Rect& box, std::uint64_t hash);
    // A part of the current object; the calls until end_part are its own
    // and only checked against its box.
    void begin_part(const Rect& box, std::uint64_t hash, bool whole, bool volatile_);
    void end_part();
    bool in_part() const { return partDepth_ > 0; }

    std::span<const Entry> entries() const { return entries_; }
    // Calls of a part that painted outside the part's box: the part's entry
    // was grown to them, but a pass that relied on the box was wrong there.
    int overflows() const { return overflows_; }

private:
    std::vector<Entry> entries_;
    std::uint32_t key_ = 0;
    int open_ = -1;  // the entry the object's calls go to, -1 until one comes
    int part_ = -1;  // the entry of the part being drawn
    std::uint8_t parts_ = 0;
    int partDepth_ = 0;
    int overflows_ = 0;
    bool measuring_ = false;
};

#include "platform/paint_log.h"

#include "platform/region.h"

void PaintLog::start(bool measuring) {
    entries_.clear();
    key_ = 0;
    open_ = -1;
    part_ = -1;
    parts_ = 0;
    partDepth_ = 0;
    overflows_ = 0;
    measuring_ = measuring;
}

void PaintLog::begin_object(std::uint32_t key) {
    if (key == key_) return;
    key_ = key;
    open_ = -1;
    parts_ = 0;
}

bool PaintLog::note(const Rect& box, std::uint64_t hash) {
    if (partDepth_ > 0) {
        // Inside a part: its box must hold the call.
        Entry& p = entries_[std::size_t(part_)];
        if (!is_empty(box) &&
            (box.left < p.box.left || box.top < p.box.top || box.right > p.box.right || box.bottom > p.box.bottom)) {
            ++overflows_;
            p.box = united(p.box, box);
        }
        return !measuring_;
    }
    if (open_ < 0) {
        Entry e;
        e.key = key_;
        entries_.push_back(e);
        open_ = int(entries_.size()) - 1;
    }
    Entry& e = entries_[std::size_t(open_)];
    e.box = united(e.box, box);
    PaintHash h{e.hash};
    h.add(hash);
    e.hash = h.h;
    return !measuring_;
}

void PaintLog::begin_part(const Rect& box, std::uint64_t hash, bool whole, bool volatile_) {
    if (partDepth_++ > 0) return;  // a part inside a part belongs to the outer one
    Entry e;
    e.key = key_;
    e.part = ++parts_;
    e.whole = whole;
    e.volatile_ = volatile_;
    e.box = box;
    e.hash = hash;
    entries_.push_back(e);
    part_ = int(entries_.size()) - 1;
    // The object's calls after the part go to an entry of their own, so that
    // the part's box is not grown by them.
    open_ = -1;
}

void PaintLog::end_part() {
    if (partDepth_ > 0 && --partDepth_ == 0) part_ = -1;
}

/*
 * Links hook weights into chains for the mechanics tests and compares bitmaps pixel by pixel.
 * hang_chain writes links, use flags and masses but no positions, so a test sets x and y itself or
 * has the weights placed afterwards.
 */
#pragma once
#include <initializer_list>
#include <string>
#include <vector>

#include "document/scene.h"
#include "platform/bitmap.h"
#include "tests/support/fixtures.h"

// Hook weights: the first of `members` hangs on the holder, each further one on
// the one before; both ends of every link are written.
inline void hang_chain(Scene& s, int holderKind, int holderIndex, std::initializer_list<int> members,
                       float mass = 50.0f) {
    // Slot of the member just linked; -1 marks the first, which goes on the holder. {2, 0, 1}
    // hangs 2 on the holder, 0 on 2 and 1 on 0.
    int above = -1;
    for (int w : members) {
        GouMaRecord& g = s.GouMa[w];
        g.used = 1;
        g.mass = mass;
        if (above < 0) {
            g.parentKind = holderKind;
            g.parentIndex = holderIndex;
            // For a lever, holderIndex is the hook position on the beam. Other kinds, None among
            // them, have no slot to fill, so just the weight's side is written.
            switch (holderKind) {
            case kind::SpringScale:
                s.TanHuangCheng[holderIndex].loadKind = kind::HookWeight;
                s.TanHuangCheng[holderIndex].loadIndex = w;
                break;
            case kind::Lever:
                s.GangGan.hooks[holderIndex] = HookSlot{kind::HookWeight, w};
                break;
            case kind::PulleyBlock:
                s.HuaLunZu[holderIndex].loadKind = kind::HookWeight;
                s.HuaLunZu[holderIndex].loadIndex = w;
                break;
            default: break;
            }
        } else {
            g.parentKind = kind::HookWeight;
            g.parentIndex = above;
            s.GouMa[above].childKind = kind::HookWeight;
            s.GouMa[above].childIndex = w;
        }
        above = w;
    }
}

// Pixels that differ between two bitmaps of one size, as "x,y".
inline std::vector<std::string> diff_pixels(const Bitmap& a, const Bitmap& b) {
    // b is read over the size of a, so compare the sizes first. An empty result means no
    // difference.
    std::vector<std::string> out;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (a.pixel(x, y) != b.pixel(x, y))
                out.push_back(std::to_string(x) + "," + std::to_string(y));
    return out;
}

inline bool any_non_white(const Bitmap& b) {
    for (int y = 0; y < b.height(); ++y)
        for (int x = 0; x < b.width(); ++x)
            if (b.pixel(x, y) != color::White) return true;
    return false;
}

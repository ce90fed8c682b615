/*
 * Finds what lies under the pointer by asking an ordered list of small tests, one after another,
 * until one answers. Each test looks at one kind of object, either walking its table through scan
 * or checking a single record, and wraps the result in a Hit. run_chain drives the list, so where
 * objects overlap the order of the array alone decides which kind wins. The left and right buttons
 * share the tests and differ only in their arrays. Nothing here changes the scene.
 */
#include "interaction/hit_test.h"

#include "render/assets.h"
#include "document/scene.h"
#include "interaction/windows.h"

namespace {

// The scan of a kind's table: slots 0..limit-1, stopping at the first slot not
// in use; the first slot whose window holds the point is the hit.
template <class T, class Used, class Inside>
int scan(const T& table, int limit, Used used, Inside inside) {
    // Both bounds are needed: limit may be smaller than the table, and the size check keeps a
    // larger limit from reading past its end.
    for (int i = 0; i < limit && i < int(table.size()); ++i) {
        // Tables have to be filled without gaps. With slots 0, 1 and 3 in use, the scan ends at
        // slot 2 and slot 3 is not found.
        if (!used(table[i])) break;
        // Where two objects of one kind overlap, the lower slot wins. The slot number is passed
        // along because picture sizes are looked up by it.
        if (inside(table[i], i)) return i;
    }
    return -1;
}

// A kind's bounds() as a grasp window: the same whole edges, widened to double.
OpenWindow window_of(const Rect& r) { return {double(r.left), double(r.top), double(r.right), double(r.bottom)}; }

// A failed scan becomes an empty Hit, whose zero code tells run_chain to go on to the next test.
Hit indexed(int code, int slot) { return slot < 0 ? Hit{} : Hit{code, slot}; }
Hit single(int code, bool hit) { return hit ? Hit{code, -1} : Hit{}; }

// The pointer is held in double so that it can be compared with window edges that come from
// fractional positions without rounding them first.
struct Point2 {
    double X, Y;
};

// One link of the chain: a kind's test at the pointer.
using Step = Hit (*)(const Scene&, const Assets&, Point2);

// Walks the same table as pulley, so the slot reported is that of the pulley block the rope
// belongs to. Being earlier in the left chain, the rope end wins where the two windows overlap.
Hit rope_end(const Scene& s, const Assets&, Point2 p) {
    return indexed(kind::RopeEnd, scan(s.HuaLunZu, kScanSlots, [](auto& r) { return used(r); },
                                       [&](auto& r, int) { return rope_end_window(r).contains(p.X, p.Y); }));
}

// The probe has a position of its own in the gauge's record, and the slot reported is the gauge's.
Hit gauge_probe(const Scene& s, const Assets&, Point2 p) {
    return indexed(kind::GaugeProbe,
                   scan(s.LianTongQi, kScanSlots, [](auto& r) { return r.used != 0; },
                        [&](auto& r, int) { return probe_window(r.probeX, r.probeY).contains(p.X, p.Y); }));
}

// Nut and rider exist only with the balance, so a balance that is not in use rules them out. Their
// window functions take the pointer and answer yes or no instead of returning a window.
Hit nut(const Scene& s, const Assets&, Point2 p) {
    return single(kind::Nut, balance_in_use(s) && nut_window(s.TianPing, p.X, p.Y));
}

Hit rider(const Scene& s, const Assets&, Point2 p) {
    return single(kind::Rider, balance_in_use(s) && rider_window(s.TianPing, p.X, p.Y));
}

// The code stays 0 and only the button is set, so a press on a button does not name the chart as
// the object hit. A point in the strip but on no button returns an empty Hit, and the chain goes
// on, possibly to the chart itself.
Hit chart_buttons(const Scene& s, const Assets&, Point2 p) {
    const auto& c = s.wen_du_card;
    if (c.used != 1 || !open_between(c.y - 120, p.Y, c.y - 102)) return {};
    Hit h;
    // The three windows leave narrow gaps. With c.x at 100 they are 98 to 135, 138 to 175 and 178
    // to 215, edges excluded, so pixels 135 to 138 belong to no button.
    if (open_between(c.x - 2, p.X, c.x + 35))
        h.button = SceneButton::ChartStart;
    else if (open_between(c.x + 38, p.X, c.x + 75))
        h.button = SceneButton::ChartStop;
    else if (open_between(c.x + 78, p.X, c.x + 115))
        h.button = SceneButton::ChartClear;
    return h;
}

// As with the chart, a button hit carries no code. The two windows do not overlap, so the order of
// the tests does not matter, and a miss leaves the watch to the later stopwatch test.
Hit stopwatch_buttons(const Scene& s, const Assets&, Point2 p) {
    const auto& w = s.Ting_Biao;
    if (w.used != 1) return {};
    Hit h;
    if (OpenWindow{double(w.x - 16), double(w.y - 121), double(w.x + 11), double(w.y - 96)}.contains(p.X, p.Y))
        h.button = SceneButton::StopwatchStartStop;
    else if (OpenWindow{double(w.x - 73), double(w.y - 94), double(w.x - 53), double(w.y - 72)}.contains(p.X, p.Y))
        h.button = SceneButton::StopwatchReset;
    return h;
}

Hit weights(const Scene& s, const Assets&, Point2 p) {
    if (!balance_in_use(s)) return {};
    // From the smallest down, so that a small weight lying over a larger
    // one is the one grasped.
    for (int i = kWeights - 1; i >= 0; --i) {
        // Unlike scan, this loop has no unused slot to stop at: each weight is either in its box
        // or out of it, and is tested for one of the two places.
        const auto& w = s.FaMa[i];
        if (w.outOfBox == 0) {
            // In the box a weight's place follows from its number and the box position alone; its
            // own coordinates are not consulted.
            if (weight_box_slot_window(s.FaMaHe, i).contains(p.X, p.Y)) {
                Hit h{kind::Weight, i};
                h.weightFromBox = true;
                return h;
            }
        } else if (weight_on_pan_window(s.TianPing, w, p.X, p.Y)) {
            return Hit{kind::Weight, i};
        }
    }
    return {};
}

// The blocks and the pictures are grasped by their halves in double, from
// a loaded picture's size; their bounds() is the drawing's arithmetic.
Hit wood(const Scene& s, const Assets& a, Point2 p) {
    return indexed(kind::WoodBlock,
                   scan(s.MuKuai, kScanSlots, [](auto& r) { return r.used != 0; }, [&](auto& r, int i) {
                       // The size belongs to the picture of this slot, so two blocks may have
                       // windows of different size. It is fetched only for slots the scan reaches.
                       const PicSize z = wood_picture_size(a, i);
                       return centred_box(r.x, r.y, z.w, z.h).contains(p.X, p.Y);
                   }));
}

// Not the stone's bounds(): x + 28 in one float sum, not (x + 27) + 1.
Hit stone(const Scene& s, const Assets&, Point2 p) {
    return indexed(kind::StoneBlock,
                   scan(s.ShiKuai, kScanSlots, [](auto& r) { return r.used != 0; }, [&](auto& r, int) {
                       // The window is one wider than it is high. A stone at (100, 100) is grasped
                       // at columns 74 to 127 and rows 74 to 126.
                       return OpenWindow{r.x - 27, r.y - 27, r.x + 28, r.y + 27}.contains(p.X, p.Y);
                   }));
}

Hit hook_weight(const Scene& s, const Assets&, Point2 p) {
    return indexed(kind::HookWeight,
                   scan(s.GouMa, kScanSlots, [](auto& r) { return r.used != 0; },
                        [&](auto& r, int) { return window_of(bounds(r)).contains(p.X, p.Y); }));
}

// A row shorter than the scale's bounds().
Hit spring_scale(const Scene& s, const Assets&, Point2 p) {
    return indexed(kind::SpringScale,
                   scan(s.TanHuangCheng, kScanSlots, [](auto& r) { return r.used != 0; }, [&](auto& r, int) {
                       // The window depends on the scale's position only, not on its reading, so
                       // it does not grow when the spring stretches. A scale at (200, 300) is
                       // grasped at columns 177 to 223 and rows 226 to 375.
                       return OpenWindow{double(r.x - 24), double(r.y - 75), double(r.x + 24),
                                         double(r.y + 76)}.contains(p.X, p.Y);
                   }));
}

// Ring and clamp are parts of a stand record, so the slot is the stand's. Both chains test them
// before iron_stand; otherwise the stand's larger window could take the press first.
Hit stand_ring(const Scene& s, const Assets&, Point2 p) {
    // Grasped where the ring would be, shown or not.
    return indexed(kind::StandRing,
                   scan(s.TieJiaTai, kScanSlots, [](auto& r) { return used(r); }, [&](auto& r, int) {
                       return ring_window(r.x, r.y, r.ringHeight).contains(p.X, p.Y);
                   }));
}

// Uses the ring's window shape at the clamp's height. When the two heights are close enough for
// the windows to overlap, the ring is tested first and wins.
Hit stand_clamp(const Scene& s, const Assets&, Point2 p) {
    return indexed(kind::StandClamp,
                   scan(s.TieJiaTai, kScanSlots, [](auto& r) { return used(r); }, [&](auto& r, int) {
                       return ring_window(r.x, r.y, r.clampHeight).contains(p.X, p.Y);
                   }));
}

Hit pulley(const Scene& s, const Assets&, Point2 p) {
    return indexed(kind::PulleyBlock,
                   scan(s.HuaLunZu, kScanSlots, [](auto& r) { return used(r); },
                        [&](auto& r, int) { return pulley_window(r).contains(p.X, p.Y); }));
}

Hit ruler(const Scene& s, const Assets&, Point2 p) {
    return indexed(kind::Ruler,
                   scan(s.ZhiChi, kScanSlots, [](auto& r) { return r.used != 0; },
                        [&](auto& r, int) { return window_of(bounds(r)).contains(p.X, p.Y); }));
}

Hit thermometer(const Scene& s, const Assets&, Point2 p) {
    return indexed(kind::Thermometer,
                   scan(s.WenDuJi, kScanSlots, [](auto& r) { return used(r); },
                        [&](auto& r, int) { return window_of(bounds(r)).contains(p.X, p.Y); }));
}

// A pixel wider to the right than the balloon's bounds().
Hit balloon(const Scene& s, const Assets&, Point2 p) {
    return indexed(kind::Balloon,
                   scan(s.ReQiQiu, kScanSlots, [](auto& r) { return r.used != 0; }, [&](auto& r, int) {
                       // A balloon at (100, 100) is grasped at columns 60 to 141 and rows 46 to
                       // 154.
                       return OpenWindow{r.x - 41, r.y - 55, r.x + 42, r.y + 55}.contains(p.X, p.Y);
                   }));
}

Hit gauge(const Scene& s, const Assets&, Point2 p) {
    return indexed(kind::Gauge,
                   scan(s.LianTongQi, kScanSlots, [](auto& r) { return r.used != 0; },
                        [&](auto& r, int) { return window_of(bounds(r)).contains(p.X, p.Y); }));
}

// The submarine has no record of its own: its place is the tank's position plus the offsets subDx
// and subDy, so the window travels with it. It must come before tank in the left chain, or a press
// inside the tank's bounds would take the tank.
Hit submarine(const Scene& s, const Assets&, Point2 p) {
    const auto& t = s.QianShuiTing;
    return single(kind::Submarine,
                  t.used == 1 && OpenWindow{double(t.x + t.subDx - 171), double(t.y + t.subDy - 113),
                                            double(t.x + t.subDx + 37), double(t.y + t.subDy - 68)}
                                     .contains(p.X, p.Y));
}

Hit barometer(const Scene& s, const Assets&, Point2 p) {
    const auto& b = s.QiYaJi;
    return single(kind::Barometer, b.used == 1 && window_of(bounds(b)).contains(p.X, p.Y));
}

// Works like wood, with a window centred on the position and sized by the slot's picture, but this
// table has its own scan limit.
Hit moving_picture(const Scene& s, const Assets& a, Point2 p) {
    return indexed(kind::MovingPicture,
                   scan(s.moving_obj, kMovingScan, [](auto& r) { return r.used != 0; }, [&](auto& r, int i) {
                       const PicSize z = moving_picture_size(a, i);
                       return centred_box(r.x, r.y, z.w, z.h).contains(p.X, p.Y);
                   }));
}

Hit cylinder(const Scene& s, const Assets&, Point2 p) {
    return indexed(kind::Cylinder,
                   scan(s.LiangTong, kScanSlots, [](auto& r) { return used(r); },
                        [&](auto& r, int) { return cylinder_window(r).contains(p.X, p.Y); }));
}

Hit beaker(const Scene& s, const Assets&, Point2 p) {
    return indexed(kind::Beaker,
                   scan(s.ShaoBei, kScanSlots, [](auto& r) { return used(r); },
                        [&](auto& r, int) { return beaker_window(r).contains(p.X, p.Y); }));
}

Hit cup(const Scene& s, const Assets&, Point2 p) {
    // A tilted cup is scanned past but never grasped.
    return indexed(kind::Cup,
                   scan(s.JiaoBei, kScanSlots, [](auto& r) { return used(r); }, [&](auto& r, int) {
                       // The state is tested here and not in the used check because a failed used
                       // check ends the scan: one tilted cup would then hide every cup in a later
                       // slot.
                       return r.state == 1 && vessel_window(r.x, r.y, vessel::cup.picture).contains(p.X, p.Y);
                   }));
}

Hit flask(const Scene& s, const Assets&, Point2 p) {
    return indexed(kind::Flask,
                   scan(s.ShaoPing, kScanSlots, [](auto& r) { return used(r); },
                        [&](auto& r, int) { return window_of(bounds(r)).contains(p.X, p.Y); }));
}

Hit lamp(const Scene& s, const Assets&, Point2 p) {
    return indexed(kind::Lamp,
                   scan(s.JiuJingDeng, kScanSlots, [](auto& r) { return used(r); },
                        [&](auto& r, int) { return window_of(bounds(r)).contains(p.X, p.Y); }));
}

Hit annotation(const Scene& s, const Assets&, Point2 p) {
    return indexed(kind::Annotation,
                   scan(s.zhu_shi, kAnnotationScan, [](auto& r) { return r.used != 0; },
                        [&](auto& r, int) { return window_of(bounds(r)).contains(p.X, p.Y); }));
}

Hit lever(const Scene& s, const Assets&, Point2 p) {
    return single(kind::Lever, s.GangGan.used == 1 && lever_window(s.GangGan.x, s.GangGan.y, p.X, p.Y));
}

// The two weight box tests return the same code and differ only in the flag that picks the window.
// Each chain holds one of them, so a change to one button's reach leaves the other alone.
Hit weight_box_left(const Scene& s, const Assets&, Point2 p) {
    return single(kind::WeightBox,
                  balance_in_use(s) && weight_box_window(s.FaMaHe.x, s.FaMaHe.y, false).contains(p.X, p.Y));
}

Hit weight_box_right(const Scene& s, const Assets&, Point2 p) {
    return single(kind::WeightBox,
                  balance_in_use(s) && weight_box_window(s.FaMaHe.x, s.FaMaHe.y, true).contains(p.X, p.Y));
}

// Comes after nut, rider, weights and weight box in the left chain, so these are grasped before
// the balance they belong to.
Hit balance(const Scene& s, const Assets&, Point2 p) {
    return single(kind::Balance, balance_in_use(s) && balance_window(s.TianPing.x, s.TianPing.y, p.X, p.Y));
}

// Ten pixels narrower on the left and one lower than the stand's bounds().
Hit iron_stand(const Scene& s, const Assets&, Point2 p) {
    return indexed(kind::IronStand,
                   scan(s.TieJiaTai, kScanSlots, [](auto& r) { return used(r); }, [&](auto& r, int) {
                       // Fixed margins around the stand's position, whatever the heights of its
                       // ring and clamp. A stand at x 200 is grasped at columns 114 to 286.
                       return OpenWindow{double(r.x - 87), double(r.y - 191), double(r.x + 87),
                                         double(r.y + 192)}.contains(p.X, p.Y);
                   }));
}

Hit tank(const Scene& s, const Assets&, Point2 p) {
    const auto& t = s.QianShuiTing;
    return single(kind::SubmarineTank, t.used == 1 && window_of(bounds(t)).contains(p.X, p.Y));
}

// Reaches past the watch's bounds() on every side.
Hit stopwatch(const Scene& s, const Assets&, Point2 p) {
    const auto& w = s.Ting_Biao;
    return single(kind::Stopwatch,
                  w.used == 1 && OpenWindow{double(w.x - 136), double(w.y - 155), double(w.x + 136),
                                            double(w.y + 155)}.contains(p.X, p.Y));
}

// Sits next to last in both chains, so a still picture can serve as a background: apparatus lying
// over it is hit first.
Hit still_picture(const Scene& s, const Assets& a, Point2 p) {
    return indexed(kind::StillPicture,
                   scan(s.pic_obj, kStillScan, [](auto& r) { return r.used != 0; }, [&](auto& r, int i) {
                       const PicSize z = still_picture_size(a, i);
                       return centred_box(r.x, r.y, z.w, z.h).contains(p.X, p.Y);
                   }));
}

// Last in both chains, so the chart body is hit only when nothing else is, although its buttons
// are tested early in the left chain.
Hit chart(const Scene& s, const Assets&, Point2 p) {
    const auto& c = s.wen_du_card;
    return single(kind::Chart, c.used == 1 && window_of(bounds(c)).contains(p.X, p.Y));
}

// The left chain, front to back; the first test that hits ends it.
constexpr Step kLeftChain[] = {
    rope_end,     gauge_probe,  nut,         rider,       chart_buttons, stopwatch_buttons, weights,
    wood,         stone,        hook_weight, spring_scale, stand_ring,   stand_clamp,       pulley,
    ruler,        thermometer,  balloon,     gauge,       submarine,     barometer,         moving_picture,
    cylinder,     beaker,       cup,         flask,       lamp,          annotation,        lever,
    weight_box_left, balance,   iron_stand,  tank,        stopwatch,     still_picture,     chart,
};
// Stops the build when a test is added or lost without the number being changed. It does not
// notice a wrong order or one test swapped for another.
static_assert(std::size(kLeftChain) == 35);

// The right chain picks only what a menu acts on: no handles, no buttons,
// no weights, no submarine inside its tank.
constexpr Step kRightChain[] = {
    wood,         stone,        hook_weight, spring_scale, stand_ring,   stand_clamp,   pulley,
    ruler,        thermometer,  balloon,     gauge,        barometer,    moving_picture, cylinder,
    beaker,       cup,          flask,       lamp,         annotation,   lever,          weight_box_right,
    balance,      iron_stand,   tank,        stopwatch,    still_picture, chart,
};

// The length is deduced from the array, so chains of different lengths share this loop.
template <std::size_t N>
Hit run_chain(const Step (&chain)[N], const Scene& s, const Assets& a, int X, int Y) {
    const Point2 p{double(X), double(Y)};
    for (Step step : chain) {
        Hit h = step(s, a, p);
        // Both fields have to be checked, because a chart or stopwatch button is a hit whose code
        // is 0.
        if (h.code != 0 || h.button != SceneButton::None) return h;
    }
    return {};
}

}  // namespace

Hit hit_test_left(const Scene& s, const Assets& a, int X, int Y) { return run_chain(kLeftChain, s, a, X, Y); }

// With the submarine absent from this chain, a right press on it goes on to the later tests and
// picks the tank if it lies within the tank's bounds.
Hit hit_test_right(const Scene& s, const Assets& a, int X, int Y) { return run_chain(kRightChain, s, a, X, Y); }

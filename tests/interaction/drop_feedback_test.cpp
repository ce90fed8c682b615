// The feedback of a left drag through the main window's handlers: the box
// outlined over the drag frame names what the release would give the carried
// object to, the hooks are marked while a hook weight is carried, and a drop
// with the feedback ends as one without it.
#include "interaction/drop_feedback.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "document/vessels.h"
#include "interaction/drop.h"
#include "interaction/hook_rules.h"
#include "interaction/windows.h"
#include "mechanics/hook_chain.h"
#include "mechanics/hook_weight.h"
#include "tests/support/form_rig.h"
#include "tests/support/headless_session.h"

namespace {

// Two scenes on a 1024 x 700 canvas, without pictures but the wood block's
// (its size is part of its rules), so that only frames and the feedback
// show. Containers and a balance: an upright and a tilted beaker, a cup, an
// upright and a laid-down cylinder, the balance with its weight box, a stone
// and a wood block lying free.
constexpr int bx = 450, by = 520;  // the balance

void containers(TForm1& f) {
    Scene& s = f.scene;
    place(s.ShiKuai[0], 60, 60);
    place(s.MuKuai[0], 160, 60).width = 3;
    f.assets.MuKuaiPictures[0] = plain_picture(31, 41);
    place(s.ShaoBei[0], 120, 250);
    place(s.ShaoBei[1], 300, 250).state = 2;
    place(s.JiaoBei[0], 560, 150);
    place(s.LiangTong[0], 900, 250);
    place(s.LiangTong[1], 1000, 640).state = 2;
    place(s.TianPing, bx, by);
    place(s.FaMaHe, 850, 630);
}

// Hooks: a spring scale, a lever, a fixed pulley without a load of its own,
// and two hook weights lying free.
void hooks(TForm1& f) {
    Scene& s = f.scene;
    place(s.TanHuangCheng[0], 150, 150);
    place(s.GangGan, 500, 450);
    HuaLunZuRecord& p = s.HuaLunZu[0];
    p.type = 1;
    p.x = 850;
    p.y = 300;
    place(s.GouMa[0], 100, 620);
    place(s.GouMa[1], 300, 620);
}

Point centre(const OpenWindow& w) { return Point{int((w.x1 + w.x2) / 2), int((w.y1 + w.y2) / 2)}; }
Point centre(int x, int y, const VesselBox& b) { return centre(vessel_window(x, y, b)); }

struct Case {
    const char* what;
    void (*setup)(TForm1&);
    Point press;
    // Where the carried object's own (x, y) is taken.
    Point (*to)(const Scene&);
    int kind, index;  // the expected receiver
};

Point far_away(const Scene&) { return Point{700, 40}; }

const Case kCases[] = {
    {"stone over the upright beaker", containers, {60, 60},
     [](const Scene& s) { return centre(s.ShaoBei[0].x, s.ShaoBei[0].y, vessel::beaker.stoneDrop); }, kind::Beaker, 0},
    {"stone over the tilted beaker", containers, {60, 60},
     [](const Scene& s) { return centre(s.ShaoBei[1].x, s.ShaoBei[1].y, vessel::beaker.stoneDrop); }, kind::None, 0},
    {"stone over the cup", containers, {60, 60},
     [](const Scene& s) { return centre(s.JiaoBei[0].x, s.JiaoBei[0].y, vessel::cup.stoneDrop); }, kind::Cup, 0},
    {"stone over the upright cylinder", containers, {60, 60},
     [](const Scene& s) { return centre(s.LiangTong[0].x, s.LiangTong[0].y, vessel::cylinder.stoneDrop); },
     kind::Cylinder, 0},
    {"stone over the left pan", containers, {60, 60},
     [](const Scene&) { return centre(pan_stone_window(bx, by, 0, -1)); }, kind::Balance, -1},
    {"stone over nothing", containers, {60, 60}, far_away, kind::None, 0},
    {"wood over the upright beaker", containers, {160, 60},
     [](const Scene& s) { return centre(s.ShaoBei[0].x, s.ShaoBei[0].y, vessel::beaker.woodDrop); }, kind::Beaker, 0},
    {"wood over the laid-down cylinder", containers, {160, 60},
     [](const Scene& s) { return centre(s.LiangTong[1].x, s.LiangTong[1].y, vessel::cylinder.woodDrop); },
     kind::None, 0},
    {"wood, its bottom over the right pan", containers, {160, 60},
     [](const Scene&) {
         const Point c = centre(pan_wood_window(bx, by, 0, +1));
         return Point{c.x, c.y - 20};  // the block is 41 high: judged at y + 20
     },
     kind::Balance, +1},
    {"beaker over the left pan", containers, {120, 250},
     [](const Scene&) { return centre(pan_beaker_window(bx, by, 0, -1)); }, kind::Balance, -1},
    {"cup over the right pan", containers, {560, 150},
     [](const Scene&) { return centre(pan_cup_window(bx, by, 0, +1)); }, kind::Balance, +1},
    {"weight from the box over the right pan", containers, {0, 0},
     [](const Scene&) { return centre(pan_weight_window(bx, by, 0, +1)); }, kind::Balance, +1},
    {"weight from the box over nothing", containers, {0, 0}, far_away, kind::None, 0},
    {"hook weight on the spring scale", hooks, {100, 620},
     [](const Scene& s) { return scale_hang_point(s.TanHuangCheng[0]); }, kind::SpringScale, 0},
    {"hook weight on lever point 6", hooks, {100, 620},
     [](const Scene& s) { return lever_hang_point(s.GangGan, 6); }, kind::Lever, 6},
    {"hook weight under the other", hooks, {100, 620},
     [](const Scene& s) { return Point{s.GouMa[1].x, s.GouMa[1].y + 37}; }, kind::HookWeight, 1},
    {"hook weight on the pulley's load hook", hooks, {100, 620},
     [](const Scene& s) {
         Point at;
         pulley_load_hook(s.HuaLunZu[0], at);
         return at;
     },
     kind::PulleyBlock, 0},
    {"hook weight over nothing", hooks, {100, 620}, far_away, kind::None, 0},
};

// Where a press picks the carried object: the weight of slot 1 from its box
// slot when the case names no point.
Point press_point(const Scene& s, const Case& c) {
    if (c.press.x != 0) return c.press;
    return centre(weight_box_slot_window(s.FaMaHe, 1));
}

// What the scene's own tables say took the carried object after a release.
struct Receiver {
    int kind = 0, index = 0;
};
Receiver receiver(const Scene& s) {
    const int i = s.selIndex;
    auto pan_of = [&](int k) {
        for (int e = 0; e < kPanEntries; ++e) {
            if (s.TianPing.leftPan[e].used && s.TianPing.leftPan[e].kind == k && s.TianPing.leftPan[e].index == i)
                return Receiver{kind::Balance, -1};
            if (s.TianPing.rightPan[e].used && s.TianPing.rightPan[e].kind == k && s.TianPing.rightPan[e].index == i)
                return Receiver{kind::Balance, +1};
        }
        return Receiver{};
    };
    auto block = [&](int k, int holder, int index) {
        if (holder == kind::OnPan) return pan_of(k);
        return holder == 0 ? Receiver{} : Receiver{holder, index};
    };
    switch (s.selKind) {
        case kind::StoneBlock: return block(kind::StoneBlock, s.ShiKuai[i].containerKind, s.ShiKuai[i].containerIndex);
        case kind::WoodBlock: return block(kind::WoodBlock, s.MuKuai[i].containerKind, s.MuKuai[i].containerIndex);
        case kind::Beaker:
        case kind::Cup: return pan_of(s.selKind);
        case kind::Weight:
            return s.FaMa[i].pan == 1 ? Receiver{kind::Balance, +1}
                   : s.FaMa[i].pan == 2 ? Receiver{kind::Balance, -1}
                                        : Receiver{};
        case kind::HookWeight:
            return s.GouMa[i].parentKind == 0 ? Receiver{} : Receiver{s.GouMa[i].parentKind, s.GouMa[i].parentIndex};
        default: return {};
    }
}

// The pixels of one colour on the canvas, as a box (empty: none).
Rect box_of(const Bitmap& b, Color c) {
    Rect r{b.width(), b.height(), 0, 0};
    for (int y = 0; y < b.height(); ++y)
        for (int x = 0; x < b.width(); ++x)
            if (b.pixel(x, y) == c) {
                r.left = std::min(r.left, x);
                r.top = std::min(r.top, y);
                r.right = std::max(r.right, x + 1);
                r.bottom = std::max(r.bottom, y + 1);
            }
    return r.right == 0 ? Rect{} : r;
}

bool empty(const Rect& r) { return r.right <= r.left || r.bottom <= r.top; }

bool same_pixels(const Bitmap& a, const Bitmap& b) {
    if (a.width() != b.width() || a.height() != b.height()) return false;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (a.pixel(x, y) != b.pixel(x, y)) return false;
    return true;
}

// One drag of a case: press, two moves on the way, the move over the
// target; `over` runs there, before the release.
template <class Over>
void drag(FormRig& rig, const Case& c, Over over) {
    TForm1& f = rig.form;
    const Point p = press_point(f.scene, c);
    f.Image1MouseDown(MouseButton::Left, p.x, p.y);
    ASSERT_NE(f.scene.selKind, kind::None) << c.what;
    const Point to = c.to(f.scene);
    const int X = to.x + f.scene.dragOffsetX, Y = to.y + f.scene.dragOffsetY;
    f.Image1MouseMove(p.x + 30, p.y + 20);
    f.Image1MouseMove(700, 60);
    f.Image1MouseMove(X, Y);
    over(X, Y);
    f.Image1MouseUp(MouseButton::Left, X, Y);
}

}  // namespace

TEST(DropFeedback, OutlinesWhatTheReleaseGivesTheCarriedObjectTo) {
    for (const Case& c : kCases) {
        FormRig rig;
        c.setup(rig.form);
        rig.form.redraw();
        DropTarget shown;
        drag(rig, c, [&](int X, int Y) {
            TForm1& f = rig.form;
            Scene trial;
            shown = drop_target(f.scene, f.assets, trial);
            const Rect drawn = box_of(f.canvas, kDropOutlineColor);
            if (c.kind == kind::None) {
                EXPECT_TRUE(empty(drawn)) << c.what;
                return;
            }
            // The pen is two pixels wide, on the box's edge.
            EXPECT_EQ(drawn.left, shown.box.left - 1) << c.what;
            EXPECT_EQ(drawn.top, shown.box.top - 1) << c.what;
            EXPECT_EQ(drawn.right, shown.box.right) << c.what;
            EXPECT_EQ(drawn.bottom, shown.box.bottom) << c.what;
            // Carried on over nothing, the next step takes the outline away;
            // back over the target, it shows again.
            f.Image1MouseMove(700, 40);
            EXPECT_TRUE(empty(box_of(f.canvas, kDropOutlineColor))) << c.what;
            f.Image1MouseMove(X, Y);
            const Rect again = box_of(f.canvas, kDropOutlineColor);
            EXPECT_EQ(again.left, drawn.left) << c.what;
            EXPECT_EQ(again.bottom, drawn.bottom) << c.what;
        });
        EXPECT_EQ(shown.kind, c.kind) << c.what;
        if (c.kind != kind::None) {
            EXPECT_EQ(shown.index, c.index) << c.what;
        }
        // The release gave it to what the outline named, and the outline is gone.
        const Receiver got = receiver(rig.form.scene);
        EXPECT_EQ(got.kind, c.kind) << c.what;
        EXPECT_EQ(got.index, c.kind == kind::None ? 0 : c.index) << c.what;
        EXPECT_TRUE(empty(box_of(rig.form.canvas, kDropOutlineColor))) << c.what;
        EXPECT_TRUE(empty(box_of(rig.form.canvas, kHookMarkColor))) << c.what;
    }
}

TEST(DropFeedback, MarksEveryFreeHookWhileAHookWeightIsCarried) {
    FormRig rig;
    hooks(rig.form);
    Scene& s = rig.form.scene;
    // Weight 1 hangs on lever point 2: that point is taken.
    s.GangGan.hooks[2] = HookSlot{kind::HookWeight, 1};
    s.GouMa[1].parentKind = kind::Lever;
    s.GouMa[1].parentIndex = 2;
    place_hook_weights(s);
    rig.form.redraw();
    rig.form.Image1MouseDown(MouseButton::Left, 100, 620);
    rig.form.Image1MouseMove(700, 60);
    std::vector<Point> free{scale_hang_point(s.TanHuangCheng[0])};
    Point at;
    ASSERT_TRUE(pulley_load_hook(s.HuaLunZu[0], at));
    free.insert(free.begin(), at);
    for (int k = 0; k < 10; ++k)
        if (k != 2) free.push_back(lever_hang_point(s.GangGan, k));
    // A ring where a hung weight's ring would be: its left edge on the row
    // 16 px above the weight's place.
    for (const Point& p : free) EXPECT_EQ(rig.form.canvas.pixel(p.x - 4, p.y - 16), kHookMarkColor) << p.x;
    const Point taken = lever_hang_point(s.GangGan, 2);
    EXPECT_NE(rig.form.canvas.pixel(taken.x - 4, taken.y - 16), kHookMarkColor);
    rig.form.Image1MouseUp(MouseButton::Left, 700, 60);
    EXPECT_TRUE(empty(box_of(rig.form.canvas, kHookMarkColor)));

    // A stone carried past the same hooks marks none.
    FormRig other;
    hooks(other.form);
    place(other.form.scene.ShiKuai[0], 60, 60);
    other.form.redraw();
    other.form.Image1MouseDown(MouseButton::Left, 60, 60);
    other.form.Image1MouseMove(700, 60);
    EXPECT_TRUE(empty(box_of(other.form.canvas, kHookMarkColor)));
}

TEST(DropFeedback, OnlyALeftDragShowsIt) {
    FormRig rig;
    containers(rig.form);
    rig.form.redraw();
    // The middle button drags the selection the right button chose, and its
    // release drops nothing: no outline over the beaker.
    rig.form.Image1MouseDown(MouseButton::Right, 60, 60);
    rig.form.Image1MouseUp(MouseButton::Right, 60, 60);
    ASSERT_EQ(rig.form.scene.selKind, kind::StoneBlock);
    rig.form.Image1MouseDown(MouseButton::Middle, 60, 60);
    rig.form.Image1MouseMove(120, 250);
    EXPECT_TRUE(empty(box_of(rig.form.canvas, kDropOutlineColor)));
    rig.form.Image1MouseUp(MouseButton::Middle, 120, 250);
    EXPECT_EQ(rig.form.scene.ShiKuai[0].containerKind, 0);
}

TEST(DropFeedback, ADropEndsTheSameWithAndWithoutIt) {
    for (const Case& c : kCases) {
        std::uint64_t tables[2] = {};
        Bitmap frames[2];
        for (int on = 0; on < 2; ++on) {
            FormRig rig;
            rig.form.dragFeedback = on == 1;
            c.setup(rig.form);
            rig.form.redraw();
            drag(rig, c, [](int, int) {});
            // And a tick after the drop, as the clock runs it.
            rig.form.Timer1Timer();
            tables[on] = headless::tables_hash(rig.form, {});
            frames[on] = rig.form.canvas;
        }
        EXPECT_EQ(tables[0], tables[1]) << c.what;
        EXPECT_TRUE(same_pixels(frames[0], frames[1])) << c.what;
    }
}

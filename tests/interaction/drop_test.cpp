/*
 * Sets up a scene by hand, releases one object through the drop functions and checks what a
 * release may change: the object's place, the links between it and its holder, and the sounds
 * returned. A drop takes no coordinates; it reads the place stored in the object's record, so a
 * case writes x and y first. Several scenes are dropped on twice, and the second drop starts from
 * the links the first one left, which shows that they are undone. Later cases run the simulation
 * steps after a drop to show that both agree on walls and heights, and the closing ones cover the
 * dispatch by selection and the pan lists.
 */
#include "interaction/drop.h"

#include <vector>

#include <gtest/gtest.h>

#include "document/vessels.h"
#include "heat/levels.h"
#include "interaction/hit_test.h"
#include "mechanics/balance.h"
#include "tests/support/fixtures.h"

namespace {

// Copied into a vector so that one comparison covers the number of sounds, their names and their
// order.
std::vector<std::string_view> names(const Sounds& s) { return {s.begin(), s.end()}; }

// A balance at (bx, by) = (500, 400), pans displaced by dL = 6 and dR = -6.
constexpr int bx = 500, by = 400, dL = 6, dR = -6;

// The two displacements differ in sign, so a drop that reads the wrong pan's value is off by 12
// and one that ignores them is off by 6.
void balance(Scene& s) {
    place(s.TianPing, bx, by);
    s.TianPing.leftPanDy = dL;
    s.TianPing.rightPanDy = dR;
}

// Returns the record in the scene, not a copy, so a case can go on to set its state or its
// content.
ShaoBeiRecord& beaker(Scene& s, int i, int x, int y) { return place(s.ShaoBei[i], x, y); }

// Counts the entries in use instead of stopping at the first match, so an object entered twice
// gives 2 and fails a check for 1. What a freed entry still holds in kind and index does not
// count.
int entries(const PanEntry* list, int kindCode, int index) {
    int n = 0;
    for (int e = 0; e < kPanEntries; ++e) n += list[e].used && list[e].kind == kindCode && list[e].index == index;
    return n;
}

// ---- stone ------------------------------------------------------------

TEST(DropStone, IntoABeakerBetweenItsWalls) {
    // The release x and the x expected after the drop. Half the stone is 27, so its centre may lie
    // from 359 + 27 = 386 to 445 - 27 = 418. Releases at 370 and 430 are moved to those limits,
    // while 386 and 418 themselves stay.
    struct Case {
        float sx, expectX;
    };
    // Beaker at 400: walls x - 41 and x + 45; the stone is 54 wide.
    for (Case c : {Case{370, 386}, Case{430, 418}, Case{400, 400}, Case{386, 386}, Case{418, 418}}) {
        Scene s;
        beaker(s, 0, 400, 300);
        // Stone 2 goes into beaker 0, so swapped indices in the two links would show. The half
        // pixel in y shows that the height is neither snapped nor rounded.
        place(s.ShiKuai[2], c.sx, 320.5f);
        const Sounds snd = drop_stone(s, 2);
        EXPECT_EQ(snd.count, 0);  // going into a container is silent
        EXPECT_EQ(s.ShiKuai[2].containerKind, kind::Beaker);
        EXPECT_EQ(s.ShiKuai[2].containerIndex, 0);
        EXPECT_EQ(s.ShaoBei[0].contentKind, kind::StoneBlock);
        EXPECT_EQ(s.ShaoBei[0].contentIndex, 2);
        EXPECT_EQ(s.ShiKuai[2].x, c.expectX) << c.sx;
        EXPECT_EQ(s.ShiKuai[2].y, 320.5f);  // the height is the liquid code's
    }
}

// The cup's walls are at x - 73 = 327 and x + 34 = 434, which leaves the stone's centre 354 to
// 407. The cylinder's are at x - 29 = 371 and x + 27 = 427, which leaves just 398 to 400.
TEST(DropStone, IntoACupAndACylinder) {
    Scene s;
    place(s.JiaoBei[0], 400, 300);
    s.ShiKuai[0].x = 330;  // 303 < 327: against the left wall
    s.ShiKuai[0].y = 376;  // the cup window reaches to y + 77
    drop_stone(s, 0);
    EXPECT_EQ(s.ShiKuai[0].containerKind, kind::Cup);
    EXPECT_EQ(s.ShiKuai[0].x, 354.0f);
    s.ShiKuai[0].x = 430;
    // The stone is already this cup's content. An occupied container takes nothing, so the drop
    // has to undo the stone's own link before it looks for a holder, or the cup would refuse the
    // stone it holds.
    drop_stone(s, 0);
    EXPECT_EQ(s.ShiKuai[0].x, 407.0f);
    EXPECT_EQ(s.JiaoBei[0].contentKind, kind::StoneBlock);

    Scene t;
    t.LiangTong[1].state = 1;  // slot 0 in use too, elsewhere
    t.LiangTong[0].state = 1;
    // Far enough from the stone that cylinder 0 is passed over although it is in use; the expected
    // index 1 shows that the place decides and not the first slot in use.
    t.LiangTong[0].x = 100;
    t.LiangTong[1].x = 400;
    t.LiangTong[1].y = 300;
    t.ShiKuai[0].x = 385;
    t.ShiKuai[0].y = 454;  // m.y + 155 is open
    drop_stone(t, 0);
    EXPECT_EQ(t.ShiKuai[0].containerKind, kind::Cylinder);
    EXPECT_EQ(t.ShiKuai[0].containerIndex, 1);
    EXPECT_EQ(t.ShiKuai[0].x, 398.0f);
    t.ShiKuai[0].x = 415;
    drop_stone(t, 0);
    EXPECT_EQ(t.ShiKuai[0].x, 400.0f);
    // One pixel below the last height that was taken, 454, so the stone leaves the cylinder it was
    // in.
    t.ShiKuai[0].y = 455;
    drop_stone(t, 0);
    EXPECT_EQ(t.ShiKuai[0].containerKind, 0);
    EXPECT_EQ(t.LiangTong[1].contentKind, 0);  // the old link is undone
}

// An occupied beaker is skipped without ending the search. The stone stays free when no other
// container is there, and a later slot whose window also covers the point may still take it. The
// block already inside keeps its link in both cases.
TEST(DropStone, FallsThroughAnOccupiedBeaker) {
    Scene s;
    auto& full = beaker(s, 0, 400, 300);
    full.contentKind = kind::WoodBlock;
    full.contentIndex = 0;
    s.ShiKuai[1].x = 400;
    s.ShiKuai[1].y = 300;
    drop_stone(s, 1);
    EXPECT_EQ(s.ShiKuai[1].containerKind, 0);  // free where it was released
    EXPECT_EQ(s.ShiKuai[1].x, 400.0f);
    EXPECT_EQ(full.contentKind, kind::WoodBlock);

    // ... into the next beaker that takes it.
    beaker(s, 1, 410, 300);
    // Beaker 1 at 410 allows centres from 396 to 428, so the stone at 400 fits without being
    // moved.
    drop_stone(s, 1);
    EXPECT_EQ(s.ShiKuai[1].containerKind, kind::Beaker);
    EXPECT_EQ(s.ShiKuai[1].containerIndex, 1);
    EXPECT_EQ(full.contentKind, kind::WoodBlock);
}

// The release point lies in the beaker's window and in the left pan's at once. Searching the pans
// first would put the stone beside the beaker it was dropped into.
TEST(DropStone, ContainersComeBeforeThePan) {
    Scene s;
    balance(s);
    // A beaker standing on the left pan; the stone over both.
    beaker(s, 0, bx - 125, by + dL - 82);
    s.ShiKuai[0].x = bx - 125;
    s.ShiKuai[0].y = by + dL - 60;
    const Sounds snd = drop_stone(s, 0);
    EXPECT_EQ(s.ShiKuai[0].containerKind, kind::Beaker);
    // A pan landing sounds once, so silence here shows that the pan rule did not run after the
    // beaker took the stone.
    EXPECT_EQ(snd.count, 0);
    EXPECT_EQ(entries(s.TianPing.leftPan, kind::StoneBlock, 0), 0);
}

TEST(DropStone, OnThePans) {
    // The side is -1 for the left pan, +1 for the right and 0 for a release that no pan takes; ex
    // and ey are the place afterwards.
    struct Case {
        const char* name;
        float sx, sy;
        int side;
        float ex, ey;
    };
    // The left pan's edges are bx - 182 and bx - 63, so with half a stone of 27 the centre is held
    // between bx - 155 and bx - 90, and the right pan mirrors this. The height becomes by + d - 50
    // wherever in the window the release was. The windows are open: bx - 71 is taken and bx - 70
    // is not, by + dL - 21 is taken and by + dL - 20 is not.
    const Case cases[] = {
        {"left, clamped right", float(bx - 71), float(by + dL - 21), -1, float(bx - 90), float(by + dL - 50)},
        {"left, clamped left", float(bx - 180), float(by + dL - 99), -1, float(bx - 155), float(by + dL - 50)},
        {"left, inside", float(bx - 120.5f), float(by + dL - 50), -1, float(bx - 120.5f), float(by + dL - 50)},
        {"right, clamped left", float(bx + 71), float(by + dR - 50), +1, float(bx + 90), float(by + dR - 50)},
        {"right, clamped right", float(bx + 180), float(by + dR - 50), +1, float(bx + 155), float(by + dR - 50)},
        {"left edge of the window", float(bx - 70), float(by + dL - 50), 0, float(bx - 70), float(by + dL - 50)},
        {"below the left window", float(bx - 120), float(by + dL - 20), 0, float(bx - 120), float(by + dL - 20)},
        {"over the pivot", float(bx), float(by - 50), 0, float(bx), float(by - 50)},
    };
    for (const Case& c : cases) {
        Scene s;
        balance(s);
        // Entry 0 is filled on both pans, so the stone must go to entry 1 and a drop that
        // overwrote the first entry would show.
        s.TianPing.leftPan[0] = {1, kind::Weight, 3};
        s.TianPing.rightPan[0] = {1, kind::Weight, 4};
        s.ShiKuai[5].x = c.sx;
        s.ShiKuai[5].y = c.sy;
        const Sounds snd = drop_stone(s, 5);
        EXPECT_EQ(s.ShiKuai[5].x, c.ex) << c.name;
        EXPECT_EQ(s.ShiKuai[5].y, c.ey) << c.name;
        if (c.side == 0) {
            EXPECT_EQ(s.ShiKuai[5].containerKind, 0) << c.name;
            EXPECT_EQ(snd.count, 0) << c.name;
            continue;
        }
        const PanEntry* list = c.side < 0 ? s.TianPing.leftPan : s.TianPing.rightPan;
        // OnPan is the same code for both pans and containerIndex is then the entry's number, so
        // the side can be told only from the list that holds the entry.
        EXPECT_EQ(s.ShiKuai[5].containerKind, kind::OnPan) << c.name;
        EXPECT_EQ(s.ShiKuai[5].containerIndex, 1) << c.name;  // the lowest free entry
        EXPECT_EQ(list[1].used, 1);
        EXPECT_EQ(list[1].kind, kind::StoneBlock);
        EXPECT_EQ(list[1].index, 5);
        EXPECT_EQ(names(snd), (std::vector<std::string_view>{"switch.wav"})) << c.name;
    }
}

// Releasing a stone where it already lies still runs the whole drop: entry 3 is freed first, then
// the lowest free entry, 1, is taken. The entry number can therefore change without any movement,
// and the stone's own index has to follow it.
TEST(DropStone, ClickedOnAPanIsEnteredAgainAtTheLowestFreeEntry) {
    Scene s;
    balance(s);
    auto& st = s.ShiKuai[0];
    st.x = bx - 120;
    st.y = by + dL - 50;
    st.containerKind = kind::OnPan;
    st.containerIndex = 3;
    s.TianPing.leftPan[0] = {1, kind::Weight, 0};
    s.TianPing.leftPan[3] = {1, kind::StoneBlock, 0};
    const Sounds snd = drop_stone(s, 0);
    EXPECT_EQ(names(snd), (std::vector<std::string_view>{"switch.wav"}));
    EXPECT_EQ(st.containerIndex, 1);
    EXPECT_EQ(s.TianPing.leftPan[3].used, 0);
    EXPECT_EQ(s.TianPing.leftPan[1].kind, kind::StoneBlock);
    // A count of 1 rules out that the old entry survived beside the new one, which would list the
    // stone twice.
    EXPECT_EQ(entries(s.TianPing.leftPan, kind::StoneBlock, 0), 1);
}

TEST(DropStone, AFullPanRefusesAndTheStoneLiesFree) {
    Scene s;
    balance(s);
    // Entries 0 to 17 are free here, and the pan still counts as full. The refusal hangs on this
    // one entry, not on how many are in use.
    s.TianPing.leftPan[18] = {1, kind::Weight, 0};  // the guard entry is taken
    s.ShiKuai[0].x = bx - 120;
    s.ShiKuai[0].y = by + dL - 50;
    const Sounds snd = drop_stone(s, 0);
    EXPECT_EQ(s.ShiKuai[0].containerKind, 0);
    EXPECT_EQ(snd.count, 0);
    EXPECT_EQ(s.TianPing.leftPan[0].used, 0);
    // Without a balance in use no pan takes anything.
    s.TianPing.leftPan[18] = {};
    // The guard entry has been emptied again, so the unused balance is the one reason left to
    // refuse.
    s.TianPing.used = 0;
    drop_stone(s, 0);
    EXPECT_EQ(s.ShiKuai[0].containerKind, 0);
}

// The stone's record names beaker 3, but an entry on the right pan names the stone too. Both must
// go, so the pan lists are searched by kind and index and not just where the record points.
TEST(DropStone, LeavingUndoesEveryLink) {
    Scene s;
    balance(s);
    auto& b = beaker(s, 3, 900, 100);
    b.contentKind = kind::StoneBlock;
    b.contentIndex = 0;
    s.ShiKuai[0].containerKind = kind::Beaker;
    s.ShiKuai[0].containerIndex = 3;
    s.TianPing.rightPan[7] = {1, kind::StoneBlock, 0};  // a stale entry too
    s.ShiKuai[0].x = 10;
    s.ShiKuai[0].y = 10;
    drop_stone(s, 0);
    EXPECT_EQ(b.contentKind, 0);
    EXPECT_EQ(b.contentIndex, 0);
    EXPECT_EQ(s.TianPing.rightPan[7].used, 0);
    EXPECT_EQ(s.ShiKuai[0].containerKind, 0);
    EXPECT_EQ(s.ShiKuai[0].containerIndex, 0);
}

// The container's content is cleared through the stone's index, so an index outside the table must
// be caught before it is used, or the drop would write past the array. Both ends are tried, 5000
// and -1, and in each case the stone ends up free.
TEST(DropStone, AContainerIndexOutsideItsTableIsDropped) {
    Scene s;
    for (int k : {kind::Beaker, kind::Cup, kind::Cylinder}) {
        s.ShiKuai[0].containerKind = k;
        s.ShiKuai[0].containerIndex = 5000;
        drop_stone(s, 0);
        EXPECT_EQ(s.ShiKuai[0].containerKind, 0);
        s.ShiKuai[0].containerIndex = -1;
        // Set again because the drop before has just cleared it; with kind 0 the index of -1 would
        // not be looked at as a container's.
        s.ShiKuai[0].containerKind = k;
        drop_stone(s, 0);
        EXPECT_EQ(s.ShiKuai[0].containerKind, 0);
    }
}

// ---- wood block -----------------------------------------------------------

// Wood block 1 at (x, y). Picture 31 x 41: w = 15, h = 20, hu = 21 (odd height).
struct WoodRig : SceneRig {
    // Short names bound to the base's members, which are built before them. A copied rig would
    // still refer to the scene of the rig it was copied from, so a rig is used in place.
    Scene& s = scene;
    Assets& a = assets;
    // The picture gives the block's extent in pixels, while width is a separate value that decides
    // whether a cylinder takes it. Block 1 is used so that a mix-up with slot 0 would show.
    explicit WoodRig(float x, float y, float width = 3.0f) {
        place(s.MuKuai[1], x, y).width = width;
        a.MuKuaiPictures[1] = plain_picture(31, 41);
    }
    MuKuaiRecord& w() { return s.MuKuai[1]; }
};

TEST(DropWood, IntoABeakerBetweenWallsAndAboveTheFloor) {
    WoodRig r(370, 345);
    // The block's left edge is at 370 - 15 = 355 and its bottom at 345 + 21 = 366. Wall and floor
    // are both at 359, so a single drop has to correct x and y.
    beaker(r.s, 0, 400, 300);
    EXPECT_EQ(drop_wood(r.s, r.a, 1).count, 0);
    EXPECT_EQ(r.w().containerKind, kind::Beaker);
    EXPECT_EQ(r.s.ShaoBei[0].contentKind, kind::WoodBlock);
    EXPECT_EQ(r.s.ShaoBei[0].contentIndex, 1);
    EXPECT_EQ(r.w().x, 374.0f);  // x - 41 + w
    EXPECT_EQ(r.w().y, 338.0f);  // y + 59 - hu
    r.w().x = 430;
    r.w().y = 300;
    drop_wood(r.s, r.a, 1);
    EXPECT_EQ(r.w().x, 430.0f);  // 445 is not past the wall x + 45
    // The right edge is now at 446, one past the wall at 445, and the block is moved back by that
    // one pixel.
    r.w().x = 431;
    drop_wood(r.s, r.a, 1);
    EXPECT_EQ(r.w().x, 430.0f);
}

// The floor is at y + 76 = 376, and the first release at 365 puts the bottom at 386, so the block
// is lifted to 355. The height 365 is also the last one inside the window for wood; a stone is
// still taken at 376, so the two kinds of block do not share one window.
TEST(DropWood, CupWindowAndFloor) {
    WoodRig r(400, 365);
    place(r.s.JiaoBei[0], 400, 300);
    drop_wood(r.s, r.a, 1);
    EXPECT_EQ(r.w().containerKind, kind::Cup);
    EXPECT_EQ(r.w().y, 355.0f);  // 376 - 21
    r.w().x = 330;
    drop_wood(r.s, r.a, 1);
    EXPECT_EQ(r.w().x, 342.0f);  // x - 73 + 15
    r.w().x = 430;
    drop_wood(r.s, r.a, 1);
    EXPECT_EQ(r.w().x, 419.0f);  // x + 34 - 15
    r.w().y = 366;  // the wood's cup window ends at y + 66
    drop_wood(r.s, r.a, 1);
    EXPECT_EQ(r.w().containerKind, 0);
    EXPECT_EQ(r.s.JiaoBei[0].contentKind, 0);
}

// Both blocks have the same picture and so the same size on the canvas; the width alone decides.
// The limit of 4.0 is included, and a refused block keeps its place.
TEST(DropWood, CylinderTakesOnlyANarrowBlock) {
    for (float width : {4.0f, 4.5f}) {
        WoodRig r(400, 450, width);
        place(r.s.LiangTong[0], 400, 300);
        drop_wood(r.s, r.a, 1);
        if (width <= 4.0f) {
            EXPECT_EQ(r.w().containerKind, kind::Cylinder);
            // The bottom at 450 + 21 = 471 is below the floor at 458, so the block is lifted by
            // 13.
            EXPECT_EQ(r.w().y, 437.0f);  // floor y + 158 - 21
            EXPECT_EQ(r.w().x, 400.0f);
        } else {
            EXPECT_EQ(r.w().containerKind, 0);
            EXPECT_EQ(r.w().y, 450.0f);
        }
    }
    // The wide block is taken by a beaker.
    WoodRig r(400, 300, 4.5f);
    // The cylinder and the beaker share one place, so the release point is in both windows and the
    // refusal by the cylinder must not end the drop.
    place(r.s.LiangTong[0], 400, 300);
    beaker(r.s, 0, 400, 300);
    drop_wood(r.s, r.a, 1);
    EXPECT_EQ(r.w().containerKind, kind::Beaker);
}

// A tilted beaker or a laid-down cylinder takes no block: it would hang
// outside the glass, and a container holding a block cannot be righted. The
// block is left exactly as a drop over nothing leaves it, and the container
// stays empty.
TEST(DropBlock, ATiltedBeakerOrALaidDownCylinderRefusesIt) {
    struct Case {
        const char* what;
        int containerKind;
        bool wood;
        float x, y;  // inside the upright container's drop window
    };
    const Case cases[] = {
        {"stone over a beaker", kind::Beaker, false, 400, 300},
        {"wood over a beaker", kind::Beaker, true, 400, 300},
        {"stone over a cylinder", kind::Cylinder, false, 400, 450},
        {"wood over a cylinder", kind::Cylinder, true, 400, 450},
    };
    for (const Case& c : cases) {
        // Over nothing first: what a refused drop leaves.
        WoodRig alone(c.x, c.y, 4.0f);
        place(alone.s.ShiKuai[0], c.x, c.y);
        c.wood ? drop_wood(alone.s, alone.a, 1) : drop_stone(alone.s, 0);
        // State 1 is the control: the same release must be taken by the upright container. Without
        // it, a refusal in state 2 could just mean that the point missed the window.
        for (int state : {1, 2}) {
            WoodRig r(c.x, c.y, 4.0f);
            place(r.s.ShiKuai[0], c.x, c.y);
            // Points at the chosen container's content inside the rig's scene, so the checks below
            // are the same for both record types. It is good for as long as r lives.
            std::int32_t* content = nullptr;
            if (c.containerKind == kind::Beaker) {
                beaker(r.s, 0, 400, 300).state = state;
                content = &r.s.ShaoBei[0].contentKind;
            } else {
                place(r.s.LiangTong[0], 400, 300).state = state;
                content = &r.s.LiangTong[0].contentKind;
            }
            const Sounds snd = c.wood ? drop_wood(r.s, r.a, 1) : drop_stone(r.s, 0);
            EXPECT_EQ(snd.count, 0) << c.what;
            const int holder = c.wood ? r.w().containerKind : r.s.ShiKuai[0].containerKind;
            if (state == 1) {
                EXPECT_EQ(holder, c.containerKind) << c.what << ", upright";
                EXPECT_NE(*content, 0) << c.what << ", upright";
                continue;
            }
            EXPECT_EQ(holder, 0) << c.what;
            EXPECT_EQ(*content, 0) << c.what;
            if (c.wood) {
                // Compared with the free drop and not with the release point, so the case still
                // holds if a free drop itself should come to move a block.
                EXPECT_EQ(r.w().x, alone.w().x) << c.what;
                EXPECT_EQ(r.w().y, alone.w().y) << c.what;
            } else {
                EXPECT_EQ(r.s.ShiKuai[0].x, alone.s.ShiKuai[0].x) << c.what;
                EXPECT_EQ(r.s.ShiKuai[0].y, alone.s.ShiKuai[0].y) << c.what;
            }
        }
    }
}

TEST(DropWood, OnThePansByItsBottomEdge) {
    // Left: bx - 181 < wx < bx - 70 and by + dL - 75 < wy + 20 < by + dL + 5.
    WoodRig r(bx - 178, by + dL - 16);
    // The bottom is at by + dL + 4, the last row inside the window. The left edge at bx - 193 is
    // past the pan's edge at bx - 183, so x becomes bx - 168. The bottom is then set to by + dL -
    // 23, with the half height of 20 here and not the 21 used against a container's floor.
    balance(r.s);
    EXPECT_EQ(names(drop_wood(r.s, r.a, 1)), (std::vector<std::string_view>{"switch.wav"}));
    EXPECT_EQ(r.w().containerKind, kind::OnPan);
    EXPECT_EQ(r.w().containerIndex, 0);
    EXPECT_EQ(r.s.TianPing.leftPan[0].kind, kind::WoodBlock);
    EXPECT_EQ(r.w().x, float(bx - 183 + 15));
    EXPECT_EQ(r.w().y, float(by + dL - 23 - 20));

    // The right edge would be at bx + 190, so the block is moved in by 7 to bx + 168. Its bottom
    // at by + dR - 70 is inside the window.
    r.w().x = bx + 175;  // right pan, pushed off the outer wall
    r.w().y = by + dR - 90;
    drop_wood(r.s, r.a, 1);
    EXPECT_EQ(r.s.TianPing.leftPan[0].used, 0);
    EXPECT_EQ(r.s.TianPing.rightPan[0].kind, kind::WoodBlock);
    EXPECT_EQ(r.w().x, float(bx + 183 - 15));
    EXPECT_EQ(r.w().y, float(by + dR - 43));

    // The left edge at bx + 57 is short of the inner edge, so x becomes bx + 78. The height is the
    // one the drop before has set, which is itself inside the window.
    r.w().x = bx + 72;  // pushed off the inner wall bx + 63
    drop_wood(r.s, r.a, 1);
    EXPECT_EQ(r.w().x, float(bx + 63 + 15));

    r.w().y = by + dR - 95;  // bottom at by + dR - 75: outside
    drop_wood(r.s, r.a, 1);
    EXPECT_EQ(r.w().containerKind, 0);
    EXPECT_EQ(r.s.TianPing.rightPan[0].used, 0);
}

// ---- beaker and cup --------------------------------------------------------

TEST(DropContainer, BeakerPulledOntoThePan) {
    struct Case {
        int x, y, ex, ey, side;
    };
    // The left pan holds a beaker's x between bx - 130 and bx - 120, a play of just 10, and the
    // right pan mirrors it. The height becomes by + d - 82. On the left, bx - 64 is taken and bx -
    // 63 is not; by + dL - 149 is taken and by + dL - 150 is not. A beaker that no pan takes keeps
    // the place of its release.
    const Case cases[] = {
        {bx - 180, by + dL - 149, bx - 130, by + dL - 82, -1},
        {bx - 64, by + dL - 21, bx - 120, by + dL - 82, -1},
        {bx - 125, by + dL - 100, bx - 125, by + dL - 82, -1},
        {bx + 64, by + dR - 60, bx + 120, by + dR - 82, +1},
        {bx + 180, by + dR - 60, bx + 130, by + dR - 82, +1},
        {bx - 63, by + dL - 60, bx - 63, by + dL - 60, 0},
        {bx - 120, by + dL - 150, bx - 120, by + dL - 150, 0},
    };
    for (const Case& c : cases) {
        Scene s;
        balance(s);
        beaker(s, 2, c.x, c.y);
        s.TianPing.leftPan[0] = {1, kind::Beaker, 2};  // it stood on the left pan
        // A second entry on the other pan as well, so the drop must clear both lists before it
        // enters the beaker. When no pan takes it, both counts must be 0.
        s.TianPing.rightPan[1] = {1, kind::Beaker, 2};
        const Sounds snd = drop_beaker(s, 2);
        EXPECT_EQ(s.ShaoBei[2].x, c.ex) << c.x;
        EXPECT_EQ(s.ShaoBei[2].y, c.ey) << c.y;
        EXPECT_EQ(entries(s.TianPing.leftPan, kind::Beaker, 2), c.side < 0 ? 1 : 0);
        EXPECT_EQ(entries(s.TianPing.rightPan, kind::Beaker, 2), c.side > 0 ? 1 : 0);
        EXPECT_EQ(snd.count, c.side != 0 ? 1 : 0);
    }
}

// A cup has one fixed place on each pan, bx - 101 and bx + 143, wherever in the window it was
// released. These are not mirror images because its walls lie unevenly about x, at x - 73 and x +
// 34: it spans bx - 174 to bx - 67 on the left and bx + 70 to bx + 177 on the right.
TEST(DropContainer, CupSetToItsPlace) {
    Scene s;
    balance(s);
    auto& c = place(s.JiaoBei[0], bx - 100, by + dL - 60);
    drop_cup(s, 0);
    EXPECT_EQ(c.x, bx - 101);
    EXPECT_EQ(c.y, by + dL - 102);
    EXPECT_EQ(s.TianPing.leftPan[0].kind, kind::Cup);
    c.x = bx + 100;
    c.y = by + dR - 139;
    drop_cup(s, 0);
    EXPECT_EQ(c.x, bx + 143);
    EXPECT_EQ(c.y, by + dR - 102);
    EXPECT_EQ(s.TianPing.leftPan[0].used, 0);
    EXPECT_EQ(s.TianPing.rightPan[0].kind, kind::Cup);
    c.y = by + dR - 50;  // the cup's window ends at by + d - 50
    c.x = bx + 100;
    const Sounds snd = drop_cup(s, 0);
    EXPECT_EQ(snd.count, 0);
    // The entry goes although the drop was refused: leaving the old pan comes before the search
    // for a new one.
    EXPECT_EQ(s.TianPing.rightPan[0].used, 0);
    EXPECT_EQ(c.y, by + dR - 50);
}

TEST(DropContainer, GuardEntryAndNoBalance) {
    Scene s;
    balance(s);
    beaker(s, 0, bx - 140, by + dL - 100);
    // The guard for a beaker is entry 19, where the stone's refusal above hangs on entry 18. The
    // two limits are separate, so changing one does not move the other.
    s.TianPing.leftPan[19] = {1, kind::Weight, 1};  // guard taken: refused, and it leaves the list
    s.TianPing.leftPan[4] = {1, kind::Beaker, 0};
    EXPECT_EQ(drop_beaker(s, 0).count, 0);
    EXPECT_EQ(s.TianPing.leftPan[4].used, 0);
    // A beaker that was taken would have been moved to bx - 130, so the unchanged x shows that the
    // refusal comes before the placing.
    EXPECT_EQ(s.ShaoBei[0].x, bx - 140);
    // No balance: nothing changes, not even the lists.
    s.TianPing.used = 0;
    s.TianPing.leftPan[4] = {1, kind::Beaker, 0};
    drop_beaker(s, 0);
    // Without a balance the drop returns before it clears the lists, unlike the refusal by a full
    // pan above.
    EXPECT_EQ(s.TianPing.leftPan[4].used, 1);
}

// The beaker is moved 10 to the right and the stone in it keeps its own x. Moving a block along
// with its container is not the drop's work, so code that reads the block's place right after a
// drop sees the old one.
TEST(DropContainer, TheBlockInsideIsNotMoved) {
    Scene s;
    balance(s);
    auto& b = beaker(s, 0, bx - 140, by + dL - 100);
    b.contentKind = kind::StoneBlock;
    b.contentIndex = 0;
    s.ShiKuai[0].x = bx - 140;
    drop_beaker(s, 0);
    EXPECT_EQ(b.x, bx - 130);
    EXPECT_EQ(s.ShiKuai[0].x, float(bx - 140));
}

// ---- the drop and the steps read one container geometry -------------------

void put_container(Scene& s, int containerKind, int x, int y) {
    // Generic because the three record types have these fields in common but no shared type here.
    // Inside this function the name hides the fixtures' place.
    auto place = [&](auto& c) {
        c.state = 1;
        c.x = x;
        c.y = y;
    };
    if (containerKind == kind::Beaker) place(s.ShaoBei[0]);
    if (containerKind == kind::Cup) place(s.JiaoBei[0]);
    if (containerKind == kind::Cylinder) place(s.LiangTong[0]);
}

// A block released just inside a container's drop window, past a wall, is
// pushed in by the drop; the block step, which holds it on every tick, then
// finds it already between the walls and leaves its x alone.
TEST(DropAndHold, ABlockDroppedAgainstAWallStaysThereOnTheNextTick) {
    for (const int containerKind : {kind::Beaker, kind::Cup, kind::Cylinder}) {
        // The geometry is read from the table and not written as numbers, so the case follows a
        // change of the walls. The pointer is used unchecked, which holds for the three kinds in
        // the loop.
        const VesselShape& v = *vessel::of_kind(containerKind);
        for (const int blockKind : {kind::StoneBlock, kind::WoodBlock}) {
            const VesselBox& window = blockKind == kind::StoneBlock ? v.stoneDrop : v.woodDrop;
            // The windows are open at their ends, so these are the first and the last whole x
            // inside, where a block reaches furthest past a wall.
            for (const int dx : {window.left + 1, window.right - 1}) {
                Scene s;
                Assets a;
                a.MuKuaiPictures[0] = plain_picture(31, 41);
                put_container(s, containerKind, 400, 300);
                const bool stone = blockKind == kind::StoneBlock;
                // References into the scene, so the drop and the steps change what x and y show
                // and the lines below serve both kinds of block.
                float& x = stone ? s.ShiKuai[0].x : s.MuKuai[0].x;
                float& y = stone ? s.ShiKuai[0].y : s.MuKuai[0].y;
                (stone ? s.ShiKuai[0].used : s.MuKuai[0].used) = 1;
                // Narrow enough for the cylinder, which refuses a block wider than 4.0.
                if (!stone) s.MuKuai[0].width = 3.0f;
                x = float(400 + dx);
                y = 300.0f;
                if (stone)
                    drop_stone(s, 0);
                else
                    drop_wood(s, a, 0);
                const float dropped = x;
                // Makes sure the drop did move the block. If it had not, the comparison after the
                // steps would say nothing about the two sharing their walls.
                ASSERT_NE(dropped, float(400 + dx)) << containerKind << " " << blockKind << " " << dx;
                // Cleared so that the check after the steps sees a change they made themselves,
                // and not one left from the drop.
                s.sceneChanged = 0;
                step_wood_blocks(s, a);
                step_stones(s, a);
                ASSERT_EQ(s.sceneChanged, 1);  // the step found the block in its container
                EXPECT_EQ(x, dropped) << containerKind << " " << blockKind << " " << dx;
            }
        }
    }
}

// A beaker or cup set onto a pan by the drop is where the balance step keeps
// it while the pan stays put.
TEST(DropAndHold, AContainerSetOnAPanStaysAtTheBalancesHeight) {
    for (const int containerKind : {kind::Beaker, kind::Cup}) {
        Scene s;
        balance(s);
        put_container(s, containerKind, bx - 125, by + dL - 100);
        std::int32_t& y = containerKind == kind::Beaker ? s.ShaoBei[0].y : s.JiaoBei[0].y;
        if (containerKind == kind::Beaker)
            drop_beaker(s, 0);
        else
            drop_cup(s, 0);
        // Checked first because a refused container would keep its y too, and the comparison below
        // would then pass without having been on a pan.
        ASSERT_EQ(s.TianPing.leftPan[0].kind, containerKind);
        const std::int32_t dropped = y;
        // The pan's displacement is still the 6 the drop used, so both must arrive at the same
        // height: 400 + 6 - 82 = 324 for the beaker and 400 + 6 - 102 = 304 for the cup.
        place_pan_contents(s);
        EXPECT_EQ(y, dropped) << containerKind;
    }
}

// ---- weight ---------------------------------------------------------------

TEST(DropWeight, OntoThePansAndAgainstTheirEdges) {
    // The numbers for pan are the record's own, 1 for the right and 2 for the left, and not the -1
    // and +1 used for a side in the cases above.
    struct Case {
        const char* name;
        int slot, x, y;
        int pan, ex;  // pan 1 right, 2 left, 0 back in the box
    };
    // Weight 2 is 29 x 42: w = 14, h = 21.
    const Case cases[] = {
        {"right, centre at bx + 66", 2, bx + 66, by + dR - 50, 1, bx + 65 + 14},
        {"right, far end", 2, bx + 182, by + dR - 99, 1, bx + 183 - 14},
        {"right, inside", 2, bx + 120, by + dR - 21, 1, bx + 120},
        {"left, centre at bx - 66", 2, bx - 66, by + dL - 50, 2, bx - 65 - 14},
        {"left, far end", 2, bx - 182, by + dL - 50, 2, bx - 183 + 14},
        {"between the pans", 2, bx, by - 50, 0, bx},
        {"on the right window's edge", 2, bx + 183, by + dR - 50, 0, bx + 183},
        {"below the left pan", 2, bx - 120, by + dL - 20, 0, bx - 120},
    };
    // The pans reach from 65 to 183 on either side of bx. With a half width of 14, the weight's
    // centre is held between 79 and 169 away from bx, so a release at bx + 66 goes to bx + 79 and
    // one at bx + 182 goes to bx + 169.
    for (const Case& c : cases) {
        Scene s;
        balance(s);
        auto& w = s.FaMa[c.slot];
        w.outOfBox = 1;
        w.x = c.x;
        w.y = c.y;
        const Sounds snd = drop_weight(s, c.slot);
        EXPECT_EQ(w.pan, c.pan) << c.name;
        EXPECT_EQ(w.x, c.ex) << c.name;
        if (c.pan == 0) {
            EXPECT_EQ(w.outOfBox, 0) << c.name;
            EXPECT_EQ(snd.count, 0) << c.name;
            continue;
        }
        EXPECT_EQ(w.outOfBox, 1) << c.name;
        // The pan's displacement is left out, unlike for the blocks: y is 400 - 25 - 21 = 354 on
        // both pans, although they stand at +6 and -6. The offsets panDx and panDy are taken from
        // the balance's own place and match x and y.
        EXPECT_EQ(w.y, by - 25 - 21) << c.name;  // the level pan's height
        EXPECT_EQ(w.panDx, w.x - bx) << c.name;
        EXPECT_EQ(w.panDy, -25 - 21) << c.name;
        const PanEntry* list = c.pan == 1 ? s.TianPing.rightPan : s.TianPing.leftPan;
        EXPECT_EQ(entries(list, kind::Weight, c.slot), 1) << c.name;
        EXPECT_EQ(names(snd), (std::vector<std::string_view>{"switch.wav"})) << c.name;
    }
}

// A weight that misses the pans does not lie free as a block does: it goes back into the box, and
// its pan number and its list entry are cleared with it.
TEST(DropWeight, OffThePansBackToTheBoxEvenFromAPan) {
    Scene s;
    balance(s);
    auto& w = s.FaMa[0];
    w.outOfBox = 1;
    w.pan = 2;
    s.TianPing.leftPan[2] = {1, kind::Weight, 0};
    w.x = 10;
    w.y = 10;
    drop_weight(s, 0);
    EXPECT_EQ(w.outOfBox, 0);
    EXPECT_EQ(w.pan, 0);
    EXPECT_EQ(s.TianPing.leftPan[2].used, 0);
    // Without a balance too.
    w.outOfBox = 1;
    s.TianPing.used = 0;
    w.x = bx + 120;
    w.y = by + dR - 50;
    EXPECT_EQ(drop_weight(s, 0).count, 0);
    EXPECT_EQ(w.outOfBox, 0);
}

// A weight differs from a block or a beaker here: a full list does not refuse it. The record says
// it is on the right pan and the sound is given, but no entry is made, so code that goes through
// the list does not find this weight.
TEST(DropWeight, AFullListStillPutsItOnThePan) {
    Scene s;
    balance(s);
    for (auto& e : s.TianPing.rightPan) e = {1, kind::StoneBlock, 9};
    auto& w = s.FaMa[1];
    w.x = bx + 120;
    w.y = by + dR - 50;
    const Sounds snd = drop_weight(s, 1);
    EXPECT_EQ(w.outOfBox, 1);
    EXPECT_EQ(w.pan, 1);
    EXPECT_EQ(snd.count, 1);
    EXPECT_EQ(entries(s.TianPing.rightPan, kind::Weight, 1), 0);
}

// ---- dispatch -------------------------------------------------------------

TEST(DropSelection, ByKindAndOnlyForAValidSlot) {
    SceneRig rig;
    Scene& s = rig.scene;
    Assets& a = rig.assets;
    balance(s);
    s.FaMa[3].x = bx + 120;
    s.FaMa[3].y = by + dR - 50;
    s.selKind = kind::Weight;
    s.selIndex = 3;
    EXPECT_EQ(drop_selection(s, a).count, 1);
    EXPECT_EQ(s.FaMa[3].pan, 1);
    // Checked before the record is reached, since the index would otherwise read past the table.
    // The drop gives no sound and leaves the selection to the caller.
    s.selIndex = 6;  // outside the six weights
    EXPECT_EQ(drop_selection(s, a).count, 0);
    // Kinds without a rule keep where they were released.
    s.selKind = kind::Thermometer;
    s.selIndex = 0;
    // A stone released at this point would be taken by the left pan, so the unchanged x shows that
    // the kind has no pan rule and not that the point missed.
    s.WenDuJi[0].x = bx - 120;
    s.WenDuJi[0].y = by - 50;
    EXPECT_EQ(drop_selection(s, a).count, 0);
    EXPECT_EQ(s.WenDuJi[0].x, bx - 120);
}

TEST(DropSelection, SoundsInOrderOverAGesture) {
    // A stone from the left pan into a beaker is silent; a cup onto the
    // right pan and a weight onto the left pan each sound once.
    SceneRig rig;
    Scene& s = rig.scene;
    Assets& a = rig.assets;
    balance(s);
    beaker(s, 0, 200, 200);
    s.ShiKuai[0].x = 200;
    s.ShiKuai[0].y = 200;
    s.ShiKuai[0].containerKind = kind::OnPan;
    s.TianPing.leftPan[0] = {1, kind::StoneBlock, 0};
    place(s.JiaoBei[0], bx + 120, by + dR - 100);
    s.FaMa[5].x = bx - 120;
    s.FaMa[5].y = by + dL - 50;
    Sounds all;
    // The order matters: the stone has to leave entry 0 of the left pan before the weight is
    // dropped, or the weight would get entry 1.
    for (auto [k, i] : {std::pair{kind::StoneBlock, 0}, std::pair{kind::Cup, 0}, std::pair{kind::Weight, 5}}) {
        s.selKind = k;
        s.selIndex = i;
        // Appending keeps the order of the drops, which add 0, 1 and 1 sounds.
        all.append(drop_selection(s, a));
    }
    EXPECT_EQ(names(all), (std::vector<std::string_view>{"switch.wav", "switch.wav"}));
    EXPECT_EQ(s.TianPing.leftPan[0].kind, kind::Weight);  // the stone's entry was freed first
    EXPECT_EQ(s.TianPing.rightPan[0].kind, kind::Cup);
}

TEST(PanLists, LowestFreeAndRemoval) {
    PanEntry list[kPanEntries] = {};
    EXPECT_EQ(lowest_free_entry(list), 0);
    list[0] = {1, kind::Weight, 1};
    list[2] = {1, kind::Weight, 1};
    list[3] = {1, kind::Weight, 2};
    EXPECT_EQ(lowest_free_entry(list), 1);
    // Removes both matching entries and leaves the holes open; the entries behind are not moved
    // up, so the numbers kept by other objects stay valid. Entry 3 has the same kind but another
    // index and is kept.
    remove_pan_entries(list, kind::Weight, 1);
    EXPECT_EQ(list[0].used, 0);
    EXPECT_EQ(list[2].used, 0);
    EXPECT_EQ(list[3].used, 1);
    for (auto& e : list) e = {1, 1, 1};
    // With no entry free the result is -1, which a caller has to check before using it as an
    // index.
    EXPECT_EQ(lowest_free_entry(list), -1);
}

}  // namespace

/*
 * Feeds hand-made hits to select_hit and checks the selection and drag offsets it stores, then how
 * selected_slot turns a selection into a table slot or -1. One scene serves a whole test, so
 * values left by an earlier hit show what a later one did not write.
 */
#include "interaction/selection.h"

#include <gtest/gtest.h>

#include "interaction/hit_test.h"
#include "tests/support/fixtures.h"

namespace {

// The drag offsets are the pointer minus the kind's anchor.
TEST(SelectHit, OffsetsFromTheAnchor) {
    SceneRig rig;
    Scene& s = rig.scene;
    // A stale index, so the 0 expected below must have been written by the hit.
    s.selIndex = 7;
    s.MuKuai[0].x = 400.5f;
    s.MuKuai[0].y = 300.25f;
    select_hit(s, Hit{kind::WoodBlock, 0}, 381, 286);
    EXPECT_EQ(s.selKind, kind::WoodBlock);
    EXPECT_EQ(s.selIndex, 0);
    EXPECT_EQ(s.dragOffsetX, -19);  // trunc(-19.5), toward zero
    EXPECT_EQ(s.dragOffsetY, -14);  // trunc(-14.25)

    auto& p = s.HuaLunZu[2];
    // The block's own position must not enter the result: measured from 400, the horizontal offset
    // would be 30, not 329.
    p.x = 400;
    p.y = 300;
    p.ropeEndDx = 100.5f;
    p.ropeEndDy = 50.25f;
    select_hit(s, Hit{kind::RopeEnd, 2}, 430, 260);
    EXPECT_EQ(s.dragOffsetX, 329);  // trunc(430 - 100.5), relative to the stored offsets
    EXPECT_EQ(s.dragOffsetY, 209);

    s.TianPing.riderPos = 75;
    s.dragOffsetY = 55;
    select_hit(s, Hit{kind::Rider}, 405, 320);
    EXPECT_EQ(s.selIndex, 2);  // single kinds leave the index
    EXPECT_EQ(s.dragOffsetX, 330);
    EXPECT_EQ(s.dragOffsetY, 55);  // horizontal only

    s.TianPing.nutPos = -4;
    select_hit(s, Hit{kind::Nut}, 570, 310);
    EXPECT_EQ(s.dragOffsetX, 574);

    s.QianShuiTing.subDx = 70;
    s.QianShuiTing.subDy = 8;
    select_hit(s, Hit{kind::Submarine}, 300, 200);
    EXPECT_EQ(s.dragOffsetX, 230);
    EXPECT_EQ(s.dragOffsetY, 192);

    s.LianTongQi[1].probeX = 405;
    s.LianTongQi[1].probeY = 310;
    select_hit(s, Hit{kind::GaugeProbe, 1}, 400, 300);
    EXPECT_EQ(s.dragOffsetX, -5);
    EXPECT_EQ(s.dragOffsetY, -10);

    select_hit(s, Hit{kind::StandRing, 3}, 1, 1);
    EXPECT_EQ(s.selIndex, 3);
    EXPECT_EQ(s.dragOffsetX, -5);  // the ring and clamp set no offsets
    EXPECT_EQ(s.dragOffsetY, -10);
}

TEST(SelectHit, AnIndexOutsideItsTableSelectsNothing) {
    SceneRig rig;
    Scene& s = rig.scene;
    s.selIndex = 4;
    // Slot 11 is accepted further down, so 12 is the first beaker index past the end.
    select_hit(s, Hit{kind::Beaker, 12}, 1, 1);
    EXPECT_EQ(s.selKind, 0);
    select_hit(s, Hit{kind::Weight, 6}, 1, 1);
    EXPECT_EQ(s.selKind, 0);
    select_hit(s, Hit{kind::Annotation, -1}, 1, 1);
    EXPECT_EQ(s.selKind, 0);
    EXPECT_EQ(s.selIndex, 4);
    // Written directly, past select_hit's range check, so selected_slot has to test the index
    // itself.
    s.selKind = kind::Beaker;
    s.selIndex = 12;
    EXPECT_EQ(selected_slot(s), -1);
    s.selIndex = 11;
    EXPECT_EQ(selected_slot(s), 11);
    // Index 11 is still set, but the balance has no slot to return.
    s.selKind = kind::Balance;
    EXPECT_EQ(selected_slot(s), -1);
}

}  // namespace

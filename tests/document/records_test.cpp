#include <gtest/gtest.h>

#include <cstdint>

#include "document/scene.h"

// Sizes of the tables as the document stores them: items 2 to 20 take 11780
// bytes, so the annotation count sits at 11880.
TEST(Records, MainRunOfTablesTakes11780Bytes) {
    Scene s;
    size_t total = sizeof(s.ZhiChi) + sizeof(s.TianPing) + sizeof(s.FaMaHe) + sizeof(s.FaMa) +
                   sizeof(s.LiangTong) + sizeof(s.ShaoBei) + sizeof(s.ShaoPing) +
                   sizeof(s.WenDuJi) + sizeof(s.JiuJingDeng) + sizeof(s.TieJiaTai) +
                   sizeof(s.QiYaJi) + sizeof(s.ReQiQiu) + sizeof(s.ShiKuai) +
                   sizeof(s.QianShuiTing) + sizeof(s.TanHuangCheng) + sizeof(s.GouMa) +
                   sizeof(s.LianTongQi) + sizeof(s.GangGan) + sizeof(s.HuaLunZu);
    EXPECT_EQ(total, 11780u);
    EXPECT_EQ(100 + total, 11880u);
    size_t tail = sizeof(s.wen_du_card) + sizeof(s.Ting_Biao) + sizeof(s.MuKuai) + sizeof(s.JiaoBei);
    // 5 int32 counts and switches, 4 floats.
    EXPECT_EQ(11880 + 4 * 5 + tail + 16, 14136u);
}

TEST(FaultLatch, ShowsOnceWhileTheFaultLastsAndAgainWhenItReturns) {
    Scene s;
    const auto k = fault_key(1, 3);
    s.report_fault(k, "x");
    s.end_tick_faults();
    s.report_fault(k, "x");
    s.end_tick_faults();
    EXPECT_EQ(s.pendingMessages.size(), 1u);
    s.end_tick_faults();  // a tick without the fault
    s.report_fault(k, "x");
    EXPECT_EQ(s.pendingMessages.size(), 2u);
}

// A slot of the kinds with a state is in use for any state but 0: a tilted
// beaker, a laid-down cylinder and a document's odd value all count. A pulley
// slot is in use by its type.
TEST(Records, SlotIsInUseForAnyStateButZero) {
    for (const std::int32_t v : {0, 1, 2, -1, 7}) {
        const bool inUse = v != 0;
        ShaoBeiRecord beaker{};
        LiangTongRecord cylinder{};
        TieJiaTaiRecord stand{};
        JiuJingDengRecord lamp{};
        WenDuJiRecord thermometer{};
        ShaoPingRecord flask{};
        HuaLunZuRecord pulley{};
        beaker.state = cylinder.state = stand.state = lamp.state = thermometer.state = flask.state = v;
        pulley.type = v;
        EXPECT_EQ(used(beaker), inUse) << v;
        EXPECT_EQ(used(cylinder), inUse) << v;
        EXPECT_EQ(used(stand), inUse) << v;
        EXPECT_EQ(used(lamp), inUse) << v;
        EXPECT_EQ(used(thermometer), inUse) << v;
        EXPECT_EQ(used(flask), inUse) << v;
        EXPECT_EQ(used(pulley), inUse) << v;
    }
}

// Scans by the kind's own used() stop at the first free slot and never pass
// slot 9, however many slots after it are in use.
TEST(Records, UsedCountStopsAtTheFirstFreeSlotAndAtSlotNine) {
    Scene s;
    for (auto& b : s.ShaoBei) b.state = 1;
    EXPECT_EQ(used_count(s.ShaoBei), kScanSlots);
    s.ShaoBei[3].state = 0;
    EXPECT_EQ(used_count(s.ShaoBei), 3);
    s.ShaoBei[0].state = 0;
    EXPECT_EQ(used_count(s.ShaoBei), 0);
    EXPECT_EQ(used_count(s.JiaoBei), 0);
}

// A stored index names a slot from 0 to the table's last; everything else,
// the extremes a document can hold included, is outside.
TEST(Records, InTableIsTheSlotRangeOfTheTable) {
    struct Case {
        int index, slots;
        bool inside;
    };
    const Case cases[] = {{0, kSlots, true},   {11, kSlots, true},   {12, kSlots, false},
                          {-1, kSlots, false}, {INT32_MIN, kSlots, false}, {INT32_MAX, kSlots, false},
                          {5, kWeights, true}, {6, kWeights, false}};
    for (const Case& c : cases) EXPECT_EQ(in_table(c.index, c.slots), c.inside) << c.index << " of " << c.slots;
    EXPECT_TRUE(in_table(kSlots - 1));
    EXPECT_FALSE(in_table(kSlots));
}

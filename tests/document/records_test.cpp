#include <gtest/gtest.h>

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

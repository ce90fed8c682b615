/*
 * Puts a Scene back to its defaults in place: scene-wide values and the selection first, then the
 * records, mostly through their own reset functions. The Scene constructor runs it after the
 * member initialisers. gravity, gridOn, dynamicMode, language and the fault lists keep their
 * values.
 */
#include "document/scene.h"

void resetScene(Scene& s) {
    s.ambientTemperature = 20.0f;
    s.atmosphericPressure = 76.0f;
    s.airDensity = 1.29f;
    s.selKind = 0;
    s.selIndex = 0;
    for (auto& a : s.zhu_shi) {
        // Position and font fields stay, but the lines must go: the writer stores them even for an
        // unused slot within its count.
        a.used = 0;
        a.lines.clear();
    }
    reset_WenDuCard(s.wen_du_card);
    reset_TingBiao(s.Ting_Biao);
    for (auto& p : s.pic_obj) reset_PicObj(p);
    for (auto& p : s.moving_obj) reset_MovingObj(p);
    for (auto& r : s.ZhiChi) reset_ZhiChi(r);
    for (auto& r : s.LiangTong) reset_LiangTong(r);
    for (auto& r : s.ShaoBei) reset_ShaoBei(r);
    for (auto& r : s.JiaoBei) reset_JiaoBei(r);
    for (auto& r : s.JiuJingDeng) reset_JiuJingDeng(r);
    for (auto& r : s.WenDuJi) reset_WenDuJi(r);
    for (auto& r : s.TieJiaTai) reset_TieJiaTai(r);
    for (auto& r : s.ReQiQiu) reset_ReQiQiu(r);
    for (auto& r : s.MuKuai) reset_MuKuai(r);
    for (auto& r : s.ShiKuai) reset_ShiKuai(r);
    for (auto& r : s.LianTongQi) reset_LianTongQi(r);
    for (auto& r : s.TanHuangCheng) reset_TanHuangCheng(r);
    for (auto& r : s.GouMa) reset_GouMa(r);
    for (auto& r : s.HuaLunZu) reset_HuaLunZu(r);
    reset_QianShuiTing(s.QianShuiTing);
    reset_QiYaJi(s.QiYaJi);
    reset_GangGan(s.GangGan);
    reset_TianPing(s.TianPing);
    reset_FaMaHe(s.FaMaHe);
    // Each weight's reset also takes its slot number, hence the counted loop.
    for (int i = 0; i < kWeights; ++i) reset_FaMa(s.FaMa[i], i);
}

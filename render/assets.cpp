/*
 * Turns a picture's table name and index into the address of its slot in Assets, so that a loader
 * can fill it. Names are compared exactly, one after another, and an array's index is checked
 * against that array's own length.
 */
#include "render/assets.h"

namespace {

// The sign is tested before the cast, which would turn -1 into a huge index. The slot's address is
// returned even while the optional is empty.
template <std::size_t N>
Assets::Pic* at(std::array<Assets::Pic, N>& a, int i) {
    return i >= 0 && std::size_t(i) < N ? &a[std::size_t(i)] : nullptr;
}

}  // namespace

// Single pictures ignore i. Slots lie inside a, so the pointer is good only while a lives.
Assets::Pic* picture_target(Assets& a, std::string_view t, int i) {
    if (t == "ZhiChiPicture") return &a.ZhiChiPicture;
    if (t == "TianPingPictures") return at(a.TianPingPictures, i);
    if (t == "FaMaHePictures") return at(a.FaMaHePictures, i);
    if (t == "FaMaPictures") return at(a.FaMaPictures, i);
    if (t == "TanHuangChengPictures") return at(a.TanHuangChengPictures, i);
    if (t == "LiangTongPictures") return at(a.LiangTongPictures, i);
    if (t == "WenDuJiPicture") return &a.WenDuJiPicture;
    if (t == "QiYaJiPictures") return at(a.QiYaJiPictures, i);
    if (t == "LianTongQiPicture") return &a.LianTongQiPicture;
    if (t == "TingBiaoPicture") return &a.TingBiaoPicture;
    if (t == "GangGanPictures") return at(a.GangGanPictures, i);
    if (t == "HuaLunZuPictures") return at(a.HuaLunZuPictures, i);
    if (t == "GouMaPicture") return &a.GouMaPicture;
    if (t == "ShaoBeiPictures") return at(a.ShaoBeiPictures, i);
    if (t == "JiaoBeiPicture") return &a.JiaoBeiPicture;
    if (t == "JiuJingDengPictures") return at(a.JiuJingDengPictures, i);
    if (t == "TieJiaTaiPictures") return at(a.TieJiaTaiPictures, i);
    if (t == "MuKuaiPictures") return at(a.MuKuaiPictures, i);
    if (t == "ShiKuaiPicture") return &a.ShiKuaiPicture;
    if (t == "ReQiQiuPicture") return &a.ReQiQiuPicture;
    if (t == "QianShuiTingPictures") return at(a.QianShuiTingPictures, i);
    if (t == "WenDuCardPicture") return &a.WenDuCardPicture;
    return nullptr;
}

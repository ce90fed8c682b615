#pragma once
#include <array>
#include <memory>
#include <optional>
#include <string_view>

#include "document/kinds.h"
#include "render/bubbles.h"
#include "render/flame_flicker.h"
#include "render/steam.h"
#include "platform/bitmap.h"

// What start-up makes: pictures (absent when their block was not read or did
// not decode: their drawing then draws nothing), per-slot work bitmaps,
// bubble sets, particle systems, and the drag snapshot.
//
// Drawing sees the assets const. The members marked mutable are what it may
// write: work bitmaps painted afresh (or, for a carried container, kept from
// the last full redraw) and caches. The bubbles, the steam puffs, the flames'
// flicker and the chart's traces change only in the frame step that runs
// right before each drawing pass.
struct Assets {
    using Pic = std::optional<Bitmap>;

    Pic ZhiChiPicture;
    std::array<Pic, 6> TianPingPictures;
    std::array<Pic, 6> FaMaHePictures;
    std::array<Pic, 6> FaMaPictures;
    std::array<Pic, 3> TanHuangChengPictures;
    std::array<Pic, 2> LiangTongPictures;
    Pic WenDuJiPicture;
    std::array<Pic, 2> QiYaJiPictures;
    Pic LianTongQiPicture;
    Pic TingBiaoPicture;
    std::array<Pic, 5> GangGanPictures;
    std::array<Pic, 11> HuaLunZuPictures;
    Pic GouMaPicture;
    // A hook weight's own picture (its mass on it) from the payload's
    // hook-weight block; a slot without one shows GouMaPicture.
    std::array<Pic, kSlots> GouMaSlotPictures;
    std::array<Pic, 2> ShaoBeiPictures;
    Pic JiaoBeiPicture;
    std::array<Pic, 2> JiuJingDengPictures;
    std::array<Pic, 4> TieJiaTaiPictures;
    std::array<Pic, kSlots> MuKuaiPictures;
    Pic ShiKuaiPicture;
    Pic ReQiQiuPicture;
    std::array<Pic, 2> QianShuiTingPictures;
    Pic WenDuCardPicture;
    Pic WenDuCardCopy;
    // The chart's dots of the last frame and the card's generation right
    // after them: the same dots again on the same card change no pixel.
    struct ChartDots {
        int count = -1;  // none drawn yet
        std::array<Point, kScanSlots> at{};
        std::array<Color, kScanSlots> colour{};
        std::uint64_t cardId = 0;
        std::uint64_t cardGeneration = 0;
    };
    ChartDots chartDots;

    // The containers' composites: each full redraw paints them afresh; a
    // carried container shows the one of the last full redraw.
    mutable std::array<Pic, kSlots> LiangTongBitmaps;
    mutable std::array<Pic, kSlots> ShaoBeiBitmaps;
    mutable std::array<Pic, kSlots> JiaoBeiBitmaps;
    // The see-through submarine's tank and boat, composed afresh every frame.
    mutable Bitmap QianShuiTingTankWork;
    mutable Bitmap QianShuiTingSubWork;

    // Effect state, moved by the frame step only. Drawing reaches the sets
    // as const objects (TBuble::draw_bubbles, TParticle::draw_to).
    std::array<std::unique_ptr<TBuble>, kSlots> ShaoBeiBubbles;
    std::array<std::unique_ptr<TParticle>, kSlots> ShaoBeiParticles;
    std::array<FlameFlicker, kSlots> JiuJingDengFlicker{};

    std::array<Bitmap, kStillSlots> picObjBitmaps;
    std::array<Bitmap, kMovingSlots> movingObjBitmaps;

    mutable Bitmap TianPingBeamTurned;
    mutable Bitmap GangGanBeamTurned;
    // What the turned beams were last made from: turning is skipped while
    // the beam stands still (the pictures never change after start-up).
    struct TurnKey {
        bool valid = false;
        int turn = 0;
        int leftNut = 0;
        int rightNut = 0;
        bool operator==(const TurnKey&) const = default;
    };
    mutable TurnKey TianPingBeamKey;
    mutable TurnKey GangGanBeamKey;
    Bitmap dragSnapshot;
    // Scratch bitmap reused by the container drawings (no allocation per frame).
    mutable Bitmap scratch;
};

// The picture a payload block loads into, by its table name and slot;
// nullptr for sounds and unknown names.
Assets::Pic* picture_target(Assets& a, std::string_view table, int index);

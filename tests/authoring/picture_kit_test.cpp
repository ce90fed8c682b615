// The picture kit: sizes implied by the drawing code's offsets, the
// see-through colour in the corners and never as a fringe, the places the
// drawing code relies on (liquid areas, scales, spouts, dial centres), and
// the BMP files the player reads back.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "document/payload.h"
#include "document/picture_check.h"
#include "scene_json/picture_kit.h"
#include "scene_json/pictures/paint.h"
#include "authoring/scene_file.h"
#include "document/scene.h"
#include "mechanics/balance.h"

namespace {

constexpr Color W = color::White;
constexpr Color R = color::Red;   // the barometer's see-through colour
constexpr Color B = color::Blue;  // the stopwatch's

struct Expect {
    const char* table;
    int index;
    int w, h;
    Color key;
    const char* why;
};

// Where each size comes from: the offsets at which the picture is drawn,
// its selection frame and hit box.
const Expect kSizes[] = {
    {"ZhiChiPicture", -1, 480, 60, W, "drawn at (x-240, y-30), frame to (x+240, y+30)"},
    {"TianPingPictures", 0, 348, 50, W, "base at (x-174, y+50), the balance's hit box ends at y+100"},
    {"TianPingPictures", 1, 54, 196, W, "column at (x-27, y-142), down into the base at y+50"},
    {"TianPingPictures", 2, 352, 32, W, "beam at (x-147, y-16); its turn corrections fit 352 x 32"},
    {"TianPingPictures", 3, 125, 34, W, "pans at x-185 and x+61, symmetric about x; top y-33, on the beam at y"},
    {"TianPingPictures", 4, 14, 23, W, "rider hit box 14 x 23"},
    {"TianPingPictures", 5, 16, 17, W, "nut hit box 16 x 17"},
    {"FaMaHePictures", 0, 184, 98, W, "box at (x-91, y-48) to y+50, wide enough for slot 3 at x+53..x+80"},
    {"FaMaHePictures", 1, 52, 26, W, "in-box window of weight 0"},
    {"FaMaHePictures", 2, 40, 20, W, "weight 1"},
    {"FaMaHePictures", 3, 27, 17, W, "weights 2 and 3"},
    {"FaMaHePictures", 4, 24, 13, W, "weight 4"},
    {"FaMaHePictures", 5, 15, 11, W, "weight 5"},
    {"FaMaPictures", 0, 51, 80, W, "the weights' width and height fields"},
    {"FaMaPictures", 1, 40, 61, W, ""},
    {"FaMaPictures", 2, 29, 42, W, ""},
    {"FaMaPictures", 3, 29, 42, W, ""},
    {"FaMaPictures", 4, 21, 33, W, ""},
    {"FaMaPictures", 5, 16, 27, W, ""},
    {"TanHuangChengPictures", 0, 48, 152, W, "body at (x-24, y-75), frame to (x+24, y+77)"},
    {"TanHuangChengPictures", 1, 18, 7, W, "pointer at x-9, across the slot"},
    {"TanHuangChengPictures", 2, 14, 158, W, "rod at (x-7, y-65+20r); its hook at y+91+20r, a hook weight's top"},
    {"LiangTongPictures", 0, 84, 341, W, "upright at (x-42, y-170), frame to (x+42, y+171)"},
    {"LiangTongPictures", 1, 341, 84, W, "laid down at (x-170, y-42)"},
    {"WenDuJiPicture", -1, 9, 360, W, "frame (x-4, y-180) to (x+5, y+180)"},
    {"QiYaJiPictures", 0, 67, 224, R, "tube at (x-33, y-112), frame to (x+34, y+112)"},
    {"QiYaJiPictures", 1, 7, 112, R, "column top at x-3, long enough to reach the cistern"},
    {"LianTongQiPicture", -1, 39, 229, W, "U-tube at (x-19, y-114), frame to (x+20, y+115)"},
    {"TingBiaoPicture", -1, 214, 243, B, "watch at (x-107, y-121), frame to (x+107, y+122)"},
    {"GangGanPictures", 0, 348, 44, W, "stand at (x-174, y+100), hit box to y+144"},
    {"GangGanPictures", 1, 21, 241, W, "post at (x-10, y-141), hit box x-11..x+11 down to y+100"},
    {"GangGanPictures", 2, 488, 30, W, "beam 488 x 30"},
    {"GangGanPictures", 3, 14, 16, W, "nuts at columns 14 and 460 of the beam: 14 wide, rows 7..22"},
    {"GangGanPictures", 4, 14, 16, W, ""},
    {"HuaLunZuPictures", 0, 77, 56, W, "fixture at (x-38, y-80), frame to x+39; wheel around y-47"},
    {"HuaLunZuPictures", 1, 77, 72, W, "top block above the moving block's highest place (loadDrop 85)"},
    {"HuaLunZuPictures", 2, 77, 106, W, "taller top block (loadDrop 120)"},
    {"HuaLunZuPictures", 3, 40, 56, W, "movable pulley at x-12, rope at x-12 and x+27"},
    {"HuaLunZuPictures", 4, 40, 71, W, "moving block at x-20; load hook line from row 71"},
    {"HuaLunZuPictures", 5, 40, 108, W, "moving block; load hook line from row 108"},
    {"HuaLunZuPictures", 6, 56, 10, W, "movable-pulley fixture at (x-28, y-80), rope from (x-12, y-75)"},
    {"HuaLunZuPictures", 7, 7, 9, W, "load bar at x-23 with the rope at x-20; hook line from row 8"},
    {"HuaLunZuPictures", 8, 41, 56, W, "load at x-40 under the hook at x-20"},
    {"HuaLunZuPictures", 9, 41, 44, W, ""},
    {"HuaLunZuPictures", 10, 49, 44, W, "load at x-44 under the hook at x-20"},
    {"GouMaPicture", -1, 40, 41, W, "at (x-20, y-20), frame to (x+20, y+21)"},
    {"ShaoBeiPictures", 0, 102, 118, W, "upright at (x-51, y-59), frame to (x+51, y+59)"},
    {"ShaoBeiPictures", 1, 118, 102, W, "tilted at (x-59, y-51)"},
    {"JiaoBeiPicture", -1, 167, 153, W, "cup at (x-83, y-76), frame to (x+84, y+77)"},
    {"JiuJingDengPictures", 0, 102, 84, W, "body at (x-51, y-26), frame to (x+51, y+58)"},
    {"JiuJingDengPictures", 1, 29, 40, W, "cap at (x-14, y-57) over the wick at y-24"},
    {"TieJiaTaiPictures", 0, 174, 11, W, "base at (x-87, y+181), frame to y+191"},
    {"TieJiaTaiPictures", 1, 8, 374, W, "rod at (x-73, y-192) down to the base"},
    {"TieJiaTaiPictures", 2, 177, 27, W, "ring hit box x-96..x+81, 27 rows"},
    {"TieJiaTaiPictures", 3, 177, 27, W, "clamp, the same"},
    {"ShiKuaiPicture", -1, 54, 54, W, "at (x-27, y-27); 54 is its height in the level formula"},
    {"ReQiQiuPicture", -1, 82, 110, W, "at (x-41, y-55), frame to (x+41, y+55)"},
    {"QianShuiTingPictures", 0, 343, 226, W, "tank at (x-171, y-113), hit box to (x+172, y+113)"},
    {"QianShuiTingPictures", 1, 208, 45, W, "submarine hit box subDx..subDx+208, subDy..subDy+45"},
    {"WenDuCardPicture", -1, 240, 240, W, "card at (x-120, y-120), axes 22..222 and 216..16"},
};

std::string name_of(const Expect& e) {
    return std::string(e.table) + (e.index >= 0 ? "[" + std::to_string(e.index) + "]" : "");
}

const Scene& plain_scene() {
    static const Scene s = [] {
        Scene t;
        resetScene(t);
        return t;
    }();
    return s;
}

Bitmap pic(const char* table, int index) { return kit_picture(table, index, plain_scene()); }

bool dark(Color c) { return color::red(c) + color::green(c) + color::blue(c) < 3 * 120; }

}  // namespace

TEST(PictureKit, EveryPictureHasItsSizeAndSeeThroughCorners) {
    for (const Expect& e : kSizes) {
        SCOPED_TRACE(name_of(e) + ": " + e.why);
        const Bitmap b = pic(e.table, e.index);
        ASSERT_EQ(b.width(), e.w);
        ASSERT_EQ(b.height(), e.h);
        EXPECT_TRUE(b.transparent);
        EXPECT_EQ(b.transparentColor, e.key);
        EXPECT_EQ(b.pixel(0, 0), e.key);
        EXPECT_EQ(b.pixel(e.w - 1, 0), e.key);
        EXPECT_EQ(b.pixel(0, e.h - 1), e.key);
        EXPECT_EQ(b.pixel(e.w - 1, e.h - 1), e.key);
    }
}

TEST(PictureKit, NoPictureHasAPaleFringeAroundItsSeeThroughPart) {
    // Only the exact see-through colour is see-through: a pixel next to it
    // that is nearly that colour would show as a halo on the scene.
    for (const Expect& e : kSizes) {
        SCOPED_TRACE(name_of(e));
        const Bitmap b = pic(e.table, e.index);
        int bad = 0;
        for (int y = 0; y < b.height(); ++y)
            for (int x = 0; x < b.width(); ++x) {
                const Color c = b.pixel(x, y);
                if (c == e.key) continue;
                const bool nearKey = std::abs(color::red(c) - color::red(e.key)) <= 24 &&
                                     std::abs(color::green(c) - color::green(e.key)) <= 24 &&
                                     std::abs(color::blue(c) - color::blue(e.key)) <= 24;
                bool touches = false;
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx)
                        touches = touches || (b.contains(x + dx, y + dy) && b.pixel(x + dx, y + dy) == e.key);
                if (nearKey && touches) ++bad;
            }
        EXPECT_EQ(bad, 0);
        // And the picture is more than its see-through ground.
        int drawn = 0;
        for (int y = 0; y < b.height(); ++y)
            for (int x = 0; x < b.width(); ++x) drawn += b.pixel(x, y) != e.key;
        EXPECT_GT(drawn, b.width() * b.height() / 20);
    }
}

TEST(PictureKit, EveryBlockThePayloadCanSelectGetsAPicture) {
    Scene s;
    resetScene(s);
    s.ZhiChi[0].used = 1;
    s.TianPing.used = 1;
    s.TanHuangCheng[0].used = 1;
    s.LiangTong[0].state = 1;
    s.WenDuJi[0].state = 1;
    s.QiYaJi.used = 1;
    s.LianTongQi[0].used = 1;
    s.Ting_Biao.used = 1;
    s.GangGan.used = 1;
    s.HuaLunZu[0].type = 1;
    s.GouMa[0].used = 1;
    s.ShaoBei[0].state = 1;
    s.JiaoBei[0].state = 1;
    s.JiuJingDeng[0].state = 1;
    s.TieJiaTai[0].state = 1;
    for (int i = 0; i < kScanSlots; ++i) s.MuKuai[std::size_t(i)].used = 1;
    s.ShiKuai[0].used = 1;
    s.ReQiQiu[0].used = 1;
    s.QianShuiTing.used = 1;
    s.wen_du_card.used = 1;
    int pictures = 0;
    for (const BlockRef& b : select_blocks(s)) {
        if (b.type != BlockRef::Type::Picture) continue;
        ++pictures;
        const auto file = encode_bmp(kit_picture(b.name, b.index, s));
        EXPECT_TRUE(bmp_header_ok(file)) << b.name << "[" << b.index << "]";
        EXPECT_TRUE(decode_bmp(file).has_value()) << b.name << "[" << b.index << "]";
    }
    // 1 + 17 + 3 + 2 + 1 + 2 + 1 + 1 + 5 + 11 + 1 + 2 + 1 + 2 + 4 + 10 + 1 + 1 + 2 + 1 picture blocks.
    EXPECT_EQ(pictures, 69);
    // Every name the scene files offer for replacement is drawn too.
    for (const KitPictureInfo& info : kit_picture_names()) {
        const int n = info.count == 0 ? 1 : info.count;
        for (int i = 0; i < n; ++i)
            EXPECT_FALSE(kit_picture(info.table, info.count == 0 ? -1 : i, s).empty()) << info.table << " " << i;
    }
}

TEST(PictureKit, UnknownNamesAndIndexesGiveNoPicture) {
    struct Case {
        const char* table;
        int index;
    };
    const Case cases[] = {{"NoSuchPictures", 0}, {"ZhiChiPicture", 0}, {"ShaoBeiPictures", 2},
                          {"ShaoBeiPictures", -1}, {"FaMaPictures", 6}, {"HuaLunZuPictures", 11},
                          {"MuKuaiPictures", kSlots}, {"TieJiaTaiPictures", -2}};
    for (const Case& c : cases) {
        EXPECT_TRUE(pic(c.table, c.index).empty()) << c.table << " " << c.index;
        EXPECT_TRUE(encode_bmp(pic(c.table, c.index)).empty());
    }
}

TEST(PictureKit, WoodBlockSizeFollowsTheRecordsWidth) {
    struct Case {
        float width;
        int w;
    };
    // 10 px per unit of width (the cylinder takes up to 4.0, and its walls
    // are 56 px apart), 10..200 px; no width: the 60 x 40 default.
    const Case cases[] = {{0.0f, 60}, {-3.0f, 60}, {std::nanf(""), 60}, {3.0f, 30}, {4.0f, 40},
                          {2.54f, 25}, {0.2f, 10}, {50.0f, 200}};
    for (const Case& c : cases) {
        Scene s;
        resetScene(s);
        s.MuKuai[3].used = 1;
        s.MuKuai[3].width = c.width;
        const Bitmap b = kit_picture("MuKuaiPictures", 3, s);
        EXPECT_EQ(b.width(), c.w) << c.width;
        EXPECT_EQ(b.height(), 40) << c.width;
        EXPECT_EQ(b.pixel(0, 0), W);
        EXPECT_NE(b.pixel(b.width() / 2, 20), W);
    }
}

TEST(PictureKit, ContainersKeepAWhiteInsideWhereTheLiquidShows) {
    // The player fills a white composite with liquid and lays the picture
    // over it: any colour inside the liquid area would hide the liquid.
    struct Area {
        const char* table;
        int index;
        int x0, y0, x1, y1;  // inclusive, clear of the printed scale
    };
    const Area areas[] = {
        {"ShaoBeiPictures", 0, 64, 3, 88, 115},    // liquid rect (8, .., 99, 117)
        {"LiangTongPictures", 0, 48, 24, 58, 326},  // liquid rect (13, .., 68, 328)
        {"JiaoBeiPicture", -1, 10, 4, 105, 150},    // liquid rect (3, .., 122, 152)
    };
    for (const Area& a : areas) {
        const Bitmap b = pic(a.table, a.index);
        int notWhite = 0;
        for (int y = a.y0; y <= a.y1; ++y)
            for (int x = a.x0; x <= a.x1; ++x) notWhite += b.pixel(x, y) != W;
        EXPECT_EQ(notWhite, 0) << a.table;
    }
    // The walls stand just outside the liquid: beaker columns 6..8 and
    // 98..100, cylinder 11..13 and 67..69, cup 1..3 and 121..123.
    struct Wall {
        const char* table;
        int index, x, y;
    };
    const Wall walls[] = {{"ShaoBeiPictures", 0, 6, 60},     {"ShaoBeiPictures", 0, 100, 60},
                          {"LiangTongPictures", 0, 11, 200}, {"LiangTongPictures", 0, 69, 200},
                          {"JiaoBeiPicture", -1, 1, 100},    {"JiaoBeiPicture", -1, 123, 100}};
    for (const Wall& w : walls) EXPECT_TRUE(dark(pic(w.table, w.index).pixel(w.x, w.y))) << w.table << " " << w.x;
}

TEST(PictureKit, TiltedContainersAreTheUprightOnesTurnedTopToTheLeft) {
    // The pouring points (x-55, y+45) of the tilted beaker and (x-165, y+34)
    // of the laid-down cylinder are at the lower left, where the upright
    // pictures' lips (upper left) go when the top turns to the left.
    for (const char* table : {"ShaoBeiPictures", "LiangTongPictures"}) {
        const Bitmap up = pic(table, 0), tilted = pic(table, 1);
        ASSERT_EQ(tilted.width(), up.height());
        ASSERT_EQ(tilted.height(), up.width());
        int diff = 0;
        for (int ty = 0; ty < tilted.height(); ++ty)
            for (int tx = 0; tx < tilted.width(); ++tx)
                diff += tilted.pixel(tx, ty) != up.pixel(up.width() - 1 - ty, tx);
        EXPECT_EQ(diff, 0) << table;
    }
    auto glass_near = [](const Bitmap& b, int cx, int cy) {
        for (int y = cy - 4; y <= cy + 4; ++y)
            for (int x = cx - 4; x <= cx + 4; ++x)
                if (b.contains(x, y) && b.pixel(x, y) != W) return true;
        return false;
    };
    EXPECT_TRUE(glass_near(pic("ShaoBeiPictures", 1), 59 - 55, 51 + 45));
    EXPECT_TRUE(glass_near(pic("LiangTongPictures", 1), 170 - 165, 42 + 34));
}

TEST(PictureKit, CupSpoutIsOpenAtTheLevelOf200Millilitres) {
    // Liquid leaves through the spout (x+82, y-28) once the level (2 ml per
    // pixel above the bottom line on row 152) passes 100: row 52.
    const Bitmap cup = pic("JiaoBeiPicture", -1);
    for (int x = 118; x <= 160; ++x) EXPECT_EQ(cup.pixel(x, 48), W) << x;  // the channel, open into the cup
    for (int x = 124; x <= 160; ++x) EXPECT_NE(cup.pixel(x, 53), W) << x;  // its floor, just below row 52
    EXPECT_NE(cup.pixel(140, 42), W);
    EXPECT_NE(cup.pixel(123, 60), W);  // the wall below the spout
    EXPECT_NE(cup.pixel(123, 40), W);  // and above it
}

TEST(PictureKit, ThermometerScaleMatchesTheColumn) {
    // The column is drawn at 2 px per degree with 0 degrees at y+77, the
    // picture's top at y-180; the bulb holds y+177.
    const Bitmap t = pic("WenDuJiPicture", -1);
    for (int deg = -20; deg <= 100; deg += 10) EXPECT_TRUE(dark(t.pixel(1, 257 - 2 * deg))) << deg;
    EXPECT_FALSE(dark(t.pixel(1, 257 - 2 * 10 + 1)));
    const Color bulb = t.pixel(4, 357);
    EXPECT_GT(color::red(bulb), color::green(bulb) + 80);
    for (int row = 5; row <= 350; ++row) EXPECT_NE(t.pixel(4, row), W) << row;
}

TEST(PictureKit, SpringScaleMarksAreTwentyPixelsPerNewton) {
    // Pointer at y-46+20r with its index on row 3, body at y-75: 0 N on
    // body row 32, 5 N on row 132.
    const Bitmap body = pic("TanHuangChengPictures", 0), pointer = pic("TanHuangChengPictures", 1);
    for (int n = 0; n <= 5; ++n) {
        EXPECT_TRUE(dark(body.pixel(15, 32 + 20 * n))) << n;
        EXPECT_TRUE(dark(body.pixel(32, 32 + 20 * n))) << n;
        EXPECT_FALSE(dark(body.pixel(15, 32 + 20 * n + 2))) << n;
    }
    EXPECT_TRUE(dark(pointer.pixel(1, 3)));
    // Hook: a hook weight hangs with its top on rod row 156 (y+91 at r = 0).
    const Bitmap rod = pic("TanHuangChengPictures", 2);
    int hookRows = 0;
    for (int y = 150; y < 158; ++y)
        for (int x = 0; x < rod.width(); ++x) hookRows += rod.pixel(x, y) != W;
    EXPECT_GT(hookRows, 8);
}

TEST(PictureKit, BarometerBoreShowsTheColumnAboveTheCisternOnly) {
    // The column picture is drawn at (x-3, y-columnCm) under the tube at
    // (x-33, y-112): the bore, columns 30..36, is see-through (red) above
    // the cistern surface on row 112, opaque below it; 1 px per cm.
    const Bitmap tube = pic("QiYaJiPictures", 0), column = pic("QiYaJiPictures", 1);
    for (int y = 12; y < 112; ++y)
        for (int x = 30; x <= 36; ++x) ASSERT_EQ(tube.pixel(x, y), R) << x << "," << y;
    for (int y = 112; y < 224; ++y) EXPECT_NE(tube.pixel(33, y), R) << y;
    for (int cm = 20; cm <= 100; cm += 20) EXPECT_TRUE(dark(tube.pixel(23, 112 - cm))) << cm;
    EXPECT_NE(column.pixel(3, 0), R);  // convex top
    for (int y = 3; y < 108; ++y) EXPECT_NE(column.pixel(0, y), R) << y;
}

TEST(PictureKit, GaugeBoresAreClearAndTheBendHoldsTheSameLiquid) {
    // Columns (x-17..x-12) and (x+12..x+17), rows down to y+84, are drawn
    // in RGB(200, 0, 0) before the picture at (x-19, y-114).
    const Bitmap g = pic("LianTongQiPicture", -1);
    for (int y = 2; y <= 198; ++y)
        for (int x : {2, 7, 31, 36}) ASSERT_EQ(g.pixel(x, y), W) << x << "," << y;
    EXPECT_EQ(g.pixel(4, 199), color::rgb(200, 0, 0));
    EXPECT_EQ(g.pixel(34, 199), color::rgb(200, 0, 0));
    EXPECT_EQ(g.pixel(19, 215), color::rgb(200, 0, 0));
}

TEST(PictureKit, StopwatchHasItsDialsAndButtonsWhereTheyAreRead) {
    const Bitmap w = pic("TingBiaoPicture", -1);
    // Dial centres (x-1, y+15) and (x-2, y-28); picture at (x-107, y-121).
    EXPECT_NE(w.pixel(106, 136), B);
    EXPECT_NE(w.pixel(105, 93), B);
    // The 90 px hand stays on the face.
    for (int a = 0; a < 360; a += 15) {
        const double r = a * 3.14159265 / 180;
        EXPECT_NE(w.pixel(int(106 + 90 * std::cos(r)), int(136 + 90 * std::sin(r))), B) << a;
    }
    // Start/stop window x-16..x+11, y-121..y-96; reset x-73..x-53, y-94..y-72.
    EXPECT_NE(w.pixel(105, 10), B);
    EXPECT_NE(w.pixel(44, 38), B);
    EXPECT_EQ(w.pixel(20, 20), B);
}

TEST(PictureKit, EachHookWeightShowsItsOwnMassWhenTheMassesDiffer) {
    // Each slot's picture is the common picture of a scene whose weights all
    // have that slot's mass; a mass that is no whole number of grams gets
    // none (the slot shows the common picture, which then has no mass on it).
    Scene s = plain_scene();
    const float masses[] = {50, 100, 200, 12.5f, 50};
    for (int i = 0; i < 5; ++i) {
        s.GouMa[std::size_t(i)].used = 1;
        s.GouMa[std::size_t(i)].mass = masses[i];
    }
    const auto pictures = kit_hook_pictures(s);
    ASSERT_EQ(pictures.size(), 5u);
    for (int i = 0; i < 5; ++i) {
        Scene one = plain_scene();
        one.GouMa[0].used = 1;
        one.GouMa[0].mass = masses[i];
        const auto common = encode_bmp(kit_picture("GouMaPicture", -1, one));
        if (i == 3)
            EXPECT_TRUE(pictures[3].empty());
        else
            EXPECT_EQ(pictures[std::size_t(i)], common) << masses[i];
    }
    EXPECT_NE(pictures[0], pictures[1]);
    EXPECT_NE(pictures[1], pictures[2]);
    EXPECT_EQ(pictures[0], pictures[4]);
    // The mass is stamped on the body, over the slot's columns.
    const auto plain = encode_bmp(kit_picture("GouMaPicture", -1, s));
    EXPECT_NE(pictures[0], plain);

    // One mass for all: the common picture carries it, no slot has its own.
    Scene same = plain_scene();
    same.GouMa[0].used = same.GouMa[1].used = 1;
    same.GouMa[0].mass = same.GouMa[1].mass = 100;
    EXPECT_TRUE(kit_hook_pictures(same).empty());
}

TEST(PictureKit, ChartCaptionsFitInsideTheirButtons) {
    // The buttons face the hit windows, columns 119..154, 159..194 and
    // 199..234 over rows 2..17; a caption stays inside the bevel (the outer
    // two rings of each button keep the bevel's own colours) and shows.
    const Bitmap c = pic("WenDuCardPicture", -1);
    const Color shadow = kit::rgb(110, 110, 110), light = kit::rgb(250, 250, 250), inner = kit::rgb(160, 160, 160);
    for (int i = 0; i < 3; ++i) {
        const int x0 = 119 + 40 * i, x1 = x0 + 35, y0 = 2, y1 = 17;
        for (int x = x0; x <= x1; ++x) {
            if (x < x1) {
                EXPECT_EQ(c.pixel(x, y0), light) << i << " " << x;
            }
            EXPECT_EQ(c.pixel(x, y1), shadow) << i << " " << x;
            if (x > x0 && x < x1) {
                EXPECT_EQ(c.pixel(x, y1 - 1), inner) << i << " " << x;
            }
        }
        for (int y = y0; y <= y1; ++y) {
            if (y < y1) {
                EXPECT_EQ(c.pixel(x0, y), light) << i << " " << y;
            }
            EXPECT_EQ(c.pixel(x1, y), shadow) << i << " " << y;
            if (y > y0 && y < y1) {
                EXPECT_EQ(c.pixel(x1 - 1, y), inner) << i << " " << y;
            }
        }
        int ink = 0;
        for (int y = y0 + 2; y < y1 - 1; ++y)
            for (int x = x0 + 2; x < x1 - 1; ++x) ink += dark(c.pixel(x, y));
        EXPECT_GT(ink, 20) << i;
    }
}

TEST(PictureKit, ClampJawsAndRingShareTheAxisAndTheRingsBackLeavesTheGlassClear) {
    // Both are drawn at (x - 96, y + 181 - height): column 112 is the
    // ring's axis, where a beaker on the ring and a thermometer held in
    // the clamp stand.
    const Bitmap clamp = pic("TieJiaTaiPictures", 3), ring = pic("TieJiaTaiPictures", 2);
    // The jaws: closed above and below the axis, open around it and to the right.
    EXPECT_NE(clamp.pixel(112, 2), W);
    EXPECT_NE(clamp.pixel(112, 24), W);
    EXPECT_EQ(clamp.pixel(112, 13), W);
    EXPECT_EQ(clamp.pixel(124, 13), W);
    for (int x = 125; x < clamp.width(); ++x)
        for (int y = 0; y < clamp.height(); ++y) EXPECT_EQ(clamp.pixel(x, y), W) << x << "," << y;
    // The ring: its front below the axis, its back only beside a 102 px glass.
    EXPECT_NE(ring.pixel(112, 22), W);
    EXPECT_NE(ring.pixel(112 - 53, 10), W);
    EXPECT_NE(ring.pixel(112 + 53, 10), W);
    for (int x = 112 - 50; x <= 112 + 50; ++x)
        for (int y = 0; y < 14; ++y) EXPECT_EQ(ring.pixel(x, y), W) << x << "," << y;
}

TEST(PictureKit, ChartAxesRunWhereTheTracesArePlotted) {
    // Dots at (22 + 200 t / durationMs, 216 - 2 T): the axes on column 22
    // and row 216, both ends of the time axis marked.
    for (int duration : {120000, 60000, 1800000}) {
        Scene s;
        resetScene(s);
        s.wen_du_card.durationMs = duration;
        const Bitmap c = kit_picture("WenDuCardPicture", -1, s);
        for (int y = 16; y <= 216; ++y) EXPECT_TRUE(dark(c.pixel(22, y))) << y;
        for (int x = 22; x <= 222; ++x) EXPECT_TRUE(dark(c.pixel(x, 216))) << x;
        EXPECT_TRUE(dark(c.pixel(22, 219)));
        EXPECT_TRUE(dark(c.pixel(222, 219))) << duration;
        // The plot area itself is not see-through: the traces land on it.
        EXPECT_NE(c.pixel(120, 120), W);
    }
}

TEST(PictureKit, BalanceBeamTurnsAboutItsPivotWithTheDrawingsCorrections) {
    // draw_TianPing turns the beam picture with rotate_bitmap and places it
    // at (x + dx - 147, y + dy - 16) with a correction per whole degree: the
    // pivot (147, 16) must stay on (x, y) and the knife edges under the pans
    // (147 -/+ 123) must follow the pans' offset 2 x angle.
    struct Corr {
        int b, dx, dy;
    };
    const Corr corr[] = {{1, 0, -3}, {2, -1, -6}, {3, -2, -9},  {4, -1, -12}, {5, -2, -16},
                         {-1, 0, -2}, {-2, 0, -4}, {-3, 0, -6}, {-4, 0, -9},  {-5, 1, -12}};
    Bitmap beam = pic("TianPingPictures", 2);
    // Markers of a colour the beam does not use, 3 x 3 around each point.
    const Color marks[] = {color::rgb(0, 255, 0), color::rgb(255, 0, 255), color::rgb(0, 255, 255)};
    const int mx[] = {147, 24, 270};
    for (int k = 0; k < 3; ++k)
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx) beam.set_pixel(mx[k] + dx, 16 + dy, marks[k]);
    for (const Corr& c : corr) {
        Bitmap turned;
        rotate_bitmap(beam, turned, float(c.b < 0 ? c.b + 360 : c.b));
        for (int k = 0; k < 3; ++k) {
            double sx = 0, sy = 0;
            int n = 0;
            for (int y = 0; y < turned.height(); ++y)
                for (int x = 0; x < turned.width(); ++x)
                    if (turned.pixel(x, y) == marks[k]) sx += x, sy += y, ++n;
            ASSERT_GT(n, 0);
            const double px = c.dx - 147 + sx / n, py = c.dy - 16 + sy / n;
            const double wantX = mx[k] - 147.0, wantY = k == 0 ? 0.0 : (k == 1 ? 1 : -1) * std::trunc(2.0 * c.b);
            EXPECT_NEAR(px, wantX, 2.5) << "angle " << c.b << " point " << k;
            EXPECT_NEAR(py, wantY, 2.5) << "angle " << c.b << " point " << k;
        }
    }
}

TEST(PictureKit, BmpFilesAre24BitBottomUpWithPaddedRows) {
    Bitmap b(3, 2, W);
    b.set_pixel(0, 0, color::rgb(10, 20, 30));
    b.set_pixel(2, 1, color::rgb(200, 100, 50));
    const auto f = encode_bmp(b);
    const int stride = 12;  // 3 pixels x 3 bytes, padded to 4
    ASSERT_EQ(f.size(), std::size_t(54 + stride * 2));
    auto u32 = [&](std::size_t at) {
        return std::uint32_t(f[at]) | std::uint32_t(f[at + 1]) << 8 | std::uint32_t(f[at + 2]) << 16 |
               std::uint32_t(f[at + 3]) << 24;
    };
    EXPECT_EQ(f[0], 'B');
    EXPECT_EQ(f[1], 'M');
    EXPECT_EQ(u32(2), f.size());
    EXPECT_EQ(u32(10), 54u);
    EXPECT_EQ(u32(14), 40u);
    EXPECT_EQ(u32(18), 3u);
    EXPECT_EQ(u32(22), 2u);  // positive: bottom-up
    EXPECT_EQ(f[28], 24);
    EXPECT_EQ(u32(30), 0u);  // uncompressed
    // Bottom row first, B, G, R order.
    EXPECT_EQ(f[54 + 6], 50);
    EXPECT_EQ(f[54 + 7], 100);
    EXPECT_EQ(f[54 + 8], 200);
    EXPECT_EQ(f[54 + stride], 30);
    EXPECT_EQ(f[54 + stride + 1], 20);
    EXPECT_EQ(f[54 + stride + 2], 10);
    EXPECT_EQ(f[54 + 9], 0);  // padding
}

TEST(PictureKit, PlayerReadsBackEveryPixel) {
    for (const Expect& e : kSizes) {
        const Bitmap b = pic(e.table, e.index);
        const auto back = decode_bmp(encode_bmp(b));
        ASSERT_TRUE(back.has_value()) << name_of(e);
        ASSERT_EQ(back->width(), b.width());
        ASSERT_EQ(back->height(), b.height());
        int diff = 0;
        for (int y = 0; y < b.height(); ++y)
            for (int x = 0; x < b.width(); ++x) diff += back->pixel(x, y) != b.pixel(x, y);
        EXPECT_EQ(diff, 0) << name_of(e);
    }
}

TEST(PictureKit, PainterNeverBlendsWithTheSeeThroughColour) {
    // A half-covered pixel over the see-through colour is all or nothing;
    // over apparatus colour it is a blend.
    Bitmap b(4, 1, W);
    b.set_pixel(2, 0, color::rgb(0, 0, 0));
    kit::Painter p(b, W);
    p.put(0, 0, color::rgb(100, 100, 100), 0.3);
    p.put(1, 0, color::rgb(100, 100, 100), 0.6);
    p.put(2, 0, color::rgb(100, 100, 100), 0.5);
    EXPECT_EQ(b.pixel(0, 0), W);
    EXPECT_EQ(b.pixel(1, 0), color::rgb(100, 100, 100));
    EXPECT_EQ(b.pixel(2, 0), color::rgb(50, 50, 50));
    // The same holds for a coloured see-through colour.
    Bitmap r(2, 1, R);
    kit::Painter q(r, R);
    q.put(0, 0, color::rgb(0, 0, 255), 0.4);
    q.put(1, 0, color::rgb(0, 0, 255), 0.9);
    EXPECT_EQ(r.pixel(0, 0), R);
    EXPECT_EQ(r.pixel(1, 0), color::rgb(0, 0, 255));
}

// The labels follow the scene's language, and only the labelled pictures
// change with it: same size, other pixels; every other picture is the same.
TEST(PictureKit, LabelsSpeakTheScenesLanguage) {
    Scene en = plain_scene();
    en.language = Language::English;
    const std::pair<const char*, int> labelled[] = {
        {"TianPingPictures", 0}, {"FaMaHePictures", 0}, {"GangGanPictures", 0},
        {"TingBiaoPicture", -1}, {"WenDuCardPicture", -1},
    };
    auto is_labelled = [&](std::string_view table, int index) {
        for (const auto& [t, i] : labelled)
            if (table == t && index == i) return true;
        return false;
    };
    for (const KitPictureInfo& info : kit_picture_names()) {
        const int n = info.count == 0 ? 1 : info.count;
        for (int k = 0; k < n; ++k) {
            const int index = info.count == 0 ? -1 : k;
            const Bitmap zh = kit_picture(info.table, index, plain_scene());
            const Bitmap english = kit_picture(info.table, index, en);
            ASSERT_EQ(zh.width(), english.width()) << info.table << " " << index;
            ASSERT_EQ(zh.height(), english.height()) << info.table << " " << index;
            EXPECT_EQ(encode_bmp(zh) != encode_bmp(english), is_labelled(info.table, index))
                << info.table << " " << index;
        }
    }
    // The language holds for one picture only: the next Chinese one is Chinese.
    EXPECT_EQ(encode_bmp(pic("TingBiaoPicture", -1)), encode_bmp(kit_picture("TingBiaoPicture", -1, plain_scene())));
}

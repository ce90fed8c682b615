/*
 * Checks the canvas size that scene_extent works out for a scene. A table pairs small edits with
 * expected sizes, and each edit is applied to a newly reset scene, so no case sees the objects of
 * another. The second test covers pictures whose sizes come from outside the scene, by calling the
 * function with and without the loaded sizes. In the expected values the width stays between 320
 * and 8192 and the height between 240 and 8192, however far off the objects lie.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "document/scene.h"
#include "document/scene_size.h"

namespace {

struct ExtentCase {
    const char* what;
    std::function<void(Scene&)> edit;
    // Follows from the object's position and box: the annotation in slot 0 at x 10, y 300 with a
    // 2000 by 50 frame gives 10 + 2000 = 2010 and 300 + 50 = 350.
    SceneSize extent;
};

// One object per case (or none), placed so that its box decides one side or
// both; a box covers x1..x2-1 as its selection frame does.
const ExtentCase kExtents[] = {
    {"an empty scene: the smallest canvas", [](Scene&) {}, {320, 240}},
    {"an upright beaker", [](Scene& s) { s.ShaoBei[0].state = 1, s.ShaoBei[0].x = 400, s.ShaoBei[0].y = 300; },
     {451, 359}},
    {"a tilted beaker", [](Scene& s) { s.ShaoBei[0].state = 2, s.ShaoBei[0].x = 400, s.ShaoBei[0].y = 300; },
     {459, 351}},
    {"a laid-down cylinder", [](Scene& s) { s.LiangTong[0].state = 2, s.LiangTong[0].x = 600, s.LiangTong[0].y = 500; },
     {771, 542}},
    {"a ruler past both minimum sides",
     [](Scene& s) { s.ZhiChi[0].used = 1, s.ZhiChi[0].x = 1000, s.ZhiChi[0].y = 650; }, {1240, 680}},
    {"an annotation's frame",
     [](Scene& s) { s.zhu_shi[3].used = 1, s.zhu_shi[3].x = 10, s.zhu_shi[3].y = 10, s.zhu_shi[3].width = 2000,
                    s.zhu_shi[3].height = 50; },
     {320, 240}},  // slot 3 after three empty slots is never drawn
    {"an annotation in slot 0",
     [](Scene& s) { s.zhu_shi[0].used = 1, s.zhu_shi[0].x = 10, s.zhu_shi[0].y = 300, s.zhu_shi[0].width = 2000,
                    s.zhu_shi[0].height = 50; },
     {2010, 350}},
    {"a beaker after an empty slot is not drawn",
     [](Scene& s) { s.ShaoBei[1].state = 1, s.ShaoBei[1].x = 2000, s.ShaoBei[1].y = 2000; }, {320, 240}},
    {"a still picture of unknown size: its position",
     [](Scene& s) { s.pic_obj[0].used = 1, s.pic_obj[0].x = 500, s.pic_obj[0].y = 400; }, {500, 400}},
    {"the balance from pan to pan, column to foot",
     [](Scene& s) { s.TianPing.used = 1, s.TianPing.x = 400, s.TianPing.y = 300; }, {586, 400}},
    {"the level lever's beam and stand",
     [](Scene& s) { s.GangGan.used = 1, s.GangGan.x = 500, s.GangGan.y = 300; }, {744, 444}},
    {"the lever's beam turned by 45 degrees reaches past its stand",
     [](Scene& s) { s.GangGan.used = 1, s.GangGan.x = 500, s.GangGan.y = 300, s.GangGan.beamAngle = -45; },
     {684, 444}},
    {"the lever's beam upright stays within its stand",
     [](Scene& s) { s.GangGan.used = 1, s.GangGan.x = 500, s.GangGan.y = 300, s.GangGan.beamAngle = 90; },
     {674, 444}},
    {"far off to the right: the largest side",
     [](Scene& s) { s.ZhiChi[0].used = 1, s.ZhiChi[0].x = 9000, s.ZhiChi[0].y = 9000; }, {8192, 8192}},
    {"above and left of the canvas: the smallest",
     [](Scene& s) { s.ZhiChi[0].used = 1, s.ZhiChi[0].x = -1000, s.ZhiChi[0].y = -1000; }, {320, 240}},
    {"a position beyond int or not a number",
     [](Scene& s) { s.ReQiQiu[0].used = 1, s.ReQiQiu[0].x = 3e38f, s.ReQiQiu[0].y = std::nanf(""); }, {8192, 240}},
};

TEST(SceneExtent, TheObjectsBoxesFromTheTopLeftCorner) {
    for (const auto& c : kExtents) {
        auto s = std::make_unique<Scene>();
        // The reset has to come before the edit, which sets only the fields its case is about.
        resetScene(*s);
        c.edit(*s);
        EXPECT_EQ(scene_extent(*s), c.extent) << c.what;
    }
}

// The pictures whose size the tables do not give count at the size a host
// loaded, centred on their records.
TEST(SceneExtent, PicturesCountAtTheSizeTheHostLoaded) {
    auto s = std::make_unique<Scene>();
    resetScene(*s);
    s->pic_obj[0] = PicObjRecord{1, 500, 400, 0, 0};
    s->moving_obj[0].used = 1;
    s->moving_obj[0].x = 100.5f;
    s->moving_obj[0].y = 700;
    s->MuKuai[0].used = 1;
    s->MuKuai[0].x = 900;
    s->MuKuai[0].y = 100;
    // Without sizes each picture counts as its bare position: 900 comes from MuKuai and 700 from
    // moving_obj.
    EXPECT_EQ(scene_extent(*s), (SceneSize{900, 700}));
    const PictureSize still[] = {{100, 80}};
    const PictureSize moving[] = {{40, 61}};
    const PictureSize wood[] = {{61, 40}};
    // Odd sides show how the halves round: the 61 wide wood picture around 900 ends at 931, while
    // the 61 high moving picture around 700 ends at 730.
    EXPECT_EQ(scene_extent(*s, {still, moving, wood}), (SceneSize{931, 730}));
    // The still picture now reaches 500 + 50 = 550 and 400 + 40 = 440, inside what the other two
    // positions already need, so the result does not change.
    EXPECT_EQ(scene_extent(*s, {still, {}, {}}), (SceneSize{900, 700}));
}

}  // namespace

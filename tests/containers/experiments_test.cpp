#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "authoring/packer.h"
#include "authoring/scene_file.h"
#include "tools/labkit/render.h"

// The two sample experiments, packed into a player and run headless through
// the main window's clock until they settle; the final tables are compared
// with the model of levels and buoyancy, computed from the scene's own values.

namespace {

constexpr int kTicks = 300;

class Experiment : public ::testing::Test {
protected:
    // Loads experiments/<name>.json, runs it and reads back the final state.
    void run(const char* name) {
        const std::string path = std::string(LAB_SOURCE_DIR) + "/experiments/" + name + ".json";
        const Diagnostics d = load_scene_file(path, start);
        // Which warnings each sample gives is pinned by the authoring tests.
        ASSERT_TRUE(d.ok()) << d.errors.front();

        RenderRequest req;
        req.packed = pack_scene({}, start);
        req.ticks = kTicks;
        req.statePath = dir.path().toStdString() + "/state.json";
        std::ostringstream log;
        std::string error;
        ASSERT_TRUE(render(req, log, error)) << error;
        messages = log.str();

        QFile f(QString::fromStdString(req.statePath));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QByteArray bytes = f.readAll();
        const Diagnostics back = parse_scene(std::string(bytes.begin(), bytes.end()), ".", end);
        ASSERT_TRUE(back.ok()) << back.errors.front();
    }

    bool no_link_faults() const {
        return messages.find("关联数据错误") == std::string::npos && messages.find("数据有错!") == std::string::npos;
    }

    QTemporaryDir dir;
    SceneFile start, end;
    std::string messages;
};

TEST_F(Experiment, ArchimedesCollectsTheStonesVolumeOfWater) {
    run("archimedes");
    const Scene& s0 = start.scene;
    const Scene& s = end.scene;
    const JiaoBeiRecord& cup = s.JiaoBei[0];
    const ShiKuaiRecord& stone = s.ShiKuai[0];
    const ShaoBeiRecord& beaker = s.ShaoBei[0];

    // The water the stone displaces, by mass.
    const float displaced = s0.ShiKuai[0].volume * s0.JiaoBei[0].liquid.density;
    EXPECT_FLOAT_EQ(beaker.liquidMass, displaced);
    EXPECT_FLOAT_EQ(cup.liquidMass, s0.JiaoBei[0].liquidMass - displaced);
    // The stone rests on the cup's bottom line (y + 77), covered: the level
    // is (V + Vb) / 2, back at the spout.
    EXPECT_FLOAT_EQ(stone.y, float(cup.y + 77 - 27));
    EXPECT_FLOAT_EQ(stone.x, s0.ShiKuai[0].x);
    EXPECT_FLOAT_EQ(cup.level, (cup.liquidVolume + stone.volume) / 2);
    EXPECT_FLOAT_EQ(cup.level, 100);
    // The beaker: 1 ml per px.
    EXPECT_FLOAT_EQ(beaker.level, beaker.liquidMass / beaker.liquid.density);
    EXPECT_FLOAT_EQ(beaker.temperature, s0.JiaoBei[0].temperature);
    EXPECT_TRUE(no_link_faults()) << messages;
}

TEST_F(Experiment, MeasuringVolumeReadsTheStoneAndFloatsTheWood) {
    run("measuring-volume");
    const Scene& s0 = start.scene;
    const Scene& s = end.scene;
    const LiangTongRecord& left = s.LiangTong[0];
    const LiangTongRecord& right = s.LiangTong[1];
    const double k = 1.0 / 3.0;  // ml per px

    // Stone: sinks to the bottom line (y + 158); the level reads water and
    // stone together.
    EXPECT_FLOAT_EQ(s.ShiKuai[0].y, float(left.y + 158 - 27));
    EXPECT_NEAR(left.level, (s0.LiangTong[0].liquidMass + s0.ShiKuai[0].volume) / k, 1e-3);
    EXPECT_FLOAT_EQ(left.liquidMass, s0.LiangTong[0].liquidMass);

    // Wood: floats where it displaces its own mass of water.
    const MuKuaiRecord& wood = s0.MuKuai[0];
    PictureFile pic;
    std::string problem;
    ASSERT_TRUE(picture_to_bmp(start.pictures.at("MuKuaiPictures[0]"), pic, problem)) << problem;
    const double displaced = wood.mass / right.liquid.density;
    const double level = s0.LiangTong[1].liquidMass / right.liquid.density / k + displaced / k;
    const double depth = displaced / (wood.volume / pic.height);
    const double y = right.y + 158 - (level - depth) - pic.height / 2;
    EXPECT_NEAR(right.level, level, 0.01);
    EXPECT_NEAR(s.MuKuai[0].y, y, 0.01);
    EXPECT_FLOAT_EQ(s.MuKuai[0].x, wood.x);
    EXPECT_LT(depth, pic.height);  // partly out of the water
    EXPECT_TRUE(no_link_faults()) << messages;
}

}  // namespace

// The instrument experiments, packed into a player and run headless through
// the main window, with the gestures a pupil would make; the tables are
// checked against the models, computed from the scenes' own values.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>

#include "scene_json/gbk.h"
#include "authoring/packer.h"
#include "authoring/scene_file.h"
#include "tools/labkit/render.h"

namespace {

std::string experiment(const char* name) { return std::string(LAB_SOURCE_DIR) + "/experiments/" + name + ".json"; }

class Experiment : public ::testing::Test {
protected:
    void load(const char* name) {
        const Diagnostics d = load_scene_file(experiment(name), start);
        ASSERT_TRUE(d.ok()) << d.errors.front();
        EXPECT_TRUE(d.warnings.empty()) << d.warnings.front();
    }
    // Runs `ticks` ticks, then the script, and reads back the tables.
    void run(int ticks, const std::string& script = "") {
        RenderRequest req;
        req.packed = pack_scene({}, start);
        req.ticks = ticks;
        std::string error;
        ASSERT_TRUE(parse_script(script, req.script, error)) << error;
        req.statePath = dir.path().toStdString() + "/state.json";
        req.framePath = dir.path().toStdString() + "/frame.png";
        std::ostringstream log;
        ASSERT_TRUE(render(req, log, error)) << error;
        messages = log.str();
        QFile f(QString::fromStdString(req.statePath));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QByteArray bytes = f.readAll();
        const Diagnostics back = parse_scene(std::string(bytes.begin(), bytes.end()), ".", end);
        ASSERT_TRUE(back.ok()) << back.errors.front();
    }

    QTemporaryDir dir;
    SceneFile start, end;
    std::string messages;
};

TEST_F(Experiment, LiquidPressureFollowsDepthAndDensity) {
    load("liquid-pressure");
    const Scene& s0 = start.scene;
    const ShaoBeiRecord& water = s0.ShaoBei[0];
    const ShaoBeiRecord& salt = s0.ShaoBei[1];
    const LianTongQiRecord& g = s0.LianTongQi[0];
    ASSERT_EQ(g.probeX, water.x);
    const float surface = water.y + 59 - water.level;

    run(2);
    EXPECT_NEAR(end.scene.LianTongQi[0].levelDiff, (g.probeY - surface) * water.liquid.density, 1e-3);

    // Into the salt water, 90 px below its surface.
    const int sx = salt.x, sy = int(salt.y + 59 - salt.level) + 90;
    std::ostringstream script;
    script << "down left " << g.probeX << " " << g.probeY << "\nmove " << sx << " " << sy << "\nup left " << sx
           << " " << sy << "\ntick 2\n";
    run(2, script.str());
    EXPECT_NEAR(end.scene.LianTongQi[0].levelDiff, 90 * salt.liquid.density, 1e-3);
    EXPECT_GT(end.scene.LianTongQi[0].levelDiff, 90);

    // Deep in the cylinder the reading passes the range and is held at 200.
    const LiangTongRecord& cyl = s0.LiangTong[0];
    std::ostringstream deep;
    deep << "down left " << g.probeX << " " << g.probeY << "\nmove " << cyl.x << " " << cyl.y + 150 << "\nup left "
         << cyl.x << " " << cyl.y + 150 << "\ntick 2\n";
    run(2, deep.str());
    EXPECT_FLOAT_EQ(end.scene.LianTongQi[0].levelDiff, 200);
    EXPECT_TRUE(messages.find("message:") == std::string::npos) << messages;
}

TEST_F(Experiment, SubmarineHoversAndSinksWithFullTanks) {
    load("submarine");
    ASSERT_EQ(start.scene.QianShuiTing.used, 1);
    run(40);
    EXPECT_EQ(end.scene.QianShuiTing.subDy, 8);  // ballast 14 rests at 8

    // What the dialog's "吸水" end does: full tanks, 2 px down per tick.
    start.scene.QianShuiTing.ballast = 28;
    run(40);
    EXPECT_EQ(end.scene.QianShuiTing.subDy, 8 + 2 * 40);
    run(100);
    EXPECT_EQ(end.scene.QianShuiTing.subDy, 172);
}

TEST_F(Experiment, AirBalloonsRiseFloatAndSinkAndTheBarometerReads76) {
    load("air");
    const Scene& s0 = start.scene;
    constexpr int kTicks = 40;
    run(kTicks);
    const int height = 700;
    for (int i = 0; i < 3; ++i) {
        const ReQiQiuRecord& b = s0.ReQiQiu[i];
        const double rise = ((double(s0.airDensity) - b.innerDensity) * b.volume - b.mass) * s0.gravity / b.mass / 3;
        const double y = std::clamp(b.y - kTicks * rise, 55.0, double(height - 55));
        EXPECT_NEAR(end.scene.ReQiQiu[i].y, y, 0.05) << "balloon " << i;
    }
    EXPECT_LT(end.scene.ReQiQiu[0].y, s0.ReQiQiu[0].y);
    EXPECT_NEAR(end.scene.ReQiQiu[1].y, s0.ReQiQiu[1].y, 0.05);
    EXPECT_GT(end.scene.ReQiQiu[2].y, s0.ReQiQiu[2].y);
    EXPECT_FLOAT_EQ(end.scene.QiYaJi.columnCm, s0.atmosphericPressure);

    run(400);  // long enough for both to reach their edges
    EXPECT_FLOAT_EQ(end.scene.ReQiQiu[0].y, 55);
    EXPECT_FLOAT_EQ(end.scene.ReQiQiu[2].y, height - 55);
}

// Every experiment explains itself in Chinese: a title and at least one
// block of text, in a Chinese face at a size a pupil can read.
TEST(ExperimentFiles, EveryOneHasChineseAnnotations) {
    const QStringList files = QDir(QString::fromUtf8(LAB_SOURCE_DIR) + "/experiments").entryList({"*.json"});
    for (const char* mine : {"liquid-pressure.json", "submarine.json", "air.json"})
        EXPECT_TRUE(files.contains(QString::fromUtf8(mine))) << mine;
    for (const QString& f : files) {
        SceneFile sf;
        const std::string path = std::string(LAB_SOURCE_DIR) + "/experiments/" + f.toStdString();
        const Diagnostics d = load_scene_file(path, sf);
        ASSERT_TRUE(d.ok()) << path << ": " << d.errors.front();
        int blocks = 0, chineseLines = 0;
        for (int i = 0; i < kAnnotationScan && sf.scene.zhu_shi[i].used != 0; ++i) {
            const ZhuShiRecord& z = sf.scene.zhu_shi[i];
            ++blocks;
            EXPECT_EQ(z.charset, 134) << path << " annotation " << i;
            EXPECT_GE(z.fontSize, 9) << path << " annotation " << i;
            for (const std::string& line : z.lines) {
                const auto utf8 = gbk::to_utf8(line);
                ASSERT_TRUE(utf8.has_value()) << path;
                // A character outside ASCII in the GBK text: Chinese.
                if (std::any_of(line.begin(), line.end(), [](char c) { return (unsigned char)c >= 0x80; }))
                    ++chineseLines;
            }
        }
        EXPECT_GE(blocks, 2) << path;
        EXPECT_GE(chineseLines, 3) << path;
    }
}

}  // namespace

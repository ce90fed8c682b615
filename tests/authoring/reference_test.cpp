/*
 * Checks two files of the source tree against the code that reads and renders scenes. The page
 * tests compare the marked part of docs/scene-format.md with the generated reference, then search
 * that reference for the names the descriptors hold. The Demo fixture loads
 * experiments/boiling-water.json afresh for each test: two tests check its layout by pixel
 * arithmetic on the objects' positions, and the last one packs it, runs it for 40 ticks and parses
 * the state that render wrote.
 */
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sstream>

#include "authoring/packer.h"
#include "authoring/scene_file.h"
#include "tools/labkit/render.h"

namespace {

// A file that cannot be opened gives an empty string and no error, so a caller that needs the text
// has to check for that.
std::string read_text(const std::string& path) {
    QFile f(QString::fromStdString(path));
    if (!f.open(QIODevice::ReadOnly)) return {};
    return f.readAll().toStdString();
}

// The reference section of the page is the generated one, so that the page
// lists exactly the fields that the reader takes.
TEST(ScenePage, ReferenceSectionMatchesTheDescriptors) {
    const std::string page = read_text(std::string(LAB_SOURCE_DIR) + "/docs/scene-format.md");
    ASSERT_FALSE(page.empty());
    const std::string begin = "<!-- BEGIN labkit reference -->\n";
    const std::string end = "<!-- END labkit reference -->";
    const auto b = page.find(begin);
    const auto e = page.find(end);
    // Both markers must be found before the substr below: npos plus a marker's length would wrap
    // round to a small offset.
    ASSERT_NE(b, std::string::npos);
    ASSERT_NE(e, std::string::npos);
    EXPECT_EQ(page.substr(b + begin.size(), e - b - begin.size()), scene_reference_markdown())
        << "run `labkit reference` and paste its output between the markers";
}

TEST(ScenePage, EveryFieldIsListed) {
    const std::string ref = scene_reference_markdown();
    for (const TableInfo& t : scene_tables()) {
        // The newline closes the heading, so a longer key that merely starts with t.key does not
        // count. The backticks do the same for field names.
        EXPECT_NE(ref.find("### " + std::string(t.key) + "\n"), std::string::npos) << t.key;
        for (const FieldInfo& f : t.layout->fields)
            EXPECT_NE(ref.find("`" + std::string(f.name) + "`"), std::string::npos) << t.key << "." << f.name;
    }
    for (const FieldInfo& f : liquid_layout().fields)
        EXPECT_NE(ref.find("`" + std::string(f.name) + "`"), std::string::npos) << f.name;
}

class Demo : public ::testing::Test {
protected:
    void SetUp() override {
        const Diagnostics d = load_scene_file(std::string(LAB_SOURCE_DIR) + "/experiments/boiling-water.json", sf);
        // A fatal failure here keeps the test body from running on a scene that did not load. The
        // message is evaluated only on failure, when the list has a front().
        ASSERT_TRUE(d.errors.empty()) << d.errors.front();
        EXPECT_TRUE(d.warnings.empty()) << d.warnings.front();
    }
    SceneFile sf;
};

TEST_F(Demo, ApparatusIsPlacedWhereTheSimulationCombinesIt) {
    const Scene& s = sf.scene;
    const auto& beaker = s.ShaoBei[0];
    const auto& lamp = s.JiuJingDeng[0];
    const auto& stand = s.TieJiaTai[0];
    const auto& th = s.WenDuJi[0];
    EXPECT_EQ(beaker.state, 1);
    EXPECT_EQ(beaker.liquidMass, 100.0f);
    EXPECT_EQ(beaker.temperature, 20.0f);
    EXPECT_EQ(lamp.lit, 1);
    // The lit lamp heats the beaker: its wick 15..55 px (exclusive) below the
    // inner bottom, its body's left edge inside the beaker's window.
    const int d = (lamp.y - 24) - (beaker.y + 59);
    // With the lamp on the stand's base (lamp.y = stand.y + 123) the wick is at stand.y + 99, so
    // these bounds together with the ring's leave ringHeight between 98 and 163.
    EXPECT_GT(d, 15);
    EXPECT_LT(d, 55);
    EXPECT_GT(lamp.x - 51, beaker.x - 80);
    EXPECT_LT(lamp.x - 51, beaker.x - 15);
    // The beaker's bottom lies in the stand's ring (its picture spans
    // y + 181 - ringHeight to y + 208 - ringHeight).
    EXPECT_EQ(stand.ringShown, 1);
    EXPECT_GE(beaker.y + 59, stand.y + 181 - stand.ringHeight);
    EXPECT_LE(beaker.y + 59, stand.y + 208 - stand.ringHeight);
    // The lamp stands on the stand's base (its top at y + 181).
    EXPECT_EQ(lamp.y + 58, stand.y + 181);
    // The thermometer's bulb is in the water.
    EXPECT_GT(th.x, beaker.x - 45);
    EXPECT_LT(th.x, beaker.x + 45);
    // The water's height is taken as one pixel per gram: 100 g reach from beaker.y + 58 up to
    // beaker.y - 42, which leaves th.y between beaker.y - 218 and beaker.y - 120.
    EXPECT_GT(th.y + 177, beaker.y + 58 - int(beaker.liquidMass));
    EXPECT_LT(th.y + 177, beaker.y + 58);
    EXPECT_EQ(s.wen_du_card.used, 1);
    EXPECT_EQ(s.Ting_Biao.used, 1);
    EXPECT_EQ(s.gridOn, 1);
    EXPECT_EQ(s.dynamicMode, 1);
    ASSERT_EQ(s.zhu_shi[0].used, 1);
    EXPECT_FALSE(s.zhu_shi[1].lines.empty());
}

TEST_F(Demo, EverythingLiesOnA1024By700Scene) {
    const Scene& s = sf.scene;
    struct Box {
        const char* what;
        int left, top, right, bottom;
    };
    const auto& b = s.ShaoBei[0];
    const auto& l = s.JiuJingDeng[0];
    const auto& t = s.TieJiaTai[0];
    const auto& th = s.WenDuJi[0];
    // The overlap checks below pick boxes 2, 4 and 5 by index, so a new box belongs at the end.
    const Box boxes[] = {
        {"beaker", b.x - 51, b.y - 59, b.x + 51, b.y + 59},
        {"lamp", l.x - 51, l.y - 57, l.x + 51, l.y + 58},
        {"iron stand", t.x - 97, t.y - 192, t.x + 87, t.y + 191},
        {"thermometer", th.x - 4, th.y - 180, th.x + 5, th.y + 180},
        {"chart", s.wen_du_card.x - 120, s.wen_du_card.y - 120, s.wen_du_card.x + 120, s.wen_du_card.y + 120},
        {"stopwatch", s.Ting_Biao.x - 107, s.Ting_Biao.y - 121, s.Ting_Biao.x + 107, s.Ting_Biao.y + 122},
    };
    for (const auto& box : boxes) {
        EXPECT_GE(box.left, 0) << box.what;
        EXPECT_GE(box.top, 0) << box.what;
        EXPECT_LE(box.right, 1024) << box.what;
        EXPECT_LE(box.bottom, 700) << box.what;
    }
    // The chart and the stopwatch do not cover each other or the stand.
    EXPECT_LT(boxes[4].right, boxes[5].left);
    // Comparing x alone is enough because the three are in a row: stand, chart, stopwatch.
    EXPECT_LT(boxes[2].right, boxes[4].left);
}

TEST_F(Demo, RunningItWarmsTheWater) {
    RenderRequest req;
    req.packed = pack_scene({}, sf);
    req.ticks = 40;
    QTemporaryDir dir;
    req.statePath = dir.path().toStdString() + "/state.json";
    std::ostringstream log;
    std::string error;
    ASSERT_TRUE(render(req, log, error)) << error;
    SceneFile after;
    ASSERT_TRUE(parse_scene(read_text(req.statePath), ".", after).ok());
    // 25 J a tick into 100 g of water at 4.2 J per g per °C is about 0.06 °C, or 2.4 °C in 40
    // ticks before losses. The thermometer lags behind the water, hence its lower bound.
    EXPECT_GT(after.scene.ShaoBei[0].temperature, 22.0f);
    EXPECT_GT(after.scene.WenDuJi[0].reading, 21.0f);
}

}  // namespace

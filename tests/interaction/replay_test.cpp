// A pupil's gesture replayed headless, as `labkit render --script` runs it:
// a stone dropped into a beaker, then another beaker tilted over it. The
// tables are compared with the model at every stage of the script.

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>

#include "authoring/packer.h"
#include "authoring/scene_file.h"
#include "tools/labkit/render.h"

namespace {

std::string source_path(const std::string& rel) { return std::string(LAB_SOURCE_DIR) + "/" + rel; }

std::string read_text(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

class StoneAndPour : public ::testing::Test {
protected:
    void SetUp() override {
        SceneFile sf;
        const Diagnostics d = load_scene_file(source_path("tests/interaction/gestures/stone-and-pour.json"), sf);
        ASSERT_TRUE(d.ok()) << d.errors[0];
        RenderRequest req;
        req.packed = pack_scene({}, sf);
        std::string error;
        ASSERT_TRUE(parse_script(read_text(source_path("tests/interaction/gestures/stone-and-pour.txt")),
                                 req.script, error))
            << error;
        dir_ = make_private_dir();
        ASSERT_FALSE(dir_.empty());
        for (auto& step : req.script)
            if (!step.arg.empty() && step.arg.find('.') != std::string::npos) step.arg = dir_ + "/" + step.arg;
        std::ostringstream log;
        ASSERT_TRUE(render(req, log, error)) << error;
        log_ = log.str();
    }
    void TearDown() override {
        if (!dir_.empty()) remove_private_dir(dir_);
    }
    Scene stage(const std::string& name) {
        SceneFile sf;
        const Diagnostics d = parse_scene(read_text(dir_ + "/" + name), "", sf);
        EXPECT_TRUE(d.ok()) << (d.errors.empty() ? "" : d.errors[0]);
        return sf.scene;
    }
    std::string dir_;
    std::string log_;
};

TEST_F(StoneAndPour, EveryStageMatchesTheModel) {
    // Dropped over the left beaker: linked at both ends, nothing else moved.
    const Scene drop = stage("after-drop.json");
    EXPECT_EQ(drop.ShiKuai[0].containerKind, 12);
    EXPECT_EQ(drop.ShiKuai[0].containerIndex, 0);
    EXPECT_EQ(drop.ShaoBei[0].contentKind, 17);
    EXPECT_EQ(drop.ShaoBei[0].contentIndex, 0);
    EXPECT_EQ(drop.ShiKuai[0].x, 300.0f);
    EXPECT_EQ(drop.ShaoBei[1].contentKind, 0);

    // Ten ticks later the stone rests with its underside on the bottom line
    // (y + 59, centre at y + 32) and the 50 ml cover it: level (50 + 10) / 1.
    const Scene settled = stage("settled.json");
    EXPECT_EQ(settled.ShiKuai[0].y, 450.0f + 32);
    EXPECT_FLOAT_EQ(settled.ShaoBei[0].level, 60.0f);
    EXPECT_FLOAT_EQ(settled.ShaoBei[0].liquidMass, 50.0f);

    // The pour command tilts the right beaker; no tick has run yet.
    const Scene tilted = stage("tilted.json");
    EXPECT_EQ(tilted.ShaoBei[1].state, 2);
    EXPECT_EQ(tilted.ShaoBei[0].state, 1);
    EXPECT_FLOAT_EQ(tilted.ShaoBei[1].liquidMass, 80.0f);

    // Thirty ticks of one gram each, mixed gram by gram as beaker into beaker.
    const Scene poured = stage("poured.json");
    EXPECT_FLOAT_EQ(poured.ShaoBei[1].liquidMass, 50.0f);
    EXPECT_FLOAT_EQ(poured.ShaoBei[0].liquidMass, 80.0f);
    double t = 20.0;
    for (int m = 51; m <= 80; ++m) t = ((60.0 + 273) + (t + 273) * (m - 1)) / m - 273;
    // No lamp: both beakers also cool towards 20 degC each tick, which moves
    // the source by far less than a degree over the run.
    EXPECT_NEAR(poured.ShaoBei[0].temperature, t, 0.5);
    EXPECT_GT(poured.ShaoBei[0].temperature, 30.0f);
    EXPECT_FLOAT_EQ(poured.ShaoBei[0].level, 90.0f);
    EXPECT_EQ(poured.ShiKuai[0].containerKind, 12);

    // The right click opened the general menu at the pointer; dropping into a
    // beaker is silent and pouring refuses nothing here.
    EXPECT_NE(log_.find("menu: 1 at 360 330"), std::string::npos) << log_;
    EXPECT_EQ(log_.find("message:"), std::string::npos) << log_;
}

}  // namespace

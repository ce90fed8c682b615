// Replays the gestures of tests/mechanics/gestures/ on the sample
// experiments through the headless renderer (what `labkit render --script`
// runs) and checks the tables the player ends with.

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

struct Replay {
    SceneFile end;       // the tables after the gesture
    std::string log;     // messages and sounds, in order
    int count(const std::string& line) const {
        int n = 0;
        std::istringstream in(log);
        for (std::string l; std::getline(in, l);)
            if (l == line) ++n;
        return n;
    }
};

// Runs experiment `name` with the gesture script of the same name.
void replay(const std::string& name, Replay& r) {
    SceneFile sf;
    const Diagnostics d = load_scene_file(source_path("experiments/" + name + ".json"), sf);
    ASSERT_TRUE(d.ok()) << (d.errors.empty() ? "" : d.errors[0]);
    EXPECT_TRUE(d.warnings.empty()) << d.warnings[0];

    RenderRequest req;
    req.packed = pack_scene({}, sf);
    std::string error;
    ASSERT_TRUE(parse_script(read_text(source_path("tests/mechanics/gestures/" + name + ".txt")), req.script, error))
        << error;
    const std::string dir = make_private_dir();
    ASSERT_FALSE(dir.empty());
    req.statePath = dir + "/state.json";
    std::ostringstream log;
    const bool ok = render(req, log, error);
    r.log = log.str();
    std::string state = read_text(req.statePath);
    remove_private_dir(dir);
    ASSERT_TRUE(ok) << error;
    const Diagnostics back = parse_scene(state, "", r.end);
    ASSERT_TRUE(back.ok()) << back.errors[0];
}

// The 55 g stone on the left pan; 50 g and then 5 g put on the right pan:
// both are entered in the right pan's list, and the beam, which rested at
// 5 degrees, swings back and settles within 0.3 degree of level.
TEST(Gesture, BalanceLevelsWithWeightsOnTheRightPan) {
    Replay r;
    ASSERT_NO_FATAL_FAILURE(replay("balance-density", r));
    const Scene& s = r.end.scene;
    EXPECT_EQ(s.TianPing.rightPan[0].used, 1);
    EXPECT_EQ(s.TianPing.rightPan[0].kind, 203);
    EXPECT_EQ(s.TianPing.rightPan[0].index, 1);
    EXPECT_EQ(s.TianPing.rightPan[1].index, 5);
    EXPECT_EQ(s.FaMa[1].pan, 1);
    EXPECT_EQ(s.FaMa[5].pan, 1);
    EXPECT_EQ(s.TianPing.targetAngle, 0);
    EXPECT_LT(std::fabs(s.TianPing.beamAngle), 0.3f);
    EXPECT_EQ(s.TianPing.leftPanDy, 0);
    EXPECT_EQ(s.TianPing.rightPanDy, 0);
    EXPECT_EQ(s.ShiKuai[0].y, 330.0f - 50);  // the stone follows its pan back up
    EXPECT_EQ(r.count("sound: switch.wav"), 2);
}

// 50 g at 2 units left balanced by 2 x 50 g chained at 1 unit right: the
// beam comes back from +30 to level and the weights hang at the level
// hook points.
TEST(Gesture, LeverLevelsWithTwoWeights) {
    Replay r;
    ASSERT_NO_FATAL_FAILURE(replay("lever", r));
    const Scene& s = r.end.scene;
    EXPECT_EQ(s.GangGan.hooks[5].kind, 11);
    EXPECT_EQ(s.GangGan.hooks[5].index, 1);
    EXPECT_EQ(s.GouMa[1].childKind, 11);
    EXPECT_EQ(s.GouMa[1].childIndex, 2);
    EXPECT_EQ(s.GouMa[2].parentKind, 11);
    EXPECT_EQ(s.GouMa[2].parentIndex, 1);
    EXPECT_NEAR(s.GangGan.beamAngle, 0, 1e-4);
    EXPECT_EQ(s.GangGan.targetAngle, 0);
    // Level hook points: 40 px per unit, the weight 86 px above the lever's y.
    EXPECT_EQ(s.GouMa[0].x, 512 - 80);
    EXPECT_EQ(s.GouMa[0].y, 420 - 86);
    EXPECT_EQ(s.GouMa[1].x, 512 + 40);
    EXPECT_EQ(s.GouMa[1].y, 420 - 86);
    EXPECT_EQ(s.GouMa[2].y, 420 - 86 + 37);
    EXPECT_EQ(r.count("sound: Termdown.wav"), 2);
}

// The movable pulley's rope end pulled 40 px up: the load rises 20 px,
// the hook weights with it; the force stays 0.98 N / 2.
TEST(Gesture, MovablePulleyRopeEnd) {
    Replay r;
    ASSERT_NO_FATAL_FAILURE(replay("pulleys", r));
    const Scene& s = r.end.scene;
    EXPECT_EQ(s.HuaLunZu[1].ropeEndDy, 20);
    EXPECT_EQ(s.HuaLunZu[1].loadDrop, 180);
    EXPECT_EQ(s.GouMa[1].y, 200 - 90 + 180 + 16);
    EXPECT_EQ(s.GouMa[2].y, 200 - 90 + 180 + 16 + 37);
    EXPECT_NEAR(s.HuaLunZu[1].pullForce, 0.49, 1e-5);
    EXPECT_NEAR(s.HuaLunZu[2].pullForce, 0.735, 1e-5);  // the block: 3 x 50 g on two strands
    EXPECT_EQ(r.count("sound: enter.wav"), 4);
}

TEST(Gesture, SpringScaleSettlesAtTheChainWeight) {
    Replay r;
    ASSERT_NO_FATAL_FAILURE(replay("spring-scale", r));
    const Scene& s = r.end.scene;
    EXPECT_EQ(s.TanHuangCheng[1].loadKind, 11);
    EXPECT_EQ(s.TanHuangCheng[1].loadIndex, 3);
    EXPECT_NEAR(s.TanHuangCheng[1].reading, 0.98, 0.0005);
    EXPECT_EQ(s.GouMa[3].y, 150 + 111 + 19);  // 20 px per newton, truncated
    EXPECT_NEAR(s.TanHuangCheng[0].reading, 0.49, 0.0005);
}

}  // namespace

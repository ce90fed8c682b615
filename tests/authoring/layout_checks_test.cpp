/*
 * Tests the findings and recomputed fields that scene JSON gives, from the text through to the
 * report and the headless run. The larger tests are tables: a row holds a small scene and what
 * must come of it, and a loop sends each row through complete(), which reads the JSON into a
 * SceneFile and then fills and checks it. all_findings() turns the Diagnostics into one list,
 * which the tests filter by severity or code and compare as text through text_of(). The run tests
 * complete a scene first, then hand the same SceneFile to run_scene() or check_run(). The sample
 * tests start from files on disk instead.
 */
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>

#include "authoring/packer.h"
#include "authoring/scene_checks.h"
#include "authoring/scene_file.h"
#include "tests/authoring/authoring_fixtures.h"

// The layout checks, the recomputed fields a pack fills in, the findings as
// labkit check reports them and the headless run of `check --run`.

namespace {

// Reads scene JSON as a pack does: the file, then the fill and the checks.
Diagnostics complete(const std::string& json, SceneFile& sf, const std::string& dir = ".") {
    // dir is the folder in which picture names in the scene are looked up; only the run test needs
    // a real one, for its p.bmp. The other callers keep the default.
    Diagnostics d = parse_scene(json, dir, sf);
    // A scene that could not be read is neither filled nor checked, so sf may be half written and
    // d holds just the reading errors. Callers that go on to judge findings therefore assert
    // d.checked or d.ok() first.
    if (d.ok()) complete_scene(sf, d);
    return d;
}

// Gives the form in which the tables write their expected texts, such as "beakers[0].level: is 100
// px, ...". A finding that belongs to no record has an empty path, so its text begins with ": ",
// as the run-message row of the run test shows.
std::string text_of(const Finding& f) { return finding_path(f) + ": " + f.message; }

// ---------------------------------------------------------------------------
// One small scene per mistake, each with the one finding it must give.

struct Mistake {
    const char* name;
    // A std::string and not a const char*, because the row with the overlong annotation joins raw
    // JSON with the result of long_line() at run time.
    std::string json;
    Severity severity;
    // Compared with the finding's code for equality, whereas the text is compared only as far as
    // starts goes. A row can so leave out the tail of a long message, or a number that depends on
    // measuring a font.
    const char* code;
    std::string starts;  // the finding's path and message begin so
};

// Makes an annotation line of 30 full-width characters. At fontHeight -16 each is about 16 px
// wide, so a line starting at x = 700 ends near 700 + 30 * 16 = 1180, well past a scene 1024 px
// wide. The row that uses it stops its expected text at "ends at x = ", so the exact end is not
// fixed here.
std::string long_line() {
    std::string s;
    for (int i = 0; i < 30; ++i) s += "水";
    return s;
}

// Links between records are a kind and an index, and an index left out counts as 0. As the
// expected texts show, contentKind 16 is a wood block and 17 a stone; containerKind 2 is a balance
// pan, 4 a cylinder, 12 a beaker and 33 a cup; parentKind 3 is a spring scale, 9 the lever, 10 a
// pulley block and 11 another hook weight. A link has to be written on both sides: a stone with
// containerKind 12 needs a beaker with contentKind 17, or the row gives link-not-returned.
std::vector<Mistake> mistakes() {
    // The severity is part of what a row tests. In these rows a link that is broken, loops, or
    // names an unknown kind or an empty slot is an Error, as is a block too wide for its beaker; a
    // scene that merely looks or behaves oddly gets a Warning. Only an Error makes d.ok() false.
    const auto W = Severity::Warning;
    const auto E = Severity::Error;
    // Each scene must be right in all but one point, so its numbers hang together. A beaker at y =
    // 460 with 100 g of water has its surface at 418 and its bottom at 518; the first thermometer,
    // at y = 323, has its bulb at 323 + 177 = 500, inside the water, so only its x is wrong. A
    // beaker's level is 1 px for each ml and its brim is at 110 px, while a cup's is 1 px for 2
    // ml, so 230 g stand 115 px high. Moving an object can bring in a second finding and fail the
    // row.
    return {
        {"thermometer beside its beaker",
         R"({"beakers": [{"state": 1, "x": 310, "y": 460, "liquidMass": 100}],
             "thermometers": [{"state": 1, "x": 420, "y": 323}]})",
         W, "thermometer-misses-liquid",
         "thermometers[0]: beside the liquid of beakers[0] (its bulb at x = 420; the liquid is read from x = 266 to "
         "354): the pupil sees it read the room's 20 °C instead of the liquid's temperature; give the thermometer an "
         "x from 266 to 354"},
        {"thermometer bulb above the water",
         R"({"beakers": [{"state": 1, "x": 310, "y": 460, "liquidMass": 100}],
             "thermometers": [{"state": 1, "x": 330, "y": 200}]})",
         W, "thermometer-misses-liquid",
         "thermometers[0]: its bulb (y + 177 = 377) is above the surface of beakers[0], which stands at y = 418: the "
         "pupil sees it read the room's 20 °C instead of the liquid's temperature; give the thermometer a y from 242 "
         "to 340"},
        {"thermometer in an empty beaker",
         R"({"beakers": [{"state": 1, "x": 310, "y": 460}], "thermometers": [{"state": 1, "x": 330, "y": 323}]})", W,
         "thermometer-misses-liquid", "thermometers[0]: its bulb is in beakers[0], which holds no liquid"},
        {"lamp moved out from under its beaker",
         R"({"beakers": [{"state": 1, "x": 310, "y": 460, "liquidMass": 100}],
             "lamps": [{"state": 1, "x": 450, "y": 573, "lit": 1}]})",
         W, "lamp-heats-nothing",
         "lamps[0]: burns under no beaker: the pupil sees a flame that heats nothing; to heat beakers[0], give the "
         "lamp an x from 282 to 345 and a y from 559 to 597"},
        {"lit lamp under an empty beaker",
         R"({"beakers": [{"state": 1, "x": 310, "y": 460}], "lamps": [{"state": 1, "x": 312, "y": 573, "lit": 1}]})",
         W, "lamp-heats-nothing", "lamps[0]: burns under beakers[0], which holds no liquid"},
        {"unlit lamp beside its beaker",
         R"({"beakers": [{"state": 1, "x": 310, "y": 460, "liquidMass": 100}],
             "lamps": [{"state": 1, "x": 420, "y": 573}]})",
         W, "lamp-heats-nothing", "lamps[0]: stands beside beakers[0] but not under it"},
        {"overflow cup whose spout is over nothing",
         R"({"cups": [{"state": 1, "x": 380, "y": 420, "liquidMass": 150}]})", W, "spout-over-nothing",
         "cups[0]: its spout at (462, 392) is over no container's mouth: when the water rises above the spout (level "
         "100, 200 ml) it stays in the cup"},
        {"spout over a beaker of another liquid",
         R"({"cups": [{"state": 1, "x": 380, "y": 420, "liquidMass": 150}],
             "beakers": [{"state": 1, "x": 500, "y": 480, "liquidMass": 10, "liquid": {"liquidId": 1}}]})",
         W, "spout-over-nothing",
         "cups[0]: its spout at (462, 392) lies in the mouth of beakers[0], which holds another liquid (liquidId 1)"},
        {"tilted beaker pouring into nothing",
         R"({"beakers": [{"state": 1, "x": 200, "y": 300}, {"state": 2, "x": 600, "y": 300, "liquidMass": 50}]})", W,
         "pour-over-nothing", "beakers[1]: is tilted, but its stream at (545, 345) is over no container's mouth"},
        {"more water than a beaker holds", R"({"beakers": [{"state": 1, "x": 310, "y": 460, "liquidMass": 200}]})", W,
         "liquid-over-brim",
         "beakers[0].liquidMass: holds 200 g of liquid, which stands 200 px high, above its brim at 110 px: the pupil "
         "sees it run over, a gram every tick, until about 110 g are left; write a liquidMass of at most 110"},
        {"cup filled above its spout",
         R"({"cups": [{"state": 1, "x": 380, "y": 420, "liquidMass": 230}],
             "beakers": [{"state": 1, "x": 500, "y": 480}]})",
         W, "liquid-over-brim",
         "cups[0].liquidMass: holds 230 g of liquid, which stands 115 px high, above the spout at 100 px: at the start "
         "it runs out of the spout until about 200 g are left"},
        {"cylinder over its brim with a stone inside",
         R"({"cylinders": [{"state": 1, "x": 500, "y": 350, "liquidMass": 100, "contentKind": 17}],
             "stones": [{"used": 1, "x": 500, "y": 481, "containerKind": 4}]})",
         W, "liquid-over-brim",
         "cylinders[0].liquidMass: holds 100 g of liquid, which with the block inside stands 330 px high, above its "
         "brim at 323 px"},
        {"beaker far outside the scene", R"({"beakers": [{"state": 1, "x": 1500, "y": 460}]})", W, "outside-scene",
         "beakers[0]: lies wholly outside the 1024 x 700 scene (it spans x 1449..1551, y 401..519): the pupil never "
         "sees it"},
        {"beaker cut off at the right edge", R"({"beakers": [{"state": 1, "x": 1000, "y": 300}]})", W,
         "outside-scene", "beakers[0]: reaches 27 px past the right edge of the 1024 x 700 scene"},
        {"beaker past the declared size", R"({"size": [640, 480], "beakers": [{"state": 1, "x": 600, "y": 300}]})", W,
         "outside-scene", "beakers[0]: reaches 11 px past the right edge of the 640 x 480 scene"},
        {"lit 2", R"({"lamps": [{"state": 1, "x": 300, "y": 300, "lit": 2}]})", W, "value-out-of-range",
         "lamps[0].lit: is 2: the pupil sees a flame that heats nothing (only 1 heats); write 1 (burning) or 0 (out)"},
        {"negative liquid mass", R"({"beakers": [{"state": 1, "x": 300, "y": 300, "liquidMass": -5}]})", W,
         "value-out-of-range", "beakers[0].liquidMass: is -5, less than nothing"},
        {"mass edited, volume and level left from before",
         R"({"beakers": [{"state": 1, "x": 300, "y": 300, "liquidMass": 60, "liquidVolume": 100, "level": 100}]})", W,
         "stale-level",
         "beakers[0].liquidVolume: is 100 ml, but its 60 g of liquid make 60 ml: on the first tick the pupil sees the "
         "surface jump from 100 to 60 px"},
        {"stone linked into a beaker but lying far from it",
         R"({"beakers": [{"state": 1, "x": 300, "y": 400, "liquidMass": 80, "contentKind": 17, "contentIndex": 0}],
             "stones": [{"used": 1, "x": 700, "y": 200, "mass": 50, "density": 5, "volume": 10, "containerKind": 12,
             "containerIndex": 0}]})",
         W, "not-in-container",
         "stones[0].x: is 700, but beakers[0], which holds it, keeps it at x = 318: on the first tick the pupil sees it "
         "jump into the container"},
        {"a level the volume does not give",
         R"({"beakers": [{"state": 1, "x": 300, "y": 300, "liquidMass": 60, "liquidVolume": 60, "level": 100}]})", W,
         "stale-level", "beakers[0].level: is 100 px, but its 60 ml of liquid stand 60 px high"},
        {"ring neither shown nor hidden", R"({"ironStands": [{"state": 1, "x": 300, "y": 300, "ringShown": 2}]})", W,
         "value-out-of-range", "ironStands[0].ringShown: is 2"},
        {"a temperature that is no number", R"({"beakers": [{"state": 1, "x": 300, "y": 300, "temperature": "nan"}]})",
         W, "not-finite", "beakers[0].temperature: is \"nan\", not a number"},
        {"hook weight the lever does not list",
         R"({"lever": {"used": 1, "x": 512, "y": 420},
             "hookWeights": [{"used": 1, "mass": 50, "parentKind": 9, "parentIndex": 1}]})",
         E, "link-not-returned",
         "hookWeights[0]: hangs on lever hook 1, but that hook does not name it: it floats under the beam and the "
         "lever ignores its weight; give the lever's hooks[1] {\"kind\": 11, \"index\": 0}"},
        {"lever hook naming a weight that hangs elsewhere",
         R"({"lever": {"used": 1, "x": 512, "y": 420, "hooks": [null, {"kind": 11, "index": 0}]},
             "hookWeights": [{"used": 1, "x": 700, "y": 600}]})",
         E, "link-not-returned", "lever.hooks[1].index: names hookWeights[0], but that weight does not hang on lever "
                                 "hook 1"},
        {"spring scale carrying a weight that does not name it",
         R"({"springScales": [{"used": 1, "x": 300, "y": 150, "loadKind": 11}],
             "hookWeights": [{"used": 1, "x": 600, "y": 600}]})",
         E, "link-not-returned",
         "springScales[0]: carries hookWeights[0], but that weight does not hang on it: the weight stays where it is "
         "while it is counted, and the pupil gets the box \"数据有错!\""},
        {"stone pointing at a beaker that does not name it",
         R"({"beakers": [{"state": 1, "x": 300, "y": 300, "liquidMass": 50}],
             "stones": [{"used": 1, "x": 300, "y": 300, "containerKind": 12}]})",
         E, "link-not-returned",
         "stones[0]: lies in beakers[0], but that beaker does not hold it: the pupil sees the stone sink or float in "
         "the liquid while the level does not rise around it; write \"contentKind\": 17, \"contentIndex\": 0 there"},
        {"cup holding a wood block that lies elsewhere",
         R"({"cups": [{"state": 1, "x": 380, "y": 420, "contentKind": 16}],
             "beakers": [{"state": 1, "x": 462, "y": 470}],
             "woodBlocks": [{"used": 1, "x": 700, "y": 300, "mass": 20, "volume": 10, "width": 3}]})",
         E, "link-not-returned", "cups[0]: holds woodBlocks[0], but that block does not lie in it"},
        {"hook weight on a scale slot outside the table",
         R"({"hookWeights": [{"used": 1, "x": 600, "y": 600, "parentKind": 3, "parentIndex": 14}]})", E,
         "link-out-of-table", "hookWeights[0].parentIndex: 14 is not a slot (0..11)"},
        {"beaker content outside the table",
         R"({"beakers": [{"state": 1, "x": 300, "y": 300, "contentKind": 17, "contentIndex": 20}]})", E,
         "link-out-of-table",
         "beakers[0].contentIndex: 20 is not a slot (0..11): the pupil gets the box \"烧杯中关联数据错误!\""},
        {"pan entry outside the table",
         R"({"balance": {"used": 1, "x": 400, "y": 400, "leftPan": [{"used": 1, "kind": 17, "index": 30}]}})", E,
         "link-out-of-table", "balance.leftPan[0].index: 30 is not a slot of stones: the pupil gets the box"},
        {"a chain of hook weights that loops",
         R"({"hookWeights": [{"used": 1, "x": 600, "y": 500, "parentKind": 11, "parentIndex": 1, "childKind": 11,
             "childIndex": 1}, {"used": 1, "x": 600, "y": 537, "parentKind": 11, "childKind": 11}]})",
         E, "chain-loop", "hookWeights[0]: the chain of hook weights below it comes back to it"},
        {"hook weight away from its scale's hook",
         R"({"springScales": [{"used": 1, "x": 300, "y": 150, "loadKind": 11}],
             "hookWeights": [{"used": 1, "x": 500, "y": 500, "parentKind": 3}]})",
         W, "hook-not-reached",
         "hookWeights[0]: hangs on springScales[0], whose hook is at (300, 270), but its x and y put it at (500, 500): "
         "on the first tick the pupil sees it jump onto the hook"},
        {"weight on a pulley block without a load hook",
         R"({"pulleyBlocks": [{"type": 1, "x": 200, "y": 200, "efficiencyPct": 100},
             {"type": 3, "x": 500, "y": 200, "efficiencyPct": 100, "loadKind": 11}],
             "hookWeights": [{"used": 1, "x": 500, "y": 400, "parentKind": 10, "parentIndex": 1}]})",
         W, "hook-not-reached", "hookWeights[0]: hangs on pulleyBlocks[1], which has no load hook"},
        {"wood block too tall for its water",
         R"({"cylinders": [{"state": 1, "x": 500, "y": 350, "liquidMass": 1, "contentKind": 16}],
             "woodBlocks": [{"used": 1, "x": 500, "y": 488, "mass": 5, "volume": 10, "width": 3, "containerKind": 4}]})",
         W, "wood-too-tall",
         "woodBlocks[0]: cannot float in cylinders[0]: 1 ml of liquid stand only 12 px up the 40 px block, too little "
         "to lift its 5 g, so the pupil sees it rest on the bottom; give the measuring cylinder at least 2 g of liquid"},
        {"two beakers in one ring",
         R"({"ironStands": [{"state": 1, "x": 300, "y": 450}],
             "beakers": [{"state": 1, "x": 290, "y": 460}, {"state": 1, "x": 330, "y": 460}]})",
         W, "two-in-one-ring", "beakers[1]: stands in the ring of ironStands[0] with beakers[0]"},
        {"overlapping beakers", R"({"beakers": [{"state": 1, "x": 300, "y": 300}, {"state": 1, "x": 340, "y": 300}]})",
         W, "overlap", "beakers[1]: overlaps beakers[0] by 46 x 118 px"},
        {"annotation without fontHeight",
         R"({"annotations": [{"used": 1, "x": 20, "y": 20, "fontSize": 12, "charset": 134, "fontName": "宋体",
             "lines": ["第一行", "第二行"]}]})",
         W, "annotation-lines-overlap",
         "annotations[0].fontHeight: is 0 (or missing) in an annotation of 2 lines: the lines stand 1.1 × |fontHeight| "
         "px apart, so the pupil sees them all printed on top of each other; write \"fontHeight\": -16"},
        {"annotation line wider than the scene",
         R"({"annotations": [{"used": 1, "x": 700, "y": 20, "fontSize": 12, "fontHeight": -16, "charset": 134,
             "fontName": "宋体", "lines": [")" + long_line() + R"("]}]})",
         W, "annotation-too-wide", "annotations[0].lines[0]: ends at x = "},
        {"stone on a pan that does not list it",
         R"({"balance": {"used": 1, "x": 400, "y": 400},
             "stones": [{"used": 1, "x": 300, "y": 350, "containerKind": 2}]})",
         E, "link-not-returned", "stones[0]: says it lies on a balance pan, but neither pan lists it"},
        {"pan listing a stone that lies elsewhere",
         R"({"balance": {"used": 1, "x": 400, "y": 400, "leftPan": [{"used": 1, "kind": 17}]},
             "stones": [{"used": 1, "x": 300, "y": 360}]})",
         E, "link-not-returned", "balance.leftPan[0]: names stones[0], but that block does not say it lies on the pan"},
        {"stone on a pan, written above it",
         R"({"balance": {"used": 1, "x": 400, "y": 400, "leftPan": [{"used": 1, "kind": 17}]},
             "stones": [{"used": 1, "x": 300, "y": 300, "containerKind": 2}]})",
         W, "not-on-pan",
         "stones[0].y: is 300, but the left pan puts what lies on it at y = 360: on the first tick the pupil sees it "
         "jump onto the pan"},
        {"hook weight on a holder kind that does not exist",
         R"({"hookWeights": [{"used": 1, "x": 600, "y": 600, "parentKind": 5}]})", E, "link-unknown-kind",
         "hookWeights[0].parentKind: is 5, no holder"},
        {"stone in an empty beaker slot",
         R"({"beakers": [{"state": 1, "x": 300, "y": 300}],
             "stones": [{"used": 1, "x": 600, "y": 300, "containerKind": 12, "containerIndex": 1}]})",
         E, "link-to-empty-slot", "stones[0]: lies in beakers[1], which is empty"},
        {"lamp a million pixels away", R"({"lamps": [{"state": 1, "x": 5000000, "y": 300, "lit": 1}]})", W,
         "outside-scene", "lamps[0]: lies far outside the 1024 x 700 scene (at (5000000, 300))"},
        {"stone too wide for its beaker",
         R"({"beakers": [{"state": 1, "x": 300, "y": 300, "contentKind": 17}],
             "stones": [{"used": 1, "x": 300, "y": 300, "containerKind": 12, "volume": 60}]})",
         E, "block-too-wide",
         "stones[0]: a stone of 60 ml and 54 px height is too wide for a beaker: a beaker 54 px high holds only 54 ml, "
         "so no liquid fits beside the stone and the pupil sees the liquid level stand still; give it a volume below "
         "54 ml"},
    };
}

// Runs every row of mistakes() through complete() and demands a single finding besides the notes.
// A check that becomes stricter therefore fails here as soon as it also fires on a scene meant for
// another check, even if its own rows still pass.
TEST(LayoutChecks, EachMistakeGivesItsOneFinding) {
    for (const Mistake& m : mistakes()) {
        SceneFile sf;
        const Diagnostics d = complete(m.json, sf);
        // checked is not the same as ok(): the Error rows must have checked true and ok() false.
        // The assert keeps a scene with a typing mistake in its JSON from being judged by findings
        // it never got, and prints the first reading error instead.
        ASSERT_TRUE(d.checked) << m.name << ": " << (d.errors.empty() ? "" : d.errors.front());
        std::vector<Finding> found;
        // Notes report fields that were filled in, and many rows have some: a beaker with a
        // liquidMass but no liquidVolume or level gets one for each. They are expected by-products
        // and must not count as the row's finding.
        for (const Finding& f : all_findings(d))
            if (f.severity != Severity::Note) found.push_back(f);
        // An ASSERT and not an EXPECT, since the lines below read found[0]. The lambda lists what
        // was found, one finding a line; GoogleTest evaluates streamed text only when the
        // assertion fails, so it costs nothing on a good row.
        ASSERT_EQ(found.size(), 1u) << m.name << ": " << [&] {
            std::string all;
            for (const Finding& f : found) all += "\n  " + text_of(f);
            return all;
        }();
        EXPECT_EQ(found[0].severity, m.severity) << m.name;
        EXPECT_EQ(found[0].code, m.code) << m.name;
        // rfind with position 0 tries a match at the very start only, so this is a test for a
        // prefix. The same form is used for the other texts and code prefixes compared in these
        // tests.
        EXPECT_EQ(text_of(found[0]).rfind(m.starts, 0), 0u) << m.name << ":\n  " << text_of(found[0]);
        // Ties the overall verdict to the severity: with one finding in the list, ok() must be
        // false if it is an Error and stay true if it is a Warning.
        EXPECT_EQ(d.ok(), m.severity != Severity::Error) << m.name;
    }
}

// Leaving x and y out mends a hook weight only where labkit fills them in:
// a scene whose derived fields are stored (as dump writes it) is not told so.
TEST(LayoutChecks, TheMendOfferedIsOneThatWorksInThatScene) {
    // The weight is written at (500, 500) while the hook of its scale is at (300, 270), which
    // gives hook-not-reached. The text has no opening or closing brace, so that the loop can put
    // the "derived" member in front of it.
    const std::string weight = R"("springScales": [{"used": 1, "x": 300, "y": 150, "loadKind": 11}],
        "hookWeights": [{"used": 1, "x": 500, "y": 500, "parentKind": 3}])";
    // Runs the same tables in both modes. When fields are filled in, a weight without x and y is
    // put on its hook, so the message may offer that mend; with "derived": "stored" nothing is
    // filled, so following it would leave the weight unplaced. Writing x 300 and y 270 works in
    // both modes and must be offered in both.
    for (const bool stored : {false, true}) {
        SceneFile sf;
        const Diagnostics d = complete("{" + std::string(stored ? R"("derived": "stored", )" : "") + weight + "}", sf);
        ASSERT_TRUE(d.checked);
        std::string message;
        for (const Finding& f : all_findings(d))
            if (f.code == "hook-not-reached") message = text_of(f);
        // Without this a finding that went missing would leave message empty, and the stored pass
        // would take the absence of the "leave x and y out" advice for success.
        ASSERT_FALSE(message.empty()) << stored;
        const std::string leave = "or leave x and y out";
        EXPECT_EQ(message.find(leave) != std::string::npos, !stored) << message;
        EXPECT_NE(message.find("write x 300 and y 270"), std::string::npos) << message;
    }
}

// The scene size is a parameter: what is outside 1024 x 700 is inside a
// larger scene.
TEST(LayoutChecks, TheSceneSizeIsAParameter) {
    SceneFile sf;
    // Reads without completing the scene, because the size check is called directly below. The
    // beaker spans x 1449 to 1551 and reaches y = 959, so it is wholly outside 1024 x 700 and
    // wholly inside 1920 x 1080.
    ASSERT_TRUE(parse_scene(R"({"beakers": [{"state": 1, "x": 1500, "y": 900}]})", ".", sf).ok());
    Diagnostics small, large;
    // Called without a size, the check falls back on 1024 x 700 for this scene, which declares
    // none. Each call gets its own Diagnostics, so the two warning counts stay apart.
    check_canvas_size(sf, small);
    check_canvas_size(sf, large, 1920, 1080);
    EXPECT_EQ(small.warnings.size(), 1u);
    // front() of an empty vector is undefined, but it is reached only if the assertion fails, and
    // then there is a warning to show. The other streamed front() calls in these tests rest on the
    // same rule.
    EXPECT_TRUE(large.warnings.empty()) << large.warnings.front();
}

// ---------------------------------------------------------------------------
// The sample experiments: no errors, only the warnings listed here, each
// checked at the scene size it was laid out for; and a pack fills nothing
// in, so that their payloads stay as the replay fixtures recorded them.

struct Sample {
    const char* name;
    // Passed to check_canvas_size() in place of its default size, so that a scene laid out for
    // 1920 x 1080 is not reported for what lies beyond 1024 x 700.
    int width, height;
    std::vector<std::string> warnings;  // "code path", sorted
};
// The warnings are compared as a whole sorted vector, so a warning that disappears fails the test
// as much as a new one. The order is that of strings, not of slots: an entry for hookWeights[10]
// would go before the one for hookWeights[4]. The names are also file names, used both for
// experiments/ and for experiments/en/.
const Sample kSamples[] = {
    {"air", 1024, 700, {}},
    {"archimedes", 1024, 700, {}},
    {"balance-density", 1024, 700, {}},
    {"boiling-water", 1024, 700, {}},
    // Everything at once, started in motion: the weights on the lever and
    // the scales are placed by their holders on the first tick, and the
    // overflow cup has nothing under its spout.
    {"heavy",
     1920,
     1080,
     {"hook-not-reached hookWeights[4]", "hook-not-reached hookWeights[5]", "hook-not-reached hookWeights[6]",
      "hook-not-reached hookWeights[7]", "hook-not-reached hookWeights[8]", "hook-not-reached hookWeights[9]",
      "not-drawn flasks", "spout-over-nothing cups[0]"}},
    {"lever", 1024, 700, {}},
    {"liquid-pressure", 1024, 700, {}},
    {"measuring-volume", 1024, 700, {}},
    {"pulleys", 1024, 700, {}},
    {"spring-scale", 1024, 700, {}},
    {"submarine", 1024, 700, {}},
};

// Names the findings that depend on the scene's size. The sample tests drop these from the
// findings of the load and take those of their own check_canvas_size() call instead; keeping both
// could list one twice, or report an object that fits at the sample's own size.
bool scene_size_code(const std::string& code) { return code == "outside-scene" || code == "annotation-too-wide"; }

// Loads each sample, gathers its warnings as "code path" and compares them with its row. It then
// reads the file a second time without completing it and compares the two documents, and at the
// end goes through the folder to find samples that have no row.
TEST(SampleExperiments, GiveNoErrorAndOnlyTheWarningsTheyDocument) {
    std::set<std::string> listed;
    for (const Sample& sample : kSamples) {
        listed.insert(sample.name);
        const std::string path = std::string(LAB_SOURCE_DIR) + "/experiments/" + sample.name + ".json";
        SceneFile sf;
        const Diagnostics d = load_scene_file(path, sf);
        EXPECT_TRUE(d.errors.empty()) << sample.name << ": " << d.errors.front();
        Diagnostics sized;
        check_canvas_size(sf, sized, sample.width, sample.height);
        std::vector<std::string> warnings;
        for (const Finding& f : all_findings(d))
            if (f.severity == Severity::Warning && !scene_size_code(f.code))
                warnings.push_back(f.code + " " + finding_path(f));
        // Everything the sized check says is kept, whatever its severity, since this Diagnostics
        // holds nothing but size findings. The sort has to come after this line, because both
        // loops add to one vector.
        for (const Finding& f : all_findings(sized)) warnings.push_back(f.code + " " + finding_path(f));
        std::sort(warnings.begin(), warnings.end());
        EXPECT_EQ(warnings, sample.warnings) << sample.name;
        // A note would mean that a field was left for labkit to fill in. A sample must therefore
        // store its derived values itself, or its payload would come to depend on the fill.
        EXPECT_TRUE(d.notes.empty()) << sample.name << ": " << d.notes.front();

        // The payload a pack makes is the one of the tables as written.
        SceneFile asWritten;
        // parse_scene() takes text and not a path, so the file is read whole here. The stream
        // buffer iterators keep white space and line ends as they are. The extra parentheses
        // around the first iterator stop the line from being parsed as the declaration of a
        // function.
        std::ifstream in(path);
        const std::string json((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        ASSERT_TRUE(parse_scene(json, std::string(LAB_SOURCE_DIR) + "/experiments", asWritten).ok());
        // asWritten was only read, while sf went through load_scene_file(). Equal documents show
        // that loading changed nothing that is packed, which is a wider test than the absence of
        // notes above.
        EXPECT_EQ(scene_document(asWritten), scene_document(sf)) << sample.name;
    }
    // Every sample is in the list.
    for (const auto& e : std::filesystem::directory_iterator(std::string(LAB_SOURCE_DIR) + "/experiments")) {
        if (e.path().extension() != ".json") continue;
        EXPECT_TRUE(listed.count(e.path().stem().string())) << e.path();
    }
}

// The English twins: no error, the warnings of their samples but none about
// texts (the English texts are laid out to fit), and the same document but
// for the texts.
TEST(SampleExperiments, TheEnglishTwinsFitAsTheirSamplesDo) {
    // Goes by the same rows, so a twin needs the same file name and is judged at the same scene
    // size as its sample.
    for (const Sample& sample : kSamples) {
        SceneFile sf;
        const Diagnostics d =
            load_scene_file(std::string(LAB_SOURCE_DIR) + "/experiments/en/" + sample.name + ".json", sf);
        EXPECT_TRUE(d.errors.empty()) << sample.name << ": " << d.errors.front();
        Diagnostics sized;
        check_canvas_size(sf, sized, sample.width, sample.height);
        std::vector<std::string> warnings, want;
        for (const Finding& f : all_findings(d))
            if (f.severity == Severity::Warning && !scene_size_code(f.code))
                warnings.push_back(f.code + " " + finding_path(f));
        for (const Finding& f : all_findings(sized)) warnings.push_back(f.code + " " + finding_path(f));
        std::sort(warnings.begin(), warnings.end());
        // A too-wide warning listed for a sample is not expected of its twin, yet one found in the
        // twin is still in warnings, so an English text that runs over the edge fails even where
        // the sample's text may. No row lists that code at present, so want equals the sample's
        // list. Copying in order keeps it sorted for the comparison.
        for (const std::string& w : sample.warnings)
            if (w.rfind("annotation-too-wide", 0) != 0) want.push_back(w);
        EXPECT_EQ(warnings, want) << sample.name;
    }
}

// A finding quotes the box the pupil gets in the scene's language.
TEST(LayoutChecks, TheBoxIsQuotedInTheScenesLanguage) {
    // The scale carries hookWeights[0], but the weight has no parentKind that names the scale.
    // This gives the link-not-returned finding whose message quotes the box.
    const std::string tables = R"("springScales": [{"used": 1, "x": 300, "y": 150, "loadKind": 11}],
        "hookWeights": [{"used": 1, "x": 600, "y": 600}]})";
    // The first pair leaves the language out and expects the same Chinese text as "zh", which
    // fixes the default. std::pair decays the literals to const char*, so the three pairs have one
    // type despite their different lengths, as the braced list requires.
    for (const auto& [language, box] : {std::pair{"", "\"数据有错!\""}, std::pair{R"("language": "zh", )", "\"数据有错!\""},
                                        std::pair{R"("language": "en", )", "\"The data are wrong!\""}}) {
        SceneFile sf;
        const Diagnostics d = complete(std::string("{") + language + tables, sf);
        bool quoted = false;
        // quoted starts as false and is set only at a finding with this code, so the test fails
        // too if the finding is not given at all.
        for (const Finding& f : all_findings(d))
            if (f.code == "link-not-returned") quoted = f.message.find(std::string("the pupil gets the box ") + box) != std::string::npos;
        EXPECT_TRUE(quoted) << language;
    }
}

// ---------------------------------------------------------------------------
// Recomputed fields: each filled in with what the model has after its first
// tick.

// A scalar field of a record by its path ("beakers[0].level"), as bytes.
std::uint32_t field_bits(const Scene& s, const std::string& path) {
    const auto dot = path.rfind('.');
    const auto open = path.find('[');
    // For "beakers[0].level" open is 7, so the key is "beakers"; stoi reads "0].level", stops at
    // the bracket and gives slot 0. "balance.targetAngle" has no bracket, so open is npos, the key
    // ends at the first dot and the slot is 0.
    const std::string key = path.substr(0, std::min(open, path.find('.')));
    const int slot = open < dot ? std::stoi(path.substr(open + 1)) : 0;
    const TableInfo* t = find_table(key);
    // An unknown table or field gives this marker for both scenes compared, so they would agree. A
    // mistyped path in kDerived shows instead in the comparison of the filled sets, which comes
    // before.
    if (!t) return 0xDEADBEEF;
    // Only the part after the last dot is used as the name, so a nested path such as
    // "beakers[0].liquid.density" would be looked up as "density".
    const std::string name = path.substr(dot + 1);
    for (const FieldInfo& f : t->layout->fields) {
        if (f.name != name) continue;
        std::uint32_t v;
        // record() takes a Scene that is not const, hence the cast; the scene is only read here.
        // memcpy copies the bytes without reading a float through an integer pointer, which the
        // language does not allow.
        std::memcpy(&v, static_cast<const std::uint8_t*>(t->record(const_cast<Scene&>(s), slot)) + f.offset, 4);
        return v;
    }
    return 0xDEADBEEF;
}

// filled is the exact set of paths that must be reported as filled in, and also the list of fields
// compared with the model after one tick. Each scene leaves these fields out; a field it writes
// itself, such as the x of the stone on the balance, does not belong in the set.
struct DerivedCase {
    const char* name;
    const char* json;
    std::set<std::string> filled;
};
// The rows cover fields that follow from one record and fields that follow from others. In the
// salt water row 132 g at density 1.2 make 110 ml, which stands just at the beaker's brim of 110
// px, so nothing runs over on the tick. In the spring scale row the second weight hangs on the
// first, and both must get their x and y from the scale above them.
const DerivedCase kDerived[] = {
    {"beaker volume and level", R"({"beakers": [{"state": 1, "x": 300, "y": 300, "liquidMass": 80}]})",
     {"beakers[0].liquidVolume", "beakers[0].level"}},
    {"salt water", R"({"beakers": [{"state": 1, "x": 300, "y": 300, "liquidMass": 132, "liquid": {"density": 1.2}}]})",
     {"beakers[0].liquidVolume", "beakers[0].level"}},
    {"cylinder level around a stone",
     R"({"cylinders": [{"state": 1, "x": 260, "y": 340, "liquidMass": 50, "contentKind": 17}],
         "stones": [{"used": 1, "x": 259, "y": 471, "containerKind": 4}]})",
     {"cylinders[0].liquidVolume", "cylinders[0].level"}},
    {"cup level beside a wood block",
     R"({"cups": [{"state": 1, "x": 380, "y": 420, "liquidMass": 120, "contentKind": 16}],
         "beakers": [{"state": 1, "x": 462, "y": 470}],
         "woodBlocks": [{"used": 1, "x": 360, "y": 470, "mass": 5, "volume": 10, "width": 3, "containerKind": 33}]})",
     {"cups[0].liquidVolume", "cups[0].level"}},
    {"balance at rest under its load",
     R"({"balance": {"used": 1, "x": 330, "y": 330, "leftPan": [{"used": 1, "kind": 17}]},
         "stones": [{"used": 1, "x": 208, "containerKind": 2, "mass": 55}]})",
     {"balance.targetAngle", "balance.beamAngle", "balance.swingGoal", "balance.leftPanDy", "balance.rightPanDy",
      "stones[0].y"}},
    {"lever at rest and its weight on the hook",
     R"({"lever": {"used": 1, "x": 512, "y": 420, "hooks": [null, {"kind": 11, "index": 0}]},
         "hookWeights": [{"used": 1, "mass": 50, "parentKind": 9, "parentIndex": 1}]})",
     {"lever.targetAngle", "lever.beamAngle", "lever.swingGoal", "hookWeights[0].x", "hookWeights[0].y"}},
    {"spring scale settled",
     R"({"springScales": [{"used": 1, "x": 300, "y": 150, "loadKind": 11}],
         "hookWeights": [{"used": 1, "mass": 50, "parentKind": 3, "childKind": 11, "childIndex": 1},
                         {"used": 1, "mass": 100, "parentKind": 11}]})",
     {"springScales[0].reading", "springScales[0].startReading", "springScales[0].oscTime", "hookWeights[0].x",
      "hookWeights[0].y", "hookWeights[1].x", "hookWeights[1].y"}},
    {"pulley forces",
     R"({"pulleyBlocks": [{"type": 2, "x": 420, "y": 200, "loadDrop": 200, "ropeEndDx": 97, "ropeEndDy": 60,
         "efficiencyPct": 100, "ropeFactor": 2, "loadKind": 11}],
         "hookWeights": [{"used": 1, "mass": 50, "parentKind": 10}]})",
     {"pulleyBlocks[0].loadForce", "pulleyBlocks[0].pullForce", "hookWeights[0].x", "hookWeights[0].y"}},
    {"gauge reading",
     R"({"beakers": [{"state": 1, "x": 300, "y": 510, "liquidMass": 110}],
         "gauges": [{"used": 1, "x": 880, "y": 430, "probeX": 300, "probeY": 499}]})",
     {"beakers[0].liquidVolume", "beakers[0].level", "gauges[0].levelDiff"}},
    {"barometer column", R"({"constants": {"atmosphericPressure": 70}, "barometer": {"used": 1, "x": 820, "y": 470}})",
     {"barometer.columnCm"}},
};

// Completes each scene, compares the reported paths with the row, then runs the scene for one tick
// and compares the filled values with the model's bit by bit. A fill that uses another formula or
// rounds differently from the model shows up here, as would a change to the model alone.
TEST(DerivedFields, AreFilledWithWhatTheModelHasAfterItsFirstTick) {
    for (const DerivedCase& c : kDerived) {
        SceneFile sf;
        const Diagnostics d = complete(c.json, sf);
        ASSERT_TRUE(d.ok()) << c.name << ": " << d.errors.front();
        std::set<std::string> filled;
        for (const Finding& f : all_findings(d))
            if (f.severity == Severity::Note) {
                EXPECT_EQ(f.code, "filled") << c.name;
                filled.insert(finding_path(f));
            }
        EXPECT_EQ(filled, c.filled) << c.name;

        Scene afterTick;
        RunOptions one;
        one.ticks = 1;
        std::string error;
        // The callback copies the scene at tick 1, because the comparison needs it after the run
        // has ended. It also fails on any message, since a box during the tick would mean that the
        // scene is not a sound one to compare with.
        ASSERT_TRUE(run_scene(sf, one, [&](int tick, const Scene& s, const std::vector<std::string>& messages) {
            EXPECT_TRUE(messages.empty()) << c.name << ": " << messages.front();
            if (tick == 1) afterTick = s;
        }, error)) << error;
        // Compares after the run, and so counts on run_scene() leaving sf.scene with the values
        // that complete() put there.
        for (const std::string& path : c.filled)
            EXPECT_EQ(field_bits(sf.scene, path), field_bits(afterTick, path)) << c.name << ": " << path;
        // Filling again changes nothing.
        Diagnostics again;
        // Filling must settle at once. If a second pass reported a field again, a value would not
        // have been recognised as already filled, or would depend on another that was filled after
        // it.
        fill_derived_fields(sf, again);
        EXPECT_TRUE(again.notes.empty()) << c.name << ": " << again.notes.front();
    }
}

// A scene written by labkit dump is packed as it stands.
TEST(DerivedFields, AStoredSceneIsPackedAsWritten) {
    SceneFile filled, stored;
    const std::string scene = R"({"beakers": [{"state": 1, "x": 300, "y": 300, "liquidMass": 80}]})";
    ASSERT_TRUE(complete(scene, filled).ok());
    // substr(1) drops the opening brace of the scene, so the "derived" member can go in front and
    // the tables stay the same in both scenes.
    const Diagnostics d = complete(R"({"derived": "stored", )" + scene.substr(1), stored);
    ASSERT_TRUE(d.ok());
    EXPECT_TRUE(stored.derivedStored);
    EXPECT_TRUE(d.notes.empty()) << d.notes.front();
    // The level was left out and must stay 0 in the stored scene, while the filled one has 80 g,
    // so 80 ml, so 80 px. Both numbers are exact as floats, which is why they can be compared with
    // ==.
    EXPECT_EQ(stored.scene.ShaoBei[0].level, 0.0f);
    EXPECT_EQ(filled.scene.ShaoBei[0].level, 80.0f);

    // The writer says so, and its text packs to the same document.
    const std::string json = scene_to_json(filled);
    EXPECT_NE(json.find("\"derived\": \"stored\""), std::string::npos) << json;
    SceneFile back;
    ASSERT_TRUE(complete(json, back).ok());
    EXPECT_TRUE(back.derivedStored);
    EXPECT_EQ(scene_document(back), scene_document(filled));

    SceneFile bad;
    // Compares the whole list, so the bad value must give this error and no other. The message
    // names the type found, a string, and not the value "never".
    EXPECT_EQ(parse_scene(R"({"derived": "never"})", ".", bad).errors,
              std::vector<std::string>{"derived: expected \"fill\" or \"stored\", found a string"});
}

// ---------------------------------------------------------------------------
// The findings as labkit check reports them.

TEST(CheckReport, ReadingErrorsAreSplitAtTheirPath) {
    Diagnostics d;
    d.errors = {"beakers[2].liquid.density: expected a number, found a string", "(top): a scene file is one JSON "
                "object { ... }", "line 3, column 5: garbage at the end of the document", "balance.leftPan[0].index: bad"};
    d.warnings = {"pictures.ShaoBeiPictures[0]: the scene does not load this picture, so it is not packed"};
    const std::vector<Finding> f = all_findings(d);
    // There are four errors, since the "(top)" text is two literals joined into one, and then the
    // warning. f[3] is therefore the last error and f[4] the warning, which shows that errors come
    // first.
    ASSERT_EQ(f.size(), 5u);
    EXPECT_EQ(f[0].table, "beakers");
    EXPECT_EQ(f[0].slot, 2);
    EXPECT_EQ(f[0].field, "liquid.density");
    EXPECT_EQ(f[0].message, "expected a number, found a string");
    EXPECT_EQ(f[0].code, "scene-file");
    EXPECT_EQ(f[0].severity, Severity::Error);
    for (int i : {1, 2}) {
        EXPECT_EQ(f[std::size_t(i)].table, "");
        EXPECT_EQ(f[std::size_t(i)].message, d.errors[std::size_t(i)]);
    }
    EXPECT_EQ(f[3].table, "balance");
    // -1 stands for a table with a single record. The index in "leftPan[0]" belongs to the field
    // and stays in its name; only an index straight after the table's name, as in "beakers[2]", is
    // the slot.
    EXPECT_EQ(f[3].slot, -1);
    EXPECT_EQ(f[3].field, "leftPan[0].index");
    EXPECT_EQ(f[4].table, "pictures");
    EXPECT_EQ(f[4].field, "ShaoBeiPictures[0]");
    EXPECT_EQ(f[4].severity, Severity::Warning);
}

TEST(CheckReport, SummaryLineAndJson) {
    SceneFile sf;
    // Made to give each severity: contentIndex 3 names an empty stone slot, an error; the lamp
    // burns far from the beaker, a warning; and the beaker's volume and level are filled in, two
    // notes. The fill thus still happens in a scene that has an error.
    const Diagnostics d = complete(R"({"beakers": [{"state": 1, "x": 300, "y": 300, "liquidMass": 50, "contentKind": 17,
        "contentIndex": 3}], "lamps": [{"state": 1, "x": 700, "y": 300, "lit": 1}]})",
                                   sf);
    const int objects = scene_object_count(sf.scene);
    EXPECT_EQ(objects, 2);
    EXPECT_EQ(check_summary("s.json", objects, d), "s.json: 2 objects, 1 error, 1 warning, 2 fields filled in");
    Diagnostics none;
    // Fixes the singular and plural forms and shows that the part about filled fields is left out
    // when there are none.
    EXPECT_EQ(check_summary("e.json", 1, none), "e.json: 1 object, 0 errors, 0 warnings");

    const QJsonDocument doc = QJsonDocument::fromJson(QByteArray::fromStdString(findings_json("s.json", objects, d)));
    ASSERT_TRUE(doc.isObject());
    const QJsonObject top = doc.object();
    EXPECT_EQ(top["file"].toString(), "s.json");
    EXPECT_EQ(top["objects"].toInt(), 2);
    EXPECT_EQ(top["errors"].toInt(), 1);
    EXPECT_EQ(top["warnings"].toInt(), 1);
    EXPECT_EQ(top["filled"].toInt(), 2);
    const QJsonArray findings = top["findings"].toArray();
    // One error, one warning and two notes, in that order; the indexes below rely on it.
    ASSERT_EQ(findings.size(), 4);
    const QJsonObject first = findings[0].toObject();
    // QJsonObject returns its keys sorted, so this list is alphabetical. It must hold before the
    // slot test below means anything, because toInt() gives 0 for a missing key as well.
    EXPECT_EQ(first.keys(), (QStringList{"code", "field", "file", "message", "severity", "slot", "table"}));
    EXPECT_EQ(first["table"].toString(), "beakers");
    EXPECT_EQ(first["slot"].toInt(), 0);
    // The finding is about the whole beaker, so the field is written as null. isNull() is needed
    // to tell this from an empty string, as toString() would give an empty text for both.
    EXPECT_TRUE(first["field"].isNull());
    EXPECT_EQ(first["severity"].toString(), "error");
    EXPECT_EQ(first["code"].toString(), "link-to-empty-slot");
    EXPECT_EQ(first["message"].toString().toStdString(), all_findings(d)[0].message);
    const QJsonObject lamp = findings[1].toObject();
    EXPECT_EQ(lamp["code"].toString(), "lamp-heats-nothing");
    EXPECT_EQ(findings[2].toObject()["severity"].toString(), "note");
    EXPECT_EQ(findings[3].toObject()["field"].toString(), "level");
}

// ---------------------------------------------------------------------------
// check --run: what the pupil would meet.

struct RunCase {
    const char* name;
    std::string json;
    int ticks;
    // Must list the run findings in the order in which they are reported. An empty list means that
    // the run must find nothing. A text can contain the tick count of its row, as "tick 1 of 5
    // ticks" does, so changing ticks can mean changing the text.
    std::vector<std::pair<const char*, std::string>> found;  // code, start of the text
};

TEST(CheckRun, ReportsWhatThePupilWouldMeet) {
    QTemporaryDir dir;
    write_picture(dir, "p.bmp", 4, 4, "BMP");
    // In the spill row 120 g stand 10 px above the brim at 110 px and run off at a gram a tick, so
    // 10 g are gone by tick 10 and the remaining ticks lose nothing. The weight row is marked
    // "stored", so the scale starts unsettled and the first tick moves the weight. In the drift
    // row dx is written as "nan", and adding it makes x nan at once.
    const RunCase cases[] = {
        {"a bad content link shows its box",
         R"({"beakers": [{"state": 1, "x": 300, "y": 300, "liquidMass": 50, "contentKind": 17, "contentIndex": 3}]})", 5,
         {{"run-message", ": at tick 1 of 5 ticks the pupil gets the message box \"烧杯中关联数据错误!\""}}},
        {"water over the brim",
         R"({"beakers": [{"state": 1, "x": 300, "y": 300, "liquidMass": 120}]})", 20,
         {{"run-spill", "beakers[0]: from tick 1 its liquid runs over the brim: 10 g are lost by tick 10"}}},
        {"a weight its scale pulls below the bottom",
         R"({"derived": "stored", "springScales": [{"used": 1, "x": 300, "y": 600, "loadKind": 11}],
             "hookWeights": [{"used": 1, "x": 300, "y": 711, "mass": 500, "parentKind": 3}]})", 3,
         {{"run-leaves-scene", "hookWeights[0]: at tick 1 it leaves the 1024 x 700 scene"}}},
        {"a drift that is no number",
         R"({"movingPictures": [{"used": 1, "x": 500, "y": 300, "dx": "nan", "file": "p.bmp"}]})", 3,
         {{"run-not-finite", "movingPictures[0].x: becomes \"nan\" at tick 1"}}},
        {"a quiet scene", R"({"beakers": [{"state": 1, "x": 300, "y": 300, "liquidMass": 50}]})", 20, {}},
    };
    for (const RunCase& c : cases) {
        SceneFile sf;
        Diagnostics d = complete(c.json, sf, dir.path().toStdString());
        // checked and not ok(), because the first row has a broken link that is already an error
        // before the run; the run must still be made and show the box.
        ASSERT_TRUE(d.checked) << c.name;
        RunOptions run;
        run.ticks = c.ticks;
        std::string error;
        // check_run() adds its findings to the Diagnostics that already hold those of the layout
        // checks. Its return value tells whether the run could be made, not whether it found
        // anything.
        ASSERT_TRUE(check_run(sf, run, d, error)) << error;
        std::vector<std::pair<std::string, std::string>> found;
        // Keeps the run's findings only. The spill scene, for one, holds more than 110 g and so
        // also has a layout warning about its brim, which must not count here.
        for (const Finding& f : all_findings(d))
            if (f.code.rfind("run-", 0) == 0) found.emplace_back(f.code, text_of(f));
        // Stops at a row whose count differs, since the loop below uses one index for both lists.
        ASSERT_EQ(found.size(), c.found.size()) << c.name << ": " << (found.empty() ? "" : found[0].second);
        for (std::size_t i = 0; i < found.size(); ++i) {
            EXPECT_EQ(found[i].first, c.found[i].first) << c.name;
            EXPECT_EQ(found[i].second.rfind(c.found[i].second, 0), 0u) << c.name << ": " << found[i].second;
        }
    }
}

}  // namespace

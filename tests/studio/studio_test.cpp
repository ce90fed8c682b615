#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "app/tform1.h"
#include "authoring/packer.h"
#include "authoring/scene_checks.h"
#include "authoring/scene_file.h"
#include "authoring/sound_file.h"
#include "document/document_io.h"
#include "document/kinds.h"
#include "heat/heating.h"
#include "heat/thermometer.h"
#include "scene_json/encodings.h"
#include "scene_json/picture_kit.h"
#include "scene_json/web_page.h"
#include "studio/studio.h"
#include "tools/labkit/render.h"
#include "tests/support/folder_access.h"

#include <QImage>
#include <QTemporaryDir>
#include <sstream>

namespace {

std::string read_text(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// Files as labkit reads them: relative to the experiments, PNGs through Qt.
struct TestAccess : FolderAccess {
    TestAccess() : FolderAccess(std::string(LAB_SOURCE_DIR) + "/experiments") {}
};

// What a scene file packs to: the document, the replaced pictures and sounds
// and the declared size.
struct Packed {
    std::vector<std::uint8_t> document;
    std::map<std::string, std::vector<std::uint8_t>> pictures, sounds;
    std::optional<SceneSize> size;
    bool operator==(const Packed&) const = default;
};

Packed packed(const std::string& json, const std::string& baseDir) {
    SceneFile sf;
    const Diagnostics d = parse_scene(json, baseDir, sf);
    EXPECT_TRUE(d.ok()) << (d.errors.empty() ? "" : d.errors.front());
    return {write_document(sf.scene, sf.files), sf.pictures, sf.sounds, sf.size};
}

std::vector<std::filesystem::path> samples() {
    std::vector<std::filesystem::path> v;
    for (const auto& e : std::filesystem::directory_iterator(std::string(LAB_SOURCE_DIR) + "/experiments"))
        if (e.path().extension() == ".json") v.push_back(e.path());
    std::sort(v.begin(), v.end());
    return v;
}

class StudioTest : public ::testing::Test {
protected:
    TestAccess access;
    Studio studio{access};
};

// Every sample opens and saves back to a scene that packs the same, and a
// second open and save gives the same text.
TEST_F(StudioTest, EverySampleOpensAndSavesBackEqual) {
    for (const auto& path : samples()) {
        const std::string text = read_text(path.string());
        std::vector<std::string> messages;
        ASSERT_TRUE(studio.open_json(text, messages)) << path << (messages.empty() ? "" : messages.front());
        EXPECT_FALSE(studio.modified()) << path;
        const std::string saved = studio.save_json();
        EXPECT_EQ(packed(saved, path.parent_path().string()), packed(text, path.parent_path().string())) << path;
        ASSERT_TRUE(studio.open_json(saved, messages)) << path;
        EXPECT_EQ(studio.save_json(), saved) << path;
    }
}

// The view is the frame `labkit render` draws of the saved scene, pixel for
// pixel, for every sample and for a scene made by placing.
TEST_F(StudioTest, TheViewIsTheFrameLabkitRenders) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    std::vector<std::string> scenes;
    for (const auto& path : samples()) scenes.push_back(read_text(path.string()));
    {
        std::string m;
        studio.new_scene(800, 600);
        ASSERT_TRUE(studio.place("beakers", 300, 300, m));
        ASSERT_TRUE(studio.place("annotations", 20, 20, m));
        ASSERT_TRUE(studio.set_field({kind::Annotation, 0}, "lines", "观察", m)) << m;
        scenes.push_back(studio.save_json());
    }
    for (const std::string& text : scenes) {
        std::vector<std::string> messages;
        ASSERT_TRUE(studio.open_json(text, messages));
        const Bitmap& view = studio.canvas();
        RenderRequest req;
        req.packed = studio.bare_payload();
        req.width = studio.width();
        req.height = studio.height();
        req.framePath = dir.path().toStdString() + "/frame.png";
        req.outputs.force = true;
        std::ostringstream log;
        std::string error;
        ASSERT_TRUE(render(req, log, error)) << error;
        const QImage frame(QString::fromStdString(req.framePath));
        ASSERT_EQ(frame.width(), view.width());
        ASSERT_EQ(frame.height(), view.height());
        int differ = 0;
        for (int y = 0; y < view.height(); ++y)
            for (int x = 0; x < view.width(); ++x) {
                const std::uint32_t p = view.row(y)[x];
                const QRgb q = frame.pixel(x, y);
                // The canvas words are 0x00RRGGBB (B, G, R, X in memory).
                differ += ((p >> 16) & 0xFF) != unsigned(qRed(q)) || ((p >> 8) & 0xFF) != unsigned(qGreen(q)) ||
                          (p & 0xFF) != unsigned(qBlue(q));
            }
        EXPECT_EQ(differ, 0) << text.substr(0, 80);
    }
}

// The kit pictures kept between payloads: every sample's blocks are those
// made afresh, in whatever order the scenes come.
TEST(KitPictureCache, KeepsOnlyWhatEveryScenesPayloadShares) {
    KitPictureCache cache;
    auto paths = samples();
    for (int pass = 0; pass < 2; ++pass) {
        for (const auto& path : paths) {
            SceneFile sf;
            ASSERT_TRUE(parse_scene(read_text(path.string()), path.parent_path().string(), sf).ok()) << path;
            EXPECT_EQ(scene_blocks(sf, &cache), scene_blocks(sf)) << path;
        }
        std::reverse(paths.begin(), paths.end());
    }
    EXPECT_FALSE(cache.bmps.empty());
}

// An experiment page opens as `labkit dump` reads it: the same payload
// comes back out, and what is no experiment is refused.
TEST_F(StudioTest, AnExperimentPageOpensAsDumpReadsIt) {
    const std::string page = std::string(kWebPageMarker) +
                             "<script id=\"lab-payload\" type=\"application/octet-stream\"></script>";
    const std::vector<std::uint8_t> pageBytes(page.begin(), page.end());
    for (const auto& path : samples()) {
        std::vector<std::string> messages;
        ASSERT_TRUE(studio.open_json(read_text(path.string()), messages));
        const auto payload = studio.bare_payload();
        std::string problem;
        const auto filled = studio.export_page(pageBytes, problem);
        ASSERT_TRUE(filled) << problem;
        Studio other(access);
        ASSERT_TRUE(other.open_experiment(*filled, messages)) << path << (messages.empty() ? "" : messages.front());
        EXPECT_EQ(other.bare_payload(), payload) << path;
        EXPECT_FALSE(other.modified()) << path;
    }
    std::vector<std::string> messages;
    EXPECT_FALSE(studio.open_experiment(pageBytes, messages));
    EXPECT_EQ(messages, std::vector<std::string>{"an empty player page: it holds no experiment"});
    const std::string text = "not an experiment";
    EXPECT_FALSE(studio.open_experiment(std::vector<std::uint8_t>(text.begin(), text.end()), messages));
    ASSERT_FALSE(messages.empty());
    EXPECT_EQ(messages.front(), "neither an experiment page nor a packed player");
}

TEST_F(StudioTest, ABadFileLeavesTheOpenSceneWithTheReadersMessage) {
    std::string m;
    ASSERT_TRUE(studio.place("rulers", 300, 200, m));
    const std::string before = studio.save_json();
    std::vector<std::string> messages;
    EXPECT_FALSE(studio.open_json(R"({"beakers": [{"x": "left"}]})", messages));
    ASSERT_FALSE(messages.empty());
    EXPECT_EQ(messages.front(), "beakers[0].x: expected an integer, found a string");
    EXPECT_EQ(studio.save_json(), before);
}

TEST_F(StudioTest, ANewSceneDeclaresItsSizeAndTheViewHasIt) {
    for (const StudioSize& size : kStudioSizes) {
        ASSERT_TRUE(studio.new_scene(size.width, size.height));
        EXPECT_EQ(studio.canvas().width(), size.width);
        EXPECT_EQ(studio.canvas().height(), size.height);
        std::vector<std::string> messages;
        Studio other(access);
        ASSERT_TRUE(other.open_json(studio.save_json(), messages));
        EXPECT_EQ(other.width(), size.width);
        EXPECT_EQ(other.height(), size.height);
    }
    EXPECT_FALSE(studio.new_scene(0, 700));
    EXPECT_FALSE(studio.new_scene(1024, kMaxSceneSide + 1));
}

// Every table of the palette places from its defaults, where the player
// then finds it under the point it was placed at.
TEST_F(StudioTest, EveryKindPlacesAndIsFoundWhereItWasPlaced) {
    for (const PaletteEntry& p : studio_palette()) {
        // Pictures are placed from their files, weights come with the box.
        if (p.key == "stillPictures" || p.key == "movingPictures" || p.key == "weights") continue;
        studio.new_scene(1024, 700);
        std::string m;
        // The weight box works beside a balance only.
        if (p.key == "weightBox") {
            ASSERT_TRUE(studio.place("balance", 200, 500, m));
        }
        ASSERT_TRUE(studio.place(p.key, 500, 350, m)) << p.key << ": " << m;
        ASSERT_EQ(studio.selection().size(), 1u) << p.key;
        const StudioObject placed = studio.selection()[0];
        EXPECT_EQ(placed.code, p.code) << p.key;
        EXPECT_TRUE(studio.modified()) << p.key;
        const auto all = studio.objects();
        EXPECT_NE(std::find(all.begin(), all.end(), placed), all.end()) << p.key;
        const Rect b = studio.bounds(placed);
        // (A pulley from its reset values hangs no load: it is framed by
        // the handle of its rope end, the one part that grasps it.)
        EXPECT_LT(b.left, b.right) << p.key;
        const StudioObject found = studio.hit((b.left + b.right) / 2, (b.top + b.bottom) / 2);
        EXPECT_EQ(found, placed) << p.key;
    }
}

// A picture is placed from its file and saved with it; deleting one keeps
// the files in the records' order.
TEST_F(StudioTest, PicturesArePlacedFromTheirFiles) {
    auto bmp_of = [](int w, int h, std::uint32_t colour) {
        Bitmap b(w, h);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) b.row(y)[x] = colour;
        return encode_bmp(b);
    };
    const auto red = bmp_of(30, 20, 0xFF0000), blue = bmp_of(16, 40, 0x0000FF);
    std::string m;
    ASSERT_TRUE(studio.place_picture("stillPictures", 100, 100, red, m)) << m;
    ASSERT_TRUE(studio.place_picture("stillPictures", 300, 100, blue, m)) << m;
    ASSERT_TRUE(studio.place_picture("movingPictures", 500, 300, blue, m)) << m;
    const Rect box = studio.bounds({kind::StillPicture, 1});
    EXPECT_EQ(std::vector<int>({box.left, box.top, box.right, box.bottom}), std::vector<int>({292, 80, 308, 120}));
    EXPECT_EQ(studio.canvas().row(100)[300] & 0xFFFFFF, 0x0000FFu);
    const std::string notBmp = "not a picture";
    EXPECT_FALSE(studio.place_picture("stillPictures", 10, 10, std::vector<std::uint8_t>(notBmp.begin(), notBmp.end()), m));
    EXPECT_EQ(m.rfind("stillPictures[2].file: ", 0), 0u) << m;
    studio.select({{kind::StillPicture, 0}});
    studio.delete_selection();
    Packed saved = packed(studio.save_json(), ".");
    SceneFile sf;
    ASSERT_TRUE(parse_scene(studio.save_json(), ".", sf).ok());
    EXPECT_EQ(sf.files.stillCount, 1);
    EXPECT_EQ(sf.files.stillFiles[0], blue);
    EXPECT_EQ(sf.scene.pic_obj[0].x, 300);
    EXPECT_EQ(sf.files.movingFiles[0], blue);
    EXPECT_FALSE(saved.document.empty());
}

TEST_F(StudioTest, ATableFullOrAOneRecordInUseRefusesAPlace) {
    std::string m;
    ASSERT_TRUE(studio.place("balance", 300, 300, m));
    EXPECT_FALSE(studio.place("balance", 600, 300, m));
    EXPECT_EQ(m, "balance: the scene has its one balance already");
    for (int i = 0; i < kScanSlots; ++i) ASSERT_TRUE(studio.place("rulers", 300, 40 + 60 * i, m));
    EXPECT_FALSE(studio.place("rulers", 300, 300, m));
    EXPECT_EQ(m, "rulers: the player shows 10 at most");
}

// The boiling-water setup from an empty scene without a coordinate typed:
// each piece dropped roughly where it goes is placed where the model's
// windows make it work.
TEST_F(StudioTest, TheBoilingWaterSetupIsMadeByPlacing) {
    std::string m;
    ASSERT_TRUE(studio.place("ironStands", 300, 450, m));
    ASSERT_TRUE(studio.place("beakers", 320, 440, m));
    ASSERT_TRUE(studio.place("lamps", 300, 560, m));
    ASSERT_TRUE(studio.set_field({kind::Lamp, 0}, "lit", "1", m)) << m;
    ASSERT_TRUE(studio.place("thermometers", 335, 300, m));
    ASSERT_TRUE(studio.place("chart", 630, 200, m));
    ASSERT_TRUE(studio.place("stopwatch", 890, 200, m));
    ASSERT_TRUE(studio.set_field({kind::Beaker, 0}, "liquidMass", "100", m)) << m;
    const Scene& s = studio.file().scene;
    EXPECT_TRUE(beaker_over_lamp(s.ShaoBei[0], s.JiuJingDeng[0]));
    EXPECT_TRUE(bulb_in(s.ShaoBei[0], s.WenDuJi[0].x, s.WenDuJi[0].y + kBulbBelow));
    // The beaker's bottom is on the ring's plane.
    EXPECT_EQ(s.ShaoBei[0].y + 59, s.TieJiaTai[0].y + 199 - s.TieJiaTai[0].ringHeight);

    // Packed and run, it warms as the hand-written experiment does.
    const std::string saved = studio.save_json();
    SceneFile made, hand;
    ASSERT_TRUE(parse_scene(saved, ".", made).ok());
    ASSERT_TRUE(parse_scene(R"({
        "size": [1024, 700],
        "ironStands": [{"state": 1, "x": 300, "y": 450}],
        "beakers": [{"state": 1, "x": 307, "y": 460, "liquidMass": 100}],
        "lamps": [{"state": 1, "x": )" + std::to_string(s.JiuJingDeng[0].x) + R"(, "y": )" +
                                std::to_string(s.JiuJingDeng[0].y) + R"(, "lit": 1}],
        "thermometers": [{"state": 1, "x": )" + std::to_string(s.WenDuJi[0].x) + R"(, "y": )" +
                                std::to_string(s.WenDuJi[0].y) + R"(}],
        "chart": {"used": 1, "x": 630, "y": 200},
        "stopwatch": {"used": 1, "x": 890, "y": 200}
    })",
                            ".", hand)
                    .ok());
    Diagnostics d1, d2;
    complete_scene(made, d1);
    complete_scene(hand, d2);
    ASSERT_TRUE(d1.ok() && d2.ok());
    auto state_after = [](const SceneFile& sf, int ticks) {
        std::string state, error;
        RunOptions o;
        o.ticks = ticks;
        EXPECT_TRUE(run_scene(sf, o, [&](int tick, const Scene& sc, const std::vector<std::string>&) {
            if (tick == ticks) state = scene_state_json(sc);
        }, error)) << error;
        return state;
    };
    const std::string after = state_after(made, 1000);
    EXPECT_EQ(after, state_after(hand, 1000));
    // And it did warm.
    EXPECT_NE(after, state_after(made, 0));
}

TEST_F(StudioTest, UndoGoesBackToTheEmptySceneAndRedoToTheSameFile) {
    const std::string empty = studio.save_json();
    std::string m;
    ASSERT_TRUE(studio.place("ironStands", 300, 450, m));
    ASSERT_TRUE(studio.place("beakers", 320, 440, m));
    ASSERT_TRUE(studio.place("lamps", 300, 560, m));
    ASSERT_TRUE(studio.set_field({kind::Beaker, 0}, "liquidMass", "100", m));
    studio.select({{kind::Lamp, 0}});
    studio.nudge(10, 0);
    const std::string made = studio.save_json();
    int edits = 0;
    while (studio.undo()) ++edits;
    EXPECT_EQ(edits, 5);
    EXPECT_EQ(studio.save_json(), empty);
    EXPECT_FALSE(studio.modified());
    while (studio.redo()) --edits;
    EXPECT_EQ(edits, 0);
    EXPECT_EQ(studio.save_json(), made);
    // A new edit after an undo drops what could be redone.
    ASSERT_TRUE(studio.undo());
    ASSERT_TRUE(studio.place("rulers", 500, 100, m));
    EXPECT_FALSE(studio.can_redo());
}

// Bad input is refused with the scene file reader's message and changes nothing.
TEST_F(StudioTest, BadInspectorInputIsRefusedWithTheReadersMessage) {
    std::string m;
    ASSERT_TRUE(studio.place("beakers", 300, 300, m));
    ASSERT_TRUE(studio.place("annotations", 50, 50, m));
    struct Case {
        StudioObject object;
        const char* field;
        const char* text;
        const char* message;
    };
    const Case cases[] = {
        {{kind::Beaker, 0}, "liquidMass", "12g", "beakers[0].liquidMass: expected a number, found a string"},
        {{kind::Beaker, 0}, "temperature", "NaN", "beakers[0].temperature: expected a number, found a string"},
        {{kind::Beaker, 0}, "x", "1.5", "beakers[0].x: expected an integer, found 1.5"},
        {{kind::Beaker, 0}, "x", "3000000000", "beakers[0].x: 3000000000 is out of range (-2147483648..2147483647)"},
        {{kind::Beaker, 0}, "liquid.density", "1e39", "beakers[0].liquid.density: 1e+39 is out of range for a 32-bit float"},
        {{kind::Annotation, 0}, "charset", "300", "annotations[0].charset: 300 is out of range (0..255)"},
        {{kind::Annotation, 0}, "color", "#12345", "annotations[0].color: expected a colour \"#RRGGBB\", found \"#12345\""},
        {{kind::Annotation, 0}, "lines", "ok\n\xF0\x9F\x98\x80",
         "annotations[0].lines[1]: \"\xF0\x9F\x98\x80\" cannot be written in GBK (the character \"\xF0\x9F\x98\x80\")"},
    };
    const std::string before = studio.save_json();
    for (const Case& c : cases) {
        std::string message;
        EXPECT_FALSE(studio.set_field(c.object, c.field, c.text, message)) << c.field << " " << c.text;
        EXPECT_EQ(message, c.message);
        EXPECT_EQ(studio.save_json(), before) << c.field;
    }
    // Good input is taken as the reader takes it: Chinese text, a colour.
    ASSERT_TRUE(studio.set_field({kind::Annotation, 0}, "lines", "观察\n水的沸腾", m)) << m;
    ASSERT_TRUE(studio.set_field({kind::Annotation, 0}, "color", "#800000", m)) << m;
    const auto fields = studio.fields({kind::Annotation, 0});
    auto value = [&](std::string_view name) {
        for (const auto& f : fields)
            if (f.name == name) return f.value;
        return std::string("?");
    };
    EXPECT_EQ(value("lines"), "观察\n水的沸腾");
    EXPECT_EQ(value("color"), "#800000");
}

// What labkit check finds is the studio's too, each finding with its
// object; a value that gives the check a new error is refused with it.
TEST_F(StudioTest, TheChecksOfLabkitCheckNameTheirObjects) {
    std::string m;
    ASSERT_TRUE(studio.place("beakers", 300, 300, m));
    ASSERT_TRUE(studio.place("thermometers", 700, 300, m));
    ASSERT_TRUE(studio.place("lamps", 800, 500, m));
    ASSERT_TRUE(studio.set_field({kind::Lamp, 0}, "lit", "1", m)) << m;
    ASSERT_TRUE(studio.place("rulers", 1000, 680, m));
    SceneFile sf;
    ASSERT_TRUE(parse_scene(studio.save_json(), ".", sf).ok());
    Diagnostics d;
    check_scene(sf, d);
    const auto found = studio.findings();
    ASSERT_EQ(found.size(), d.errors.size() + d.warnings.size());
    auto about = [&](const StudioObject& o) {
        return std::count_if(found.begin(), found.end(), [&](const StudioFinding& f) { return f.object == o; });
    };
    // The lit lamp heats nothing, the ruler reaches out of the scene.
    EXPECT_GE(about({kind::Lamp, 0}), 1);
    EXPECT_GE(about({kind::Ruler, 0}), 1);
    for (const auto& f : found) {
        const auto& list = f.error ? d.errors : d.warnings;
        EXPECT_NE(std::find(list.begin(), list.end(), f.message), list.end()) << f.message;
    }
    // A stone that names a container which does not hold it: the check's
    // error, and nothing changes.
    ASSERT_TRUE(studio.place("stones", 600, 100, m));
    const std::string before = studio.save_json();
    EXPECT_FALSE(studio.set_field({kind::StoneBlock, 0}, "containerKind", "12", m));
    EXPECT_EQ(m.rfind("stones[0]", 0), 0u) << m;
    bool listed = false;
    {
        SceneFile bad;
        ASSERT_TRUE(parse_scene(R"({"beakers": [{"state": 1, "x": 300, "y": 300}],
            "stones": [{"used": 1, "x": 600, "y": 100, "containerKind": 12}]})", ".", bad).ok());
        Diagnostics e;
        check_scene(bad, e);
        listed = std::find(e.errors.begin(), e.errors.end(), m) != e.errors.end();
    }
    EXPECT_TRUE(listed) << m;
    EXPECT_EQ(studio.save_json(), before);
}

// The inspector lists the record's fields from the field tables, with their
// defaults, and folds away what the model recomputes.
TEST_F(StudioTest, TheInspectorListsTheFieldTables) {
    std::string m;
    ASSERT_TRUE(studio.place("beakers", 300, 300, m));
    ASSERT_TRUE(studio.set_field({kind::Beaker, 0}, "liquid.density", "0.8", m)) << m;
    const auto fields = studio.fields({kind::Beaker, 0});
    const InspectorField* density = nullptr;
    const InspectorField* level = nullptr;
    for (const auto& f : fields) {
        if (f.name == "liquid.density") density = &f;
        if (f.name == "level") level = &f;
    }
    ASSERT_TRUE(density && level);
    EXPECT_EQ(density->type, "float");
    EXPECT_EQ(density->value, "0.8");
    EXPECT_EQ(density->defaultValue, "1");
    EXPECT_FALSE(density->recomputed);
    EXPECT_TRUE(level->recomputed);
    // What the document stores and nothing reads is folded away too; what
    // the boil reads is not.
    for (const auto& f : fields) {
        if (f.name == "liquid.reserved1" || f.name == "liquid.fusionHeat") {
            EXPECT_TRUE(f.unused) << f.name;
        }
        if (f.name == "liquid.vaporHeat" || f.name == "liquidMass") {
            EXPECT_FALSE(f.unused) << f.name;
        }
    }
    const TableInfo* t = find_table("beakers");
    std::size_t scalars = 0;
    for (const auto& f : t->layout->fields)
        if (f.type == FieldType::Record && f.count == 1)
            for (const auto& g : f.nested->fields) scalars += g.type != FieldType::NameSlot;
        else
            scalars += f.type != FieldType::NameSlot;
    EXPECT_EQ(fields.size(), scalars);
}

TEST_F(StudioTest, DeletingLetsGoOfLinksAndKeepsTheTableWithoutHoles) {
    std::string m;
    ASSERT_TRUE(studio.place("beakers", 200, 300, m));
    ASSERT_TRUE(studio.place("beakers", 500, 300, m));
    ASSERT_TRUE(studio.place("stones", 500, 300, m));
    const Scene& s = studio.file().scene;
    // Dropped into the second beaker, linked both ways as the player links it.
    ASSERT_EQ(s.ShiKuai[0].containerKind, kind::Beaker);
    ASSERT_EQ(s.ShiKuai[0].containerIndex, 1);
    ASSERT_EQ(s.ShaoBei[1].contentKind, kind::StoneBlock);
    studio.select({{kind::Beaker, 0}});
    studio.delete_selection();
    EXPECT_EQ(s.ShaoBei[1].state, 0);
    EXPECT_EQ(s.ShiKuai[0].containerIndex, 0);
    EXPECT_EQ(s.ShaoBei[0].contentKind, kind::StoneBlock);
    studio.select({{kind::Beaker, 0}});
    studio.delete_selection();
    EXPECT_EQ(s.ShiKuai[0].containerKind, 0);
}

// The links of the selection are both ends of what the tables hold, and a
// held object shows what its release would put it in or under.
TEST_F(StudioTest, LinksOfTheSelectionAndTheSnapTargetWhileDragging) {
    std::string m;
    ASSERT_TRUE(studio.place("beakers", 300, 300, m));
    ASSERT_TRUE(studio.place("stones", 300, 300, m));
    ASSERT_TRUE(studio.place("lamps", 600, 560, m));
    studio.select({{kind::Beaker, 0}});
    using Link = std::pair<StudioObject, StudioObject>;
    EXPECT_EQ(studio.links_of_selection(), (std::vector<Link>{{{kind::Beaker, 0}, {kind::StoneBlock, 0}}}));
    studio.select({{kind::Lamp, 0}});
    EXPECT_TRUE(studio.links_of_selection().empty());
    // The lamp carried under the beaker: the beaker is the target, and
    // nothing has moved until the release.
    const std::string before = studio.save_json();
    ASSERT_TRUE(studio.press(600, 560));
    EXPECT_EQ(studio.snap_target(), StudioObject{});
    studio.drag_to(310, 410);
    EXPECT_EQ(studio.snap_target(), (StudioObject{kind::Beaker, 0}));
    studio.drag_to(310, 420);
    EXPECT_EQ(studio.snap_target(), (StudioObject{kind::Beaker, 0}));
    studio.release();
    EXPECT_NE(studio.save_json(), before);
    EXPECT_TRUE(beaker_over_lamp(studio.file().scene.ShaoBei[0], studio.file().scene.JiuJingDeng[0]));
}

// Carried from the palette, a new object shows where it would go, and
// nothing changes until it is let go.
TEST_F(StudioTest, ThePlaceTargetChangesNothing) {
    std::string m;
    ASSERT_TRUE(studio.place("ironStands", 300, 450, m));
    ASSERT_TRUE(studio.place("beakers", 700, 300, m));
    const std::string before = studio.save_json();
    const auto selection = studio.selection();
    struct Case {
        const char* key;
        int x, y;
        StudioObject target;
    };
    const Case cases[] = {
        {"beakers", 320, 440, {kind::IronStand, 0}},   // into the ring
        {"stones", 700, 300, {kind::Beaker, 0}},       // into the beaker
        {"lamps", 700, 410, {kind::Beaker, 0}},        // under the beaker
        {"rulers", 700, 600, {}},                      // nowhere in particular
    };
    for (const Case& c : cases) {
        EXPECT_EQ(studio.place_target(c.key, c.x, c.y), c.target) << c.key;
        EXPECT_EQ(studio.save_json(), before) << c.key;
        EXPECT_EQ(studio.selection(), selection) << c.key;
    }
    // The history holds the two places and nothing more.
    int edits = 0;
    while (studio.undo()) ++edits;
    EXPECT_EQ(edits, 2);
}

TEST_F(StudioTest, DragMovesWhatTheContainerCarriesAndDuplicateIsLinkedToNothing) {
    std::string m;
    ASSERT_TRUE(studio.place("beakers", 300, 300, m));
    ASSERT_TRUE(studio.place("stones", 300, 300, m));
    const Scene& s = studio.file().scene;
    const float stoneX = s.ShiKuai[0].x;
    ASSERT_TRUE(studio.press(300, 260));
    studio.drag_to(340, 260);
    studio.drag_to(400, 260);
    studio.release();
    EXPECT_EQ(s.ShaoBei[0].x, 400);
    EXPECT_EQ(s.ShiKuai[0].x, stoneX + 100);
    studio.select({{kind::Beaker, 0}});
    studio.duplicate_selection();
    EXPECT_EQ(studio.selection(), (std::vector<StudioObject>{{kind::Beaker, 1}}));
    EXPECT_EQ(s.ShaoBei[1].x, 420);
    EXPECT_EQ(s.ShaoBei[1].contentKind, 0);
}

TEST_F(StudioTest, RubberBandAndNudgeMoveSeveral) {
    std::string m;
    ASSERT_TRUE(studio.place("rulers", 300, 100, m));
    ASSERT_TRUE(studio.place("rulers", 300, 300, m));
    ASSERT_TRUE(studio.place("stopwatch", 800, 500, m));
    const auto band = studio.objects_in(Rect{0, 0, 600, 400});
    EXPECT_EQ(band, (std::vector<StudioObject>{{kind::Ruler, 0}, {kind::Ruler, 1}}));
    studio.select(band);
    studio.nudge(-10, 1);
    const Scene& s = studio.file().scene;
    EXPECT_EQ(s.ZhiChi[0].x, 290);
    EXPECT_EQ(s.ZhiChi[1].y, 301);
    EXPECT_EQ(s.Ting_Biao.x, 800);
}

// Play runs the scene with the player's clock and reset returns to the
// edited scene.
TEST_F(StudioTest, PlayRunsAndStopReturnsToTheEditedScene) {
    std::string m;
    ASSERT_TRUE(studio.place("beakers", 300, 300, m));
    ASSERT_TRUE(studio.set_field({kind::Beaker, 0}, "liquidMass", "100", m));
    ASSERT_TRUE(studio.place("lamps", 300, 420, m));
    ASSERT_TRUE(studio.set_field({kind::Lamp, 0}, "lit", "1", m));
    const std::string edited = studio.save_json();
    studio.play();
    for (int i = 0; i < 200; ++i) studio.tick();
    EXPECT_GT(studio.form().scene.ShaoBei[0].temperature, 20.0f);
    EXPECT_FALSE(studio.place("rulers", 300, 100, m));
    studio.stop();
    EXPECT_EQ(studio.save_json(), edited);
    EXPECT_EQ(studio.form().scene.ShaoBei[0].temperature, 20.0f);
}

}  // namespace

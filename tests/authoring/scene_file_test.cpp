/*
 * Checks the JSON form of a lab scene against the binary document and the packed payload it turns
 * into. The first tests compare the table descriptions with fixed record sizes and set single
 * fields through parse_scene, with default_scene as the reference for untouched bytes. The later
 * ones parse JSON into a SceneFile, which carries the scene, its picture and annotation data,
 * replacement pictures and sounds and an optional size, then write it out and often read it back.
 * The round trips hold only while parser, writer and binary layout agree, so a change to one of
 * them usually shows up here.
 */
#include <QFile>
#include <QJsonDocument>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <optional>

#include "authoring/packer.h"
#include "authoring/picture_kit.h"
#include "authoring/scene_file.h"
#include "document/document_io.h"
#include "document/picture_check.h"
#include "document/scene_size.h"
#include "tests/authoring/authoring_fixtures.h"
#include "tests/authoring/wav_files.h"

namespace {

// Record sizes and slot counts of the document layout, table by table.
struct TableSize {
    const char* key;
    // Bytes of one slot; the table takes this times slotCount, as with rulers: 12 slots of 16
    // bytes, 192 in all.
    std::size_t recordBytes;
    // Tables with one slot, such as balance, are written in the JSON scenes below as a plain
    // object instead of a list.
    int slotCount;
};
// Row order matters: the rows before "chart" are summed as one run of bytes, so a row put among
// them counts towards that total. The key is both the JSON name and what find_table looks up.
const TableSize kSizes[] = {
    {"rulers", 16, 12},        {"balance", 524, 1},      {"weightBox", 60, 1},     {"weights", 40, 6},
    {"cylinders", 80, 12},     {"beakers", 100, 12},     {"flasks", 68, 12},       {"thermometers", 20, 12},
    {"lamps", 56, 12},         {"ironStands", 48, 12},   {"barometer", 20, 1},     {"balloons", 32, 12},
    {"stones", 52, 12},        {"submarine", 36, 1},     {"springScales", 36, 12}, {"hookWeights", 44, 12},
    {"gauges", 28, 12},        {"lever", 196, 1},        {"pulleyBlocks", 312, 12}, {"chart", 168, 1},
    {"stopwatch", 36, 1},      {"woodBlocks", 68, 12},   {"cups", 100, 12},        {"stillPictures", 20, 22},
    {"movingPictures", 32, 12},
};

TEST(SceneTables, EveryTableHasTheDocumentsRecordSizeAndSlots) {
    // Catches a table that has no row in kSizes, which the loop could not see because it looks up
    // only the keys listed there.
    ASSERT_EQ(scene_tables().size(), std::size(kSizes));
    std::size_t items2to20 = 0;
    for (const auto& s : kSizes) {
        const TableInfo* t = find_table(s.key);
        // Fatal, since the checks that follow dereference t.
        ASSERT_NE(t, nullptr) << s.key;
        EXPECT_EQ(t->layout->size, s.recordBytes) << s.key;
        EXPECT_EQ(t->slotCount, s.slotCount) << s.key;
        // A matching size does not prove the fields right: two of them could share bytes, or some
        // bytes could belong to none. This check goes through the field list itself.
        EXPECT_TRUE(layout_covers_record(*t->layout)) << s.key;
        if (std::string_view(s.key) == "chart") break;  // the main run ends with the pulley blocks
        // Slots count whether used or not. The 12 pulley blocks of 312 bytes add 3744, which
        // brings the 8036 bytes of the rows before them to 11780.
        items2to20 += s.recordBytes * std::size_t(s.slotCount);
    }
    // The document's apparatus run (items 2 to 20) is 11780 bytes.
    EXPECT_EQ(items2to20, 11780u);
}

// Tests the checker itself with small hand-made layouts, because a checker that accepted
// everything would make the table test above meaningless.
TEST(SceneTables, CoverageCheckNoticesGapsAndOverlaps) {
    // An Int32 takes 4 bytes, so a covers bytes 0 to 3 and b covers 8 to 11; bytes 4 to 7 belong
    // to no field.
    constexpr FieldInfo gap[] = {{"a", 0, FieldType::Int32, 1, nullptr, false, ""},
                                 {"b", 8, FieldType::Int32, 1, nullptr, false, ""}};
    // With a count of 2, a covers bytes 0 to 7, and b claims 4 to 7 a second time. The end still
    // matches the size of 8, so comparing ends alone would miss it.
    constexpr FieldInfo overlap[] = {{"a", 0, FieldType::Int32, 2, nullptr, false, ""},
                                     {"b", 4, FieldType::Int32, 1, nullptr, false, ""}};
    // Two integers fill bytes 0 to 7 and four single bytes fill 8 to 11, exactly 12.
    constexpr FieldInfo exact[] = {{"a", 0, FieldType::Int32, 2, nullptr, false, ""},
                                   {"b", 8, FieldType::Byte, 4, nullptr, false, ""}};
    EXPECT_FALSE(layout_covers_record(RecordLayout{"Gap", 12, gap}));
    EXPECT_FALSE(layout_covers_record(RecordLayout{"Overlap", 8, overlap}));
    // The same fields against a record of 16 bytes leave 12 to 15 uncovered at the tail, a gap
    // that no later field reveals.
    EXPECT_FALSE(layout_covers_record(RecordLayout{"Short", 16, exact}));
    EXPECT_TRUE(layout_covers_record(RecordLayout{"Exact", 12, exact}));
}

// Setting one field in JSON changes that field's bytes and no others.
TEST(SceneTables, EachFieldReadsIntoItsOwnBytesOnly) {
    for (const TableInfo& t : scene_tables()) {
        if (t.hasFile) continue;  // their records need files; same reader otherwise
        for (const FieldInfo& f : t.layout->fields) {
            if (f.type == FieldType::NameSlot) continue;
            std::string value;
            const FieldInfo* leaf = &f;
            std::string nestedKey;
            if (f.type == FieldType::Record) {
                // A nested record is represented by its first field alone. The byte range computed
                // below starts at the outer field's offset, so this relies on that first field
                // sitting at offset 0 of the nested record.
                leaf = &f.nested->fields[0];
                nestedKey = std::string(leaf->name);
            }
            // The value depends on how the field is stored: 2.5 is exact in binary and can be
            // compared with ==, the colour has three different bytes so that a swapped order
            // shows, and 77 fits even a one-byte field.
            const std::string scalar = leaf->type == FieldType::Float32 ? "2.5"
                                       : leaf->color                    ? "\"#010203\""
                                                                        : "77";
            value = nestedKey.empty() ? scalar : "{\"" + nestedKey + "\": " + scalar + "}";
            // An array field gets a list of one value, so only element 0 may change and the
            // remaining elements must keep their reset values.
            if (f.count > 1) value = "[" + value + "]";
            const std::string record = "{\"" + std::string(f.name) + "\": " + value + "}";
            // A table with a single record takes the record itself; the others take a list, whose
            // first entry lands in slot 0. A beaker field, for example, gives {"beakers": [{"x":
            // 77}]}.
            const std::string json = "{\"" + std::string(t.key) + "\": " + (t.single ? record : "[" + record + "]") + "}";
            // A fresh SceneFile for each field keeps an earlier field's value out of the byte
            // comparison.
            SceneFile sf;
            const Diagnostics d = parse_scene(json, ".", sf);
            // GoogleTest evaluates what is streamed after an assertion only when it fails, so
            // front() is not reached on an empty error list. Other tests here rely on the same
            // thing.
            ASSERT_TRUE(d.ok()) << json << ": " << d.errors.front();
            const auto* got = static_cast<const std::uint8_t*>(t.record(sf.scene, 0));
            // record() takes a mutable Scene, hence the cast; the defaults are only read through
            // this pointer and must stay unmodified, as they are the reference for the other
            // fields too.
            const auto* def = static_cast<const std::uint8_t*>(t.record(const_cast<Scene&>(default_scene()), 0));
            const std::size_t begin = f.offset;
            // One element of the leaf, not the whole field: for an array of three integers only
            // the first 4 bytes may differ.
            const std::size_t end = f.offset + field_element_size(*leaf);
            for (std::size_t i = 0; i < t.layout->size; ++i) {
                const bool inside = i >= begin && i < end;
                if (!inside) {
                    // Comparing with the defaults instead of zero is needed because many reset
                    // values are not zero, such as a beaker's temperature of 20.
                    EXPECT_EQ(got[i], def[i]) << t.key << "." << f.name << " touched byte " << i;
                }
            }
            std::int32_t i32;
            float f32;
            // Copying the bytes out reads them as an integer or a float without assuming that the
            // address is aligned or breaking aliasing rules.
            std::memcpy(&i32, got + begin, 4);
            std::memcpy(&f32, got + begin, 4);
            if (leaf->type == FieldType::Float32) {
                EXPECT_EQ(f32, 2.5f) << json;
            } else if (leaf->color) {
                // "#010203" is red 1, green 2, blue 3. Red goes in the lowest byte, which gives
                // 0x030201.
                EXPECT_EQ(i32, 0x030201) << json;
            } else if (leaf->type == FieldType::Byte) {
                EXPECT_EQ(got[begin], 77) << json;
            } else {
                EXPECT_EQ(i32, 77) << json;
            }
        }
    }
}

// Naming one field in a slot must not clear the others. Each table below sets a single field in
// slot 0, and the expectations cover fields the JSON leaves out, at the top level, in slots and in
// nested records.
TEST(SceneFile, OmittedFieldsTakeTheirResetValues) {
    SceneFile sf;
    ASSERT_TRUE(parse_scene(R"({"beakers": [{"state": 1}], "ironStands": [{"state": 1}],
                               "weights": [{"x": 5}], "stones": [{"used": 1}], "pulleyBlocks": [{"type": 1}]})",
                            ".", sf)
                    .ok());
    const Scene& s = sf.scene;
    EXPECT_EQ(s.ShaoBei[0].containerMass, 10);
    EXPECT_EQ(s.ShaoBei[0].temperature, 20.0f);
    EXPECT_EQ(s.ShaoBei[0].liquid.density, 1.0f);
    EXPECT_EQ(s.ShaoBei[0].liquid.specificHeat, 4.2f);
    EXPECT_EQ(s.ShaoBei[0].liquid.vaporHeat, 2260.0f);
    EXPECT_EQ(s.ShaoBei[0].liquid.boilingPoint, 100.0f);
    EXPECT_EQ(s.ShaoBei[0].liquid.color, 0x826464);
    EXPECT_EQ(s.TieJiaTai[0].ringShown, 1);
    EXPECT_EQ(s.TieJiaTai[0].ringHeight, 130);
    EXPECT_EQ(s.TieJiaTai[0].clampHeight, 300);
    EXPECT_EQ(s.FaMa[0].x, 5);
    EXPECT_EQ(s.FaMa[0].mass, 100.0f);
    // Weights have a different reset value in each of these slots, so slot 1 keeps its own 50
    // although the JSON lists slot 0 only.
    EXPECT_EQ(s.FaMa[1].mass, 50.0f);
    EXPECT_EQ(s.FaMa[5].height, 27);
    EXPECT_EQ(s.ShiKuai[0].mass, 50.0f);
    EXPECT_EQ(s.ShiKuai[0].volume, 10.0f);
    EXPECT_EQ(s.HuaLunZu[0].ropeFactor, 1.0f);
    EXPECT_EQ(s.HuaLunZu[0].showForce, 1);
    EXPECT_EQ(s.gridOn, 0);
    EXPECT_EQ(s.dynamicMode, 1);
    EXPECT_EQ(s.ambientTemperature, 20.0f);
    EXPECT_EQ(s.airDensity, 1.29f);
    EXPECT_EQ(s.atmosphericPressure, 76.0f);
    EXPECT_EQ(s.gravity, 9.8f);
    // An unwritten slot stays empty.
    EXPECT_EQ(s.ShaoBei[1].state, 0);
}

TEST(SceneFile, ColoursAreReadAsRgbAndStoredAsBgr) {
    SceneFile sf;
    ASSERT_TRUE(parse_scene(R"({"beakers": [{"liquid": {"color": "#FF8000"}}, {"liquid": {"color": 255}}],
                               "chart": {"traceColor": ["#0000ff", null, "#123456"]}})",
                            ".", sf)
                    .ok());
    // Red FF ends up lowest, green 80 next and blue 00 above them, so the written order FF 80 00
    // becomes 0x0080FF.
    EXPECT_EQ(sf.scene.ShaoBei[0].liquid.color, 0x000080FF);
    // A plain number is taken as the stored value with no reordering: 255 is therefore pure red,
    // the same as "#FF0000".
    EXPECT_EQ(sf.scene.ShaoBei[1].liquid.color, 255);
    EXPECT_EQ(sf.scene.wen_du_card.traceColor[0], 0x00FF0000);
    // The null also holds its place in the list, so "#123456" still goes to index 2. The kept
    // value 16711680 is 0xFF0000, blue in the stored order.
    EXPECT_EQ(sf.scene.wen_du_card.traceColor[1], 16711680);  // null keeps the reset value
    EXPECT_EQ(sf.scene.wen_du_card.traceColor[2], 0x00563412);
    const std::string json = scene_to_json(sf);
    // The writer has to swap the bytes back; printing the stored number in hex would give
    // "#0080FF".
    EXPECT_NE(json.find("\"color\": \"#FF8000\""), std::string::npos) << json;
}

// A list fills slots from 0 upwards, while an object names the slots, which lets a scene use slot
// 3 without entries for 1 and 2.
TEST(SceneFile, TablesMayBeKeyedBySlot) {
    SceneFile sf;
    ASSERT_TRUE(parse_scene(R"({"lamps": {"0": {"state": 1, "x": 10}, "3": {"state": 1, "x": 40}}})", ".", sf).ok());
    EXPECT_EQ(sf.scene.JiuJingDeng[0].x, 10);
    EXPECT_EQ(sf.scene.JiuJingDeng[3].x, 40);
    EXPECT_EQ(sf.scene.JiuJingDeng[1].state, 0);
    // Written back the same way, since slots 1 and 2 are left out.
    const std::string json = scene_to_json(sf);
    EXPECT_NE(json.find("\"lamps\": {\"0\": "), std::string::npos) << json;
}

// The expected strings are spelled as bytes because GBK takes two per Chinese character, where the
// UTF-8 in the JSON takes three. "lines" may be a list or one string, which is split at each
// newline.
TEST(SceneFile, AnnotationTextsAreStoredAsGbk) {
    SceneFile sf;
    ASSERT_TRUE(parse_scene(R"({"annotations": [{"used": 1, "fontName": "宋体", "lines": ["观察", "a"]},
                                                {"used": 1, "lines": "one\ntwo"}]})",
                            ".", sf)
                    .ok());
    const auto& a = sf.scene.zhu_shi[0];
    EXPECT_EQ(a.fontName, "\xCB\xCE\xCC\xE5");
    ASSERT_EQ(a.lines.size(), 2u);
    EXPECT_EQ(a.lines[0], "\xB9\xDB\xB2\xEC");
    EXPECT_EQ(a.lines[1], "a");
    EXPECT_EQ(sf.scene.zhu_shi[1].lines, (std::vector<std::string>{"one", "two"}));
    // Annotations have no fixed slot table in kSizes; their number is kept in files, beside the
    // scene, and must follow the length of the list.
    EXPECT_EQ(sf.files.annotationCount, 2);
    // And back to UTF-8 in the JSON.
    EXPECT_NE(scene_to_json(sf).find("\"lines\": [\"观察\", \"a\"]"), std::string::npos);
}

// Puts a whole file into a data: URI, so that a scene carries its picture with it and can be
// parsed without a directory to look in. The path has to name a readable file.
std::string data_uri_of(const std::string& path) {
    QFile f(QString::fromStdString(path));
    f.open(QIODevice::ReadOnly);
    return "data:image/bmp;base64," + f.readAll().toBase64().toStdString();
}

// A scene that touches every table, written the way the writer writes
// (colours as "#RRGGBB", floats in shortest form, pictures inline).
std::string every_table_scene(const std::string& bmpUri) {
    return R"({
  "header": "made by hand",
  "derived": "stored",
  "gridOn": 1,
  "dynamicMode": 0,
  "constants": {"ambientTemperature": 18.5, "airDensity": 1.2, "atmosphericPressure": 70, "gravity": 10},
  "beakers": [{"state": 1, "x": 300, "y": 280, "liquid": {"liquidId": 2, "color": "#FF0000", "density": 0.8,
               "boilingPoint": 78.5}, "liquidMass": 80, "temperature": 30, "contentKind": 17}],
  "cylinders": [{"state": 1, "x": 500, "y": 300, "liquidMass": 30}],
  "cups": [{"state": 1, "x": 700, "y": 400, "liquidMass": 200.25}],
  "lamps": [{"state": 1, "x": 302, "y": 415, "reserved1": [1, 2, 3], "lit": 1}],
  "ironStands": [{"state": 1, "x": 290, "y": 270, "ringHeight": 140}],
  "flasks": [{"state": 1, "x": 900, "y": 500, "reserved12": [0, 0, 9]}],
  "thermometers": [{"state": 1, "x": 320, "y": 150, "reading": 25}],
  "balloons": [{"used": 1, "x": 100.5, "y": 400, "innerDensity": 0.75}],
  "stones": [{"used": 1, "x": 300, "y": 310, "containerKind": 12, "volume": 12}],
  "woodBlocks": [{"used": 1, "x": 50, "y": 60, "mass": 20, "width": 3.5, "volume": 4}],
  "springScales": [{"used": 1, "x": 120, "y": 200, "loadKind": 11}],
  "hookWeights": [{"used": 1, "x": 120, "y": 300, "mass": 100, "parentKind": 3}, {"used": 1, "x": 600, "y": 100}],
  "gauges": [{"used": 1, "x": 800, "y": 300, "probeX": 700, "probeY": 420}],
  "pulleyBlocks": [{"x": 600, "y": 200, "type": 1, "ropePath": [{"dx": 4, "dy": -3, "code": 1}, {}, {"code": 4}],
                    "efficiencyPct": 100}],
  "rulers": [{"used": 1, "x": 500, "y": 650}],
  "balance": {"used": 1, "x": 500, "y": 500, "leftPan": [{"used": 1, "kind": 203, "index": 2}], "nutPos": -3,
              "swingStep": 0.25},
  "weightBox": {"used": 1, "x": 700, "y": 600, "slotDx": [-70]},
  "weights": {"0": {"mass": 200}, "2": {"outOfBox": 1, "pan": 2}},
  "lever": {"used": 1, "x": 400, "y": 400, "hooks": [{}, {"kind": 11, "index": 1}], "leftNutDx": 7},
  "submarine": {"used": 1, "x": 300, "y": 300, "ballast": 20},
  "barometer": {"used": 1, "x": 950, "y": 300},
  "stopwatch": {"used": 1, "x": 880, "y": 150, "elapsedMs": 1500},
  "chart": {"used": 1, "x": 620, "y": 200, "traceColor": ["#00FF00"], "durationMs": 60000},
  "annotations": [
    {"used": 1, "x": 10, "y": 20, "width": 200, "height": 40, "charset": 134, "color": "#000080", "fontHeight": -16,
     "pitch": 2, "fontSize": 12, "fontStyle": 1, "fontName": "宋体", "lines": ["水的沸腾", "line two"]},
    {"x": 5}
  ],
  "stillPictures": [{"used": 1, "x": 40, "y": 50, "file": ")" +
           bmpUri + R"("}],
  "movingPictures": [{"used": 1, "transparentColor": "#00FF00", "x": 10, "y": 20, "dx": 2.5, "file": ")" +
           bmpUri + R"("}],
  "pictures": {"ShaoBeiPictures[1]": ")" +
           bmpUri + R"("}
})";
}

// scene JSON -> document -> scene JSON gives the same JSON, and the document
// written again gives the same bytes.
TEST(SceneFile, RoundTripThroughTheDocumentKeepsEveryTable) {
    // The directory is removed when dir goes out of scope. The picture is already inside the input
    // text by then, so nothing later in the test depends on the file.
    QTemporaryDir dir;
    const std::string bmp = write_picture(dir, "p.bmp", 6, 4, "BMP");
    const std::string input = every_table_scene(data_uri_of(bmp));

    SceneFile first;
    const Diagnostics d = parse_scene(input, dir.path().toStdString(), first);
    ASSERT_TRUE(d.ok()) << d.errors.front();
    const auto document = scene_document(first);

    SceneFile second;
    const ReadResult rr = read_document(document, second.scene, second.files);
    ASSERT_TRUE(rr.complete);
    // Reading must use up the document exactly; a remainder would mean that reader and writer
    // disagree on the length of some part.
    EXPECT_EQ(rr.consumed, document.size());
    second.pictures = first.pictures;  // kit replacements travel in the payload, not the document

    const std::string output = scene_to_json(second);
    const QJsonDocument in = QJsonDocument::fromJson(QByteArray::fromStdString(input));
    const QJsonDocument out = QJsonDocument::fromJson(QByteArray::fromStdString(output));
    ASSERT_FALSE(in.isNull());
    ASSERT_FALSE(out.isNull()) << output;
    // Comparing parsed documents ignores spacing and the order of keys, which the hand-written
    // text does not match. Numbers must still agree, so a float such as 1.2 has to be written in
    // short form and not with the digits of its nearest binary value.
    EXPECT_EQ(in, out) << output;
    // The byte comparison also covers what the JSON does not mention, such as unused slots.
    EXPECT_EQ(scene_document(second), document);

    // The writer's own text reads back to the same text.
    SceneFile third;
    ASSERT_TRUE(parse_scene(output, ".", third).ok());
    // Here the text itself is compared: once the writer has chosen spacing and order, another pass
    // must not change them. The "." is enough as base directory because the pictures are inline.
    EXPECT_EQ(scene_to_json(third), output);
}

TEST(SceneFile, StateJsonLeavesPictureFilesOut) {
    QTemporaryDir dir;
    const std::string bmp = write_picture(dir, "p.bmp", 6, 4, "BMP");
    SceneFile sf;
    ASSERT_TRUE(parse_scene(R"({"stillPictures": [{"used": 1, "x": 3, "file": "p.bmp"}]})", dir.path().toStdString(), sf)
                    .ok());
    JsonOptions opt;
    opt.pictures = false;
    const std::string json = scene_to_json(sf, opt);
    EXPECT_EQ(json.find("data:"), std::string::npos) << json;
    // Only used and x appear: the file is left out by the option, and the fields still at their
    // reset values are not written at all.
    EXPECT_NE(json.find("\"stillPictures\": [{\"used\": 1, \"x\": 3}]"), std::string::npos) << json;
}

TEST(SceneFile, PictureFilesAreReadRelativeToTheSceneFile) {
    QTemporaryDir dir;
    const std::string bmp = write_picture(dir, "stone.bmp", 54, 54, "BMP");
    const std::string scenePath = dir.path().toStdString() + "/scene.json";
    // The stream is a temporary that closes at the end of this statement, so the text is on disk
    // before load_scene_file opens it. The picture is named without a directory, which makes the
    // load depend on the scene file's own location.
    std::ofstream(scenePath) << R"({"stones": [{"used": 1}], "pictures": {"ShiKuaiPicture": "stone.bmp"}})";
    SceneFile sf;
    const Diagnostics d = load_scene_file(scenePath, sf);
    ASSERT_TRUE(d.ok()) << d.errors.front();
    // count() is checked first because the [] used below would insert an empty entry for a missing
    // name and hide the real cause.
    ASSERT_EQ(sf.pictures.count("ShiKuaiPicture"), 1u);
    // A BMP that the player accepts is kept byte for byte.
    QFile f(QString::fromStdString(bmp));
    f.open(QIODevice::ReadOnly);
    const QByteArray raw = f.readAll();
    EXPECT_EQ(sf.pictures["ShiKuaiPicture"], std::vector<std::uint8_t>(raw.begin(), raw.end()));
}

TEST(SceneFile, PngPicturesBecomeBmpFiles) {
    if (encode_bmp(Bitmap(1, 1)).empty()) GTEST_SKIP() << "the picture kit's BMP encoder is not there yet";
    QTemporaryDir dir;
    // Width and height differ so that a swap shows. A width of 7 also needs row padding in a
    // 24-bit BMP: 21 bytes of pixels are filled up to 24.
    write_picture(dir, "note.png", 7, 3, "PNG", QColor(200, 10, 10));
    SceneFile sf;
    const Diagnostics d =
        parse_scene(R"({"stillPictures": [{"used": 1, "file": "note.png"}]})", dir.path().toStdString(), sf);
    ASSERT_TRUE(d.ok()) << d.errors.front();
    const auto& file = sf.files.stillFiles[0];
    // Fatal, as the next two lines index into the file. They look for the "BM" signature that
    // opens a BMP.
    ASSERT_GE(file.size(), 2u);
    EXPECT_EQ(file[0], 'B');
    EXPECT_EQ(file[1], 'M');
    const QImage back = QImage::fromData(file.data(), int(file.size()), "BMP");
    ASSERT_EQ(back.size(), QSize(7, 3));
    // Reading a pixel back through Qt checks the channel order too: with red and blue swapped the
    // colour would be 10, 10, 200.
    EXPECT_EQ(QColor(back.pixel(3, 1)), QColor(200, 10, 10));
}

// A scene names its own sounds like its pictures: files relative to the
// scene file or data: URIs. A file that every host plays is kept as it is,
// another becomes 16-bit PCM; the dump writes them inline, and reading the
// dump back gives the same sounds, packed in the sound blocks.
TEST(SceneFile, SoundFilesReplaceKitSoundsAndRoundTrip) {
    using namespace wav_files;
    QTemporaryDir dir;
    const Bytes plain = pcm16(1, 11025, {0, 100, -100});
    // An extensible header with 24-bit samples, which has to be converted; the other two sounds
    // are kept as they are. Between them the three cover a kept file, a converted file and an
    // inline one.
    const Bytes deep = extensible(1, 24, ints({0x123456, -0x123456}, 3), 1).bytes();
    const Bytes inlined = wav(1, 8, {1, 2, 3}).bytes();
    // Each stream closes at the end of its pass, so both files are complete before the scene is
    // parsed. Binary mode keeps a sample byte of 0x0A from being expanded on platforms that
    // translate line ends.
    for (const auto& [name, bytes] : {std::pair{"plain.wav", &plain}, std::pair{"deep.wav", &deep}})
        std::ofstream(dir.path().toStdString() + "/" + name, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes->data()), std::streamsize(bytes->size()));
    const QByteArray b64 = QByteArray(reinterpret_cast<const char*>(inlined.data()), qsizetype(inlined.size())).toBase64();
    const std::string json = R"({"beakers": [{"state": 1, "x": 200, "y": 200}], "stopwatch": {"used": 1, "x": 600,
        "y": 200}, "balance": {"used": 1, "x": 400, "y": 450},
        "sounds": {"boil1.wav": "plain.wav", "click.wav": "deep.wav", "switch.wav": "data:audio/wav;base64,)" +
                             b64.toStdString() + R"("}})";
    SceneFile sf;
    const Diagnostics d = parse_ok(json, sf, dir.path().toStdString());
    ASSERT_TRUE(d.ok()) << d.errors.front();
    EXPECT_TRUE(d.warnings.empty()) << d.warnings.front();
    ASSERT_EQ(sf.sounds.size(), 3u);
    EXPECT_EQ(sf.sounds["boil1.wav"], plain);
    // Dropping the low 8 bits turns 0x123456 into 0x1234. The negative sample is rounded to the
    // nearest value, -0x1234; a plain arithmetic shift would give -0x1235.
    EXPECT_EQ(sf.sounds["click.wav"], pcm16(1, 8000, {0x1234, -0x1234}));
    EXPECT_EQ(sf.sounds["switch.wav"], inlined);

    const std::string dumped = scene_to_json(sf);
    EXPECT_NE(dumped.find("\"sounds\": {"), std::string::npos) << dumped;
    EXPECT_NE(dumped.find("\"switch.wav\": \"data:audio/wav;base64," + b64.toStdString() + "\""), std::string::npos);
    SceneFile back;
    // No directory is passed, since the dump has to carry its sounds inline and may not refer back
    // to plain.wav or deep.wav.
    ASSERT_TRUE(parse_ok(dumped, back).ok());
    EXPECT_EQ(back.sounds, sf.sounds);
    // Equal maps are not enough on their own: the packed bytes must also be the same, which covers
    // the order and content of the blocks.
    EXPECT_EQ(pack_scene({}, back), pack_scene({}, sf));

    // In payload order: boil1.wav, click.wav, switch.wav first.
    const auto blocks = scene_blocks(sf);
    // At least three, as further blocks may follow the three named sounds.
    ASSERT_GE(blocks.size(), 3u);
    EXPECT_EQ(blocks[0], plain);
    EXPECT_EQ(blocks[1], sf.sounds["click.wav"]);
    EXPECT_EQ(blocks[2], inlined);
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(wav_ok(blocks[std::size_t(i)])) << i;
    // State files leave them out, as they leave out pictures.
    JsonOptions opt;
    opt.pictures = false;
    EXPECT_EQ(scene_to_json(sf, opt).find("sounds"), std::string::npos);
}

struct SizeCase {
    const char* json;          // the value of "size"
    // Compared as the complete error text, including the position, so rewording a message in the
    // parser means changing it here.
    const char* error;         // the one error, or "" for none
    // nullopt for each case with an error: a half-valid size such as [1024, 8193] must not leave
    // its good half behind.
    std::optional<SceneSize> size;
};
// Both ends of the range are tried from both sides: 1 and 8192 pass, 0 and 8193 do not. The rest
// are wrong types and wrong lengths.
const SizeCase kSceneSizes[] = {
    {"[1024, 700]", "", SceneSize{1024, 700}},
    {"[1, 8192]", "", SceneSize{1, 8192}},
    {"[0, 700]", "size[0]: 0 is out of range (1..8192)", std::nullopt},
    {"[1024, 8193]", "size[1]: 8193 is out of range (1..8192)", std::nullopt},
    {"[-5, 700]", "size[0]: -5 is out of range (1..8192)", std::nullopt},
    {"[10.5, 700]", "size[0]: expected an integer, found 10.5", std::nullopt},
    {"[1024, \"700\"]", "size[1]: expected an integer, found a string", std::nullopt},
    {"[1024]", "size: expected [width, height], found an array of 1", std::nullopt},
    {"[1024, 700, 1]", "size: expected [width, height], found an array of 3", std::nullopt},
    {"\"1024x700\"", "size: expected [width, height], found a string", std::nullopt},
    {"{\"width\": 1024}", "size: expected [width, height], found an object", std::nullopt},
};

TEST(SceneFile, SizeIsTwoWholeNumbersFrom1To8192) {
    for (const auto& c : kSceneSizes) {
        SceneFile sf;
        const Diagnostics d = parse_scene(std::string(R"({"size": )") + c.json + "}", ".", sf);
        // Tests the first character, which is the terminating zero when no error is expected.
        // Comparing the whole list in the other branch also rejects a second, unexpected error.
        if (*c.error)
            EXPECT_EQ(d.errors, std::vector<std::string>{c.error}) << c.json;
        else
            EXPECT_TRUE(d.ok()) << c.json << ": " << d.errors.front();
        EXPECT_EQ(sf.size, c.size) << c.json;
    }
}

// Packed, dumped and packed again, with and without a size: the same bytes,
// and the size back where it was.
TEST(SceneFile, SizeRoundTripsThroughThePayload) {
    const std::string tables = R"("rulers": [{"used": 1, "x": 300, "y": 100}], "beakers": [{"state": 1}])";
    // The size fragment ends in a comma and a space, so it can be put straight in front of the
    // tables; the empty string gives a scene with no size key.
    for (const std::string size : {"", R"("size": [800, 600], )"}) {
        SceneFile first;
        ASSERT_TRUE(parse_ok("{" + size + tables + "}", first).ok()) << size;
        const auto packed = pack_scene({}, first);
        SceneFile back;
        const ReadExperiment r = read_experiment(packed, back);
        // Fatal, because if no packed scene was recognised there is nothing in back to compare.
        ASSERT_TRUE(r.packed) << size;
        EXPECT_TRUE(r.messages.empty()) << r.messages.front();
        // Both are optionals, so the pass without a size requires that none was made up while
        // reading.
        EXPECT_EQ(back.size, first.size) << size;
        const std::string dumped = scene_to_json(back);
        EXPECT_EQ(dumped.find("\"size\""), size.empty() ? std::string::npos : dumped.find("\"size\": [800, 600]"))
            << dumped;
        SceneFile again;
        ASSERT_TRUE(parse_ok(dumped, again).ok());
        // Going through the dump once more must give the first payload again, so neither the JSON
        // nor the packing may lose or add anything.
        EXPECT_EQ(pack_scene({}, again), packed) << size;
    }
}

// The size a host gives a scene without one, for two sample experiments:
// the objects' boxes, well inside the 1024 x 700 they were laid out on.
TEST(SceneExtent, SampleExperiments) {
    struct Case {
        const char* file;
        SceneSize extent;
    };
    const Case cases[] = {
        {"boiling-water.json", {997, 641}},  // the stopwatch's frame, the iron stand's foot
        {"lever.json", {960, 661}},          // the hook weights in the corner
    };
    for (const auto& c : cases) {
        SceneFile sf;
        // LAB_SOURCE_DIR has to be defined by the build. The samples are read from the source
        // tree, so moving an object in one of them can change the expected extent.
        const std::string path = std::string(LAB_SOURCE_DIR) + "/experiments/" + c.file;
        ASSERT_TRUE(load_scene_file(path, sf).ok()) << c.file;
        // scene_extent is given the scene alone, so a size stored in the file cannot influence the
        // result.
        EXPECT_EQ(scene_extent(sf.scene), c.extent) << c.file;
    }
}

}  // namespace

/*
 * Exercises read_document on documents assembled field by field with DocBytes. A document runs
 * from a head with the fixed tables through the annotations, gridOn, the moving pictures and the
 * still pictures to a tail with dynamicMode, more tables and four constants. Since the lists vary
 * in length, a value read correctly after them shows that the reader stayed in step. load puts the
 * result into a freshly reset scene, and the tests then compare the scene, the attached files, the
 * messages and the number of bytes consumed.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "document/document_io.h"
#include "document/scene.h"
#include "tests/document/doc_bytes.h"

namespace {

// Keeps everything one read produces together: the scene, the picture files with their counts, and
// the result.
struct Loaded {
    Scene s;
    DocumentFiles files;
    ReadResult r;
};

// The reset has to come before the read. Fields that the reader does not reach then hold known
// values, which the truncation tests compare against.
std::unique_ptr<Loaded> load(const std::vector<std::uint8_t>& bytes) {
    auto l = std::make_unique<Loaded>();
    resetScene(l->s);
    l->r = read_document(bytes, l->s, l->files);
    return l;
}

// Matches a whole message at any position, so it still succeeds when other messages were reported
// too.
bool has_message(const ReadResult& r, const char* text) {
    return std::find(r.messages.begin(), r.messages.end(), std::string(text)) != r.messages.end();
}

// Annotation fixed fields as stored: five int32, a byte, two int32, a byte,
// an int32, a byte.
void annotation_fields(DocBytes& d, std::int32_t used, std::int32_t x, std::uint8_t charset = 134,
                       std::uint8_t pitch = 2, std::uint8_t style = 5) {
    // Writes 35 bytes, with y stored as x + 1 so that swapped coordinates show up. The caller must
    // go on with the font name, the line count and the lines, or the next field is read from the
    // wrong place.
    d.i32(used).i32(x).i32(x + 1).i32(200).i32(40).u8(charset).i32(0x0000FF).i32(-16).u8(pitch)
        .i32(12).u8(style);
}

std::vector<std::uint8_t> empty_document(std::int32_t grid, std::int32_t dyn, float a, float air,
                                         float p, float g) {
    // The four words between head and tail are the annotation count, gridOn, the moving count and
    // the still count. With the three counts at zero no list data follows, which gives the tail a
    // fixed offset.
    DocBytes d = doc_head();
    d.u32(0).i32(grid).u32(0).u32(0);
    doc_tail(d, dyn, a, air, p, g);
    return d.b;
}

}  // namespace

TEST(ReadDocument, EmptyDocumentIs14136BytesAndReadsSwitchesAndConstants) {
    struct Case {
        std::int32_t grid, dyn;
        float ambient, air, pressure, gravity;
    };
    // The second case changes all six values, so a reader that left the reset values in place
    // could not pass both.
    for (const Case c : {Case{0, 1, 20.0f, 1.29f, 76.0f, 9.8f}, Case{1, 0, 25.5f, 1.2f, 70.0f, 10.0f}}) {
        const auto bytes = empty_document(c.grid, c.dyn, c.ambient, c.air, c.pressure, c.gravity);
        // The size adds up as 11900 bytes through dynamicMode, 204 + 816 + 12 * 100 for the tail
        // tables and 16 for the four floats.
        ASSERT_EQ(bytes.size(), 14136u);
        auto l = load(bytes);
        EXPECT_TRUE(l->r.complete);
        EXPECT_TRUE(l->r.messages.empty());
        EXPECT_EQ(l->r.consumed, 14136u);
        EXPECT_EQ(l->s.gridOn, c.grid);
        EXPECT_EQ(l->s.dynamicMode, c.dyn);
        EXPECT_EQ(l->s.ambientTemperature, c.ambient);
        EXPECT_EQ(l->s.airDensity, c.air);
        EXPECT_EQ(l->s.atmosphericPressure, c.pressure);
        EXPECT_EQ(l->s.gravity, c.gravity);
        EXPECT_EQ(l->files.annotationCount, 0);
        EXPECT_EQ(l->files.movingCount, 0);
        EXPECT_EQ(l->files.stillCount, 0);
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(l->files.header.data())),
                  "labkit test document");
    }
}

// A marker at each table's document offset lands in that table's first
// field (and the tail tables after the picture lists in theirs).
TEST(ReadDocument, TablesSitAtTheirDocumentOffsets) {
    struct Case {
        std::size_t at;
        std::function<std::int32_t(const Scene&)> field;
    };
    // An added multiple is the record size times the index: FaMa + 5 * 40 is record 5 of a table
    // with 40-byte records. HuaLunZu is probed 8 bytes into its record, where type lies. The
    // offsets from 11900 on hold only while the annotation and picture lists are empty, because
    // list data would push the tail back.
    const Case cases[] = {
        {doc_at::ZhiChi + 16, [](const Scene& s) { return s.ZhiChi[1].used; }},
        {doc_at::TianPing, [](const Scene& s) { return s.TianPing.used; }},
        {doc_at::FaMaHe, [](const Scene& s) { return s.FaMaHe.used; }},
        {doc_at::FaMa + 5 * 40, [](const Scene& s) { return s.FaMa[5].used; }},
        {doc_at::LiangTong + 80, [](const Scene& s) { return s.LiangTong[1].state; }},
        {doc_at::ShaoBei + 11 * 100, [](const Scene& s) { return s.ShaoBei[11].state; }},
        {doc_at::ShaoPing, [](const Scene& s) { return s.ShaoPing[0].state; }},
        {doc_at::WenDuJi, [](const Scene& s) { return s.WenDuJi[0].state; }},
        {doc_at::JiuJingDeng + 56, [](const Scene& s) { return s.JiuJingDeng[1].state; }},
        {doc_at::TieJiaTai, [](const Scene& s) { return s.TieJiaTai[0].state; }},
        {doc_at::QiYaJi, [](const Scene& s) { return s.QiYaJi.used; }},
        {doc_at::ReQiQiu, [](const Scene& s) { return s.ReQiQiu[0].used; }},
        {doc_at::ShiKuai, [](const Scene& s) { return s.ShiKuai[0].used; }},
        {doc_at::QianShuiTing, [](const Scene& s) { return s.QianShuiTing.used; }},
        {doc_at::TanHuangCheng, [](const Scene& s) { return s.TanHuangCheng[0].used; }},
        {doc_at::GouMa + 44, [](const Scene& s) { return s.GouMa[1].used; }},
        {doc_at::LianTongQi, [](const Scene& s) { return s.LianTongQi[0].used; }},
        {doc_at::GangGan, [](const Scene& s) { return s.GangGan.used; }},
        {doc_at::HuaLunZu + 8, [](const Scene& s) { return s.HuaLunZu[0].type; }},
        {doc_at::HuaLunZu + 11 * 312 + 8, [](const Scene& s) { return s.HuaLunZu[11].type; }},
        // Tail: 11880 + A, gridOn, M, S, dynamicMode = 11900.
        {11900, [](const Scene& s) { return s.wen_du_card.used; }},
        {11900 + 168, [](const Scene& s) { return s.Ting_Biao.used; }},
        {11900 + 204 + 68, [](const Scene& s) { return s.MuKuai[1].used; }},
        {11900 + 204 + 816 + 1100, [](const Scene& s) { return s.JiaoBei[11].state; }},
    };
    for (const auto& c : cases) {
        auto bytes = empty_document(0, 1, 20, 1.29f, 76, 9.8f);
        DocBytes d{bytes};
        // The marker replaces four bytes without changing the length, so the other fields stay
        // where they were.
        d.put_i32_at(c.at, 7);
        auto l = load(d.b);
        EXPECT_TRUE(l->r.complete);
        EXPECT_EQ(c.field(l->s), 7) << "offset " << c.at;
    }
}

TEST(ReadDocument, FontNameIsTakenUpToTheFirstNul) {
    // The explicit lengths matter: built from a plain literal, the strings would end at the first
    // NUL. The three forms store 6, 5 and 10 bytes and must all read as the same name.
    for (const std::string& stored : {std::string("Arial\0", 6), std::string("Arial"),
                                     std::string("Arial\0junk", 10)}) {
        DocBytes d = doc_head();
        d.u32(1);
        annotation_fields(d, 1, 30);
        d.text(stored).u32(0);
        d.i32(1).u32(0).u32(0);
        doc_tail(d);
        auto l = load(d.b);
        EXPECT_TRUE(l->r.complete);
        EXPECT_EQ(l->s.zhu_shi[0].fontName, "Arial") << stored.size();
        // Shows that the reader moved past the whole stored length. Had it advanced only to the
        // NUL, the line count would be read from the rest of the name.
        EXPECT_EQ(l->s.gridOn, 1);
    }
}

TEST(ReadDocument, AnnotationFieldsAndLines) {
    const std::string line1 = "\xce\xc2\xb6\xc8";  // GBK bytes, kept as stored
    DocBytes d = doc_head();
    d.u32(2);
    annotation_fields(d, 1, 30, 134, 1, 0x0F);
    // The second line is stored as 4 bytes with a NUL inside and comes back as "ab", so lines are
    // cut at a NUL just as font names are.
    d.text("SimSun").u32(2).text(line1).text(std::string("ab\0c", 4));
    annotation_fields(d, 1, 90);
    d.text("Arial").u32(0);
    d.i32(0).u32(0).u32(0);
    doc_tail(d);
    auto l = load(d.b);
    ASSERT_TRUE(l->r.complete);
    const auto& a = l->s.zhu_shi[0];
    EXPECT_EQ(a.used, 1);
    EXPECT_EQ(a.x, 30);
    EXPECT_EQ(a.y, 31);
    EXPECT_EQ(a.width, 200);
    EXPECT_EQ(a.height, 40);
    EXPECT_EQ(a.charset, 134);
    EXPECT_EQ(a.color, 0x0000FF);
    EXPECT_EQ(a.fontHeight, -16);
    EXPECT_EQ(a.pitch, 1);
    EXPECT_EQ(a.fontSize, 12);
    EXPECT_EQ(a.fontStyle, 0x0F);
    EXPECT_EQ(a.lines, (std::vector<std::string>{line1, "ab"}));
    // N = 0: an empty line list.
    EXPECT_EQ(l->s.zhu_shi[1].x, 90);
    EXPECT_TRUE(l->s.zhu_shi[1].lines.empty());
    // Only two annotations were stored, so the third slot keeps its reset value.
    EXPECT_EQ(l->s.zhu_shi[2].used, 0);
    EXPECT_EQ(l->files.annotationCount, 2);
}

TEST(ReadDocument, TwoStillPicturesFollowTheirFortyBytesOfRecords) {
    DocBytes d = doc_head();
    d.u32(0).i32(0).u32(0);
    // The records come first, 20 bytes each, and the files follow in the same order, each with its
    // own length. The reader therefore has to pair file k with record k after all the records are
    // read.
    d.u32(2);
    d.i32(1).i32(100).i32(120).i32(1).i32(0x00FF00FF);
    d.i32(1).i32(300).i32(320).i32(0).i32(0x00FFFFFF);
    d.text("first file").text("second");
    doc_tail(d, 0);
    auto l = load(d.b);
    ASSERT_TRUE(l->r.complete);
    EXPECT_EQ(l->r.consumed, d.b.size());
    EXPECT_EQ(l->files.stillCount, 2);
    EXPECT_EQ(l->s.pic_obj[0].x, 100);
    EXPECT_EQ(l->s.pic_obj[0].transparentColor, 0x00FF00FF);
    EXPECT_EQ(l->s.pic_obj[1].y, 320);
    EXPECT_EQ(std::string(l->files.stillFiles[0].begin(), l->files.stillFiles[0].end()),
              "first file");
    EXPECT_EQ(std::string(l->files.stillFiles[1].begin(), l->files.stillFiles[1].end()), "second");
    EXPECT_TRUE(l->files.stillFiles[2].empty());
    // Slot 2 keeps the reset values.
    EXPECT_EQ(l->s.pic_obj[2].used, 0);
    EXPECT_EQ(l->s.pic_obj[2].transparentColor, 0x00FFFFFFu);
    EXPECT_EQ(l->s.dynamicMode, 0);
}

TEST(ReadDocument, LiquidNameSlotsReadAsZero) {
    // Name slots: cylinder +12+40, beaker and cup +16+40, flask +52.
    const std::size_t slots[] = {doc_at::LiangTong + 52, doc_at::LiangTong + 80 * 11 + 52,
                                 doc_at::ShaoBei + 56, doc_at::ShaoBei + 100 * 3 + 56,
                                 doc_at::ShaoPing + 52, 11900 + 204 + 816 + 56};
    auto bytes = empty_document(0, 1, 20, 1.29f, 76, 9.8f);
    DocBytes d{bytes};
    // Fills the slots with a nonzero value, so a zero afterwards can only come from the reader.
    // For example, LiangTong + 80 * 11 + 52 is the name in the cylinder with index 11.
    for (auto at : slots) d.put_i32_at(at, 0x12345678);
    d.put_i32_at(doc_at::ShaoBei + 52, 0x55);  // the reserved word before the name stays
    auto l = load(d.b);
    ASSERT_TRUE(l->r.complete);
    for (const auto& r : l->s.LiangTong) EXPECT_EQ(r.liquid.name, 0u);
    for (const auto& r : l->s.ShaoBei) EXPECT_EQ(r.liquid.name, 0u);
    for (const auto& r : l->s.JiaoBei) EXPECT_EQ(r.liquid.name, 0u);
    for (const auto& r : l->s.ShaoPing) EXPECT_EQ(r.name, 0u);
    EXPECT_EQ(l->s.ShaoBei[0].liquid.reserved3, 0x55);
}

TEST(ReadDocument, MoreThan102AnnotationsKeepsTheTableAndStaysInStep) {
    DocBytes d = doc_head();
    // The table holds 102 annotations, indices 0 to 101. The one with index 102 is reported and
    // dropped, but its font name and line must still be read, or gridOn and everything after it
    // would come from annotation bytes.
    d.u32(103);
    for (int i = 0; i < 103; ++i) {
        annotation_fields(d, 1, i);
        d.text("Arial").u32(1).text("line " + std::to_string(i));
    }
    d.i32(1).u32(0).u32(0);
    doc_tail(d, 0, 30.0f);
    auto l = load(d.b);
    EXPECT_TRUE(l->r.complete);
    EXPECT_EQ(l->r.consumed, d.b.size());
    EXPECT_TRUE(has_message(l->r, doc_msg::TooManyAnnotations));
    EXPECT_EQ(l->r.messages.size(), 1u);
    EXPECT_EQ(l->s.zhu_shi[101].x, 101);
    EXPECT_EQ(l->s.zhu_shi[101].lines, std::vector<std::string>{"line 101"});
    EXPECT_EQ(l->files.annotationCount, 102);
    EXPECT_EQ(l->s.gridOn, 1);
    EXPECT_EQ(l->s.ambientTemperature, 30.0f);
}

TEST(ReadDocument, PictureCountsBeyondTheTablesAreReadAndDropped) {
    struct Case {
        std::uint32_t moving, still;
        const char* message;
    };
    // One more than each table holds: 12 moving and 22 still pictures.
    for (const Case c : {Case{13, 0, doc_msg::TooManyMoving}, Case{0, 23, doc_msg::TooManyStill}}) {
        DocBytes d = doc_head();
        d.u32(0).i32(0);
        d.u32(c.moving);
        // A moving record takes 12 + 4 + 16 = 32 bytes. The number k goes into x and into the file
        // text, so slot 11 must show 11 and "m11" when record 12 is dropped. The dropped file has
        // to be consumed as well, since the still count comes right after it.
        for (std::uint32_t k = 0; k < c.moving; ++k) d.i32(1).i32(1).i32(0).f32(float(k)).zeros(16);
        for (std::uint32_t k = 0; k < c.moving; ++k) d.text("m" + std::to_string(k));
        d.u32(c.still);
        for (std::uint32_t k = 0; k < c.still; ++k) d.i32(1).i32(int(k)).zeros(12);
        for (std::uint32_t k = 0; k < c.still; ++k) d.text("s" + std::to_string(k));
        doc_tail(d, 0, 31.0f);
        auto l = load(d.b);
        EXPECT_TRUE(l->r.complete);
        EXPECT_EQ(l->r.consumed, d.b.size());
        EXPECT_EQ(l->r.messages, std::vector<std::string>{c.message});
        EXPECT_EQ(l->s.dynamicMode, 0);
        EXPECT_EQ(l->s.ambientTemperature, 31.0f);
        if (c.moving) {
            EXPECT_EQ(l->files.movingCount, 12);
            EXPECT_EQ(l->s.moving_obj[11].x, 11.0f);
            EXPECT_EQ(std::string(l->files.movingFiles[11].begin(), l->files.movingFiles[11].end()),
                      "m11");
        } else {
            EXPECT_EQ(l->files.stillCount, 22);
            EXPECT_EQ(l->s.pic_obj[21].x, 21);
            EXPECT_EQ(std::string(l->files.stillFiles[21].begin(), l->files.stillFiles[21].end()),
                      "s21");
        }
    }
}

TEST(ReadDocument, TextLongerThan1024BytesKeepsTheFirst1024) {
    std::string longLine(2000, 'x');
    // These two letters mark the limit: index 1023 is the last byte kept and index 1024 the first
    // one dropped.
    longLine[1023] = 'y';
    longLine[1024] = 'z';
    DocBytes d = doc_head();
    d.u32(1);
    annotation_fields(d, 1, 5);
    d.text("Arial").u32(2).text(longLine).text("next");
    d.i32(1).u32(0).u32(0);
    doc_tail(d);
    auto l = load(d.b);
    EXPECT_TRUE(l->r.complete);
    EXPECT_EQ(l->r.consumed, d.b.size());
    EXPECT_EQ(l->r.messages, std::vector<std::string>{doc_msg::TextTooLong});
    ASSERT_EQ(l->s.zhu_shi[0].lines.size(), 2u);
    EXPECT_EQ(l->s.zhu_shi[0].lines[0], longLine.substr(0, 1024));
    // The 976 dropped bytes must still be consumed, or this line's length would be read from the
    // middle of the long text.
    EXPECT_EQ(l->s.zhu_shi[0].lines[1], "next");
    EXPECT_EQ(l->s.gridOn, 1);
}

TEST(ReadDocument, LengthsBeyondTheEndStopTheReader) {
    // A text length, a bitmap length and counts that claim more than is there.
    std::vector<std::vector<std::uint8_t>> docs;
    {
        DocBytes d = doc_head();
        d.u32(1);
        annotation_fields(d, 1, 5);
        // Claims 5000 bytes where only 5 follow.
        d.u32(5000).raw("Arial");
        docs.push_back(d.b);
    }
    {
        DocBytes d = doc_head();
        // The 32-byte record is complete, but the length after it is so close to the 32-bit limit
        // that adding it to the read position in 32 bits would wrap round and seem to fit.
        d.u32(0).i32(1).u32(1).i32(1).zeros(28).u32(0xFFFFFFF0u).raw("BM");
        docs.push_back(d.b);
    }
    // Both counts exceed the table as well as the data. Only one annotation follows, and its own
    // line count is also impossible, so the loops must stop at the end of the bytes and not at the
    // count.
    for (std::uint32_t count : {0xFFFFFFFFu, 200u}) {
        DocBytes d = doc_head();
        d.u32(count);
        annotation_fields(d, 1, 5);
        d.text("Arial").u32(0xFFFFFFFFu);
        docs.push_back(d.b);
    }
    {
        DocBytes d = doc_head();
        // 64 bytes are room for two moving records, far fewer than the count claims.
        d.u32(0).i32(1).u32(0xFFFFFFFFu).zeros(64);
        docs.push_back(d.b);
    }
    for (const auto& bytes : docs) {
        auto l = load(bytes);
        EXPECT_FALSE(l->r.complete);
        EXPECT_LE(l->r.consumed, bytes.size());
        EXPECT_TRUE(has_message(l->r, doc_msg::Truncated));
        // Nothing past the point of failure was taken: the tail keeps its resets.
        EXPECT_EQ(l->s.dynamicMode, 1);
        EXPECT_EQ(l->s.atmosphericPressure, 76.0f);
    }
}

// Every prefix of a document with two annotations and two pictures reads
// without touching anything outside, keeps what came before the cut, and
// says the document is incomplete.
TEST(ReadDocument, EveryTruncationLengthStopsCleanly) {
    DocBytes d = doc_head();
    // A marker inside the fixed tables, used below to tell whether they were taken.
    d.put_i32_at(doc_at::GangGan, 1);
    d.u32(2);
    annotation_fields(d, 1, 10);
    d.text("Arial").u32(2).text("one").text("two");
    annotation_fields(d, 1, 20);
    d.text(std::string("SimSun\0", 7)).u32(0);
    d.i32(1);
    d.u32(1).i32(1).i32(1).i32(0xFFFFFF).f32(5).f32(6).zeros(4).f32(1).zeros(4).text("movie");
    d.u32(1).i32(1).i32(50).i32(60).i32(1).i32(0).text("still!");
    doc_tail(d, 0, 25.0f, 1.0f, 70.0f, 9.0f);
    const auto& full = d.b;

    // Starts with an empty document and ends one byte short of the full one, so each prefix must
    // be reported as incomplete.
    for (std::size_t n = 0; n < full.size(); ++n) {
        std::vector<std::uint8_t> prefix(full.begin(), full.begin() + std::ptrdiff_t(n));
        auto l = load(prefix);
        ASSERT_FALSE(l->r.complete) << n;
        ASSERT_LE(l->r.consumed, n);
        ASSERT_FALSE(l->r.messages.empty()) << n;
        ASSERT_EQ(l->r.messages[0], doc_msg::Truncated);
        // From TablesEnd on, the fixed tables are whole and must be kept even if the very next
        // count is cut off. Before that point no annotation can have been read.
        if (n >= doc_at::TablesEnd) {
            ASSERT_EQ(l->s.GangGan.used, 1) << n;
        } else {
            ASSERT_EQ(l->s.zhu_shi[0].used, 0) << n;
        }
        // Holds even with a single byte missing, so the stored gravity may appear only when the
        // document is complete.
        ASSERT_NE(l->s.gravity, 9.0f) << n;
    }
    // The uncut document must read without a message; otherwise the failures above could come from
    // the document itself and not from the cut.
    auto l = load(full);
    EXPECT_TRUE(l->r.complete);
    EXPECT_TRUE(l->r.messages.empty());
    EXPECT_EQ(l->r.consumed, full.size());
    EXPECT_EQ(l->s.zhu_shi[1].fontName, "SimSun");
    EXPECT_EQ(l->s.moving_obj[0].x, 5.0f);
    EXPECT_EQ(l->s.pic_obj[0].y, 60);
    EXPECT_EQ(l->s.gravity, 9.0f);
}

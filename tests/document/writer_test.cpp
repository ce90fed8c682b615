/*
 * Checks the bytes that write_document produces, both at fixed offsets and by reading them back
 * with read_document into a freshly reset scene. The round trip starts from filled_scene, which
 * gives tables, annotations and pictures recognisable contents, so that data which is lost or put
 * in the wrong place shows up as a difference. The other tests start from a reset scene and set
 * just the few fields they are about.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "document/document_io.h"
#include "document/scene.h"
#include "tests/document/doc_bytes.h"

namespace {

// Fills a table's raw bytes with a pattern of its own.
template <class T>
void pattern(T& table, int seed) {
    // The term i * 11 repeats every 256 bytes, so i >> 8 is added to make the next block differ.
    // With seed 1 the bytes start 37, 48, 59, while byte 256 is 38 and not 37 again.
    auto* p = reinterpret_cast<std::uint8_t*>(&table);
    for (std::size_t i = 0; i < sizeof(T); ++i) p[i] = std::uint8_t(seed * 37 + i * 11 + (i >> 8));
}

template <class T>
bool same_bytes(const T& a, const T& b) {
    // Compares raw memory, padding included. Patterned floats may be NaN, which would not equal
    // itself under ==.
    return std::memcmp(&a, &b, sizeof(T)) == 0;
}

// A scene with every table filled with distinct bytes, five annotations and
// pictures in both lists. Liquid-name slots are 0, as in any document.
std::unique_ptr<Scene> filled_scene(DocumentFiles& files) {
    auto sp = std::make_unique<Scene>();
    Scene& s = *sp;
    // Reset first, so that whatever is not filled below still has a defined value.
    resetScene(s);
    // Each table gets the next seed. As 37 is odd, the 25 seeds give 25 different first bytes (37,
    // 74, 111 and so on), so two swapped tables cannot look alike.
    int seed = 1;
    pattern(s.ZhiChi, seed++);
    pattern(s.TianPing, seed++);
    pattern(s.FaMaHe, seed++);
    pattern(s.FaMa, seed++);
    pattern(s.LiangTong, seed++);
    pattern(s.ShaoBei, seed++);
    pattern(s.ShaoPing, seed++);
    pattern(s.WenDuJi, seed++);
    pattern(s.JiuJingDeng, seed++);
    pattern(s.TieJiaTai, seed++);
    pattern(s.QiYaJi, seed++);
    pattern(s.ReQiQiu, seed++);
    pattern(s.ShiKuai, seed++);
    pattern(s.QianShuiTing, seed++);
    pattern(s.TanHuangCheng, seed++);
    pattern(s.GouMa, seed++);
    pattern(s.LianTongQi, seed++);
    pattern(s.GangGan, seed++);
    pattern(s.HuaLunZu, seed++);
    pattern(s.moving_obj, seed++);
    pattern(s.pic_obj, seed++);
    pattern(s.wen_du_card, seed++);
    pattern(s.Ting_Biao, seed++);
    pattern(s.MuKuai, seed++);
    pattern(s.JiaoBei, seed++);
    // These loops have to follow the patterns, which would otherwise overwrite the zeros.
    for (auto& r : s.LiangTong) r.liquid.name = 0;
    for (auto& r : s.ShaoBei) r.liquid.name = 0;
    for (auto& r : s.JiaoBei) r.liquid.name = 0;
    for (auto& r : s.ShaoPing) r.name = 0;
    for (int a = 0; a < 5; ++a) {
        auto& z = s.zhu_shi[a];
        z = ZhuShiRecord{1 + a, 10 * a, 20 * a, 100 + a, 30 + a, 134, 0x123456 + a, -12 - a,
                         a % 3, 9 + a, a, "Font" + std::to_string(a), {}};
        for (int k = 0; k < a; ++k) z.lines.push_back("line " + std::to_string(a * 10 + k));
    }
    // The counts are given outright here. ListCountsDefaultToTheLastUsedSlot leaves them alone and
    // has them worked out from the used slots.
    files.annotationCount = 5;
    files.movingCount = 3;
    files.stillCount = 2;
    // Lengths 10, 11 and 12 with fill bytes 0, 1 and 2, so neither a mixed-up order nor a wrong
    // length goes unnoticed.
    for (int k = 0; k < 3; ++k) files.movingFiles[k] = std::vector<std::uint8_t>(10 + k, std::uint8_t(k));
    files.stillFiles[0] = {'B', 'M', 1, 2, 3};
    // An empty picture file must pass through the round trip too.
    files.stillFiles[1] = {};
    const char id[] = "test writer";
    // sizeof counts the closing NUL, so 12 bytes are copied and the rest of the header stays as it
    // was.
    std::memcpy(files.header.data(), id, sizeof id);
    s.gridOn = 1;
    s.dynamicMode = 0;
    s.ambientTemperature = 21.5f;
    s.airDensity = 1.25f;
    s.atmosphericPressure = 74.0f;
    s.gravity = 9.81f;
    return sp;
}

}  // namespace

TEST(WriteDocument, ResetSceneGives14136Bytes) {
    Scene s;
    resetScene(s);
    DocumentFiles files;
    const auto bytes = write_document(s, files);
    ASSERT_EQ(bytes.size(), 14136u);
    // The annotation count at 11880, then gridOn, M and S, all zero.
    for (std::size_t i = doc_at::AnnotationCount; i < doc_at::AnnotationCount + 16; ++i)
        EXPECT_EQ(bytes[i], 0) << i;
    // dynamicMode 1 at 11896; the constants last.
    EXPECT_EQ(bytes[11896], 1);
    // The last four bytes, 14132 to 14135, hold this float, which ends the document at 14136. It
    // is copied out because the bytes are not a float object that could be read in place.
    float g;
    std::memcpy(&g, bytes.data() + 14132, 4);
    EXPECT_EQ(g, 9.8f);
}

TEST(WriteDocument, RoundTripsEveryTableByteForByte) {
    DocumentFiles files;
    auto s = filled_scene(files);
    const auto bytes = write_document(*s, files);

    Scene back;
    resetScene(back);
    DocumentFiles backFiles;
    const auto r = read_document(bytes, back, backFiles);
    ASSERT_TRUE(r.complete);
    EXPECT_TRUE(r.messages.empty());
    // The reader must use up the whole input, with nothing left over at the end.
    EXPECT_EQ(r.consumed, bytes.size());
    // Writing the result again must give the same bytes. That alone would miss a field which both
    // writer and reader leave out, so the tables are also compared in memory below.
    EXPECT_TRUE(write_document(back, backFiles) == bytes);

    // The reader puts each table where the writer took it from.
    EXPECT_TRUE(same_bytes(back.ZhiChi, s->ZhiChi));
    EXPECT_TRUE(same_bytes(back.TianPing, s->TianPing));
    EXPECT_TRUE(same_bytes(back.FaMaHe, s->FaMaHe));
    EXPECT_TRUE(same_bytes(back.FaMa, s->FaMa));
    EXPECT_TRUE(same_bytes(back.LiangTong, s->LiangTong));
    EXPECT_TRUE(same_bytes(back.ShaoBei, s->ShaoBei));
    EXPECT_TRUE(same_bytes(back.ShaoPing, s->ShaoPing));
    EXPECT_TRUE(same_bytes(back.WenDuJi, s->WenDuJi));
    EXPECT_TRUE(same_bytes(back.JiuJingDeng, s->JiuJingDeng));
    EXPECT_TRUE(same_bytes(back.TieJiaTai, s->TieJiaTai));
    EXPECT_TRUE(same_bytes(back.QiYaJi, s->QiYaJi));
    EXPECT_TRUE(same_bytes(back.ReQiQiu, s->ReQiQiu));
    EXPECT_TRUE(same_bytes(back.ShiKuai, s->ShiKuai));
    EXPECT_TRUE(same_bytes(back.QianShuiTing, s->QianShuiTing));
    EXPECT_TRUE(same_bytes(back.TanHuangCheng, s->TanHuangCheng));
    EXPECT_TRUE(same_bytes(back.GouMa, s->GouMa));
    EXPECT_TRUE(same_bytes(back.LianTongQi, s->LianTongQi));
    EXPECT_TRUE(same_bytes(back.GangGan, s->GangGan));
    EXPECT_TRUE(same_bytes(back.HuaLunZu, s->HuaLunZu));
    // Only the records covered by the counts are compared, 3 of 32 bytes and 2 of 20. The source's
    // later slots hold the pattern as well, but lie beyond those counts.
    EXPECT_TRUE(std::memcmp(back.moving_obj.data(), s->moving_obj.data(), 3 * 32) == 0);
    EXPECT_TRUE(std::memcmp(back.pic_obj.data(), s->pic_obj.data(), 2 * 20) == 0);
    EXPECT_TRUE(same_bytes(back.wen_du_card, s->wen_du_card));
    EXPECT_TRUE(same_bytes(back.Ting_Biao, s->Ting_Biao));
    EXPECT_TRUE(same_bytes(back.MuKuai, s->MuKuai));
    EXPECT_TRUE(same_bytes(back.JiaoBei, s->JiaoBei));
    for (int a = 0; a < 5; ++a) {
        EXPECT_EQ(back.zhu_shi[a].fontName, s->zhu_shi[a].fontName);
        EXPECT_EQ(back.zhu_shi[a].lines, s->zhu_shi[a].lines);
        EXPECT_EQ(back.zhu_shi[a].fontHeight, s->zhu_shi[a].fontHeight);
        EXPECT_EQ(back.zhu_shi[a].pitch, s->zhu_shi[a].pitch);
    }
    // The last of the three moving files is checked, as a wrong length in an earlier one would
    // shift it.
    EXPECT_EQ(backFiles.movingFiles[2], files.movingFiles[2]);
    EXPECT_EQ(backFiles.stillFiles[0], files.stillFiles[0]);
    EXPECT_EQ(backFiles.header, files.header);
    EXPECT_EQ(back.gravity, 9.81f);
    EXPECT_EQ(back.dynamicMode, 0);
}

// With the counts left at their defaults, each list is written up to its highest used slot: slots
// 0 and 3 give 4 annotations, picture slot 1 gives 2, and a list with no used slot gives 0.
TEST(WriteDocument, ListCountsDefaultToTheLastUsedSlot) {
    Scene s;
    resetScene(s);
    s.zhu_shi[0].used = 1;
    s.zhu_shi[3].used = 1;  // slots 1 and 2 unused but kept in place
    s.pic_obj[1].used = 1;
    DocumentFiles files;
    const auto bytes = write_document(s, files);
    Scene back;
    resetScene(back);
    DocumentFiles backFiles;
    ASSERT_TRUE(read_document(bytes, back, backFiles).complete);
    EXPECT_EQ(backFiles.annotationCount, 4);
    EXPECT_EQ(back.zhu_shi[3].used, 1);
    EXPECT_EQ(backFiles.stillCount, 2);
    EXPECT_EQ(backFiles.movingCount, 0);
    EXPECT_EQ(back.pic_obj[1].used, 1);
}

TEST(WriteDocument, TextsAreClippedAtNulAnd1024Bytes) {
    Scene s;
    resetScene(s);
    s.zhu_shi[0].used = 1;
    // The explicit length 6 keeps the NUL and the "al" after it in the string; a plain literal
    // would already end at "Ari".
    s.zhu_shi[0].fontName = std::string("Ari\0al", 6);
    s.zhu_shi[0].lines = {std::string(1500, 'q')};
    DocumentFiles files;
    const auto bytes = write_document(s, files);
    // Font name: u32 3, "Ari", right after the 35 fixed bytes.
    const std::size_t at = doc_at::AnnotationCount + 4 + 35;
    // The count starts at 11880, so the length is at 11880 + 4 + 35 = 11919 and the text at 11923
    // to 11925. Only the low byte of the length is checked.
    EXPECT_EQ(bytes[at], 3);
    EXPECT_EQ(std::string(bytes.begin() + at + 4, bytes.begin() + at + 7), "Ari");
    Scene back;
    resetScene(back);
    DocumentFiles backFiles;
    const auto r = read_document(bytes, back, backFiles);
    EXPECT_TRUE(r.messages.empty());
    // Of the 1500 characters put in, 1024 come back, and the reader has nothing to report about
    // the text.
    EXPECT_EQ(back.zhu_shi[0].lines[0].size(), 1024u);
}

/*
 * Draws wood and stone blocks on a small white canvas and reads single pixels back. The first
 * tests pin down where each picture and its selection frame land; the BlockTable tests then put
 * both kinds through the same cases by way of the function pointers in Kind. Each test fills the
 * scene tables and pictures before it draws. Drawing does not clear the canvas, so a test that
 * draws again refills it with white wherever an earlier pass could hide the result.
 */
#include <gtest/gtest.h>

#include "mechanics/stone_block.h"
#include "mechanics/wood_block.h"
#include "tests/containers/container_rig.h"

namespace {

// Both differ from white and from the frame's red, so one pixel tells picture, frame and
// background apart.
constexpr Color kWood = 0x00306090;
constexpr Color kStone = 0x00505050;

TEST(WoodDrawing, OddWidthPictureIsPlacedAndFramedByWholeHalves) {
    SceneRig r(200, 120);
    place(r.scene.MuKuai[0], 100.0f, 50.0f);
    r.assets.MuKuaiPictures[0] = solid_picture(41, 31, kWood);
    r.draw(draw_MuKuai, -1, -1);
    // half(41) = 20, half(31) = 15: columns 80..120, rows 35..65.
    EXPECT_EQ(r.canvas.pixel(79, 50), color::White);
    EXPECT_EQ(r.canvas.pixel(80, 50), kWood);
    EXPECT_EQ(r.canvas.pixel(120, 50), kWood);
    EXPECT_EQ(r.canvas.pixel(121, 50), color::White);
    EXPECT_EQ(r.canvas.pixel(100, 34), color::White);
    EXPECT_EQ(r.canvas.pixel(100, 35), kWood);
    EXPECT_EQ(r.canvas.pixel(100, 65), kWood);
    EXPECT_EQ(r.canvas.pixel(100, 66), color::White);

    // Framed from (80, 35) to (121, 66): the outline covers 80..120, 35..65.
    r.scene.selKind = kind::WoodBlock;
    r.scene.selIndex = 0;
    // Without this the block from the first pass would still be there, and the clear-brush check
    // at the centre would prove nothing about this one.
    r.canvas.fill(color::White);
    r.draw(draw_MuKuai, -1, -1);
    EXPECT_EQ(r.canvas.pixel(80, 50), color::Red);
    EXPECT_EQ(r.canvas.pixel(120, 50), color::Red);
    EXPECT_EQ(r.canvas.pixel(100, 35), color::Red);
    EXPECT_EQ(r.canvas.pixel(100, 65), color::Red);
    EXPECT_EQ(r.canvas.pixel(121, 50), color::White);
    EXPECT_EQ(r.canvas.pixel(100, 66), color::White);
    EXPECT_EQ(r.canvas.pixel(100, 50), kWood);  // clear brush
}

// The negative column tells truncation from rounding down: -9 + 40 puts the last column on 31,
// where -10 would put it on 30. The row tells it from rounding to nearest, which would start at 36
// and leave row 35 white.
TEST(WoodDrawing, PositionsAreTruncatedTowardZero) {
    SceneRig r(200, 120);
    MuKuaiRecord& b = r.scene.MuKuai[0];
    b.used = 1;
    b.x = 10.5f;  // 10.5 - 20 = -9.5 -> -9, so the last column lands on 31
    b.y = 50.7f;  // 50.7 - 15 = 35.7 -> 35
    r.assets.MuKuaiPictures[0] = solid_picture(41, 31, kWood);
    r.draw(draw_MuKuai, -1, -1);
    EXPECT_EQ(r.canvas.pixel(31, 50), kWood);
    EXPECT_EQ(r.canvas.pixel(32, 50), color::White);
    EXPECT_EQ(r.canvas.pixel(10, 35), kWood);
    EXPECT_EQ(r.canvas.pixel(10, 34), color::White);
}

TEST(StoneDrawing, SharedPictureAndItsFrameOnePixelWider) {
    SceneRig r(200, 120);
    // Half of 54 is 27, so 73.5 and 23.5 are cut to the corner (73, 23).
    put_stone(r.scene, 0, 100.5f, 50.5f);
    r.assets.ShiKuaiPicture = solid_picture(54, 54, kStone);
    r.scene.selKind = kind::StoneBlock;
    r.scene.selIndex = 0;
    r.draw(draw_ShiKuai, -1, -1);
    // Picture at (73, 23): columns 73..126, rows 23..76. Frame (73, 23)-(128, 77).
    EXPECT_EQ(r.canvas.pixel(73, 50), color::Red);
    // Column 126 is the picture's last and stays stone, as the frame's right line falls on 127,
    // just outside. At the bottom the line lies on row 76, the picture's own last row, so only the
    // width is one larger.
    EXPECT_EQ(r.canvas.pixel(126, 50), kStone);
    EXPECT_EQ(r.canvas.pixel(127, 50), color::Red);
    EXPECT_EQ(r.canvas.pixel(128, 50), color::White);
    EXPECT_EQ(r.canvas.pixel(100, 23), color::Red);
    EXPECT_EQ(r.canvas.pixel(100, 76), color::Red);
    EXPECT_EQ(r.canvas.pixel(100, 77), color::White);
    EXPECT_EQ(r.canvas.pixel(74, 24), kStone);
}

// The scan and the skip/only protocol, alike for both kinds.
struct Kind {
    const char* name;
    int code;
    void (*place)(SceneRig&, int slot, float x, float y);
    // The two numbers are the slot to skip and the only slot to draw; -1 turns either off.
    void (*draw)(DrawContext&, int, int);
    Color color;
};

void place_wood(SceneRig& r, int slot, float x, float y) {
    place(r.scene.MuKuai[slot], x, y);
    // Wood has a picture for each slot, so one must be set for every block placed. Stones share a
    // single picture, which place_stone simply sets again.
    r.assets.MuKuaiPictures[slot] = solid_picture(20, 20, kWood);
}
void place_stone(SceneRig& r, int slot, float x, float y) {
    put_stone(r.scene, slot, x, y);
    r.assets.ShiKuaiPicture = solid_picture(54, 54, kStone);
}
// Writes the block's end of the link only. No container is placed, so the drag tests rest on the
// kind and index stored in the block.
void set_container(SceneRig& r, int code, int slot, int containerKind, int index) {
    if (code == kind::WoodBlock) {
        r.scene.MuKuai[slot].containerKind = containerKind;
        r.scene.MuKuai[slot].containerIndex = index;
    } else {
        r.scene.ShiKuai[slot].containerKind = containerKind;
        r.scene.ShiKuai[slot].containerIndex = index;
    }
}

class BlockTable : public ::testing::TestWithParam<Kind> {
protected:
    // Wide enough for slot 11, centred on x = 700, so a white pixel there means not drawn rather
    // than cut off. The spacing of 60 also keeps 54-pixel stones from touching their neighbours.
    BlockTable() : r(800, 200) {}
    // Block i sits at (40 + 60 i, 100).
    Color at(int slot) const { return r.canvas.pixel(40 + 60 * slot, 100); }
    void draw(int skip, int only) { r.draw(GetParam().draw, skip, only); }
    SceneRig r;
};

// The scan stops at the first free slot, so the blocks in slots 1 to 3 stay hidden although they
// are in use.
TEST_P(BlockTable, AFreeSlotZeroDrawsNothing) {
    for (int i = 1; i < 4; ++i) GetParam().place(r, i, float(40 + 60 * i), 100);
    if (GetParam().code == kind::WoodBlock) r.scene.MuKuai[0].used = 0;
    else r.scene.ShiKuai[0].used = 0;
    draw(-1, -1);
    for (int i = 1; i < 4; ++i) EXPECT_EQ(at(i), color::White) << GetParam().name << " " << i;
}

// The tables have room for these two slots, but the scan covers only 0 to 9, even with no gap
// before them.
TEST_P(BlockTable, SlotsTenAndElevenAreNeverDrawn) {
    for (int i = 0; i < 12; ++i) GetParam().place(r, i, float(40 + 60 * i), 100);
    draw(-1, -1);
    for (int i = 0; i < 10; ++i) EXPECT_EQ(at(i), GetParam().color) << i;
    EXPECT_EQ(at(10), color::White);
    EXPECT_EQ(at(11), color::White);
}

// A skipped slot, unlike a free one, does not end the scan: slot 2 is still drawn after slot 1 is
// left out.
TEST_P(BlockTable, SkipAndOnly) {
    for (int i = 0; i < 3; ++i) GetParam().place(r, i, float(40 + 60 * i), 100);
    draw(1, -1);
    EXPECT_EQ(at(0), GetParam().color);
    EXPECT_EQ(at(1), color::White);
    EXPECT_EQ(at(2), GetParam().color);
    r.canvas.fill(color::White);
    draw(-1, 2);
    EXPECT_EQ(at(0), color::White);
    EXPECT_EQ(at(1), color::White);
    EXPECT_EQ(at(2), GetParam().color);
}

TEST_P(BlockTable, ABlockIsLeftOutWhileItsContainerIsDragged) {
    for (int i = 0; i < 2; ++i) GetParam().place(r, i, float(40 + 60 * i), 100);
    // Both blocks carry index 3 and differ in the container's kind alone, so a match on the index
    // by itself would wrongly hide the second.
    set_container(r, GetParam().code, 0, kind::Beaker, 3);
    set_container(r, GetParam().code, 1, kind::Cup, 3);
    r.scene.selKind = kind::Beaker;
    r.scene.selIndex = 3;
    r.scene.mouseDown = 1;
    draw(-1, -1);
    EXPECT_EQ(at(0), color::White);
    EXPECT_EQ(at(1), GetParam().color);  // in a cup 3, not in beaker 3

    // The drag code draws it with the only form.
    draw(-1, 0);
    // The canvas was not refilled, but this pixel was white after the pass before, so the colour
    // can only come from this call.
    EXPECT_EQ(at(0), GetParam().color);

    // Released: drawn again.
    r.scene.mouseDown = 0;
    r.canvas.fill(color::White);
    draw(-1, -1);
    EXPECT_EQ(at(0), GetParam().color);

    // Another beaker held: drawn.
    r.scene.mouseDown = 1;
    // The block lies in beaker 3, so holding beaker 2 must not hide it.
    r.scene.selIndex = 2;
    r.canvas.fill(color::White);
    draw(-1, -1);
    EXPECT_EQ(at(0), GetParam().color);
}

// Comparing kind and index alone would hide every loose block whenever the mouse is down with
// nothing selected.
TEST_P(BlockTable, NoSelectionLeavesABlockLyingNowhereDrawn) {
    GetParam().place(r, 0, 40, 100);
    r.scene.selKind = 0;
    r.scene.selIndex = 0;
    r.scene.mouseDown = 1;  // containerKind 0 and index 0 match an empty selection
    draw(-1, -1);
    EXPECT_EQ(at(0), GetParam().color);
}

TEST_P(BlockTable, TheFrameFollowsTheSelectionEvenInTheOnlyForm) {
    for (int i = 0; i < 2; ++i) GetParam().place(r, i, float(40 + 60 * i), 100);
    r.scene.selKind = GetParam().code;
    r.scene.selIndex = 1;
    draw(-1, 1);
    // Slot 1 is centred on x = 100, and the frame's left line lies on the picture's first column:
    // 90 for wood 20 wide, 73 for stone 54 wide.
    const int left = GetParam().code == kind::WoodBlock ? 100 - 10 : 100 - 27;
    EXPECT_EQ(r.canvas.pixel(left, 100), color::Red);
    r.canvas.fill(color::White);
    draw(1, -1);  // the selected one skipped: no frame
    EXPECT_EQ(r.canvas.pixel(left, 100), color::White);
}

// The last argument gives each case its name in the test list. GoogleTest needs these names to be
// unique and made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Blocks, BlockTable,
                         ::testing::Values(Kind{"wood", kind::WoodBlock, place_wood, draw_MuKuai, kWood},
                                           Kind{"stone", kind::StoneBlock, place_stone, draw_ShiKuai,
                                                kStone}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace

#include <gtest/gtest.h>

#include "mechanics/balance.h"
#include "platform/bitmap.h"

namespace {

// A 5 x 3 picture whose every pixel has its own colour, so that each target
// pixel tells which source pixel it came from.
Color source_colour(int x, int y) { return color::rgb(10 + 40 * x, 20 + 60 * y, 7); }

Bitmap asymmetric() {
    Bitmap b(5, 3, color::White);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x) b.set_pixel(x, y, source_colour(x, y));
    return b;
}

// Expected target: rows of source coordinates, {-1, -1} for white.
struct Src {
    int x, y;
};

struct RotateCase {
    float degrees;
    int w, h;
    std::vector<std::vector<Src>> rows;
};

// Worked out by hand from the rotation's definition (t = -angle, corners at
// ±(w-1)/2, ±(h-1)/2, nearest source by truncation after +0.5):
//  0 and 2 degrees: the (w-1) x (h-1) box, so 4 x 2, the last column and row
//    dropped;
//  90 degrees: 2 x 4; the right end on top, the top row on the left; the
//    truncation toward zero maps both -0.5 and 0.5 to source column 1;
//  330 degrees (-30): 4 x 4, the right end turned down.
const RotateCase kCases[] = {
    {0, 4, 2, {{{0, 0}, {1, 0}, {2, 0}, {3, 0}}, {{0, 1}, {1, 1}, {2, 1}, {3, 1}}}},
    {2, 4, 2, {{{0, 0}, {1, 0}, {2, 0}, {3, 0}}, {{0, 1}, {1, 1}, {2, 1}, {3, 1}}}},
    {90, 2, 4, {{{3, 0}, {3, 1}}, {{2, 0}, {2, 1}}, {{1, 0}, {1, 1}}, {{1, 0}, {1, 1}}}},
    {330,
     4,
     4,
     {{{0, 0}, {-1, -1}, {-1, -1}, {-1, -1}},
      {{0, 1}, {1, 0}, {2, 0}, {-1, -1}},
      {{0, 2}, {1, 1}, {2, 1}, {3, 0}},
      {{-1, -1}, {2, 2}, {3, 2}, {4, 1}}}},
};

class RotateBitmap : public ::testing::TestWithParam<RotateCase> {};

TEST_P(RotateBitmap, SizeAndPixelOrigins) {
    const RotateCase& c = GetParam();
    Bitmap target(9, 9, color::Black);  // a stale, larger target
    rotate_bitmap(asymmetric(), target, c.degrees);
    ASSERT_EQ(target.width(), c.w);
    ASSERT_EQ(target.height(), c.h);
    for (int i = 0; i < c.h; ++i)
        for (int j = 0; j < c.w; ++j) {
            const Src s = c.rows[i][j];
            const Color want = s.x < 0 ? color::White : source_colour(s.x, s.y);
            EXPECT_EQ(target.pixel(j, i), want) << "target (" << j << "," << i << ")";
        }
}

INSTANTIATE_TEST_SUITE_P(Angles, RotateBitmap, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return "deg" + std::to_string(int(info.param.degrees)); });

TEST(RotateBitmapEmpty, EmptySourceGivesEmptyTarget) {
    Bitmap target(4, 4);
    rotate_bitmap(Bitmap(), target, 30);
    EXPECT_TRUE(target.empty());
}

}  // namespace

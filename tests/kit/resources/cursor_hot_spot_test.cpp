// Packing a cursor's hot spot and pointing it at a pixel of its image.
#include <gtest/gtest.h>

#include "graphics/cursor/cursor_hot_spot.h"

#include <cmath>

using namespace Kestrova;

namespace {

// Starts from a value that no caller expects, so a pack that reports success without writing is
// noticed.
int32_t packed(float value, uint32_t mode) {
    int32_t out = 0x7777;
    EXPECT_TRUE(CursorHotSpot::pack(Position{value, mode}, out));
    return out;
}

}  // namespace

TEST(CursorHotSpot, PacksAbsoluteCentreAndFarEdge) {
    EXPECT_EQ(packed(12.9f, Position::ABSOLUTE), 12);
    // The fraction is cut off toward zero, giving -3 and not -4.
    EXPECT_EQ(packed(-3.7f, Position::ABSOLUTE), -3);
    EXPECT_EQ(uint32_t(packed(0, Position::CENTER)), 0x61000000u);
    // The offset occupies the low 24 bits in two's complement, so -1 becomes FFFFFF under the top
    // byte 0x60.
    EXPECT_EQ(uint32_t(packed(-1, CursorHotSpot::FAR_EDGE)), 0x60FFFFFFu);
    EXPECT_EQ(uint32_t(packed(1e9f, Position::CENTER)), 0x617FFFFFu) << "offsets are clamped to 24 bits";
    // NaN has no integer value and is packed as 0.
    EXPECT_EQ(packed(NAN, Position::ABSOLUTE), 0);

    int32_t untouched = 5;
    // TOP and LEFT are refused and the output keeps its old value.
    EXPECT_FALSE(CursorHotSpot::pack(Position{1, Position::TOP}, untouched));
    EXPECT_FALSE(CursorHotSpot::pack(Position{1, Position::LEFT}, untouched));
    EXPECT_EQ(untouched, 5);
}

TEST(CursorHotSpot, ResolvesWithinTheImage) {
    using CursorHotSpot::resolve;
    // A 32-pixel image: centre 16, far edge 31, absolute 40 clamped to 31.
    EXPECT_EQ(resolve(packed(0, Position::CENTER), 32), 16);
    EXPECT_EQ(resolve(packed(0, CursorHotSpot::FAR_EDGE), 32), 31);
    EXPECT_EQ(resolve(40, 32), 31);
    EXPECT_EQ(resolve(-2, 32), 0);
    // An offset is added to the centre, 16 - 3 = 13, and the result is then held within 0..31.
    EXPECT_EQ(resolve(packed(-3, Position::CENTER), 32), 13);
    EXPECT_EQ(resolve(packed(-100, CursorHotSpot::FAR_EDGE), 32), 0);
    EXPECT_EQ(resolve(packed(5, CursorHotSpot::FAR_EDGE), 32), 31);
    // An image without pixels has no last pixel to clamp to, so the answer is 0.
    EXPECT_EQ(resolve(7, 0), 0);
}

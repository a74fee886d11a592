/*
 * Pins down the rules shared by the shape functions: which edges count, how positions round, and
 * which input fails. Shapes are drawn into small surfaces and compared as text pictures. The
 * return value separates two kinds of empty result: invalid input or a missing target gives false,
 * while a valid shape that covers no pixel, lies outside or has alpha 0 gives true. Checking the
 * picture after the refused calls shows that validation comes before the first pixel.
 */
#include "graphics/gfx/curved_shapes.h"
#include "graphics/gfx/straight_shapes.h"
#include "surface_pictures.h"

#include <cmath>

using namespace Kestrova;

namespace {

constexpr DrawColour kRed{255, 0, 0, 255};

// `surface` must stay declared before `target`: members are initialised in declaration order, and
// the target is built from the surface's pointer.
struct ImageFixture {
    SurfacePtr surface;
    DrawTarget target;
    explicit ImageFixture(int width, int height, SDL_PixelFormat format = SDL_PIXELFORMAT_ARGB8888)
        : surface(makeSurface(width, height, format)), target(DrawTarget::onSurface(nullptr, surface.get())) {}
    Picture picture() const { return pictureOf(surface.get()); }
};

}  // namespace

TEST(StraightShapesOnImages, RectanglesHaveExclusiveLargerEdges) {
    for (SDL_PixelFormat format : kImageFormats) {
        SCOPED_TRACE(formatName(format));
        // One image for each variant, because drawing them on top of each other would hide
        // differences.
        ImageFixture filled(12, 6, format), outline(12, 6, format), reversed(12, 6, format);
        EXPECT_TRUE(drawRectFilled(filled.target, kRed, 0, 0, 10, 5));
        EXPECT_TRUE(drawRect(outline.target, kRed, 0, 0, 10, 5));
        // Corners may come in either order. (10, 5) to (0, 0) covers columns 0 to 9 and rows 0 to
        // 4, just like the outline drawn from the other corner.
        EXPECT_TRUE(drawRect(reversed.target, kRed, 10, 5, 0, 0));
        EXPECT_EQ(filled.picture(), (Picture{"##########..", "##########..", "##########..", "##########..",
                                             "##########..", "............"}));
        EXPECT_EQ(outline.picture(), (Picture{"##########..", "#........#..", "#........#..", "#........#..",
                                              "##########..", "............"}));
        EXPECT_EQ(reversed.picture(), outline.picture());
    }
}

TEST(StraightShapesOnImages, DegenerateRectanglesDrawNothing) {
    ImageFixture image(8, 8);
    // With exclusive larger edges, x 3 to 3 holds no column. That counts as success, not as an
    // error.
    EXPECT_TRUE(drawRect(image.target, kRed, 3, 1, 3, 6));
    EXPECT_TRUE(drawRectFilled(image.target, kRed, 1, 4, 6, 4));
    EXPECT_TRUE(drawRectFilled(image.target, kRed, 1.2f, 1, 1.4f, 5));  // equal once rounded
    EXPECT_EQ(image.picture(), Picture(8, "........"));
}

TEST(StraightShapesOnImages, SetPixelRoundsAndRefusesPositionsOffTheSurface) {
    ImageFixture image(4, 2);
    // -0.4 rounds to column 0 and is drawn, -0.6 rounds to -1 and is refused. Further down, (3.49,
    // 1.49) rounds to (3, 1), the last pixel of the image.
    EXPECT_TRUE(drawPixel(image.target, kRed, -0.4f, 0));
    EXPECT_FALSE(drawPixel(image.target, kRed, -0.6f, 1));
    EXPECT_FALSE(drawPixel(image.target, kRed, 3.5f, 1));  // width - 0.5 rounds to the width
    EXPECT_TRUE(drawPixel(image.target, kRed, 3.49f, 1.49f));
    EXPECT_EQ(image.picture(), (Picture{"#...", "...#"}));
    // Off the clip rectangle but on the surface: nothing drawn, and no failure.
    const SDL_Rect clip{0, 0, 2, 2};
    SDL_SetSurfaceClipRect(image.surface.get(), &clip);
    EXPECT_TRUE(drawPixel(image.target, kRed, 2, 0));
    EXPECT_EQ(image.picture(), (Picture{"#...", "...#"}));
}

TEST(StraightShapesOnImages, PolygonVertexLimits) {
    float xs[32], ys[32];
    for (int i = 0; i < 32; ++i) {
        // Dividing by 31 spreads the first 31 vertices evenly around the circle; the entry at
        // index 31 lands on the first vertex again and is there only for the call with 32.
        const double angle = i * 2 * M_PI / 31;
        xs[i] = float(8 + 6 * std::cos(angle));
        ys[i] = float(8 + 6 * std::sin(angle));
    }
    ImageFixture image(16, 16);
    // One below and one above the accepted range of 3 to 31 vertices.
    for (int count : {2, 32}) {
        EXPECT_FALSE(drawPolygon(image.target, kRed, xs, ys, count));
        EXPECT_FALSE(drawPolygonFilled(image.target, kRed, xs, ys, count));
    }
    EXPECT_FALSE(drawPolygon(image.target, kRed, nullptr, ys, 3));
    EXPECT_EQ(image.picture(), Picture(16, "................"));
    EXPECT_TRUE(drawPolygon(image.target, kRed, xs, ys, 31));
    // With centre 8 and radius 6, the middle row meets the outline at columns 2 and 14. The fill
    // then closes everything between them.
    EXPECT_EQ(image.picture()[8], "..#...........#.");
    EXPECT_TRUE(drawPolygonFilled(image.target, kRed, xs, ys, 31));
    EXPECT_EQ(image.picture()[8], "..#############.");
}

TEST(StraightShapesOnImages, PolygonOutlineJoinsTheLastVertexToTheFirst) {
    ImageFixture image(7, 6);
    // The edge from (5, 4) back to (1, 1) is not listed as a pair. It shows as the diagonal
    // through (2, 2), (3, 2) and (4, 3).
    const float xs[] = {1, 5, 5}, ys[] = {1, 1, 4};
    EXPECT_TRUE(drawPolygon(image.target, kRed, xs, ys, 3));
    EXPECT_EQ(image.picture(), (Picture{".......", ".#####.", "..##.#.", "....##.", ".....#.", "......."}));
}

TEST(ShapeRules, InvalidNumbersFailBeforeAnythingIsDrawn) {
    ImageFixture image(8, 8);
    const float nan = std::nanf(""), inf = INFINITY, big = 3.0e9f;
    // Only the last vertex is invalid, so the whole list has to be checked before the first edge
    // is drawn.
    const float xs[] = {1, 6, nan}, ys[] = {1, 4, 7};
    EXPECT_FALSE(drawPixel(image.target, kRed, nan, 1));
    EXPECT_FALSE(drawLine(image.target, kRed, 0, 0, inf, 3));
    // Each end fits into 32 bits, but their distance of 4.0e9 does not, so checking the ends one
    // at a time is not enough.
    EXPECT_FALSE(drawLine(image.target, kRed, -2.0e9f, 0, 2.0e9f, 3));  // longer than a 32-bit span
    EXPECT_FALSE(drawLineH(image.target, kRed, 0, big, 3));
    EXPECT_FALSE(drawLineV(image.target, kRed, 3, -big, 3));
    EXPECT_FALSE(drawRect(image.target, kRed, 0, 0, 4, nan));
    EXPECT_FALSE(drawRectFilled(image.target, kRed, -inf, 0, 4, 4));
    EXPECT_FALSE(drawPolygon(image.target, kRed, xs, ys, 3));
    EXPECT_FALSE(drawPolygonFilled(image.target, kRed, xs, ys, 3));
    EXPECT_FALSE(drawCircle(image.target, kRed, 4, 4, -1));
    EXPECT_FALSE(drawCircleFilled(image.target, kRed, 4, nan, 2));
    EXPECT_FALSE(drawEllipse(image.target, kRed, 4, 4, 2, -0.5f));
    EXPECT_FALSE(drawEllipseFilled(image.target, kRed, 4, 4, inf, 2));
    EXPECT_FALSE(drawArc(image.target, kRed, 4, 4, 3, 0, nan));
    EXPECT_FALSE(drawArc(image.target, kRed, 4, 4, -3, 0, 90));
    EXPECT_FALSE(drawRectRound(image.target, kRed, 0, 0, 6, 6, -2));
    EXPECT_FALSE(drawRectFilledRound(image.target, kRed, 0, 0, 6, nan, 2));
    // A single look at the end is enough, since a pixel left by one of the refused calls would
    // still be there.
    EXPECT_EQ(image.picture(), Picture(8, "........"));
}

TEST(ShapeRules, RadiusLimitAndShapesOutsideTheArea) {
    ImageFixture image(8, 8);  // limit 4096: at least 4096, four times the larger side
    EXPECT_FALSE(drawCircle(image.target, kRed, 4, 4, 4097));
    EXPECT_FALSE(drawEllipse(image.target, kRed, 4, 4, 10, 4097));
    EXPECT_FALSE(drawArc(image.target, kRed, 4, 4, 4097, 0, 90));
    // The sides are 18000 long, so half a side is 9000 and the radius is not cut down before it
    // meets the limit.
    EXPECT_FALSE(drawRectRound(image.target, kRed, -9000, -9000, 9000, 9000, 4097));
    EXPECT_FALSE(drawRectFilledRound(image.target, kRed, -9000, -9000, 9000, 9000, 4097));
    EXPECT_EQ(image.picture(), Picture(8, "........"));
    // The outline runs thousands of pixels away from the image, so the full picture below comes
    // from the fill alone.
    EXPECT_TRUE(drawCircle(image.target, kRed, 4, 4, 4096));   // at the limit: drawn, and all of it off the image
    EXPECT_TRUE(drawCircleFilled(image.target, kRed, 4, 4, 4097));  // fills through ellipseFilled
    EXPECT_EQ(image.picture(), Picture(8, "########"));

    ImageFixture other(8, 8);
    EXPECT_TRUE(drawCircle(other.target, kRed, -5, 4, 4.4f));  // box ends 0.6 left of the area
    // The top of the ellipse is at 20 - 3 = 17, below the last row, 7.
    EXPECT_TRUE(drawEllipseFilled(other.target, kRed, 4, 20, 3, 3));
    // The leftmost point is at 6000 - 5000 = 1000, far right of the 8 columns. Being outside has
    // to be decided before the radius limit, or this call would fail.
    EXPECT_TRUE(drawArc(other.target, kRed, 6000, 4, 5000, 0, 90));  // outside, so above the limit does not matter
    EXPECT_EQ(other.picture(), Picture(8, "........"));
}

TEST(ShapeRules, AlphaZeroLeavesEveryPixelAlone) {
    // White, so that a pixel written in spite of alpha 0 would stand out from the blank image.
    const DrawColour clear{255, 255, 255, 0};
    const float xs[] = {0, 7, 3}, ys[] = {0, 2, 7};
    for (SDL_PixelFormat format : kImageFormats) {
        SCOPED_TRACE(formatName(format));
        ImageFixture image(8, 8, format);
        const DrawTarget& t = image.target;
        EXPECT_TRUE(drawPixel(t, clear, 1, 1));
        EXPECT_TRUE(drawLine(t, clear, 0, 0, 7, 5));
        EXPECT_TRUE(drawRect(t, clear, 0, 0, 8, 8));
        EXPECT_TRUE(drawRectFilled(t, clear, 0, 0, 8, 8));
        EXPECT_TRUE(drawPolygon(t, clear, xs, ys, 3));
        EXPECT_TRUE(drawPolygonFilled(t, clear, xs, ys, 3));
        EXPECT_TRUE(drawCircle(t, clear, 4, 4, 3));
        EXPECT_TRUE(drawCircleFilled(t, clear, 4, 4, 3));
        EXPECT_TRUE(drawEllipseFilled(t, clear, 4, 4, 3, 2));
        EXPECT_TRUE(drawArc(t, clear, 4, 4, 3, 10, 200));
        EXPECT_TRUE(drawRectRound(t, clear, 0, 0, 8, 8, 3));
        EXPECT_TRUE(drawRectFilledRound(t, clear, 0, 0, 8, 8, 3));
        EXPECT_EQ(image.picture(), Picture(8, "........"));
    }
}

TEST(ShapeRules, TargetsOfNoKindFail) {
    // A default target refers to nothing. The shapes below are valid in themselves, so the target
    // is the reason for each failure.
    const DrawTarget none;
    const float xs[] = {0, 7, 3}, ys[] = {0, 2, 7};
    EXPECT_FALSE(drawPixel(none, kRed, 1, 1));
    EXPECT_FALSE(drawRectFilled(none, kRed, 0, 0, 4, 4));
    EXPECT_FALSE(drawPolygonFilled(none, kRed, xs, ys, 3));
    EXPECT_FALSE(drawCircle(none, kRed, 4, 4, 3));
    EXPECT_FALSE(drawEllipseFilled(none, kRed, 4, 4, 3, 2));
    EXPECT_FALSE(drawRectFilledRound(none, kRed, 0, 0, 8, 8, 3));
    EXPECT_FALSE(drawPixel(DrawTarget::onSurface(nullptr, nullptr), kRed, 1, 1));  // an image without surface
}

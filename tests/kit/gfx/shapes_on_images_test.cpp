/*
 * Draws curved shapes and filled polygons and compares each result pixel by pixel with a picture
 * written as text. One table holds the drawing calls and another the expected pictures; the test
 * walks both by index and repeats the walk for each image format. A change to rounding, span ends
 * or the order of raster steps shows up as a different picture.
 */
#include "graphics/gfx/curved_shapes.h"
#include "graphics/gfx/straight_shapes.h"
#include "surface_pictures.h"

#include <functional>

using namespace Kestrova;

namespace {

using Shape = std::function<bool(const DrawTarget&, DrawColour)>;

// Describes the result only; the drawing call sits at the same index in kShapes.
struct GoldenCase {
    const char* what;
    int width;
    // One string for each row from the top, each `width` characters long. The number of strings
    // also sets the height of the surface.
    Picture expected;
};

// The shape of each golden case, in the order of the table.
const Shape kShapes[] = {
    [](const DrawTarget& t, DrawColour c) { return drawCircle(t, c, 4, 4, 3); },
    [](const DrawTarget& t, DrawColour c) { return drawCircle(t, c, 1, 1, 0); },
    [](const DrawTarget& t, DrawColour c) { return drawEllipse(t, c, 5, 3, 5, 2); },
    [](const DrawTarget& t, DrawColour c) { return drawEllipse(t, c, 3.3f, 5, 2.5f, 4.6f); },
    [](const DrawTarget& t, DrawColour c) { return drawEllipse(t, c, 1, 3, 0, 2); },
    [](const DrawTarget& t, DrawColour c) { return drawCircle(t, c, 0, 0, 4); },
    [](const DrawTarget& t, DrawColour c) { return drawCircleFilled(t, c, 2, 2, 1); },
    [](const DrawTarget& t, DrawColour c) { return drawCircleFilled(t, c, 4, 4, 3.4f); },
    [](const DrawTarget& t, DrawColour c) { return drawEllipseFilled(t, c, 4, 3, 4, 3); },
    [](const DrawTarget& t, DrawColour c) { return drawEllipseFilled(t, c, 4.5f, 2.5f, 4.2f, 2.2f); },
    [](const DrawTarget& t, DrawColour c) { return drawArc(t, c, 5, 5, 4, 0, 90); },
    [](const DrawTarget& t, DrawColour c) { return drawArc(t, c, 5, 5, 4, 350, 10); },
    [](const DrawTarget& t, DrawColour c) { return drawArc(t, c, 5, 5, 4, 30, 20); },
    [](const DrawTarget& t, DrawColour c) { return drawArc(t, c, 5, 5, 4, -90, 0); },
    [](const DrawTarget& t, DrawColour c) { return drawArc(t, c, 5, 5, 4, 100, 620); },
    [](const DrawTarget& t, DrawColour c) { return drawRectRound(t, c, 0, 0, 12, 8, 3); },
    [](const DrawTarget& t, DrawColour c) { return drawRectRound(t, c, 6, 9, 0, 0, 10); },
    [](const DrawTarget& t, DrawColour c) { return drawRectRound(t, c, 0, 0, 6, 4, 1); },
    [](const DrawTarget& t, DrawColour c) { return drawRectFilledRound(t, c, 0, 0, 12, 8, 3); },
    [](const DrawTarget& t, DrawColour c) { return drawRectFilledRound(t, c, 0, 0, 10, 5, 4); },
    [](const DrawTarget& t, DrawColour c) {
        // The vertices lie exactly on rows. Rows 1 and 7 each keep the single pixel at x 1, and
        // row 4 reaches the tip at x 6, so the lowest row is included.
        const float xs[] = {1, 6, 1}, ys[] = {1, 4, 7};
        return drawPolygonFilled(t, c, xs, ys, 3);
    },
    [](const DrawTarget& t, DrawColour c) {
        // A block with a notch cut in from below between x 3 and 5. Both edges of the notch are
        // drawn as part of the spans, so from row 2 down only column 4 stays empty.
        const float xs[] = {0, 8, 8, 5, 5, 3, 3, 0}, ys[] = {0, 0, 6, 6, 2, 2, 6, 6};
        return drawPolygonFilled(t, c, xs, ys, 8);
    },
    [](const DrawTarget& t, DrawColour c) {
        // Crossings in a row are sorted and filled in pairs. Row 5 crosses the edges at about 2.5,
        // 2.56, 5.44 and 5.5; the pairs round to column 3 and to columns 5 to 6, which leaves the
        // middle of the star empty.
        const float xs[] = {4, 6.4f, 0, 8, 1.6f}, ys[] = {0, 8, 3, 3, 8};
        return drawPolygonFilled(t, c, xs, ys, 5);
    },
};

// Derived from the drawing rules with a separate model of each raster that rounds every float
// operation to single precision: the points and spans each raster produces, and where rounding
// half away from zero puts them.
const GoldenCase kGolden[] = {
    {"circle radius 3", 9, {".........", "...###...", "..#...#..", ".#.....#.", ".#.....#.", ".#.....#.", "..#...#..", "...###...", "........."}},
    {"circle radius 0 is one point", 3, {"...", ".#.", "..."}},
    {"wide ellipse", 11, {"...........", "...#####...", ".#.......#.", "#.........#", ".#.......#.", "...#####...", "..........."}},
    {"tall ellipse off the pixel grid", 7, {"...#...", "..####.", ".##..#.", ".#...#.", ".#....#", ".#....#", ".#....#", ".#...#.", ".##..#.", "..####.", "...#..."}},
    {"ellipse without width is a vertical line", 3, {"...", ".#.", ".#.", ".#.", ".#.", ".#.", "..."}},
    {"circle crossing the edge", 6, {"....#.", "....#.", "...#..", "..##..", "##....", "......"}},
    {"filled circle radius 1", 5, {".....", "..#..", ".###.", "..#..", "....."}},
    {"filled circle radius 3.4", 9, {".........", "...###...", "..#####..", ".#######.", ".#######.", ".#######.", "..#####..", "...###...", "........."}},
    {"filled ellipse", 9, {"....#....", ".#######.", "#########", "#########", "#########", ".#######.", "....#...."}},
    {"filled ellipse off the grid", 10, {"..........", ".########.", "##########", "##########", ".########.", ".........."}},
    {"arc 0 to 90", 11, {"...........", "...........", "...........", "...........", "...........", "...........", ".........#.", "........#..", ".......##..", ".....##....", "..........."}},
    {"arc 350 to 10", 11, {"...........", "...........", "...........", "...........", ".........#.", ".........#.", ".........#.", "...........", "...........", "...........", "..........."}},
    {"arc 30 to 20", 11, {"...........", "....###....", "..##...##..", "..#.....#..", ".#.......#.", ".#.......#.", ".#.......#.", "..#........", "..##...##..", "....###....", "..........."}},
    {"arc 270 to 360", 11, {"...........", "......#....", ".......##..", "........#..", ".........#.", ".........#.", "...........", "...........", "...........", "...........", "..........."}},
    {"arc 100 to 260", 11, {"...........", "...........", "..##.......", "..#........", ".#.........", ".#.........", ".#.........", "..#........", "..##.......", "...........", "..........."}},
    {"rounded outline", 12, {"..########..", ".#........#.", "#..........#", "#..........#", "#..........#", "#..........#", ".#........#.", "..########.."}},
    {"rounded outline radius cut to half the width", 6, {"..##..", ".#..#.", "#....#", "#....#", "#....#", "#....#", "#....#", ".#..#.", "..##.."}},
    {"rounded outline radius 1 is a plain rectangle", 6, {"######", "#....#", "#....#", "######"}},
    {"rounded fill", 12, {"...######...", ".##########.", "############", "############", "############", "############", ".##########.", "...######..."}},
    {"rounded fill radius cut to half the height", 10, {"...#####..", "..........", "##########", "##########", "...#####.."}},
    {"triangle with its lowest vertex on a row", 8, {"........", ".#......", ".###....", ".####...", ".######.", ".####...", ".###....", ".#......"}},
    {"concave polygon with horizontal edges", 9, {"#########", "#########", "####.####", "####.####", "####.####", "####.####", "####.####"}},
    {"star crossing itself", 9, {"....#....", "....#....", "...###...", "####.####", ".###.###.", "...#.##..", "..#####..", "..##.##..", "..#...#.."}},
};

}  // namespace

// Angles are in degrees and grow clockwise on screen because y points down, so 0 to 90 is the
// lower right quarter. They wrap: -90 acts as 270, 620 as 260, and 350 to 10 passes through 0. A
// corner radius is cut to half the shorter side: a 6 by 9 outline asked for 10 gets 3, and a 10 by
// 5 fill asked for 4 gets 2.5.
TEST(ShapesOnImages, GoldenPicturesOnEveryKindOfSurface) {
    // Catches an entry added to one table only. It can't notice entries in a different order, so
    // both tables have to be edited together.
    static_assert(std::size(kShapes) == std::size(kGolden));
    for (SDL_PixelFormat format : kImageFormats) {
        for (size_t i = 0; i < std::size(kGolden); ++i) {
            const GoldenCase& c = kGolden[i];
            // Names the format and the case in a failure, since the loops go on after a mismatch.
            SCOPED_TRACE(formatName(format) + ": " + c.what);
            // A new surface for each case, so no pixels carry over from the shape before.
            SurfacePtr surface = makeSurface(c.width, int(c.expected.size()), format);
            // Opaque red, so the expected pictures need not allow for blending with the
            // background.
            EXPECT_TRUE(kShapes[i](DrawTarget::onSurface(nullptr, surface.get()), DrawColour{255, 0, 0, 255}));
            EXPECT_EQ(pictureOf(surface.get()), c.expected);
        }
    }
}

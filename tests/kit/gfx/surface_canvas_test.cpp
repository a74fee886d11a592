/*
 * Checks the software canvas down to single pixels: how colours mix, which pixels each shape
 * touches, which area is marked dirty and which arguments are refused. A test makes a small
 * surface, opens a canvas on it with a colour, draws, then reads the surface back as colours, raw
 * bytes or a text picture. The dirty rectangle builds up over the draws made through one canvas,
 * and hasDirty stays false until something is really touched. Drawing calls return true when there
 * is simply nothing to draw and false when they refuse. The last test bypasses the canvas and runs
 * PixelBlend on whole rows.
 */
#include "graphics/gfx/surface_canvas.h"
#include "surface_pictures.h"

#include <algorithm>
#include <cmath>
#include <cstring>

using Kestrova::GFX;

namespace {

// The check is an EXPECT because an ASSERT returns without a value, which a function returning a
// canvas cannot do.
GFX::SurfaceCanvas openCanvas(SDL_Surface* surface, uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
    GFX::SurfaceCanvas canvas;
    EXPECT_TRUE(canvas.begin(nullptr, surface, r, g, b, a));
    return canvas;
}

// SDL_Rect has no equality operator, so the fields are compared singly, which also shows which one
// differs.
void expectRect(const SDL_Rect& actual, SDL_Rect expected) {
    EXPECT_EQ(actual.x, expected.x);
    EXPECT_EQ(actual.y, expected.y);
    EXPECT_EQ(actual.w, expected.w);
    EXPECT_EQ(actual.h, expected.h);
}

}  // namespace

// Colour channels mix as (new * 128 + old * 127) / 255, rounded, whatever the alpha underneath:
// over transparent black red becomes 128, not 255. For the palette surface with red 200 that gives
// (255 * 128 + 200 * 127) / 255 = 227.6, so entry 228.
TEST(SurfaceCanvasBlend, HalfTransparentRedOverEachKindOfPixel) {
    struct Case {
        SDL_PixelFormat format;
        uint8_t under[4];
        uint8_t expected[4];
    } cases[] = {
        {SDL_PIXELFORMAT_ARGB8888, {255, 255, 255, 255}, {255, 127, 127, 255}},
        {SDL_PIXELFORMAT_ARGB8888, {0, 0, 0, 0}, {128, 0, 0, 128}},
        {SDL_PIXELFORMAT_ABGR8888, {0, 0, 0, 0}, {128, 0, 0, 128}},
        {SDL_PIXELFORMAT_RGB24, {255, 255, 255, 255}, {255, 127, 127, 255}},
        {SDL_PIXELFORMAT_BGR24, {0, 0, 0, 255}, {128, 0, 0, 255}},
        {SDL_PIXELFORMAT_RGB565, {0, 0, 0, 255}, {131, 0, 0, 255}},  // 128 kept in 5 bits, widened again
        {SDL_PIXELFORMAT_INDEX8, {200, 0, 0, 255}, {228, 0, 0, 255}},
        {SDL_PIXELFORMAT_INDEX8, {0, 0, 0, 0}, {128, 0, 0, 255}},  // nearest palette entry of (128, 0, 0, 128)
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(formatName(c.format));
        SurfacePtr surface = makeSurface(4, 4, c.format);
        const SDL_PixelFormatDetails* details = SDL_GetPixelFormatDetails(c.format);
        // Null except for the indexed format, where SDL_MapRGBA needs it to find the nearest
        // entry.
        SDL_Palette* palette = SDL_GetSurfacePalette(surface.get());
        SDL_FillSurfaceRect(surface.get(), nullptr,
                            SDL_MapRGBA(details, palette, c.under[0], c.under[1], c.under[2], c.under[3]));
        GFX::SurfaceCanvas canvas = openCanvas(surface.get(), 255, 0, 0, 128);
        ASSERT_TRUE(canvas.setPixel(1, 2));
        SDL_Color got = colourAt(surface.get(), 1, 2);
        EXPECT_EQ(got.r, c.expected[0]);
        EXPECT_EQ(got.g, c.expected[1]);
        EXPECT_EQ(got.b, c.expected[2]);
        EXPECT_EQ(got.a, c.expected[3]);
        // The right-hand neighbour must keep its red, which catches a write wider than one pixel,
        // such as four bytes into a three-byte format.
        SDL_Color beside = colourAt(surface.get(), 2, 2);
        EXPECT_EQ(beside.r, c.under[0]);
        expectRect(canvas.dirty, {1, 2, 1, 1});
    }
}

TEST(SurfaceCanvasBlend, OpaqueColourIsStoredAsMappedAndThreeBytePixelsFollowTheirShifts) {
    SurfacePtr rgb = makeSurface(2, 1, SDL_PIXELFORMAT_RGB24);
    SurfacePtr bgr = makeSurface(2, 1, SDL_PIXELFORMAT_BGR24);
    for (SDL_Surface* surface : {rgb.get(), bgr.get()}) {
        GFX::SurfaceCanvas canvas = openCanvas(surface, 10, 20, 30, 255);
        // The end at y 0.4 rounds to row 0, so the line fills both pixels. The second is then
        // overwritten in another colour, which shows that setColor works on an open canvas and
        // that the first pixel survives.
        ASSERT_TRUE(canvas.line(0, 0, 1, 0.4f));
        ASSERT_TRUE(canvas.setColor(40, 50, 60, 255) != 0);
        ASSERT_TRUE(canvas.setPixel(1, 0));
    }
    const uint8_t* rgbBytes = static_cast<const uint8_t*>(rgb->pixels);
    const uint8_t* bgrBytes = static_cast<const uint8_t*>(bgr->pixels);
    // Both pixels lie in row 0, so their six bytes are adjacent and the pitch plays no part. BGR24
    // holds the same colours with each group of three reversed.
    EXPECT_EQ((std::vector<int>{rgbBytes[0], rgbBytes[1], rgbBytes[2], rgbBytes[3], rgbBytes[4], rgbBytes[5]}),
              (std::vector<int>{10, 20, 30, 40, 50, 60}));
    EXPECT_EQ((std::vector<int>{bgrBytes[0], bgrBytes[1], bgrBytes[2], bgrBytes[3], bgrBytes[4], bgrBytes[5]}),
              (std::vector<int>{30, 20, 10, 60, 50, 40}));
}

TEST(SurfaceCanvasBlend, PixelsSmallerThanAByteAreRefusedWhenTheyMustBeTouchedOneByOne) {
    // Made directly because makeSurface fills a palette of 256 colours, while four-bit pixels can
    // index only 16. Two pixels share each byte here, so a single one has no address of its own.
    SurfacePtr surface(SDL_CreateSurface(8, 2, SDL_PIXELFORMAT_INDEX4LSB));
    ASSERT_TRUE(surface);
    GFX::SurfaceCanvas canvas = openCanvas(surface.get(), 255, 0, 0, 128);
    EXPECT_FALSE(canvas.setPixel(1, 1));
    EXPECT_FALSE(canvas.line(0, 0, 5, 1));
    canvas.setColor(255, 0, 0, 255);
    EXPECT_FALSE(canvas.line(0, 0, 5, 1));
    EXPECT_FALSE(canvas.setPixel(1, 1));  // SDL cannot fill pixels smaller than a byte either
    // A refused draw must not mark anything, even after several attempts.
    EXPECT_FALSE(canvas.hasDirty);
    canvas.setColor(255, 0, 0, 0);
    EXPECT_TRUE(canvas.setPixel(1, 1));  // alpha 0 touches nothing
}

TEST(SurfaceCanvasShapes, PixelTablesOfSpansRectanglesAndLines) {
    struct Case {
        const char* what;
        bool (*draw)(GFX::SurfaceCanvas&);
        Picture expected;
    } cases[] = {
        {"short line", [](GFX::SurfaceCanvas& c) { return c.line(0, 0, 3, 1); },
         {"##........", "..##......", "..........", "..........", "..........", ".........."}},
        {"steep line backwards", [](GFX::SurfaceCanvas& c) { return c.line(2.4f, 5, 0, 0.6f); },
         {"..........", "#.........", "#.........", ".#........", ".#........", "..#.......", ".........."}},
        {"line clipped at both ends", [](GFX::SurfaceCanvas& c) { return c.line(-4, 1, 13, 1.4f); },
         {"..........", "##########", "..........", "..........", "..........", ".........."}},
        {"horizontal span past both sides", [](GFX::SurfaceCanvas& c) { return c.hline(-100, 100, 5); },
         {"..........", "..........", "..........", "..........", "..........", "##########"}},
        {"vertical span, ends rounded", [](GFX::SurfaceCanvas& c) { return c.vline(9.4f, 3.6f, 0.5f); },
         {"..........", ".........#", ".........#", ".........#", ".........#", ".........."}},
        {"span rows round half away from zero", [](GFX::SurfaceCanvas& c) { return c.hline(2, 4, -0.5f); },
         {"..........", "..........", "..........", "..........", "..........", ".........."}},
        {"rounded corners", [](GFX::SurfaceCanvas& c) { return c.rectFilled(1.4f, 1.4f, 3.6f, 3.6f); },
         {"..........", ".###......", ".###......", ".###......", "..........", ".........."}},
        {"one column", [](GFX::SurfaceCanvas& c) { return c.rectFilled(1.4f, 1.4f, 1.6f, 3.6f); },
         {"..........", ".#........", ".#........", ".#........", "..........", ".........."}},
        {"nothing between equal rounded edges", [](GFX::SurfaceCanvas& c) { return c.rectFilled(1.2f, 1, 1.4f, 3); },
         {"..........", "..........", "..........", "..........", "..........", ".........."}},
        {"corners in any order", [](GFX::SurfaceCanvas& c) { return c.rectFilled(10, 5, 7, 4); },
         {"..........", "..........", "..........", "..........", ".......###", ".........."}},
    };
    for (SDL_PixelFormat format : kImageFormats) {
        for (const Case& c : cases) {
            SCOPED_TRACE(formatName(format) + ": " + c.what);
            // The number of expected rows sets the surface height, so adding a row to a picture
            // also enlarges the surface.
            SurfacePtr surface = makeSurface(10, c.expected.size(), format);
            GFX::SurfaceCanvas canvas = openCanvas(surface.get(), 255, 0, 0, 255);
            EXPECT_TRUE(c.draw(canvas));
            EXPECT_EQ(pictureOf(surface.get()), c.expected);
        }
    }
}

TEST(SurfaceCanvasDirty, TheUnionOfTouchedPixelsCutToTheClipRectangle) {
    SurfacePtr surface = makeSurface(10, 10, SDL_PIXELFORMAT_ARGB8888);
    // Leaves columns and rows 2 to 6 open to drawing.
    const SDL_Rect clip{2, 2, 5, 5};
    SDL_SetSurfaceClipRect(surface.get(), &clip);
    GFX::SurfaceCanvas canvas = openCanvas(surface.get(), 255, 255, 255, 255);

    EXPECT_TRUE(canvas.line(20, 0, 30, 9));  // wholly outside
    // Stays in columns 0 and 1, left of the clip rectangle, although its rows overlap it.
    EXPECT_TRUE(canvas.line(0, 9, 1, 0));
    EXPECT_FALSE(canvas.hasDirty);

    EXPECT_TRUE(canvas.line(0, 0, 9, 9));
    EXPECT_EQ(pictureOf(surface.get()), (Picture{"..........", "..........", "..#.......", "...#......", "....#.....",
                                                 ".....#....", "......#...", "..........", "..........", ".........."}));
    // The bounding box of the clipped ends, widened by a pixel, is cut back to the clip rectangle.
    EXPECT_TRUE(canvas.hasDirty);
    expectRect(canvas.dirty, {2, 2, 5, 5});

    // A fresh canvas starts with no dirty area, even though the surface still holds the earlier
    // diagonal.
    GFX::SurfaceCanvas second = openCanvas(surface.get(), 255, 255, 255, 255);
    EXPECT_TRUE(second.setPixel(3, 4));
    EXPECT_TRUE(second.setPixel(5.4f, 2.5f));
    // The second pixel rounds to (5, 3). Together with (3, 4) that spans columns 3 to 5 and rows 3
    // to 4, hence width 3 and height 2.
    expectRect(second.dirty, {3, 3, 3, 2});
    EXPECT_TRUE(second.flush());  // no image to tell
}

TEST(SurfaceCanvasDirty, AlphaZeroDrawsNothingAndMarksNothing) {
    for (SDL_PixelFormat format : kImageFormats) {
        SCOPED_TRACE(formatName(format));
        SurfacePtr surface = makeSurface(8, 8, format);
        // With alpha 0 every call below has to succeed without changing a pixel, and flush must
        // succeed with nothing marked.
        GFX::SurfaceCanvas canvas = openCanvas(surface.get(), 255, 255, 255, 0);
        const float xs[] = {0, 7, 3}, ys[] = {0, 1, 7};
        EXPECT_TRUE(canvas.setPixel(1, 1));
        EXPECT_TRUE(canvas.hline(0, 7, 2));
        EXPECT_TRUE(canvas.vline(3, 0, 7));
        EXPECT_TRUE(canvas.fillRect(SDL_Rect{0, 0, 8, 8}));
        EXPECT_TRUE(canvas.rectFilled(0, 0, 8, 8));
        EXPECT_TRUE(canvas.line(0, 0, 7, 5));
        EXPECT_TRUE(canvas.polygonFilled(xs, ys, 3));
        EXPECT_FALSE(canvas.hasDirty);
        EXPECT_TRUE(canvas.flush());
        EXPECT_EQ(pictureOf(surface.get()), Picture(8, "........"));
    }
}

TEST(SurfaceCanvasArguments, RefusedBeforeAnythingIsDrawn) {
    SurfacePtr surface = makeSurface(8, 8, SDL_PIXELFORMAT_ARGB8888);
    GFX::SurfaceCanvas canvas = openCanvas(surface.get(), 255, 255, 255, 255);
    const float nan = std::nanf(""), inf = INFINITY;
    // Both arrays really hold 32 entries, so the refusal of 32 vertices below concerns the count
    // and not the memory. Accepted counts end at 31, and 2 is too few.
    const float xs[32] = {0, 7, 3, 1}, ys[32] = {0, 1, 7, 2};
    EXPECT_FALSE(canvas.setPixel(nan, 1));
    EXPECT_FALSE(canvas.hline(0, inf, 1));
    EXPECT_FALSE(canvas.vline(1, 0, -inf));
    EXPECT_FALSE(canvas.line(0, 0, 5, nan));
    // 3e9 is finite but beyond the largest 32-bit int, 2147483647, so it cannot be converted to a
    // pixel position.
    EXPECT_FALSE(canvas.rectFilled(0, 0, 3e9f, 3));
    EXPECT_FALSE(canvas.polygonFilled(xs, ys, 2));
    EXPECT_FALSE(canvas.polygonFilled(xs, ys, 32));
    EXPECT_FALSE(canvas.polygonFilled(nullptr, ys, 3));
    EXPECT_EQ(pictureOf(surface.get()), Picture(8, "........"));
    EXPECT_TRUE(canvas.polygonFilled(xs, ys, 31));  // the unused vertices sit at the origin
}

TEST(SurfaceCanvasArguments, BeginRefusesWhatIsNoDrawableImage) {
    GFX::SurfaceCanvas canvas;
    EXPECT_FALSE(canvas.begin(0x12000000, 1, 2, 3, 4));  // a cursor id
    EXPECT_FALSE(canvas.begin(0x10000001, 1, 2, 3, 4));  // no such image
    EXPECT_FALSE(canvas.begin(nullptr, nullptr, 1, 2, 3, 4));
}

TEST(SurfaceCanvasLine, FarAwayEndsStayInsideTheSurface) {
    SurfacePtr surface = makeSurface(16, 16, SDL_PIXELFORMAT_ARGB8888);
    GFX::SurfaceCanvas canvas = openCanvas(surface.get(), 255, 255, 255, 255);
    // Each end fits a 32-bit int, but the distance between them, 4e9, does not. Clipping and
    // stepping therefore need wider arithmetic, or the line would go astray.
    EXPECT_TRUE(canvas.line(-2.0e9f, -2.0e9f, 2.0e9f, 2.0e9f));
    // The line crosses the surface near its diagonal; no write lands outside it.
    int drawn = 0;
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) drawn += rawPixel(surface.get(), x, y) != 0;
    // An exact diagonal has 16 pixels; one more or less is allowed for rounding while clipping so
    // long a line.
    EXPECT_GE(drawn, 15);
    EXPECT_LE(drawn, 17);
}

TEST(SurfaceCanvasBlend, RowsOfFourBytePixelsKeepTheExactRoundingForEveryAlphaAndValue) {
    // Rows of every length up to 11 cover both the four-at-a-time steps and the tail.
    for (SDL_PixelFormat format : {SDL_PIXELFORMAT_ARGB8888, SDL_PIXELFORMAT_ABGR8888, SDL_PIXELFORMAT_RGBA8888,
                                   SDL_PIXELFORMAT_XRGB8888}) {
        SCOPED_TRACE(formatName(format));
        const SDL_PixelFormatDetails* details = SDL_GetPixelFormatDetails(format);
        const bool hasAlpha = details->Abits != 0;
        for (unsigned alpha = 0; alpha < 256; ++alpha) {
            // The casts wrap modulo 256, which gives each alpha a different colour and the three
            // channels different values.
            const uint8_t colour[3] = {uint8_t(alpha * 7), uint8_t(255 - alpha), uint8_t(alpha ^ 0x5A)};
            Kestrova::PixelBlend blend;
            blend.set(details, nullptr, colour[0], colour[1], colour[2], uint8_t(alpha));
            uint32_t row[256];
            // Each expression is a permutation of 0 to 255, since 3 is odd and an xor can be
            // undone. Every channel the format has therefore meets every old value once for each
            // alpha.
            for (unsigned d = 0; d < 256; ++d)
                row[d] = SDL_MapRGBA(details, nullptr, uint8_t(d), uint8_t(255 - d), uint8_t(d * 3), uint8_t(d ^ 0xA5));
            // overRow32 blends in place, so the old values are kept for working out the expected
            // ones.
            uint32_t before[256];
            std::memcpy(before, row, sizeof row);
            // Lengths run 1 to 11 and start again, 66 pixels a round. Three rounds and the lengths
            // 1 to 10 reach pixel 253, where min cuts the last run from 11 to 3 so it stays inside
            // the row.
            for (int start = 0, length = 1; start < 256; start += length, length = length % 11 + 1)
                blend.overRow32(reinterpret_cast<uint8_t*>(row + start), std::min(length, 256 - start));
            for (unsigned d = 0; d < 256; ++d) {
                uint8_t under[4], got[4];
                SDL_GetRGBA(before[d], details, nullptr, &under[0], &under[1], &under[2], &under[3]);
                SDL_GetRGBA(row[d], details, nullptr, &got[0], &got[1], &got[2], &got[3]);
                // Adding 127 before the integer division rounds to nearest. For alpha 128, green
                // is 127; over an old value of 200 that is (127 * 128 + 200 * 127 + 127) / 255 =
                // 163.
                for (int c = 0; c < 3; ++c)
                    ASSERT_EQ(got[c], (colour[c] * alpha + under[c] * (255 - alpha) + 127) / 255)
                        << "alpha " << alpha << " value " << d << " channel " << c;
                // The new alpha counts in full and the old one only by what is left: 128 over 100
                // gives 128 + (100 * 127 + 127) / 255 = 178, and the sum cannot pass 255. A format
                // without alpha reads back as 255 regardless, so its raw unused bits are checked
                // to be 0 instead.
                if (hasAlpha) ASSERT_EQ(got[3], alpha + (under[3] * (255 - alpha) + 127) / 255) << alpha << " " << d;
                else ASSERT_EQ(row[d] & ~(details->Rmask | details->Gmask | details->Bmask), 0u);
            }
        }
    }
}

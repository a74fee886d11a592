/*
 * Checks the module's colour conversions against tables of known results, in both directions for
 * YUV and YCbCr and between HSV and RGB. Outputs travel through pointers and the return value
 * reports success, so each test pairs value tables with refused calls whose outputs must stay as
 * they were. Results are gathered into a Triple, which gives one comparison and a readable failure
 * message. The fixture supplies `gfx` from a kit that is fetched before each test and terminated
 * after it.
 */
#include "gfx_fixture.h"

#include <cmath>

using ColourConversions = GfxTest;

namespace {

// The members are int, so uint8_t outputs widen without narrowing and print as numbers, not
// characters.
struct Triple {
    int a, b, c;
    bool operator==(const Triple&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Triple& t) {
    return out << "(" << t.a << ", " << t.b << ", " << t.c << ")";
}

}  // namespace

TEST_F(ColourConversions, HsvToRgbAtItsEdges) {
    // Hue wraps by whole turns: -120 equals 240 and 720 equals 0. Channels round to nearest, so v
    // 0.5 gives 127.5 and then 128. For hue 30, s 0.5, v 0.8 the channels are 0.8, 0.6 and 0.4,
    // which become 204, 153 and 102.
    struct Case {
        float h, s, v;
        Triple rgb;
    } cases[] = {
        {0, 1, 1, {255, 0, 0}},      {120, 1, 1, {0, 255, 0}},    {-120, 1, 1, {0, 0, 255}},
        {240, 1, 1, {0, 0, 255}},    {300, 1, 1, {255, 0, 255}},  {720, 1, 1, {255, 0, 0}},
        {77, 0, 0.5f, {128, 128, 128}}, {30, 0.5f, 0.8f, {204, 153, 102}}, {0, 0, 0, {0, 0, 0}},
        {-1e-6f, 1, 1, {255, 0, 0}},  // a hair below 0 is red, not magenta
    };
    for (const Case& c : cases) {
        uint8_t r = 1, g = 1, b = 1;
        ASSERT_TRUE(gfx->hsvToRGB(c.h, c.s, c.v, &r, &g, &b)) << c.h;
        EXPECT_EQ((Triple{r, g, b}), c.rgb) << "hue " << c.h << " s " << c.s << " v " << c.v;
    }
}

TEST_F(ColourConversions, HsvToRgbRefusesWhatIsOutOfRange) {
    // The sevens must survive all four calls. With a null green pointer, even red and blue may not
    // be written, so pointers have to be checked before the first store.
    uint8_t r = 7, g = 7, b = 7;
    EXPECT_FALSE(gfx->hsvToRGB(0, 1.5f, 1, &r, &g, &b));
    EXPECT_FALSE(gfx->hsvToRGB(0, 1, -0.1f, &r, &g, &b));
    EXPECT_FALSE(gfx->hsvToRGB(NAN, 1, 1, &r, &g, &b));
    EXPECT_FALSE(gfx->hsvToRGB(0, 1, 1, &r, nullptr, &b));
    EXPECT_EQ((Triple{r, g, b}), (Triple{7, 7, 7}));
}

TEST_F(ColourConversions, RgbToHsvAtItsEdges) {
    // Greys and black have no hue, which is reported as -1 with saturation 0. For (255, 128, 0)
    // the hue is 60 * 128 / 255 = 30.117647.
    struct Case {
        uint8_t r, g, b;
        float h, s, v;
    } cases[] = {
        {128, 128, 128, -1, 0, 0.50196f}, {255, 0, 0, 0, 1, 1},      {0, 0, 255, 240, 1, 1},
        {0, 255, 0, 120, 1, 1},           {255, 0, 255, 300, 1, 1},  {0, 0, 0, -1, 0, 0},
        {255, 128, 0, 30.117647f, 1, 1},
    };
    for (const Case& c : cases) {
        float h = 9, s = 9, v = 9;
        ASSERT_TRUE(gfx->rgbToHSV(c.r, c.g, c.b, &h, &s, &v));
        EXPECT_NEAR(h, c.h, 1e-4) << int(c.r) << "," << int(c.g) << "," << int(c.b);
        EXPECT_NEAR(s, c.s, 1e-5);
        EXPECT_NEAR(v, c.v, 1e-5);
    }
    float h = 9, s = 9;
    EXPECT_FALSE(gfx->rgbToHSV(1, 2, 3, &h, &s, nullptr));
    EXPECT_EQ(h, 9);
}

TEST_F(ColourConversions, YuvBothWays) {
    struct Case {
        Triple rgb, yuv;
    } forward[] = {
        {{0, 0, 0}, {16, 128, 128}},   {{255, 255, 255}, {235, 128, 128}}, {{255, 0, 0}, {81, 90, 240}},
        {{0, 255, 0}, {145, 54, 34}},  {{0, 0, 255}, {41, 240, 110}},     {{128, 64, 32}, {84, 104, 158}},
    };
    for (const Case& c : forward) {
        uint8_t y, u, v;
        ASSERT_TRUE(gfx->rgbToYUV(c.rgb.a, c.rgb.b, c.rgb.c, &y, &u, &v));
        EXPECT_EQ((Triple{y, u, v}), c.yuv) << c.rgb;
    }
    // The way back is not an exact inverse: red encodes to (81, 90, 240) but decodes to 254, not
    // 255. Inputs such as (16, 16, 16) would push red and blue below 0, so those are clamped.
    Case backward[] = {
        {{0, 0, 0}, {16, 128, 128}},     {{255, 255, 255}, {235, 128, 128}}, {{254, 0, 0}, {81, 90, 240}},
        {{0, 135, 0}, {16, 16, 16}},     {{255, 120, 255}, {235, 240, 240}}, {{213, 70, 0}, {100, 50, 200}},
    };
    for (const Case& c : backward) {
        uint8_t r, g, b;
        ASSERT_TRUE(gfx->yuvToRGB(c.yuv.a, c.yuv.b, c.yuv.c, &r, &g, &b));
        EXPECT_EQ((Triple{r, g, b}), c.rgb) << c.yuv;
    }
    uint8_t y = 3, u = 3;
    EXPECT_FALSE(gfx->rgbToYUV(1, 2, 3, &y, &u, nullptr));
    EXPECT_FALSE(gfx->yuvToRGB(1, 2, 3, nullptr, &y, &u));
    EXPECT_EQ((Triple{y, u, 3}), (Triple{3, 3, 3}));
}

// The expected values differ from the YUV ones by one step in places, so the tables can't be
// shared: white has luma 234 here and 235 there, and (100, 50, 200) decodes to (212, 69, 0)
// instead of (213, 70, 0).
TEST_F(ColourConversions, YCbCrBothWays) {
    struct Case {
        Triple rgb, ycc;
    } forward[] = {
        {{0, 0, 0}, {16, 128, 128}},  {{255, 255, 255}, {234, 128, 128}}, {{255, 0, 0}, {81, 91, 239}},
        {{0, 255, 0}, {144, 54, 35}}, {{0, 0, 255}, {40, 239, 110}},     {{128, 64, 32}, {84, 105, 158}},
    };
    for (const Case& c : forward) {
        uint8_t y, cb, cr;
        ASSERT_TRUE(gfx->rgbToYCC(c.rgb.a, c.rgb.b, c.rgb.c, &y, &cb, &cr));
        EXPECT_EQ((Triple{y, cb, cr}), c.ycc) << c.rgb;
    }
    Case backward[] = {
        {{0, 0, 0}, {16, 128, 128}},     {{255, 255, 254}, {235, 128, 128}}, {{254, 0, 0}, {81, 90, 240}},
        {{0, 134, 0}, {16, 16, 16}},     {{255, 120, 255}, {235, 240, 240}}, {{212, 69, 0}, {100, 50, 200}},
    };
    for (const Case& c : backward) {
        uint8_t r, g, b;
        ASSERT_TRUE(gfx->yccToRGB(c.ycc.a, c.ycc.b, c.ycc.c, &r, &g, &b));
        EXPECT_EQ((Triple{r, g, b}), c.rgb) << c.ycc;
    }
    uint8_t y = 3, cb = 3;
    EXPECT_FALSE(gfx->rgbToYCC(1, 2, 3, &y, &cb, nullptr));
    EXPECT_FALSE(gfx->yccToRGB(1, 2, 3, &y, nullptr, &cb));
    EXPECT_EQ((Triple{y, cb, 3}), (Triple{3, 3, 3}));
}

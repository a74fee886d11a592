// The nine filters on small surfaces whose results were worked out by hand.
#include "graphics/image/image_filter.h"

#include "surface_pixels.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

namespace {

using Kestrova::applyImageFilter;

// Applies image filters in place to surfaces of a few pixels and compares the outcome with
// expected pixel values. Most tests list rows of input, settings and expected output, and runCases
// builds a surface for each row, filters it, compares and frees it. Noise, the radius cap of the
// blur, the raw pixel sizes and the refusals work on surfaces directly, as they need looser
// bounds, two surfaces or raw bytes. Pixels are written as 0xAARRGGBB, so argb(255, 255, 0, 0) is
// 0xFFFF0000.
constexpr uint32_t argb(uint32_t a, uint32_t r, uint32_t g, uint32_t b) { return a << 24 | r << 16 | g << 8 | b; }
constexpr uint32_t kClear = 0;

// before and after hold w x h pixels row by row. What value means depends on the filter: a
// strength, a block size, a phase or a radius.
struct Case {
    const char* label;
    int kind, value, w, h;
    Pixels before, after;
    SDL_PixelFormat format = SDL_PIXELFORMAT_ARGB8888;
};

// Failures are reported with the label and do not stop the loop, so one run shows every case that
// is off.
void runCases(const std::vector<Case>& cases) {
    for (const Case& c : cases) {
        SDL_Surface* s = surfaceOf(c.w, c.h, c.before, c.format);
        EXPECT_EQ(applyImageFilter(s, c.kind, c.value), 0) << c.label;
        EXPECT_EQ(pixelsOf(s), c.after) << c.label;
        SDL_DestroySurface(s);
    }
}

const uint32_t kRed = argb(255, 255, 0, 0), kGreen = argb(255, 0, 255, 0), kBlue = argb(255, 0, 0, 255);
const uint32_t kWhite = argb(255, 255, 255, 255), kBlack = argb(255, 0, 0, 0);

// Black and white compares the mean of the channels: 127 + 128 + 128 = 383 is just under 3 x 128 =
// 384 and turns black, 384 turns white, and 250 + 0 + 140 = 390 turns white with its alpha of 9
// kept. Invert takes 255 minus the channel, so 10, 20, 30 become 245, 235, 225.
TEST(ImageFilter, ColourFilters) {
    runCases({
        {"grey of red, green, blue, white; alpha kept; clear pixel untouched", Kestrova::IF_GRAYSCALE, 0, 6, 1,
         {kRed, kGreen, kBlue, kWhite, argb(128, 255, 0, 0), argb(0, 255, 0, 0)},
         {argb(255, 60, 60, 60), argb(255, 173, 173, 173), argb(255, 20, 20, 20), kWhite, argb(128, 60, 60, 60),
          argb(0, 255, 0, 0)}},
        {"invert keeps alpha and skips clear pixels", Kestrova::IF_INVERT, 0, 2, 1,
         {argb(128, 10, 20, 30), argb(0, 10, 20, 30)}, {argb(128, 245, 235, 225), argb(0, 10, 20, 30)}},
        {"black and white splits at a mean of 128", Kestrova::IF_BLACKWHITE, 0, 3, 1,
         {argb(255, 127, 128, 128), argb(255, 128, 128, 128), argb(9, 250, 0, 140)},
         {kBlack, kWhite, argb(9, 255, 255, 255)}},
        {"noise of strength 1 changes nothing", Kestrova::IF_NOISE, 1, 2, 1,
         {argb(255, 100, 120, 140), argb(255, 31, 219, 50)}, {argb(255, 100, 120, 140), argb(255, 31, 219, 50)}},
        {"noise of strength 0 changes nothing", Kestrova::IF_NOISE, 0, 1, 1, {argb(255, 100, 120, 140)},
         {argb(255, 100, 120, 140)}},
    });
}

TEST(ImageFilter, NoiseMovesOnlyMidRangeChannelsWithinHalfTheStrength) {
    Pixels before;
    // Green runs from 100 to 163, so a move of up to 50 stays within 50 to 212 and is not cut off
    // at 0 or 255. Red 30 and blue 220 sit on the edges of the range that noise leaves alone.
    for (int i = 0; i < 64; ++i) before.push_back(argb(255, 30, uint32_t(100 + i), 220));
    before.push_back(argb(0, 100, 100, 100));
    SDL_Surface* s = surfaceOf(int(before.size()), 1, before);
    ASSERT_EQ(applyImageFilter(s, Kestrova::IF_NOISE, 500), 0);  // strength caps at 100
    const Pixels after = pixelsOf(s);
    bool moved = false;
    // Stops before the last pixel, the clear one, which is compared on its own after the loop.
    for (size_t i = 0; i + 1 < before.size(); ++i) {
        const int g = int(after[i] >> 8 & 0xFF), original = int(before[i] >> 8 & 0xFF);
        // The mask drops the green byte, the one channel that may differ.
        EXPECT_EQ(after[i] & 0xFFFF00FF, before[i] & 0xFFFF00FF) << "alpha, red 30 and blue 220 stay";
        EXPECT_GE(g, original - 50);
        EXPECT_LE(g, original + 49);
        // Noise may leave a single pixel as it was, so the test asks for one change among the 64,
        // not for a change in each.
        moved |= g != original;
    }
    EXPECT_TRUE(moved);
    EXPECT_EQ(after.back(), before.back());
    SDL_DestroySurface(s);
}

// The dot adds 200 / 8 = 25 to each pixel around it, while its own neighbours are all black. At
// strength 1 it keeps 200 x 792 / 800 = 198, and the quarter it adds to the others rounds to 0. In
// the 2 x 1 case clamping repeats pixels: the left one sees the 80 three times, 240 / 8 = 30, the
// right one sees itself five times, 400 / 8 = 50.
TEST(ImageFilter, Soften) {
    const Pixels dot = {kBlack, kBlack, kBlack, kBlack, argb(255, 200, 200, 200), kBlack, kBlack, kBlack, kBlack};
    const uint32_t quarter = argb(255, 25, 25, 25);
    runCases({
        {"strength 100 takes the rounded mean of the eight neighbours, edges clamped", Kestrova::IF_SOFTEN, 100, 3,
         3, dot, {quarter, quarter, quarter, quarter, kBlack, quarter, quarter, quarter, quarter}},
        {"strength 1 keeps 792/800 of the centre", Kestrova::IF_SOFTEN, 1, 3, 3, dot,
         {kBlack, kBlack, kBlack, kBlack, argb(255, 198, 198, 198), kBlack, kBlack, kBlack, kBlack}},
        {"alpha is the centre's", Kestrova::IF_SOFTEN, 100, 2, 1, {argb(10, 0, 0, 0), argb(200, 80, 80, 80)},
         {argb(10, 30, 30, 30), argb(200, 50, 50, 50)}},
    });
}

TEST(ImageFilter, Pixelate) {
    // These small numbers have an alpha of 0, so the cases also show that pixelating does not skip
    // clear pixels as inverting does. With 5 columns the last block is one pixel wide and keeps 5
    // and 15. The largest int as block size must not overflow when a block's end is worked out.
    const Pixels grid = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20};
    runCases({
        {"blocks of 2 take their top-left value", Kestrova::IF_PIXELATE, 2, 5, 4, grid,
         {1, 1, 3, 3, 5, 1, 1, 3, 3, 5, 11, 11, 13, 13, 15, 11, 11, 13, 13, 15}},
        {"block 0 changes nothing", Kestrova::IF_PIXELATE, 0, 5, 4, grid, grid},
        {"block 1 changes nothing", Kestrova::IF_PIXELATE, 1, 5, 4, grid, grid},
        {"a block larger than the image", Kestrova::IF_PIXELATE, 2147483647, 5, 4, grid, Pixels(20, 1)},
    });

    // Raw values of every size: palette indices and 3-byte pixels included.
    SDL_Surface* indexed = SDL_CreateSurface(3, 1, SDL_PIXELFORMAT_INDEX8);
    SDL_SetSurfacePalette(indexed, SDL_CreateSurfacePalette(indexed));
    // The index itself is copied, not a colour: 8 becomes 7, while 9 starts a block of its own.
    std::memcpy(indexed->pixels, "\x07\x08\x09", 3);
    EXPECT_EQ(applyImageFilter(indexed, Kestrova::IF_PIXELATE, 2), 0);
    EXPECT_EQ(std::memcmp(indexed->pixels, "\x07\x07\x09", 3), 0);
    SDL_DestroySurface(indexed);

    SDL_Surface* rgb = SDL_CreateSurface(2, 1, SDL_PIXELFORMAT_BGR24);
    std::memcpy(rgb->pixels, "\x01\x02\x03\x04\x05\x06", 6);
    EXPECT_EQ(applyImageFilter(rgb, Kestrova::IF_PIXELATE, 2), 0);
    EXPECT_EQ(std::memcmp(rgb->pixels, "\x01\x02\x03\x01\x02\x03", 6), 0);
    SDL_DestroySurface(rgb);
}

TEST(ImageFilter, WaveShiftsRows) {
    // Phase 0: row 0 moves 20 pixels right (cos 0), row 1 moves 19 (20 x cos 2 degrees, truncated).
    Pixels rows;
    // Blue counts from 1 to 48, so every pixel is distinct, none equals the 0 of vacated columns,
    // and a shift that is one column off shows.
    for (uint32_t i = 0; i < 48; ++i) rows.push_back(argb(255, 0, 0, i + 1));
    Pixels opaqueShift(48), blendShift(48);
    for (int x = 0; x < 24; ++x) {
        // Columns that a shift empties become 0 in the opaque result, but keep the original pixel
        // where the shifted rows are blended over the image.
        opaqueShift[x] = x < 20 ? 0 : rows[x - 20];
        opaqueShift[24 + x] = x < 19 ? 0 : rows[24 + x - 19];
        blendShift[x] = x < 20 ? rows[x] : rows[x - 20];
        blendShift[24 + x] = x < 19 ? rows[24 + x] : rows[24 + x - 19];
    }
    Pixels xrgb(rows), xrgbShift(opaqueShift);
    for (uint32_t& p : xrgb) p &= 0xFFFFFF;
    for (uint32_t& p : xrgbShift) p &= 0xFFFFFF;
    Pixels leftShift(48);  // phase 22: row 0 at 20 x cos 176 degrees, truncated to -19
    // Column x takes the pixel 19 to its right, so columns 0 to 4 are filled and the other 19 are
    // left at 0.
    for (int x = 0; x < 24; ++x) leftShift[x] = x + 19 < 24 ? xrgb[x + 19] : 0;
    for (int x = 0; x < 24; ++x) leftShift[24 + x] = x + 19 < 24 ? xrgb[24 + x + 19] : 0;  // cos 178: -19.99
    runCases({
        {"without alpha the shifted rows replace the image", Kestrova::IF_WAVE, 0, 24, 2, xrgb, xrgbShift,
         SDL_PIXELFORMAT_XRGB8888},
        {"with alpha the shifted rows are laid over the image", Kestrova::IF_WAVE, 0, 24, 2, rows, blendShift},
        {"a phase that bends rows left", Kestrova::IF_WAVE, 22, 24, 2, xrgb, leftShift, SDL_PIXELFORMAT_XRGB8888},
    });
    SDL_Surface* s = surfaceOf(24, 2, rows);
    // A mode other than the usual ones makes it visible if the filter leaves its own setting
    // behind.
    SDL_SetSurfaceBlendMode(s, SDL_BLENDMODE_ADD);
    ASSERT_EQ(applyImageFilter(s, Kestrova::IF_WAVE, 0), 0);
    SDL_BlendMode mode;
    SDL_GetSurfaceBlendMode(s, &mode);
    EXPECT_EQ(mode, SDL_BLENDMODE_ADD) << "the surface's blend mode comes back";
    SDL_DestroySurface(s);
}

// Outside the image counts as clear, so edges lose alpha: 0.786986 squared x 255 = 157.9, stored
// as 158. Between red and blue, the clear pixel gets 2 x 0.786986 x 0.106507 x 255 = 42.7, stored
// as 43, and the even mix of the two colours, 127.5, as 128.
TEST(ImageFilter, GaussianBlur) {
    // Radius 1: sigma 0.5, kernel e^-2, 1, e^-2 over 1 + 2e^-2: k0 = 0.786986, k1 = 0.106507.
    runCases({
        {"a lone pixel keeps its colour and k0 squared of its alpha", Kestrova::IF_GAUSSIANBLUR, 1, 1, 1,
         {argb(255, 10, 20, 30)}, {argb(158, 10, 20, 30)}},
        {"colour is averaged by alpha; a clear pixel adds none", Kestrova::IF_GAUSSIANBLUR, 1, 3, 1,
         {kRed, kClear, kBlue}, {argb(158, 255, 0, 0), argb(43, 128, 0, 128), argb(158, 0, 0, 255)}},
        {"a fully clear image stays black and clear", Kestrova::IF_GAUSSIANBLUR, 3, 2, 2,
         {argb(0, 9, 9, 9), kClear, kClear, kClear}, {kClear, kClear, kClear, kClear}},
    });

    Pixels wide;
    // i ends at 119, where the channels are 136, 119, 238 and 17, so nothing leaves the byte
    // range. A width of 40 leaves room for radii above 16 to give a different result.
    for (uint32_t i = 0; i < 40 * 3; ++i) wide.push_back(argb(255 - i, i, 2 * i, 255 - 2 * i));
    SDL_Surface* huge = surfaceOf(40, 3, wide);
    SDL_Surface* sixteen = surfaceOf(40, 3, wide);
    ASSERT_EQ(applyImageFilter(huge, Kestrova::IF_GAUSSIANBLUR, 40), 0);
    ASSERT_EQ(applyImageFilter(sixteen, Kestrova::IF_GAUSSIANBLUR, 16), 0);
    EXPECT_EQ(pixelsOf(huge), pixelsOf(sixteen)) << "radius 40 counts as 16";
    SDL_DestroySurface(huge);
    SDL_DestroySurface(sixteen);
}

// In the radius 2 case the second pixel is one step from blue and two from red and turns blue; the
// third is the mirror image and turns red. The 20-pixel row shows the cap: red reaches columns 0
// to 8, and a larger radius would colour more.
TEST(ImageFilter, Dilate) {
    const uint32_t faintGreen = argb(100, 0, 255, 0);
    Pixels oneDot(20, kClear);
    oneDot[0] = kRed;
    Pixels eightWide(20, kClear);
    for (int x = 0; x <= 8; ++x) eightWide[x] = kRed;
    runCases({
        {"radius 1 grows a dot by one", Kestrova::IF_DILATE, 1, 5, 1, {kClear, kClear, kRed, kClear, kClear},
         {kClear, kRed, kRed, kRed, kClear}},
        {"the most opaque neighbour wins", Kestrova::IF_DILATE, 1, 3, 1, {faintGreen, kClear, kRed},
         {faintGreen, kRed, kRed}},
        {"at equal alpha the nearer wins", Kestrova::IF_DILATE, 2, 4, 1, {kBlue, kClear, kClear, kRed},
         {kBlue, kBlue, kRed, kRed}},
        {"on a tie of alpha and distance the earlier offset wins", Kestrova::IF_DILATE, 1, 3, 1,
         {kBlue, kClear, kRed}, {kBlue, kBlue, kRed}},
        {"an opaque image stays", Kestrova::IF_DILATE, 3, 2, 2, {kRed, kGreen, kBlue, kWhite},
         {kRed, kGreen, kBlue, kWhite}},
        {"radius 40 counts as 8", Kestrova::IF_DILATE, 40, 20, 1, oneDot, eightWide},
    });
}

TEST(ImageFilter, Refusals) {
    struct Refusal {
        const char* label;
        SDL_PixelFormat format;
        int kind;
        int code;
    };
    const Refusal cases[] = {
        {"kind 0", SDL_PIXELFORMAT_ARGB8888, 0, -473},
        {"kind 10", SDL_PIXELFORMAT_ARGB8888, 10, -473},
        {"blur without alpha", SDL_PIXELFORMAT_XRGB8888, Kestrova::IF_GAUSSIANBLUR, -2262},
        {"blur of 3-byte pixels", SDL_PIXELFORMAT_RGB24, Kestrova::IF_GAUSSIANBLUR, -2262},
        {"dilate of 3-byte pixels", SDL_PIXELFORMAT_RGB24, Kestrova::IF_DILATE, -2260},
        {"dilate of 2-byte pixels with alpha", SDL_PIXELFORMAT_ARGB4444, Kestrova::IF_DILATE, -2260},
        {"4-bit indices", SDL_PIXELFORMAT_INDEX4MSB, Kestrova::IF_INVERT, -2027},
        {"8-byte pixels", SDL_PIXELFORMAT_RGBA64, Kestrova::IF_INVERT, -2027},
    };
    for (const Refusal& c : cases) {
        SDL_Surface* s = SDL_CreateSurface(3, 2, c.format);
        // Fills by bytes, since the formats range from half a byte to 8 bytes a pixel. Row padding
        // is filled and compared as well, so a stray write there would also show.
        for (int i = 0; i < s->pitch * s->h; ++i) static_cast<uint8_t*>(s->pixels)[i] = uint8_t(i * 13 + 1);
        std::vector<uint8_t> before(static_cast<uint8_t*>(s->pixels),
                                    static_cast<uint8_t*>(s->pixels) + s->pitch * s->h);
        // The value 3 is a valid radius for blur and dilate, so the refusal comes from the kind or
        // the format.
        EXPECT_EQ(applyImageFilter(s, c.kind, 3), c.code) << c.label;
        EXPECT_EQ(std::memcmp(s->pixels, before.data(), before.size()), 0) << c.label << " changed pixels";
        SDL_DestroySurface(s);
    }
}

}  // namespace

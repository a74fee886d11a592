// Colour conversions between RGB and the HSV, YUV (studio range, 16.16 fixed point) and YCbCr
// models. Each writes its out values only on success.
#include <Kestrova/GFX.h>

#include <algorithm>
#include <cmath>

namespace Kestrova {

namespace {

// Bytes that differ at all are at least 1/255, about 0.0039, apart after scaling, so in rgbToHSV
// this tolerance treats only equal channels as equal.
constexpr float kNearZero = 1.1920929e-7f;

// Needs a value in [0, 1], which hsvToRGB ensures by checking s and v; 0.5 becomes 127.5 and
// rounds to 128.
uint8_t toByte(float unit) { return uint8_t(std::round(unit * 255.0f)); }

// Limits must be applied before narrowing to a byte: yuvToRGB(255, 128, 128) reaches 278 for red,
// which the cast alone would wrap to 22.
int clampInt(int value, int low, int high) { return std::clamp(value, low, high); }

}  // namespace

bool GFX::hsvToRGB(float h, float s, float v, uint8_t* r, uint8_t* g, uint8_t* b) {
    if (!r || !g || !b) return false;
    if (!std::isfinite(h) || !std::isfinite(s) || !std::isfinite(v) || s < 0 || s > 1 || v < 0 || v > 1)
        return false;
    // fmod keeps the sign, so one addition of 360 is enough below: -30 becomes 330, sector 5.5.
    h = std::fmod(h, 360.0f);
    float red = v, green = v, blue = v;
    if (std::fabs(s) >= kNearZero) {
        float sector = (h < 0 ? h + 360.0f : h) / 60.0f;
        // A hue a hair below 0 lands on 360 when 360 is added; that is red, not a seventh sector.
        if (sector >= 6.0f) sector -= 6.0f;
        const float i = std::floor(sector), f = sector - i;
        // p is the lowest channel, q falls and t rises across the sector. Hue 90 with s = v = 1
        // gives i = 1, f = 0.5, q = 0.5, hence (128, 255, 0).
        const float p = v * (1 - s), q = v * (1 - s * f), t = v * (1 - s * (1 - f));
        switch (int(i)) {
            case 0: red = v, green = t, blue = p; break;
            case 1: red = q, green = v, blue = p; break;
            case 2: red = p, green = v, blue = t; break;
            case 3: red = p, green = q, blue = v; break;
            case 4: red = t, green = p, blue = v; break;
            default: red = v, green = p, blue = q; break;
        }
    }
    *r = toByte(red);
    *g = toByte(green);
    *b = toByte(blue);
    return true;
}

bool GFX::rgbToHSV(uint8_t r, uint8_t g, uint8_t b, float* h, float* s, float* v) {
    if (!h || !s || !v) return false;
    const float red = r / 255.0f, green = g / 255.0f, blue = b / 255.0f;
    const float max = std::max({red, green, blue}), min = std::min({red, green, blue});
    const float delta = max - min;
    *v = max;
    // Greys leave here, before the divisions by delta and by max, which is 0 for black. Their hue
    // of -1 is accepted by hsvToRGB, which ignores it at saturation 0.
    if (delta < kNearZero) {
        *s = 0;
        *h = -1;
        return true;
    }
    *s = delta / max;
    float k;
    if (std::fabs(red - max) < kNearZero)
        k = (green - blue) / delta;
    else if (std::fabs(green - max) < kNearZero)
        k = (blue - red) / delta + 2;
    else
        k = (red - green) / delta + 4;
    // Red as the maximum can give a negative k: (255, 0, 128) has k = -0.502, hue -30.1, stored as
    // 329.9.
    float hue = 60 * k;
    if (hue < 0) hue += 360;
    *h = hue;
    return true;
}

// Adding 32768, half of 65536, makes the shift round to nearest. White sums to 219 after the
// shift, so y is 235.
bool GFX::rgbToYUV(uint8_t r, uint8_t g, uint8_t b, uint8_t* y, uint8_t* u, uint8_t* v) {
    if (!y || !u || !v) return false;
    *y = uint8_t(std::min(((16829 * r + 33039 * g + 6416 * b + 32768) >> 16) + 16, 235));
    *u = uint8_t(clampInt(((-9714 * r - 19071 * g + 28784 * b + 32768) >> 16) + 128, 16, 240));
    *v = uint8_t(clampInt(((28784 * r - 24103 * g - 4681 * b + 32768) >> 16) + 128, 16, 240));
    return true;
}

// The constants fold in the offsets 16 and 128 and the rounding half: 14576592 is 76309 * 16 +
// 104597 * 128 - 32768.
bool GFX::yuvToRGB(uint8_t y, uint8_t u, uint8_t v, uint8_t* r, uint8_t* g, uint8_t* b) {
    if (!r || !g || !b) return false;
    *r = uint8_t(clampInt((76309 * y + 104597 * v - 14576592) >> 16, 0, 255));
    *g = uint8_t(clampInt((76309 * y - 25675 * u - 53279 * v + 8917936) >> 16, 0, 255));
    *b = uint8_t(clampInt((76309 * y + 132201 * u - 18109904) >> 16, 0, 255));
    return true;
}

// The int casts cut toward zero instead of rounding, so white gives y = 234 here against 235 from
// rgbToYUV.
bool GFX::rgbToYCC(uint8_t r, uint8_t g, uint8_t b, uint8_t* y, uint8_t* cb, uint8_t* cr) {
    if (!y || !cb || !cr) return false;
    const float red = r, green = g, blue = b;
    *y = uint8_t(clampInt(16 + int((65.738f * red + 129.057f * green + 25.0064f * blue) / 256), 16, 235));
    *cb = uint8_t(clampInt(128 + int((-37.945f * red - 74.494f * green + 112.439f * blue) / 256), 16, 240));
    *cr = uint8_t(clampInt(128 + int((112.439f * red - 94.154f * green - 18.285f * blue) / 256), 16, 240));
    return true;
}

bool GFX::yccToRGB(uint8_t y, uint8_t cb, uint8_t cr, uint8_t* r, uint8_t* g, uint8_t* b) {
    if (!r || !g || !b) return false;
    const float luma = y, blue = cb, red = cr;
    *r = uint8_t(clampInt(int((408.583f * red + 298.082f * luma) / 256 - 222.921f), 0, 255));
    *g = uint8_t(clampInt(int((298.082f * luma - 100.291f * blue - 208.12f * red) / 256 + 135.576f), 0, 255));
    *b = uint8_t(clampInt(int((516.412f * blue + 298.082f * luma) / 256 - 276.836f), 0, 255));
    return true;
}

}  // namespace Kestrova

#pragma once
// Immediate-mode 2D drawing on screens (through their renderers) and into images (in
// software), pixel reads and colour conversions, glow and 2D lighting.
#include <Kestrova/Base.h>

#include <cstdint>

struct SDL_Surface;

namespace Kestrova {

// Every drawing operation names its target last: 0 the first screen, 0x04000000 to
// 0x04FFFFFF a screen, 0x10000000 to 0x10FFFFFF an image. Each exists with the colour as
// four bytes and as one packed 0xRRGGBBAA. Empty shapes and shapes outside the target draw
// nothing and succeed; nothing is logged.
class GFX : public Base {
public:
    GFX();
    ~GFX() override;
    bool info(int key) override;

    bool setPixel(float x, float y, uint8_t r, uint8_t g, uint8_t b, uint8_t a, int target);
    bool setPixel(float x, float y, uint32_t color, int target);
    bool line(float x1, float y1, float x2, float y2, uint8_t r, uint8_t g, uint8_t b, uint8_t a, int target);
    bool line(float x1, float y1, float x2, float y2, uint32_t color, int target);
    bool lineH(float x1, float x2, float y, uint8_t r, uint8_t g, uint8_t b, uint8_t a, int target);
    bool lineH(float x1, float x2, float y, uint32_t color, int target);
    bool lineV(float x, float y1, float y2, uint8_t r, uint8_t g, uint8_t b, uint8_t a, int target);
    bool lineV(float x, float y1, float y2, uint32_t color, int target);
    // Two opposite corners; the larger edges are exclusive.
    bool rect(float x1, float y1, float x2, float y2, uint8_t r, uint8_t g, uint8_t b, uint8_t a, int target);
    bool rect(float x1, float y1, float x2, float y2, uint32_t color, int target);
    bool rectFilled(float x1, float y1, float x2, float y2, uint8_t r, uint8_t g, uint8_t b, uint8_t a,
                    int target);
    bool rectFilled(float x1, float y1, float x2, float y2, uint32_t color, int target);
    // 3 to 31 vertices.
    bool polygon(const float* xs, const float* ys, int count, uint8_t r, uint8_t g, uint8_t b, uint8_t a,
                 int target);
    bool polygon(const float* xs, const float* ys, int count, uint32_t color, int target);
    bool polygonFilled(const float* xs, const float* ys, int count, uint8_t r, uint8_t g, uint8_t b, uint8_t a,
                       int target);
    bool polygonFilled(const float* xs, const float* ys, int count, uint32_t color, int target);

    bool circle(float x, float y, float radius, uint8_t r, uint8_t g, uint8_t b, uint8_t a, int target);
    bool circle(float x, float y, float radius, uint32_t color, int target);
    bool circleFilled(float x, float y, float radius, uint8_t r, uint8_t g, uint8_t b, uint8_t a, int target);
    bool circleFilled(float x, float y, float radius, uint32_t color, int target);
    bool ellipse(float x, float y, float rx, float ry, uint8_t r, uint8_t g, uint8_t b, uint8_t a, int target);
    bool ellipse(float x, float y, float rx, float ry, uint32_t color, int target);
    bool ellipseFilled(float x, float y, float rx, float ry, uint8_t r, uint8_t g, uint8_t b, uint8_t a,
                       int target);
    bool ellipseFilled(float x, float y, float rx, float ry, uint32_t color, int target);
    // Angles in degrees from +x towards +y (clockwise on the screen).
    bool arc(float x, float y, float radius, float start, float end, uint8_t r, uint8_t g, uint8_t b, uint8_t a,
             int target);
    bool arc(float x, float y, float radius, float start, float end, uint32_t color, int target);
    bool rectRound(float x1, float y1, float x2, float y2, float radius, uint8_t r, uint8_t g, uint8_t b,
                   uint8_t a, int target);
    bool rectRound(float x1, float y1, float x2, float y2, float radius, uint32_t color, int target);
    bool rectFilledRound(float x1, float y1, float x2, float y2, float radius, uint8_t r, uint8_t g, uint8_t b,
                         uint8_t a, int target);
    bool rectFilledRound(float x1, float y1, float x2, float y2, float radius, uint32_t color, int target);

    // 0xRRGGBBAA of the pixel; 0 on any failure, like a transparent black pixel.
    uint32_t getPixel(float x, float y, int target) const;
    // The raw value in the surface's own format; 0 on any failure.
    uint32_t getSurfacePixel(float x, float y, SDL_Surface* surface) const;
    bool setSurfacePixel(float x, float y, uint32_t value, SDL_Surface* surface);

    // Hue in degrees, saturation and value in [0, 1]. Out values are written only on success.
    bool hsvToRGB(float h, float s, float v, uint8_t* r, uint8_t* g, uint8_t* b);
    // A grey has no hue: h is -1.
    bool rgbToHSV(uint8_t r, uint8_t g, uint8_t b, float* h, float* s, float* v);
    bool rgbToYUV(uint8_t r, uint8_t g, uint8_t b, uint8_t* y, uint8_t* u, uint8_t* v);
    bool yuvToRGB(uint8_t y, uint8_t u, uint8_t v, uint8_t* r, uint8_t* g, uint8_t* b);
    bool rgbToYCC(uint8_t r, uint8_t g, uint8_t b, uint8_t* y, uint8_t* cb, uint8_t* cr);
    bool yccToRGB(uint8_t y, uint8_t cb, uint8_t cr, uint8_t* r, uint8_t* g, uint8_t* b);

    class PIMPL;
    // Software drawing into one image's surface for the length of one drawing call.
    class SurfaceCanvas;
};

}  // namespace Kestrova

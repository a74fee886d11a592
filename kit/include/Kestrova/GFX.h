#pragma once
// Immediate-mode 2D drawing on screens (through their renderers) and into images (in
// software), pixel reads and colour conversions, glow and 2D lighting.
#include <Kestrova/Base.h>

#include <cstdint>

struct SDL_Rect;
struct SDL_Surface;

namespace Kestrova {

// One light of a lighting pass. Positions are in the target's pixels, angles in degrees
// (0 towards +x, 90 towards +y), colours 0xRRGGBBAA.
struct KESTROVA_API GFXLight {
    float x = 0.0f, y = 0.0f;
    float radius = 0.0f;        // above 0
    float direction = 0.0f;     // centre line of a cone
    float cone = 360.0f;        // opening angle, above 0; 360 or more: a point light
    uint32_t color = 0xFFFFFFFFu;
    float intensity = 1.0f;     // 0 or more; scales the colour's alpha, counting as 1 above 1
    bool castShadows = false;   // the pass's occluders block this light
    int32_t animation = 0;      // 0 none, 1 pulse, 2 flicker, 3 candle
    float animationRate = 0.0f;  // pulse: cycles per second; flicker: levels per second; 0 or less: still
    float animationAmount = 0.0f;        // how deep the animation dims the intensity, 0 to 1
    uint32_t secondaryColor = 0;         // the colour at the dimmest point; 0: `color`
    float animationRadiusAmount = 0.0f;  // how deep the animation shrinks the radius, 0 to 1
    uint32_t seed = 0;                   // sets lights of the same animation apart
};

// Every drawing operation names its target last:
// - 0 is the screen the kit makes at start-up, named "default" (ConfigMgr::get(0)), which
//   stays unshown until the application shows it: not a screen the application created;
// - a screen id (0x04000000 to 0x04FFFFFF, from ConfigMgr::create) draws through that
//   screen's renderer, so the screen must be shown, and usually the drawing is done in its
//   render callback, before Main::update presents it;
// - an image id (0x10000000 to 0x10FFFFFF) draws into the image's pixels in software.
// Each exists with the colour as four bytes and as one packed 0xRRGGBBAA. Coordinates are
// the target's pixels (a screen's logical ones). Returns false when the target does not
// exist, is not shown or has no pixels, or an argument is invalid; empty shapes and shapes
// outside the target draw nothing and return true. Nothing is logged.
class KESTROVA_API GFX : public Base {
public:
    bool info(int key) override;

    bool setPixel(float x, float y, uint8_t r, uint8_t g, uint8_t b, uint8_t a, int target);
    bool setPixel(float x, float y, uint32_t color, int target);
    bool line(float x1, float y1, float x2, float y2, uint8_t r, uint8_t g, uint8_t b, uint8_t a, int target);
    bool line(float x1, float y1, float x2, float y2, uint32_t color, int target);
    bool lineH(float x1, float x2, float y, uint8_t r, uint8_t g, uint8_t b, uint8_t a, int target);
    bool lineH(float x1, float x2, float y, uint32_t color, int target);
    bool lineV(float x, float y1, float y2, uint8_t r, uint8_t g, uint8_t b, uint8_t a, int target);
    bool lineV(float x, float y1, float y2, uint32_t color, int target);
    // A single pixel, blended by its alpha.
    // Lines join both end points, both included; lineH and lineV are the straight ones.
    // Rectangles: two opposite corners; the larger edges are exclusive.
    bool rect(float x1, float y1, float x2, float y2, uint8_t r, uint8_t g, uint8_t b, uint8_t a, int target);
    bool rect(float x1, float y1, float x2, float y2, uint32_t color, int target);
    bool rectFilled(float x1, float y1, float x2, float y2, uint8_t r, uint8_t g, uint8_t b, uint8_t a,
                    int target);
    bool rectFilled(float x1, float y1, float x2, float y2, uint32_t color, int target);
    // 3 to 31 vertices, `xs` and `ys` holding `count` values each; other counts: false.
    bool polygon(const float* xs, const float* ys, int count, uint8_t r, uint8_t g, uint8_t b, uint8_t a,
                 int target);
    bool polygon(const float* xs, const float* ys, int count, uint32_t color, int target);
    bool polygonFilled(const float* xs, const float* ys, int count, uint8_t r, uint8_t g, uint8_t b, uint8_t a,
                       int target);
    bool polygonFilled(const float* xs, const float* ys, int count, uint32_t color, int target);

    // Circles and ellipses centred on (x, y); a negative radius is refused.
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
    // Rectangles with corners rounded by `radius`, cut to half the shorter side.
    bool rectRound(float x1, float y1, float x2, float y2, float radius, uint8_t r, uint8_t g, uint8_t b,
                   uint8_t a, int target);
    bool rectRound(float x1, float y1, float x2, float y2, float radius, uint32_t color, int target);
    bool rectFilledRound(float x1, float y1, float x2, float y2, float radius, uint8_t r, uint8_t g, uint8_t b,
                         uint8_t a, int target);
    bool rectFilledRound(float x1, float y1, float x2, float y2, float radius, uint32_t color, int target);

    // 0xRRGGBBAA of the pixel; 0 on any failure, like a transparent black pixel.
    uint32_t getPixel(float x, float y, int target) const;
    // The raw value in the surface's own format; 0 on any failure. The surface stays the caller's.
    uint32_t getSurfacePixel(float x, float y, SDL_Surface* surface) const;
    // Writes the raw value, in the surface's own format; false outside it or without one.
    bool setSurfacePixel(float x, float y, uint32_t value, SDL_Surface* surface);

    // Hue in degrees, saturation and value in [0, 1]. Out values are written only on success.
    bool hsvToRGB(float h, float s, float v, uint8_t* r, uint8_t* g, uint8_t* b);
    // A grey has no hue: h is -1.
    bool rgbToHSV(uint8_t r, uint8_t g, uint8_t b, float* h, float* s, float* v);
    bool rgbToYUV(uint8_t r, uint8_t g, uint8_t b, uint8_t* y, uint8_t* u, uint8_t* v);
    bool yuvToRGB(uint8_t y, uint8_t u, uint8_t v, uint8_t* r, uint8_t* g, uint8_t* b);
    bool rgbToYCC(uint8_t r, uint8_t g, uint8_t b, uint8_t* y, uint8_t* cb, uint8_t* cr);
    bool yccToRGB(uint8_t y, uint8_t cb, uint8_t cr, uint8_t* r, uint8_t* g, uint8_t* b);

    // Glow: soft discs, images and sprite frames added onto the target, tinted by the colour.
    // `intensity` scales the colour's alpha and counts as 1 above 1; an alpha or intensity
    // of 0 draws nothing and succeeds.
    bool drawGlow(float x, float y, float radius, uint8_t r, uint8_t g, uint8_t b, uint8_t a, float intensity,
                  int target);
    bool drawGlow(float x, float y, float radius, uint32_t color, float intensity, int target);
    // A glow with a brighter core.
    bool drawFlash(float x, float y, float radius, uint8_t r, uint8_t g, uint8_t b, uint8_t a, float intensity,
                   int target);
    bool drawFlash(float x, float y, float radius, uint32_t color, float intensity, int target);
    // Full strength out to the inner radius, falling off to the outer one.
    bool drawRadialGlow(float x, float y, float innerRadius, float outerRadius, uint8_t r, uint8_t g, uint8_t b,
                        uint8_t a, float intensity, int target);
    bool drawRadialGlow(float x, float y, float innerRadius, float outerRadius, uint32_t color, float intensity,
                        int target);
    // The image, scaled and centred on (x, y); its own settings are kept.
    bool drawGlowImage(int imageId, float x, float y, float scale, uint8_t r, uint8_t g, uint8_t b, uint8_t a,
                       float intensity, int target);
    bool drawGlowImage(int imageId, float x, float y, float scale, uint32_t color, float intensity, int target);
    // The sprite's current frame, scaled, at (x, y); the sprite and its image keep their settings.
    bool drawGlowSprite(int spriteId, float x, float y, float scale, uint8_t r, uint8_t g, uint8_t b, uint8_t a,
                        float intensity, int target);
    bool drawGlowSprite(int spriteId, float x, float y, float scale, uint32_t color, float intensity, int target);

    // 2D lighting, one pass at a time: beginLighting clears a lightmap over the screen (or the
    // rect of it) to the ambient colour, the occluders and lights of the frame follow, and
    // endLighting multiplies the lightmap onto the screen. Occluders and lights are in the
    // screen's coordinates and last for one pass. The renderer's target, clip rectangle, draw
    // blend mode and draw colour are the same after the pass as before it.
    // `screenId` 0 or a screen id, shown; `rect` null for the whole screen. False while a pass
    // is open or for a screen that cannot take one. The add and draw calls are false outside
    // a pass; endLighting is false without one.
    bool beginLighting(uint8_t r, uint8_t g, uint8_t b, uint8_t a, int screenId, const SDL_Rect* rect);
    bool addLightOccluderSegment(float x1, float y1, float x2, float y2);
    bool addLightOccluderRect(float x1, float y1, float x2, float y2);
    bool addLightOccluderPolygon(const float* xs, const float* ys, int count);
    bool addLightOccluderCircle(float x, float y, float radius);
    bool drawLight(const GFXLight& light);
    bool endLighting();

    class PIMPL;
    // Software drawing into one image's surface for the length of one drawing call.
    class SurfaceCanvas;

private:
    // The kit's one drawing module is Main::gfx().
    friend class Main;
    GFX();
    ~GFX() override;
};

}  // namespace Kestrova

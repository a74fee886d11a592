// The drawing operations of the module: each resolves its target and hands the shape to the
// primitive; the packed-colour forms split 0xRRGGBBAA first.
#include <Kestrova/GFX.h>

#include "graphics/gfx/curved_shapes.h"
#include "graphics/gfx/straight_shapes.h"

namespace Kestrova {

// The id is resolved anew on every call and no target is kept, so a renderer or surface replaced
// between two calls is picked up by the next one.
bool GFX::setPixel(float x, float y, uint8_t r, uint8_t g, uint8_t b, uint8_t a, int target) {
    return drawPixel(DrawTarget::resolve(target), DrawColour{r, g, b, a}, x, y);
}

// Alpha is the lowest byte: 0xFF800040 gives red 255, green 128, blue 0, alpha 64. A six-digit
// 0x00FF00 therefore means blue 255 with alpha 0, not opaque green.
bool GFX::setPixel(float x, float y, uint32_t color, int target) {
    return drawPixel(DrawTarget::resolve(target), unpackColour(color), x, y);
}

bool GFX::line(float x1, float y1, float x2, float y2, uint8_t r, uint8_t g, uint8_t b, uint8_t a, int target) {
    return drawLine(DrawTarget::resolve(target), DrawColour{r, g, b, a}, x1, y1, x2, y2);
}

bool GFX::line(float x1, float y1, float x2, float y2, uint32_t color, int target) {
    return drawLine(DrawTarget::resolve(target), unpackColour(color), x1, y1, x2, y2);
}

// Both x values come before the single y, while lineV takes its single x first. All are floats, so
// the compiler accepts a swapped order.
bool GFX::lineH(float x1, float x2, float y, uint8_t r, uint8_t g, uint8_t b, uint8_t a, int target) {
    return drawLineH(DrawTarget::resolve(target), DrawColour{r, g, b, a}, x1, x2, y);
}

bool GFX::lineH(float x1, float x2, float y, uint32_t color, int target) {
    return drawLineH(DrawTarget::resolve(target), unpackColour(color), x1, x2, y);
}

bool GFX::lineV(float x, float y1, float y2, uint8_t r, uint8_t g, uint8_t b, uint8_t a, int target) {
    return drawLineV(DrawTarget::resolve(target), DrawColour{r, g, b, a}, x, y1, y2);
}

bool GFX::lineV(float x, float y1, float y2, uint32_t color, int target) {
    return drawLineV(DrawTarget::resolve(target), unpackColour(color), x, y1, y2);
}

bool GFX::rect(float x1, float y1, float x2, float y2, uint8_t r, uint8_t g, uint8_t b, uint8_t a, int target) {
    return drawRect(DrawTarget::resolve(target), DrawColour{r, g, b, a}, x1, y1, x2, y2);
}

bool GFX::rect(float x1, float y1, float x2, float y2, uint32_t color, int target) {
    return drawRect(DrawTarget::resolve(target), unpackColour(color), x1, y1, x2, y2);
}

bool GFX::rectFilled(float x1, float y1, float x2, float y2, uint8_t r, uint8_t g, uint8_t b, uint8_t a, int target) {
    return drawRectFilled(DrawTarget::resolve(target), DrawColour{r, g, b, a}, x1, y1, x2, y2);
}

bool GFX::rectFilled(float x1, float y1, float x2, float y2, uint32_t color, int target) {
    return drawRectFilled(DrawTarget::resolve(target), unpackColour(color), x1, y1, x2, y2);
}

// The two arrays run in parallel, one x and one y per corner. Pointers and count are handed on
// without a check here.
bool GFX::polygon(const float* xs, const float* ys, int count, uint8_t r, uint8_t g, uint8_t b, uint8_t a, int target) {
    return drawPolygon(DrawTarget::resolve(target), DrawColour{r, g, b, a}, xs, ys, count);
}

bool GFX::polygon(const float* xs, const float* ys, int count, uint32_t color, int target) {
    return drawPolygon(DrawTarget::resolve(target), unpackColour(color), xs, ys, count);
}

bool GFX::polygonFilled(const float* xs, const float* ys, int count, uint8_t r, uint8_t g, uint8_t b, uint8_t a, int target) {
    return drawPolygonFilled(DrawTarget::resolve(target), DrawColour{r, g, b, a}, xs, ys, count);
}

bool GFX::polygonFilled(const float* xs, const float* ys, int count, uint32_t color, int target) {
    return drawPolygonFilled(DrawTarget::resolve(target), unpackColour(color), xs, ys, count);
}

// Drawn as an ellipse with equal radii. A negative radius gives false, and so does one above the
// area's limit: on 800 by 600 that limit is 4096, since four times 800 is only 3200. A circle
// wholly outside the area gives true before the limit is looked at.
bool GFX::circle(float x, float y, float radius, uint8_t r, uint8_t g, uint8_t b, uint8_t a, int target) {
    return drawCircle(DrawTarget::resolve(target), DrawColour{r, g, b, a}, x, y, radius);
}

bool GFX::circle(float x, float y, float radius, uint32_t color, int target) {
    return drawCircle(DrawTarget::resolve(target), unpackColour(color), x, y, radius);
}

// The radius is rounded to whole pixels, so 2.5 fills as 3. Above the limit that makes the outline
// fail, the fill goes through drawEllipseFilled instead, which keeps the fraction.
bool GFX::circleFilled(float x, float y, float radius, uint8_t r, uint8_t g, uint8_t b, uint8_t a, int target) {
    return drawCircleFilled(DrawTarget::resolve(target), DrawColour{r, g, b, a}, x, y, radius);
}

bool GFX::circleFilled(float x, float y, float radius, uint32_t color, int target) {
    return drawCircleFilled(DrawTarget::resolve(target), unpackColour(color), x, y, radius);
}

// A zero rx leaves a vertical line and a zero ry a horizontal one. The larger radius alone is held
// against the limit, so a thin but very tall ellipse can fail too.
bool GFX::ellipse(float x, float y, float rx, float ry, uint8_t r, uint8_t g, uint8_t b, uint8_t a, int target) {
    return drawEllipse(DrawTarget::resolve(target), DrawColour{r, g, b, a}, x, y, rx, ry);
}

bool GFX::ellipse(float x, float y, float rx, float ry, uint32_t color, int target) {
    return drawEllipse(DrawTarget::resolve(target), unpackColour(color), x, y, rx, ry);
}

// Needs no radius limit because only rows inside the drawable area are visited. With rx 10 and ry
// 5, the row 3 below the centre has a share of 1 - 9/25 = 0.64, so its span reaches 8 to each
// side.
bool GFX::ellipseFilled(float x, float y, float rx, float ry, uint8_t r, uint8_t g, uint8_t b, uint8_t a, int target) {
    return drawEllipseFilled(DrawTarget::resolve(target), DrawColour{r, g, b, a}, x, y, rx, ry);
}

bool GFX::ellipseFilled(float x, float y, float rx, float ry, uint32_t color, int target) {
    return drawEllipseFilled(DrawTarget::resolve(target), unpackColour(color), x, y, rx, ry);
}

// Angles that are not finite give false, even for radius 0, which otherwise draws one pixel
// whatever the angles. The test for lying outside the area uses the box of the full circle, not of
// the arc.
bool GFX::arc(float x, float y, float radius, float start, float end, uint8_t r, uint8_t g, uint8_t b, uint8_t a, int target) {
    return drawArc(DrawTarget::resolve(target), DrawColour{r, g, b, a}, x, y, radius, start, end);
}

bool GFX::arc(float x, float y, float radius, float start, float end, uint32_t color, int target) {
    return drawArc(DrawTarget::resolve(target), unpackColour(color), x, y, radius, start, end);
}

// Corners may come in any order. A radius up to 1 draws a plain rectangle, and a larger one is cut
// to half the shorter side: 20 by 12 with radius 15 ends at 6. With rounded corners the larger x
// and y are exclusive, so x from 0 to 20 puts the right edge on column 19.
bool GFX::rectRound(float x1, float y1, float x2, float y2, float radius, uint8_t r, uint8_t g, uint8_t b, uint8_t a, int target) {
    return drawRectRound(DrawTarget::resolve(target), DrawColour{r, g, b, a}, x1, y1, x2, y2, radius);
}

bool GFX::rectRound(float x1, float y1, float x2, float y2, float radius, uint32_t color, int target) {
    return drawRectRound(DrawTarget::resolve(target), unpackColour(color), x1, y1, x2, y2, radius);
}

// Leaves edgesCovered at false, so the fill includes its full top and bottom rows and does not
// depend on an outline being drawn afterwards.
bool GFX::rectFilledRound(float x1, float y1, float x2, float y2, float radius, uint8_t r, uint8_t g, uint8_t b, uint8_t a, int target) {
    return drawRectFilledRound(DrawTarget::resolve(target), DrawColour{r, g, b, a}, x1, y1, x2, y2, radius);
}

bool GFX::rectFilledRound(float x1, float y1, float x2, float y2, float radius, uint32_t color, int target) {
    return drawRectFilledRound(DrawTarget::resolve(target), unpackColour(color), x1, y1, x2, y2, radius);
}

}  // namespace Kestrova

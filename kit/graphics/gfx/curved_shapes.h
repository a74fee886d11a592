#pragma once
// The curved primitives on a resolved target.
#include "graphics/gfx/draw_target.h"

#include <cstddef>

namespace Kestrova {

bool drawCircle(const DrawTarget& target, DrawColour colour, float x, float y, float radius);
bool drawCircleFilled(const DrawTarget& target, DrawColour colour, float x, float y, float radius);
bool drawEllipse(const DrawTarget& target, DrawColour colour, float x, float y, float rx, float ry);
bool drawEllipseFilled(const DrawTarget& target, DrawColour colour, float x, float y, float rx, float ry);
bool drawArc(const DrawTarget& target, DrawColour colour, float x, float y, float radius, float start, float end);
bool drawRectRound(const DrawTarget& target, DrawColour colour, float x1, float y1, float x2, float y2,
                   float radius);
bool drawRectFilledRound(const DrawTarget& target, DrawColour colour, float x1, float y1, float x2, float y2,
                         float radius);

// A rectangle between two corners, with rounded corners of `radius`. A fill whose caller
// then draws the opaque outline of the same shape over it may leave out the straight parts of
// its top and bottom rows, which the outline covers (`edgesCovered`).
struct RoundRect {
    float x1, y1, x2, y2, radius;
    bool edgesCovered = false;
};

// Many rounded rectangles of one colour; on a screen they are sent together. True when every
// one was drawn (or lay outside the drawable area).
bool drawRectsRound(const DrawTarget& target, DrawColour colour, const RoundRect* shapes, size_t count);
bool drawRectsFilledRound(const DrawTarget& target, DrawColour colour, const RoundRect* shapes, size_t count);

}  // namespace Kestrova

/*
 * Points, lines, rectangles and polygons in one colour, for renderers and image surfaces alike.
 * Refused coordinates give false before anything is drawn; a rectangle without width or height
 * gives true.
 */
#pragma once
// The straight-edged primitives on a resolved target.
#include "graphics/gfx/draw_target.h"

namespace Kestrova {

bool drawPixel(const DrawTarget& target, DrawColour colour, float x, float y);
bool drawLine(const DrawTarget& target, DrawColour colour, float x1, float y1, float x2, float y2);
bool drawLineH(const DrawTarget& target, DrawColour colour, float x1, float x2, float y);
bool drawLineV(const DrawTarget& target, DrawColour colour, float x, float y1, float y2);
bool drawRect(const DrawTarget& target, DrawColour colour, float x1, float y1, float x2, float y2);
bool drawRectFilled(const DrawTarget& target, DrawColour colour, float x1, float y1, float x2, float y2);
// Takes 3 to 31 vertices and joins the last to the first.
bool drawPolygon(const DrawTarget& target, DrawColour colour, const float* xs, const float* ys, int count);
bool drawPolygonFilled(const DrawTarget& target, DrawColour colour, const float* xs, const float* ys, int count);

}  // namespace Kestrova

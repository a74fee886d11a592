#pragma once
// The curved primitives on a resolved target.
#include "graphics/gfx/draw_target.h"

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

}  // namespace Kestrova

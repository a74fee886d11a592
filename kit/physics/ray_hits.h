#pragma once
// Where a motion first crosses a segment or an axis-aligned ellipse. The ray starts at
// (ox, oy) and (dx, dy) is the whole motion, so hits are fractions t in [0, 1]. `best` is the
// smallest t found so far: only a nearer hit replaces it and its normal, and the function
// then returns true.
#include <SDL3/SDL_rect.h>

namespace Kestrova {

// End points belong to the segment; a motion parallel to it never hits. The normal faces
// against the motion.
bool raySegmentHit(float ox, float oy, float dx, float dy, SDL_FPoint p1, SDL_FPoint p2, float* best, float* nx,
                   float* ny);
// The nearer crossing of the ellipse's outline; the normal is its outward normal there. No
// hit for a radius that is not positive.
bool rayEllipseHit(float ox, float oy, float dx, float dy, float cx, float cy, float rx, float ry, float* best,
                   float* nx, float* ny);

}  // namespace Kestrova

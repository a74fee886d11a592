/*
 * Checks occluder shapes and stores them ready for ray casting. Rectangles and polygons are broken
 * down into segments, so that just two kinds of shape remain. The origin is subtracted as a shape
 * is stored, which is why reset has to come before the shapes of a pass.
 */
#include "graphics/lighting/light_occluders.h"

#include "graphics/gfx/coordinates.h"

#include <algorithm>

namespace Kestrova {

void LightOccluders::reset(int x, int y) {
    originX = float(x);
    originY = float(y);
    segmentList.clear();
    circleList.clear();
}

namespace {

bool isValidEdge(float x1, float y1, float x2, float y2) {
    return areValidCoordinates({x1, y1, x2, y2}) && isFittingExtent(x1, x2) && isFittingExtent(y1, y2);
}

}  // namespace

bool LightOccluders::addSegment(float x1, float y1, float x2, float y2) {
    if (!isValidEdge(x1, y1, x2, y2) || (x1 == x2 && y1 == y2)) return false;
    x1 -= originX;
    y1 -= originY;
    x2 -= originX;
    y2 -= originY;
    // The bounds serve the quick reach test of a light, and the differences save work for each ray
    // cast.
    segmentList.push_back({x1, y1, x2, y2, std::min(x1, x2), std::max(x1, x2), std::min(y1, y2), std::max(y1, y2),
                           x2 - x1, y2 - y1});
    return true;
}

bool LightOccluders::addRect(float x1, float y1, float x2, float y2) {
    if (!isValidEdge(x1, y1, x2, y2)) return false;
    const float minX = std::min(x1, x2), maxX = std::max(x1, x2);
    const float minY = std::min(y1, y2), maxY = std::max(y1, y2);
    // A flat rectangle is refused before any edge is added.
    if (minX == maxX || minY == maxY) return false;
    return addSegment(minX, minY, maxX, minY) && addSegment(maxX, minY, maxX, maxY) &&
           addSegment(maxX, maxY, minX, maxY) && addSegment(minX, maxY, minX, minY);
}

bool LightOccluders::addPolygon(const float* xs, const float* ys, int count) {
    if (!xs || !ys || count < 3) return false;
    int edges = 0;
    // The first round checks and counts without storing, so a bad vertex leaves the list as it
    // was. The index wraps to close the shape, and a last vertex equal to the first is skipped
    // like other repeats: the corners A, B, C, A give three edges.
    for (int i = 0; i < count; ++i) {
        const int j = (i + 1) % count;
        if (!areValidCoordinates({xs[i], ys[i]})) return false;
        if (xs[j] == xs[i] && ys[j] == ys[i]) continue;
        if (!isValidEdge(xs[i], ys[i], xs[j], ys[j])) return false;
        ++edges;
    }
    if (edges < 3) return false;
    for (int i = 0; i < count; ++i) {
        const int j = (i + 1) % count;
        if (xs[j] == xs[i] && ys[j] == ys[i]) continue;
        if (!addSegment(xs[i], ys[i], xs[j], ys[j])) return false;
    }
    return true;
}

bool LightOccluders::addCircle(float x, float y, float radius) {
    if (!areValidCoordinates({x, y, radius}) || radius <= 0.0f) return false;
    x -= originX;
    y -= originY;
    circleList.push_back({x, y, radius, radius * radius, x - radius, x + radius, y - radius, y + radius});
    return true;
}

}  // namespace Kestrova

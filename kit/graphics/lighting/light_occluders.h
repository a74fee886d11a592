#pragma once
// What blocks light during one lighting pass: segments and circles, kept relative to the
// lightmap's origin so that lights and occluders meet in the lightmap's own coordinates.
#include <Kestrova/Memory.h>

namespace Kestrova {

struct LightSegment {
    float x1, y1, x2, y2;
    float minX, maxX, minY, maxY;
    float dx, dy;
};

struct LightCircle {
    float x, y, radius, radiusSquared;
    float minX, maxX, minY, maxY;
};

class LightOccluders : public CMemAllocator {
public:
    // Empties both lists (keeping their storage) for a pass whose lightmap sits at the origin.
    void reset(int originX, int originY);

    // Coordinates are in target space. False for invalid numbers or a degenerate shape.
    bool addSegment(float x1, float y1, float x2, float y2);
    // The four edges of the axis-aligned rectangle with these opposite corners.
    bool addRect(float x1, float y1, float x2, float y2);
    // The edges of the closed polygon; repeated consecutive vertices are skipped, and at least
    // three edges must remain. Edges added before a failure stay.
    bool addPolygon(const float* xs, const float* ys, int count);
    bool addCircle(float x, float y, float radius);

    const vector<LightSegment>& segments() const { return segmentList; }
    const vector<LightCircle>& circles() const { return circleList; }
    bool empty() const { return segmentList.empty() && circleList.empty(); }

private:
    float originX = 0.0f, originY = 0.0f;
    vector<LightSegment> segmentList;
    vector<LightCircle> circleList;
};

}  // namespace Kestrova

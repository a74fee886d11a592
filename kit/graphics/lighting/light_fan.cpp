/*
 * Builds a light's triangle fan from a set of ray directions. The candidates are gathered first,
 * because build tests the rays against whatever candidates are held at that moment. It then
 * collects directions, sorts and thins them by their sweep from the start of the fan, shortens
 * each ray to its nearest hit and turns the ends into vertices. The light's position, radius,
 * start and span are members that build sets before the helpers read them.
 */
#include "graphics/lighting/light_fan.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace Kestrova {

namespace {

constexpr float TWO_PI = 6.2831855f;
constexpr float DEGREE = 0.017453292f;
constexpr float RAY_STEP = 0.08726646f;  // 5 degrees
// Rays this far on either side of a corner or tangent pass it, so a shadow edge is sharp.
constexpr float CORNER_OFFSET = 0.0005f;
// A quarter of the corner offset: keeps the rays around a corner, drops exact repeats.
constexpr float MERGE_TOLERANCE = 0.000125f;
// Hits closer than this to the centre are ignored, so that an occluder through the centre
// does not swallow the whole light.
constexpr float MIN_HIT_DISTANCE = 0.001f;
constexpr float PARALLEL_LIMIT = 1.1920929e-7f;
constexpr float BYTE_TO_UNIT = 0.003921569f;

}  // namespace

float normaliseLightAngle(float angle) {
    if (angle >= 0.0f && angle < TWO_PI) return angle;
    // fmod keeps the sign of the angle, so a negative one needs a full turn added: -1 becomes
    // about 5.283.
    float wrapped = std::fmod(angle, TWO_PI);
    if (wrapped < 0.0f) wrapped += TWO_PI;
    return wrapped;
}

void LightFan::clearCandidates() {
    candidateSegments.clear();
    candidateCircles.clear();
}

void LightFan::clear() {
    clearCandidates();
    rayList.clear();
    vertexList.clear();
    indexList.clear();
}

// Appends to the lists, so the previous light's candidates must be cleared first. The pointers
// lead into the occluders' own lists and hold until those grow or are reset.
void LightFan::gatherCandidates(const LightOccluders& occluders, float x, float y, float radius) {
    const float minX = x - radius, maxX = x + radius, minY = y - radius, maxY = y + radius;
    for (const LightSegment& segment : occluders.segments())
        if (segment.maxX >= minX && segment.minX <= maxX && segment.maxY >= minY && segment.minY <= maxY)
            candidateSegments.push_back(&segment);
    for (const LightCircle& circle : occluders.circles()) {
        if (circle.maxX < minX || circle.minX > maxX || circle.maxY < minY || circle.minY > maxY) continue;
        // The box test lets through circles near the corners of the light's square. With radius
        // 10, a circle of radius 2 at (9, 9) from the light passes it, but 162 is more than 12 *
        // 12 = 144, so it is dropped here.
        const float dx = circle.x - x, dy = circle.y - y, reach = radius + circle.radius;
        if (dx * dx + dy * dy <= reach * reach) candidateCircles.push_back(&circle);
    }
}

bool LightFan::build(float x, float y, float radius, float direction, float coneDegrees, bool isCone, uint8_t r,
                     uint8_t g, uint8_t b, uint8_t a) {
    lightX = x;
    lightY = y;
    lightRadius = radius;
    cone = isCone;
    span = isCone ? std::clamp(coneDegrees, 0.0f, 360.0f) * DEGREE : TWO_PI;
    // A cone is centred on its direction: direction 0 with a cone of 90 starts at -45 degrees,
    // which wraps to 315.
    start = isCone ? normaliseLightAngle(float((double(direction) - double(coneDegrees) / 2.0) *
                                               std::numbers::pi / 180.0))
                   : 0.0f;

    rayList.clear();
    size_t expected = size_t(span / RAY_STEP) + 3;
    // Six rays per occluder: three for each of a segment's two ends or a circle's two tangents.
    if (hasCandidates()) expected += 6 * (candidateSegments.size() + candidateCircles.size());
    rayList.reserve(expected);

    addRegularRays();
    if (hasCandidates()) {
        addCornerRays(x, y, radius);
        for (const LightCircle* circle : candidateCircles) addCircleTangents(*circle);
    }
    if (rayList.size() < 2) return false;
    mergeRays();
    if (rayList.size() < 2) return false;
    for (LightRay& ray : rayList) castRay(ray);
    buildGeometry({r * BYTE_TO_UNIT, g * BYTE_TO_UNIT, b * BYTE_TO_UNIT, a * BYTE_TO_UNIT});
    return true;
}

void LightFan::addRegularRays() {
    for (float swept = 0.0f; swept <= span + CORNER_OFFSET; swept += RAY_STEP)
        addRayAngle(start + std::min(span, swept));
    // The far edge needs its own ray, as the span is seldom a multiple of the step: a 12 degree
    // cone gets 0, 5 and 10 from the loop and 12 from here.
    addRayAngle(start + span);
}

void LightFan::addCornerRays(float x, float y, float radius) {
    for (const LightSegment* segment : candidateSegments) {
        const float ends[2][2] = {{segment->x1, segment->y1}, {segment->x2, segment->y2}};
        for (const auto& end : ends) {
            const float dx = end[0] - x, dy = end[1] - y;
            // A ray ends at the radius before it gets to such a corner, so the corner cannot shape
            // the rim.
            if (dx * dx + dy * dy > radius * radius) continue;
            const float angle = std::atan2(dy, dx);
            addRayAngle(angle);
            addRayAngle(angle - CORNER_OFFSET);
            addRayAngle(angle + CORNER_OFFSET);
        }
    }
}

// The key orders the rays along the sweep, while the angle is the direction they are cast in. For
// a cone starting at 315 degrees, a corner at 10 degrees gets the key 55. Directions outside the
// cone are dropped, and those just past its far edge snap onto that edge.
void LightFan::addRayAngle(float angle) {
    float key;
    if (cone) {
        key = normaliseLightAngle(angle - start);
        if (key > span + CORNER_OFFSET) return;
        if (key > span) {
            key = span;
            angle = start + span;
        }
    } else {
        key = normaliseLightAngle(angle);
        // The closing ray of a full circle keeps the key 2 pi. Wrapped to 0 it would merge with
        // the first ray and leave the last wedge open.
        if (angle >= TWO_PI - CORNER_OFFSET) {
            key = TWO_PI;
            angle = TWO_PI;
        }
    }
    rayList.push_back({key, angle, 0.0f, 0.0f});
}

void LightFan::addCircleTangents(const LightCircle& circle) {
    const float dx = circle.x - lightX, dy = circle.y - lightY;
    const float distanceSquared = dx * dx + dy * dy;
    // From inside the circle, or on its edge, there is no tangent.
    if (circle.radiusSquared >= distanceSquared) return;
    const float toCentre = std::atan2(dy, dx);
    // A circle of radius 5 at distance 10 covers asin(0.5), 30 degrees, on either side of its
    // centre.
    const float halfWidth = std::asin(std::clamp(circle.radius / std::sqrt(distanceSquared), 0.0f, 1.0f));
    for (const float tangent : {toCentre - halfWidth, toCentre + halfWidth}) {
        addRayAngle(tangent);
        addRayAngle(tangent - CORNER_OFFSET);
        addRayAngle(tangent + CORNER_OFFSET);
    }
}

// Needs at least one ray. Keys are compared with the last one kept, not with the neighbour: of 0,
// 0.0001 and 0.0002 the second is dropped and the third stays.
void LightFan::mergeRays() {
    std::stable_sort(rayList.begin(), rayList.end(),
                     [](const LightRay& a, const LightRay& b) { return a.key < b.key; });
    size_t kept = 1;
    for (size_t i = 1; i < rayList.size(); ++i)
        if (rayList[i].key - rayList[kept - 1].key > MERGE_TOLERANCE) rayList[kept++] = rayList[i];
    rayList.resize(kept);
}

void LightFan::castRay(LightRay& ray) const {
    const float c = std::cos(ray.angle), s = std::sin(ray.angle);
    float reach = lightRadius;
    for (const LightSegment* segment : candidateSegments) {
        // Solves centre + distance * (c, s) = first end + along * (dx, dy). For a segment from
        // (10, -5) to (10, 5), a light at the origin and angle 0, den is 10, distance 10 and along
        // 0.5. A den near 0 means the ray runs parallel to the segment.
        const float den = segment->dy * c - segment->dx * s;
        if (std::fabs(den) < PARALLEL_LIMIT) continue;
        const float ex = segment->x1 - lightX, ey = segment->y1 - lightY;
        const float distance = (ex * segment->dy - ey * segment->dx) / den;
        if (distance <= MIN_HIT_DISTANCE || distance >= reach) continue;
        const float along = (ex * s - ey * c) / den;
        if (along >= 0.0f && along <= 1.0f) reach = distance;
    }
    for (const LightCircle* circle : candidateCircles) {
        const float ox = lightX - circle->x, oy = lightY - circle->y;
        const float p = oy * s + ox * c;
        const float q = p * p - (oy * oy + ox * ox - circle->radiusSquared);
        if (q < 0.0f) continue;
        // The nearer crossing comes first. From inside the circle it lies behind the light, so the
        // farther one is taken and the light fills the circle up to its edge.
        float distance = -p - std::sqrt(q);
        if (distance <= MIN_HIT_DISTANCE) distance = std::sqrt(q) - p;
        if (distance > MIN_HIT_DISTANCE && distance < reach) reach = distance;
    }
    ray.hitX = lightX + reach * c;
    ray.hitY = lightY + reach * s;
}

void LightFan::buildGeometry(const SDL_FColor& colour) {
    const float textureScale = 2.0f * lightRadius;
    vertexList.clear();
    vertexList.push_back({{lightX, lightY}, colour, {0.5f, 0.5f}});
    for (const LightRay& ray : rayList) {
        // Maps the light's square onto the texture: with radius 100, a hit 50 to the right gets u
        // = 50 / 200 + 0.5 = 0.75.
        const float u = std::clamp((ray.hitX - lightX) / textureScale + 0.5f, 0.0f, 1.0f);
        const float v = std::clamp((ray.hitY - lightY) / textureScale + 0.5f, 0.0f, 1.0f);
        vertexList.push_back({{ray.hitX, ray.hitY}, colour, {u, v}});
    }
    indexList.clear();
    // Neighbouring rays share a triangle with the centre, so n rays give n - 1 triangles; the last
    // ray is not joined to the first.
    for (int k = 1; k + 1 < int(vertexList.size()); ++k) {
        indexList.push_back(0);
        indexList.push_back(k);
        indexList.push_back(k + 1);
    }
}

}  // namespace Kestrova

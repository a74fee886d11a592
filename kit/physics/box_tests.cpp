// Axis-aligned boxes and the type-hash filter.
#include <Kestrova/Physics.h>

#include <algorithm>
#include <cmath>

namespace Kestrova {

// Tests boxes and type hashes. Both box tests go through isValidAABB first, so a box with a NaN,
// infinite or reversed edge contains and overlaps nothing, while one of zero width or height stays
// valid.
bool Physics::isValidAABB(const AABB& box) {
    return std::isfinite(box.minX) && std::isfinite(box.minY) && std::isfinite(box.maxX) && std::isfinite(box.maxY) &&
           box.minX <= box.maxX && box.minY <= box.maxY;
}

// Max edges are outside: a box from 0 to 10 holds 0 but not 10.
bool Physics::containsPoint(const AABB& box, float x, float y) {
    return isValidAABB(box) && box.minX <= x && x < box.maxX && box.minY <= y && y < box.maxY;
}

// Boxes that merely touch, such as 0 to 10 and 10 to 20, do not overlap. `out` is written only on
// success.
bool Physics::overlapsAABB(const AABB& a, const AABB& b, SDL_FRect* out) {
    if (!isValidAABB(a) || !isValidAABB(b)) return false;
    if (!(b.minX < a.maxX && a.minX < b.maxX && b.minY < a.maxY && a.minY < b.maxY)) return false;
    if (out) {
        out->x = std::max(a.minX, b.minX);
        out->y = std::max(a.minY, b.minY);
        out->w = std::min(a.maxX, b.maxX) - out->x;
        out->h = std::min(a.maxY, b.maxY) - out->y;
    }
    return true;
}

// An empty include list admits every hash; a hash on both lists is refused.
bool Physics::matchTypeHash(uint32_t hash, const vector<uint32_t>& include, const vector<uint32_t>& exclude) {
    if (!include.empty() && std::find(include.begin(), include.end(), hash) == include.end()) return false;
    return exclude.empty() || std::find(exclude.begin(), exclude.end(), hash) == exclude.end();
}

}  // namespace Kestrova

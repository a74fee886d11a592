/*
 * Puts a layer's draw items in the order they are to be drawn and blends angles for drawing. The
 * mode picks the main keys, and where they are equal the later keys decide, ending with the item's
 * sequence. That last key matters because std::sort does not keep equal items in their old order,
 * so without it they could swap places.
 */
#include "scene/scene_object_draw_order.h"

#include <Kestrova/SceneLayer.h>

#include <algorithm>
#include <cmath>

namespace Kestrova {

namespace {

// -1, 0 or 1; keys that are neither less nor greater (equal, or NaN) fall through.
template <typename T>
int compareKey(T a, T b) {
    if (a < b) return -1;
    if (a > b) return 1;
    return 0;
}

// Whole units of x are compared, so 3.2 and 3.9 tie and the sequence decides.
int tieBreak(const SceneObjectDrawItem& a, const SceneObjectDrawItem& b) {
    if (const int byX = compareKey(std::floor(a.x), std::floor(b.x))) return byX;
    return compareKey(a.sequence, b.sequence);
}

int compareDrawItems(const SceneObjectDrawItem& a, const SceneObjectDrawItem& b, int mode) {
    switch (mode) {
        case SOR_TOPDOWN:
            if (const int c = compareKey(a.sortY, b.sortY)) return c;
            return tieBreak(a, b);
        case SOR_FEET:
            // Sorts by the bottom edge: an item at 10 with height 30 ends at 40 and comes after
            // one at 25 with height 10, which ends at 35.
            if (const int c = compareKey(a.sortY + a.height, b.sortY + b.height)) return c;
            return tieBreak(a, b);
        case SOR_Z:
            if (const int c = compareKey(a.z, b.z)) return c;
            return compareKey(a.sequence, b.sequence);
        case SOR_Z_FEET:
            if (const int c = compareKey(a.z, b.z)) return c;
            if (const int c = compareKey(a.sortY + a.height, b.sortY + b.height)) return c;
            return tieBreak(a, b);
        default:
            return compareKey(a.sequence, b.sequence);
    }
}

}  // namespace

void sortDrawItems(vector<SceneObjectDrawItem>& items, int renderOrderMode) {
    std::sort(items.begin(), items.end(), [renderOrderMode](const SceneObjectDrawItem& a, const SceneObjectDrawItem& b) {
        return compareDrawItems(a, b, renderOrderMode) < 0;
    });
}

// Turns the shorter way round, as remainder brings the difference into -180 to 180. From 350 to 10
// the step is 20, not -340, so halfway gives 360; the result is not wrapped.
float lerpAngleDeg(float from, float to, float t) { return from + t * std::remainder(to - from, 360.0f); }

}  // namespace Kestrova

// Walls, object outlines and portal bounds: arrays of grid points turned into pixel paths.
#include <yyjson.h>

#include <algorithm>
#include <cmath>

#include "importers/uvtt_reader.h"

using namespace Kestrova;

namespace {

// Compares pixel coordinates per axis with a tolerance, so points that differ only by
// floating-point rounding count as one.
bool samePoint(const UvttPoint& a, const UvttPoint& b) {
    return std::fabs(a.x - b.x) < 0.000001 && std::fabs(a.y - b.y) < 0.000001;
}

bool failWith(string& error, const char* message) {
    error = message;
    return false;
}

}  // namespace

// Converts each grid point to pixels, checks it and appends it unless it repeats the last kept
// one. pointCount is only added to, so one counter passed to successive calls limits their total.
// On failure points may hold the part read so far.
bool readUvttPath(const UvttDocument& doc, yyjson_val* path, UvttPoints& points, bool& closedRing,
                  uint64_t& pointCount, string& error) {
    points.clear();
    closedRing = false;
    if (!yyjson_is_arr(path)) return failWith(error, "UVTT line-of-sight path must be an array.");
    points.reserve(yyjson_arr_size(path));
    size_t index = 0, count = 0;
    yyjson_val* element = nullptr;
    yyjson_arr_foreach(path, index, count, element) {
        double gx = 0, gy = 0;
        if (!uvttFinitePoint(element, gx, gy))
            return failWith(error, "UVTT geometry contains an invalid or non-finite point.");
        const UvttPoint point = doc.toPixels(gx, gy);
        if (!doc.insideBounds(point)) return failWith(error, "UVTT geometry lies outside the supported map bounds.");
        if (points.empty() || !samePoint(points.back(), point)) points.push_back(point);
        // Dropped repeats count too: the limit bounds the work of reading, not only the output.
        if (++pointCount > UVTT_MAX_GEOMETRY_POINTS) return failWith(error, "UVTT contains too many geometry points.");
    }
    // A ring needs three corners plus the repeated first: (0,0), (70,0), (70,70), (0,0) becomes a
    // three-point ring, while A, B, A stays an open path.
    if (points.size() >= 4 && samePoint(points.front(), points.back())) {
        points.pop_back();
        closedRing = true;
    }
    return true;
}

// Reads the portals in file order and, when merging, compares each only with the last one stored,
// so pieces separated by another portal are not joined.
bool collectUvttPortals(const UvttDocument& doc, bool merge, UvttPortals& portals, int32_t& skippedPaths,
                        uint64_t& pointCount, string& error) {
    portals.clear();
    if (uvttArrayCount(doc.portals) == 0) return true;
    size_t index = 0, count = 0;
    yyjson_val* element = nullptr;
    UvttPortal portal;
    yyjson_arr_foreach(doc.portals, index, count, element) {
        if (!yyjson_is_obj(element)) return failWith(error, "UVTT portal must be an object.");
        bool ring = false;
        if (!readUvttPath(doc, yyjson_obj_get(element, "bounds"), portal.points, ring, pointCount, error)) return false;
        if (portal.points.size() < 2) {
            ++skippedPaths;
            continue;
        }
        yyjson_val* closed = yyjson_obj_get(element, "closed");
        if (closed && !yyjson_is_bool(closed)) return failWith(error, "UVTT portal contains an invalid boolean field.");
        // A portal that does not state its state counts as closed.
        portal.closed = !closed || yyjson_get_bool(closed);

        // Fetched anew each round, because push_back may move the stored portals.
        UvttPortal* last = portals.empty() ? nullptr : &portals.back();
        if (!merge || !last || last->closed != portal.closed) {
            portals.push_back(std::move(portal));
        } else if (samePoint(last->points.back(), portal.points.front())) {
            // A-B followed by B-C becomes A-B-C; the +1 leaves out the shared point.
            last->points.insert(last->points.end(), portal.points.begin() + 1, portal.points.end());
        } else if (samePoint(last->points.back(), portal.points.back())) {
            // A-B followed by C-B is added backwards, again without the shared point, giving
            // A-B-C.
            last->points.insert(last->points.end(), portal.points.rbegin() + 1, portal.points.rend());
        } else {
            portals.push_back(std::move(portal));
        }
        // The points may have been moved away, so the next round starts from a fresh portal.
        portal = UvttPortal();
    }
    return true;
}

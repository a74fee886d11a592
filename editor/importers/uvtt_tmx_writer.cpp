/*
 * Adds the walls, portals and lights of a parsed map to a TMX document as objects with typed
 * properties. reserveUvttObjectIds finds a free id range, writeUvttObjectGroup opens a group and
 * leaves the cursor in it, and the object writers then append there through writeObject. They
 * share UvttWriteCounters, which carries the next id, the numbers used in names and the running
 * point total. A false return can leave a half-written object and a displaced cursor.
 */
#include "importers/uvtt_tmx_writer.h"

#include <Kestrova/XML.h>
#include <yyjson.h>

#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>

using namespace Kestrova;

namespace {

// The largest int32_t, since ids are handed out in that type.
constexpr int64_t kMaxObjectId = 2147483647;

struct Property {
    const char* name;
    // An empty type makes writeObject leave the type attribute out.
    const char* type;
    string value;
};
using Properties = vector<Property>;

bool failWith(string& error, const char* message) {
    error = message;
    return false;
}

// A whole decimal attribute as 64 bits; `fallback` when it is absent or not a number.
int64_t integerAttribute(XML& document, const char* name, int64_t fallback) {
    if (!document.hasAttribute(name)) return fallback;
    const string text = document.getAttributeString(name, "");
    char* end = nullptr;
    const long long value = std::strtoll(text.c_str(), &end, 10);
    // Text with no digits or with trailing characters gives the fallback, so "12a" is not read as
    // 12. Values beyond 64 bits are clamped by strtoll.
    return end != text.c_str() && *end == '\0' ? int64_t(value) : fallback;
}

// Adds only the blocking kinds that are on, so the list can stay empty and writeObject then omits
// the properties element.
void addBlocking(Properties& properties, const UvttBlocking& blocking) {
    if (blocking.light) properties.push_back({"zovscn_occludes_light", "bool", "true"});
    if (blocking.particles) properties.push_back({"zovscn_blocks_particles", "bool", "true"});
    if (blocking.movement) properties.push_back({"zovscn_movement_cost", "int", "255"});
}

// Points relative to the first one: "0,0 dx,dy ...".
string pointsText(const UvttPoints& points) {
    string text;
    text.reserve(points.size() * 16);
    for (const UvttPoint& p : points) {
        if (!text.empty()) text += ' ';
        // The object's own x and y hold the first point, so (70,140), (140,140) is written as "0,0
        // 70,0".
        text += formatUvttNumber(p.x - points.front().x);
        text += ',';
        text += formatUvttNumber(p.y - points.front().y);
    }
    return text;
}

// One object at (x, y) with its properties and shape under the object group at the cursor;
// an empty `points` writes the shape element without points. The cursor comes back to the
// group on success; on failure the caller drops the whole document.
bool writeObject(XML& document, int32_t id, const string& name, const char* type, const UvttPoint& at,
                 const Properties& properties, const char* shape, const string& points) {
    if (!document.nodeCreate("object")) return false;
    document.setAttributeInt("id", id);
    document.setAttributeString("name", name);
    document.setAttributeString("type", type);
    document.setAttributeString("x", formatUvttNumber(at.x));
    document.setAttributeString("y", formatUvttNumber(at.y));
    if (!properties.empty()) {
        if (!document.nodeCreate("properties")) return false;
        for (const Property& property : properties) {
            if (!document.nodeCreate("property")) return false;
            document.setAttributeString("name", property.name);
            if (*property.type) document.setAttributeString("type", property.type);
            document.setAttributeString("value", property.value);
            document.nodeParent();
        }
        document.nodeParent();
    }
    if (!document.nodeCreate(shape)) return false;
    if (!points.empty()) document.setAttributeString("points", points);
    // Two steps up: from the shape to the object, then to the group where the next object belongs.
    document.nodeParent();
    document.nodeParent();
    return true;
}

string numbered(const char* kind, int32_t n) {
    char text[32];
    std::snprintf(text, sizeof text, "%s %d", kind, int(n));
    return text;
}

}  // namespace

// Prints at most six decimals and strips trailing zeros, keeping coordinates short and free of
// exponents.
string formatUvttNumber(double value) {
    // Such values would round to zero anyway; returning early also avoids "-0" for tiny negative
    // ones.
    if (std::fabs(value) < 0.0000005) return "0";
    // The same digits as "%.6f", without the cost of a format string per coordinate.
    char text[400];
    // The longest finite double needs 309 digits before the point, so 400 characters are enough
    // with sign and decimals.
    const std::to_chars_result printed = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, 6);
    string out(text, printed.ptr);
    const size_t point = out.find('.');
    if (point != string::npos) {
        size_t end = out.find_last_not_of('0');
        // For 12.500000 the last nonzero digit is the 5, giving 12.5. For 12.000000 the search
        // stops at the point itself, which is dropped too, giving 12.
        if (end == point) --end;
        out.erase(end + 1);
    }
    return out;
}

// Expects the cursor on the element that carries nextobjectid and has the object groups as
// children, and brings it back there. Finds the first id above those in use and checks that total
// more fit.
bool reserveUvttObjectIds(XML& document, uint64_t total, int32_t& nextId) {
    // The stored nextobjectid is only a starting point; the scan below raises it if an object
    // already has that id or a higher one.
    int64_t start = std::max<int64_t>(1, integerAttribute(document, "nextobjectid", 1));
    if (document.nodeChild()) {
        string element;
        do {
            // continue jumps to the nodeNext() test, so skipped elements still advance the loop.
            // nodeChild() comes last because it moves the cursor, and only an entered group may
            // reach the matching nodeParent().
            if (!document.nodeGetName(element) || element != "objectgroup" || !document.nodeChild()) continue;
            do {
                if (!document.nodeGetName(element) || element != "object" || !document.hasAttribute("id")) continue;
                const int64_t id = integerAttribute(document, "id", 0);
                // With start 5 and an object numbered 7, start becomes 8. The INT64_MAX test keeps
                // id + 1 from overflowing.
                if (id >= start && id < INT64_MAX) start = id + 1;
            } while (document.nodeNext());
            document.nodeParent();
        } while (document.nodeNext());
        document.nodeParent();
    }
    if (total == 0) {
        // With nothing to add, an exhausted id range is no error; the value is only clamped to
        // fit.
        nextId = int32_t(std::min(start, kMaxObjectId));
        return true;
    }
    // Leaves room for the id after the last one as well: from start 1, at most 2147483646 objects
    // are accepted, so the counter can still step past the final object.
    if (start < 1 || start > kMaxObjectId || total > uint64_t(kMaxObjectId - start)) return false;
    nextId = int32_t(start);
    return true;
}

// Does not step back out: the cursor stays in the new group for the objects that follow, and the
// caller has to leave it.
bool writeUvttObjectGroup(XML& document, int32_t id, const string& name) {
    if (!document.nodeCreate("objectgroup")) return false;
    document.setAttributeInt("id", id);
    document.setAttributeString("name", name);
    document.setAttributeString("draworder", "topdown");
    return true;
}

bool writeUvttOccluders(XML& document, const UvttDocument& doc, yyjson_val* paths, UvttWriteCounters& counters,
                        const UvttBlocking& blocking, string& error) {
    if (!paths) return true;
    Properties properties;
    // Built once, as the same blocking applies to each occluder.
    addBlocking(properties, blocking);
    UvttPoints points;
    size_t index = 0, count = 0;
    yyjson_val* path = nullptr;
    yyjson_arr_foreach(paths, index, count, path) {
        bool ring = false;
        if (!readUvttPath(doc, path, points, ring, counters.geometryPoints, error)) return false;
        // Paths that shrink to fewer than two distinct points are counted but use up no id or name
        // number.
        if (points.size() < 2) {
            ++counters.skippedPaths;
            continue;
        }
        // A ring becomes a polygon, which closes itself, so the closing point dropped by
        // readUvttPath is not needed. An open path becomes a polyline.
        if (!writeObject(document, counters.nextObjectId, numbered("Occluder", counters.occluders + 1), "ZovOccluder",
                         points.front(), properties, ring ? "polygon" : "polyline", pointsText(points)))
            return failWith(error, "UVTT occluder XML could not be created.");
        ++counters.nextObjectId;
        ++counters.occluders;
    }
    return true;
}

bool writeUvttPortals(XML& document, const UvttDocument& doc, bool merge, UvttWriteCounters& counters,
                      const UvttBlocking& blocking, string& error) {
    UvttPortals portals;
    // Collected in full before writing, because a later segment may still extend the portal before
    // it. Invalid portal data therefore fails before the first portal is written.
    if (!collectUvttPortals(doc, merge, portals, counters.skippedPaths, counters.geometryPoints, error)) return false;
    for (const UvttPortal& portal : portals) {
        Properties properties{{"zovscn_portal_closed", "bool", portal.closed ? "true" : "false"}};
        addBlocking(properties, blocking);
        if (!writeObject(document, counters.nextObjectId, numbered("Portal", counters.portals + 1), "ZovPortal",
                         portal.points.front(), properties, "polyline", pointsText(portal.points)))
            return failWith(error, "UVTT portal XML could not be created.");
        ++counters.nextObjectId;
        ++counters.portals;
    }
    return true;
}

// Validates each light in turn and writes it at once, so lights before a faulty one are already in
// the document when this fails.
bool writeUvttLights(XML& document, const UvttDocument& doc, UvttWriteCounters& counters, string& error) {
    size_t index = 0, count = 0;
    yyjson_val* light = nullptr;
    yyjson_arr_foreach(doc.lights, index, count, light) {
        if (!yyjson_is_obj(light)) return failWith(error, "UVTT light must be an object.");
        double gx = 0, gy = 0, range = 0, intensity = 1;
        if (!uvttFinitePoint(yyjson_obj_get(light, "position"), gx, gy) ||
            !uvttFiniteNumber(yyjson_obj_get(light, "range"), range) || range < 0)
            return failWith(error, "UVTT light contains an invalid position or range.");
        yyjson_val* intensityValue = yyjson_obj_get(light, "intensity");
        // An absent intensity keeps the default of 1; a present one must be a number from 0 to 1,
        // both included.
        if (intensityValue && (!uvttFiniteNumber(intensityValue, intensity) || intensity < 0 || intensity > 1))
            return failWith(error, "UVTT light intensity must be a finite value between 0 and 1.");
        string colour;
        if (!normalizeUvttColor(yyjson_obj_get(light, "color"), colour))
            return failWith(error, "UVTT light color must use RRGGBB or AARRGGBB hexadecimal format.");
        yyjson_val* shadows = yyjson_obj_get(light, "shadows");
        if (shadows && !yyjson_is_bool(shadows)) return failWith(error, "UVTT light shadows field must be boolean.");
        const UvttPoint position = doc.toPixels(gx, gy);
        // The range is given in cells: 4 cells at 70 pixels each make 280. The check below allows
        // up to twice the longer map side, so 2800 for a map of 1400 by 700.
        const double rangePixels = range * doc.pixelsPerGrid;
        if (!doc.insideBounds(position) || !std::isfinite(rangePixels) ||
            rangePixels > 2.0 * std::max(doc.pixelWidth, doc.pixelHeight))
            return failWith(error, "UVTT light converts to an unsupported pixel value.");
        // The colour is written without a type attribute, and a light that does not mention
        // shadows casts them.
        const Properties properties{{"zovscn_light_range_px", "float", formatUvttNumber(rangePixels)},
                                    {"zovscn_light_intensity", "float", formatUvttNumber(intensity)},
                                    {"zovscn_light_color", "", colour},
                                    {"zovscn_light_shadows", "bool", !shadows || yyjson_get_bool(shadows) ? "true" : "false"}};
        if (!writeObject(document, counters.nextObjectId, numbered("Light", counters.lights + 1), "ZovLight", position,
                         properties, "point", ""))
            return failWith(error, "UVTT light XML could not be created.");
        ++counters.nextObjectId;
        ++counters.lights;
    }
    return true;
}

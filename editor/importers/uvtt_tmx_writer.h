#pragma once
// Writes what a Universal VTT map holds as object groups of a TMX document in the kit's scene
// dialect: occluders, portals and lights with the kit's own types and properties. The XML
// cursor stands on the map's root element before and after each call.
#include <Kestrova/Memory.h>

#include <cstdint>

#include "importers/uvtt_reader.h"

namespace Kestrova {
class XML;
}

// What one import has written so far.
struct UvttWriteCounters {
    int32_t nextObjectId = 1;
    int32_t occluders = 0;
    int32_t portals = 0;
    int32_t lights = 0;
    // Paths and portals with fewer than two points kept.
    int32_t skippedPaths = 0;
    // Every source point of walls, object outlines and portal bounds, for the import's limit.
    uint64_t geometryPoints = 0;
};

// The blocking properties given to occluders and portals.
struct UvttBlocking {
    bool light = true;
    bool particles = false;
    bool movement = false;
};

// 0 below 0.0000005 in magnitude, else "%.6f" without trailing zeros or a bare point.
Kestrova::string formatUvttNumber(double value);
// The first free object id after every object of the root's object groups (and the root's
// nextobjectid), when `total` more ids fit below 2^31; false otherwise.
bool reserveUvttObjectIds(Kestrova::XML& document, uint64_t total, int32_t& nextId);
// Appends <objectgroup id name draworder="topdown"> to the root; the cursor stays inside it.
bool writeUvttObjectGroup(Kestrova::XML& document, int32_t id, const Kestrova::string& name);
// Each writer appends to the object group under the cursor and leaves the cursor there.
bool writeUvttOccluders(Kestrova::XML& document, const UvttDocument& doc, yyjson_val* paths,
                        UvttWriteCounters& counters, const UvttBlocking& blocking, Kestrova::string& error);
bool writeUvttPortals(Kestrova::XML& document, const UvttDocument& doc, bool merge, UvttWriteCounters& counters,
                      const UvttBlocking& blocking, Kestrova::string& error);
bool writeUvttLights(Kestrova::XML& document, const UvttDocument& doc, UvttWriteCounters& counters,
                     Kestrova::string& error);

#pragma once
// Universal VTT maps (.dd2vtt, .df2vtt, .uvtt): a JSON document giving a grid, an optional
// embedded picture, sight-blocking walls and object outlines, doors and windows (portals) and
// point lights. The reader checks the top level once; paths, portals and lights are checked
// as they are read, so that a caller reads each only once. Coordinates are given in grid cells
// and handed out in pixels of the map, y growing downwards.
#include <Kestrova/Memory.h>

#include <cstdint>

struct yyjson_doc;
struct yyjson_val;

// Limits that keep a generated scene and its text bounded.
inline constexpr int64_t UVTT_MAX_FILE_SIZE = 134217728;
inline constexpr uint64_t UVTT_MAX_OBJECTS = 65536;
inline constexpr uint64_t UVTT_MAX_GEOMETRY_POINTS = 500000;
inline constexpr int64_t UVTT_MAX_WHOLE_NUMBER = 536870911;
inline constexpr int64_t SCENE_IMPORT_MAX_CELLS = 16777216;

struct UvttPoint {
    double x = 0;
    double y = 0;
};
using UvttPoints = Kestrova::vector<UvttPoint>;

struct UvttPortal {
    UvttPoints points;
    bool closed = true;
};
using UvttPortals = Kestrova::vector<UvttPortal>;

// What parsing found. Owns the JSON tree; the value pointers point into it.
struct UvttDocument {
    UvttDocument() = default;
    ~UvttDocument();
    UvttDocument(const UvttDocument&) = delete;
    UvttDocument& operator=(const UvttDocument&) = delete;

    yyjson_doc* json = nullptr;
    yyjson_val* image = nullptr;
    yyjson_val* walls = nullptr;
    yyjson_val* objectOccluders = nullptr;
    yyjson_val* portals = nullptr;
    yyjson_val* lights = nullptr;
    double originX = 0;
    double originY = 0;
    int32_t cellsX = 0;
    int32_t cellsY = 0;
    int32_t pixelsPerGrid = 0;
    int32_t pixelWidth = 0;
    int32_t pixelHeight = 0;
    bool portalsMalformed = false;
    bool bakedLighting = false;
    bool hasAmbientLight = false;
    // 0xRRGGBBAA.
    uint32_t ambientColor = 0xFFFFFFFFu;
    bool newerFormat = false;
    double formatVersion = 0;
    Kestrova::string generator;

    // Grid cells to map pixels.
    UvttPoint toPixels(double gx, double gy) const;
    // Within one grid cell of margin around the map.
    bool insideBounds(const UvttPoint& p) const;
};

// Reads and checks the file; 0, or a negative code with the reason in `error`. The caller
// releases `doc` (its destructor does) in every case.
int parseUvttDocument(const Kestrova::string& path, UvttDocument& doc, Kestrova::string& error);
// The same over bytes already in memory (the fuzz target and the benchmark start here).
int parseUvttBytes(const uint8_t* bytes, size_t size, UvttDocument& doc, Kestrova::string& error);

// One path as pixel points: consecutive repeats dropped, a ring's closing point dropped and
// `closedRing` set. `pointCount` counts every source point for the whole import.
bool readUvttPath(const UvttDocument& doc, yyjson_val* path, UvttPoints& points, bool& closedRing,
                  uint64_t& pointCount, Kestrova::string& error);
// Portals with at least two points; with `merge`, a segment that continues the one before
// it (same state, sharing an end) is joined to it.
bool collectUvttPortals(const UvttDocument& doc, bool merge, UvttPortals& portals, int32_t& skippedPaths,
                        uint64_t& pointCount, Kestrova::string& error);
// "#RRGGBBAA" from "RRGGBB" or "AARRGGBB" text (one optional '#'); a missing value is opaque
// white. False when the value is present but not such text.
bool normalizeUvttColor(yyjson_val* value, Kestrova::string& colour);

// Small JSON readers shared by the reader and the builder. A finite number of any JSON kind.
bool uvttFiniteNumber(yyjson_val* value, double& out);
// An object with finite numbers "x" and "y".
bool uvttFinitePoint(yyjson_val* value, double& x, double& y);
// The element count of an array value, 0 for none.
uint64_t uvttArrayCount(yyjson_val* array);

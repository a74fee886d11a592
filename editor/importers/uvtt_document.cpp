// The top level of a Universal VTT document: the grid, the kinds of the arrays, the counts and
// the lighting environment. Everything the builder later turns into objects is only located
// here, not read.
#include <Kestrova/Main.h>
#include <Kestrova/Tool.h>
#include <yyjson.h>

#include <cmath>
#include <cstdio>

#include "importers/editor_memory.h"
#include "importers/uvtt_reader.h"
#include "importers/read_whole_file.h"

using namespace Kestrova;

namespace {

// The JSON library's memory is booked to its own module so the memory report shows it apart.
void* jsonAlloc(void*, size_t size) { return CMem::alloc(size, MM_YYJSON); }
// The old size yyjson passes is ignored, because CMem::realloc needs only the block and the new
// size.
void* jsonRealloc(void*, void* block, size_t, size_t size) { return CMem::realloc(block, size, MM_YYJSON); }
void jsonFree(void*, void* block) { CMem::free(block); }
// yyjson keeps a copy of this table in the document, so yyjson_doc_free in the destructor releases
// the tree through jsonFree. The context is null because the functions ignore it.
const yyjson_alc kJsonAllocator = {jsonAlloc, jsonRealloc, jsonFree, nullptr};

int fail(string& error, const char* message, int code) {
    error = message;
    return code;
}

// A finite number within 0.0001 of a whole number from 1 to 2^29 - 1 (a value that rounds to 0
// passes here and is refused by the caller's range check).
bool positiveWhole(yyjson_val* value, int32_t& out) {
    double number = 0;
    if (!uvttFiniteNumber(value, number) || number <= 0 || number > double(UVTT_MAX_WHOLE_NUMBER)) return false;
    // Rounds to the nearest whole number: 69.99995 gives 70 and passes, being 0.00005 away, while
    // 69.5 also gives 70 but is 0.5 away and fails.
    const double nearest = std::floor(number + 0.5);
    if (std::fabs(number - nearest) > 0.0001) return false;
    out = int32_t(nearest);
    return true;
}

// The checks stop at the first failure, so doc may be partly filled when this returns false.
// Missing members come back from yyjson as null and fail the type tests.
bool readResolution(yyjson_val* root, UvttDocument& doc) {
    yyjson_val* resolution = yyjson_obj_get(root, "resolution");
    if (!yyjson_is_obj(resolution)) return false;
    yyjson_val* size = yyjson_obj_get(resolution, "map_size");
    return uvttFinitePoint(yyjson_obj_get(resolution, "map_origin"), doc.originX, doc.originY) &&
           yyjson_is_obj(size) && positiveWhole(yyjson_obj_get(size, "x"), doc.cellsX) &&
           positiveWhole(yyjson_obj_get(size, "y"), doc.cellsY) &&
           positiveWhole(yyjson_obj_get(resolution, "pixels_per_grid"), doc.pixelsPerGrid);
}

// A present member that is not an array fails.
bool optionalArray(yyjson_val* root, const char* key, yyjson_val*& out) {
    // Stored before the type test, so after a failure out still points at the value that is not an
    // array.
    out = yyjson_obj_get(root, key);
    return !out || yyjson_is_arr(out);
}

}  // namespace

// Frees the tree, after which the image, wall, portal and light pointers taken from it are
// invalid.
UvttDocument::~UvttDocument() {
    if (json) yyjson_doc_free(json);
}

UvttPoint UvttDocument::toPixels(double gx, double gy) const {
    // With origin (2, 1) and 70 pixels per cell, grid point (5, 3) becomes (210, 140).
    return {(gx - originX) * pixelsPerGrid, (gy - originY) * pixelsPerGrid};
}

bool UvttDocument::insideBounds(const UvttPoint& p) const {
    const double margin = pixelsPerGrid;
    // Edges count as inside: a map 1400 pixels wide with 70-pixel cells accepts x from -70 to
    // 1470. A NaN coordinate fails the comparisons and is refused.
    return p.x >= -margin && p.x <= pixelWidth + margin && p.y >= -margin && p.y <= pixelHeight + margin;
}

bool uvttFiniteNumber(yyjson_val* value, double& out) {
    if (!yyjson_is_num(value)) return false;
    // Integers and reals both arrive as double. out is written before the finite test, so callers
    // may use it only when this returns true.
    out = yyjson_get_num(value);
    return std::isfinite(out);
}

bool uvttFinitePoint(yyjson_val* value, double& x, double& y) {
    return yyjson_is_obj(value) && uvttFiniteNumber(yyjson_obj_get(value, "x"), x) &&
           uvttFiniteNumber(yyjson_obj_get(value, "y"), y);
}

uint64_t uvttArrayCount(yyjson_val* array) { return yyjson_is_arr(array) ? yyjson_arr_size(array) : 0; }

// Loads the file and hands its bytes to parseUvttBytes, whose code and error text pass through
// unchanged. Only a failed read gets its own code here.
int parseUvttDocument(const string& path, UvttDocument& doc, string& error) {
    error.clear();
    uint8_t* bytes = nullptr;
    int size = 0;
    if (readWholeFile(path, bytes, size, UVTT_MAX_FILE_SIZE) != 0)
        return fail(error, "UVTT file is empty, unreadable, or exceeds the 128 MB import limit.", -1278);
    // The tree copies what it needs, so the file's bytes go as soon as it exists.
    const EditorZov::EditorBytes held(bytes);
    return parseUvttBytes(bytes, size_t(size), doc, error);
}

// Checks the document from the outside in, returning a distinct code at the first failure. Pass a
// newly made doc: doc.json is overwritten without releasing an earlier tree, and flags such as
// hasAmbientLight are only ever switched on. After a failure doc may hold the tree and some
// fields, which its destructor handles.
int parseUvttBytes(const uint8_t* bytes, size_t size, UvttDocument& doc, string& error) {
    error.clear();
    yyjson_read_err readError{};
    // Without the in-situ flag the reader never writes into the bytes.
    doc.json = yyjson_read_opts(reinterpret_cast<char*>(const_cast<uint8_t*>(bytes)), size, 0, &kJsonAllocator,
                                &readError);
    if (!doc.json) {
        char text[256];
        std::snprintf(text, sizeof text, "UVTT JSON could not be parsed at byte %llu: %s",
                      static_cast<unsigned long long>(readError.pos), readError.msg ? readError.msg : "unknown error");
        error = text;
        return -1277;
    }
    yyjson_val* root = yyjson_doc_get_root(doc.json);
    if (!yyjson_is_obj(root)) return fail(error, "UVTT root must be a JSON object.", -511);

    // A document without a format keeps version 0. Version 2 and above is only flagged through
    // newerFormat; parsing goes on as usual.
    if (yyjson_val* format = yyjson_obj_get(root, "format")) {
        if (!uvttFiniteNumber(format, doc.formatVersion) || doc.formatVersion < 0)
            return fail(error, "UVTT format version must be a nonnegative finite number.", -510);
        doc.newerFormat = doc.formatVersion >= 2.0;
    }

    if (!readResolution(root, doc))
        return fail(error,
                    "UVTT resolution must contain a finite map_origin, positive whole map_size, and positive whole "
                    "pixels_per_grid.",
                    -509);
    // Widened before multiplying: each value can reach 2^29 - 1, so a product can need 58 bits.
    // The cell limit of 16777216 is 4096 squared, so pixels_per_grid may be at most 4096.
    const int64_t cellsX = doc.cellsX, cellsY = doc.cellsY, ppg = doc.pixelsPerGrid;
    if (cellsX < 1 || cellsY < 1 || ppg < 1 || cellsX * cellsY > SCENE_IMPORT_MAX_CELLS ||
        ppg * ppg > SCENE_IMPORT_MAX_CELLS)
        return fail(error, "UVTT map dimensions or pixels_per_grid exceed the Scene 64 MB TMX data limit.", -508);
    // The area check alone does not bound one side: 16777216 by 1 cells at 4096 pixels passes it,
    // yet the width would be 2^36. Past this test both products fit in int32_t.
    if (cellsX * ppg > UVTT_MAX_WHOLE_NUMBER || cellsY * ppg > UVTT_MAX_WHOLE_NUMBER)
        return fail(error, "UVTT pixel dimensions are outside the supported range.", -507);
    doc.pixelWidth = int32_t(cellsX * ppg);
    doc.pixelHeight = int32_t(cellsY * ppg);

    // Only the type is checked; the base64 text is not decoded here, and a map without an image is
    // accepted.
    doc.image = yyjson_obj_get(root, "image");
    if (doc.image && !yyjson_is_str(doc.image)) return fail(error, "UVTT image must be a base64 string.", -506);
    if (!optionalArray(root, "line_of_sight", doc.walls))
        return fail(error, "UVTT field 'line_of_sight' must be an array.", -505);
    if (!optionalArray(root, "objects_line_of_sight", doc.objectOccluders))
        return fail(error, "UVTT field 'objects_line_of_sight' must be an array.", -504);
    // An absent member succeeds with null. After a failure the pointer still refers to the wrong
    // kind of value, so it is cleared.
    if (!optionalArray(root, "portals", doc.portals)) {
        // Malformed portals only switch portal import off; the rest of the map stays usable.
        doc.portals = nullptr;
        doc.portalsMalformed = true;
    }
    if (!optionalArray(root, "lights", doc.lights)) return fail(error, "UVTT field 'lights' must be an array.", -502);
    // Counts only the top-level elements, before any is read; the points inside the paths are
    // limited separately by readUvttPath. Absent arrays add 0.
    const uint64_t objects = uvttArrayCount(doc.walls) + uvttArrayCount(doc.objectOccluders) +
                             uvttArrayCount(doc.portals) + uvttArrayCount(doc.lights);
    if (objects > UVTT_MAX_OBJECTS) return fail(error, "UVTT contains too many geometry and light objects.", -501);

    yyjson_val* environment = yyjson_obj_get(root, "environment");
    // yyjson_obj_get accepts a null object, so a missing environment simply yields null. The root
    // member is consulted only when the environment has none; an explicit false there wins over a
    // true at the root.
    yyjson_val* baked = yyjson_obj_get(environment, "baked_lighting");
    if (!baked) baked = yyjson_obj_get(root, "baked_lighting");
    // Only the JSON literal true counts; the number 1 or the text "true" leaves this off.
    doc.bakedLighting = yyjson_is_true(baked);
    // Tested here because normalizeUvttColor turns a missing value into white, which would look
    // like a given colour. A JSON null is a present value and fails.
    if (yyjson_val* ambient = yyjson_obj_get(environment, "ambient_light")) {
        string colour;
        if (!normalizeUvttColor(ambient, colour))
            return fail(error, "UVTT ambient_light must use RRGGBB or AARRGGBB hexadecimal format.", -500);
        doc.hasAmbientLight = true;
        doc.ambientColor = uint32_t(Main::instance().tool().strHexToInt(colour));
    }

    yyjson_val* software = yyjson_obj_get(root, "software");
    yyjson_val* creator = yyjson_obj_get(root, "creator");
    // A software member that is not a string is passed over in favour of creator instead of
    // failing the import.
    yyjson_val* name = yyjson_is_str(software) ? software : yyjson_is_str(creator) ? creator : nullptr;
    doc.generator = name ? string(yyjson_get_str(name), yyjson_get_len(name)) : string("Universal VTT");
    return 0;
}

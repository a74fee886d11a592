// Arbitrary bytes as a Universal VTT map: the reader either refuses them with a code and a
// message or accepts a document within its limits, and an accepted one is built into a new
// Scene (picture, occluders, portals, lights) that either loads or is refused whole, leaving
// no Scene, XML document or picture behind. Inputs are kept to 64 KiB so each run stays short.
// Seeds: tests/data/editor/uvtt_corpus.
#include <Kestrova/Image.h>
#include <Kestrova/Main.h>
#include <Kestrova/Scene.h>
#include <Kestrova/XML.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "importers/uvtt_reader.h"
#include "scenes/scene_import_settings.h"
#include "scenes/scene_uvtt_builder.h"

using namespace Kestrova;

namespace {

constexpr size_t kMaxInput = 65536;

void check(bool condition) {
    if (!condition) std::abort();
}

void build(const UvttDocument& doc, size_t size) {
    Main& kit = Main::instance();
    const int images = kit.imageMgr().getCount();
    const int documents = kit.xmlMgr().getCount();
    SceneImportSettings settings(true);
    settings.sourcePath = "fuzz.uvtt";
    settings.uvttMapMode = doc.image ? int(size % 2) : 2;
    settings.tileWidth = settings.tileHeight = doc.pixelsPerGrid;
    settings.padToTile = size % 3 == 0;
    settings.uvttMergePortals = size % 4 < 2;
    settings.uvttImportPortals = !doc.portalsMalformed;
    settings.uvttPortalSegmentCount = int32_t(uvttArrayCount(doc.portals));
    // The dialog refuses pictures beyond these before the builder runs.
    if (settings.uvttMapMode == 0 &&
        (int64_t(doc.pixelWidth) * doc.pixelHeight > UVTT_MAX_IMAGE_PIXELS ||
         !fitsUvttTileConversion(doc.pixelWidth, doc.pixelHeight, settings.tileWidth, settings.tileHeight)))
        settings.uvttMapMode = 2;

    Scene* scene = kit.sceneMgr().get(kit.sceneMgr().create("fuzz.tmx", 0));
    check(scene != nullptr);
    int newId = 0;
    string report, error;
    const int result = buildUvttScene(scene, settings, true, doc, "", newId, report, error);
    if (result == 0) {
        check(scene != nullptr && newId > 0 && kit.sceneMgr().get(newId) == scene && !report.empty());
        scene->update(0);
    } else {
        check(result < 0 && newId == 0 && !error.empty());
    }
    kit.sceneMgr().close(0);
    check(kit.imageMgr().getCount() == images);
    check(kit.xmlMgr().getCount() == documents);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > kMaxInput) return 0;
    // An exact-size copy, so that the sanitizer sees any read past the bytes.
    auto* bytes = static_cast<uint8_t*>(std::malloc(size ? size : 1));
    if (size) std::memcpy(bytes, data, size);
    UvttDocument doc;
    string error;
    const int code = parseUvttBytes(bytes, size, doc, error);
    std::free(bytes);
    if (code != 0) {
        check(code < 0 && !error.empty());
        return 0;
    }
    check(doc.pixelWidth >= 1 && doc.pixelHeight >= 1 &&
          uvttArrayCount(doc.walls) + uvttArrayCount(doc.objectOccluders) + uvttArrayCount(doc.portals) +
                  uvttArrayCount(doc.lights) <=
              UVTT_MAX_OBJECTS);
    build(doc, size);
    return 0;
}

#pragma once
// Turns a Universal VTT map into Scene content: the map picture as a tile or image layer, an
// object layer of occluders and portals and one of lights. The content is written as TMX text
// (a new map, or the open Scene serialised) and loaded as a new Scene, which replaces the one
// passed in only once everything succeeded.
#include <Kestrova/Memory.h>

#include <cstdint>

#include "importers/uvtt_tmx_writer.h"

namespace Kestrova {
class Scene;
}
struct SceneImportSettings;

// The cell limit of a tile conversion, and the largest embedded picture.
inline constexpr int64_t UVTT_MAX_TILE_CELLS = 262144;
inline constexpr int64_t UVTT_MAX_IMAGE_SIDE = 16384;
inline constexpr int64_t UVTT_MAX_IMAGE_PIXELS = 16777216;
inline constexpr uint64_t UVTT_MAX_IMAGE_TEXT = 89478616;
inline constexpr uint64_t UVTT_MAX_IMAGE_BYTES = 67108864;

// The prefix of the new layers' names: `name` in Add layer mode, else the source's file name
// ("UVTT" when it has none).
Kestrova::string uvttLayerPrefix(const SceneImportSettings& settings, bool newScene);
// "" in New Scene mode, else the prefix and a space.
Kestrova::string uvttLayerNameBase(const SceneImportSettings& settings, bool newScene);
// Whether a picture of that size may be cut into tiles of that size within the limits.
bool fitsUvttTileConversion(int32_t width, int32_t height, int32_t tileWidth, int32_t tileHeight);
// The embedded picture as layer `targetLayer` of `scene`; 0 or a negative code with `error`.
int importUvttMapImage(Kestrova::Scene* scene, const SceneImportSettings& settings, const UvttDocument& doc,
                       const Kestrova::string& layerName, Kestrova::string& error);

// Which layers an import makes and where they go.
struct UvttLayerPlan {
    // "" in New Scene mode, else the prefix and a space.
    Kestrova::string base;
    bool walls = false;
    bool objectOccluders = false;
    bool portals = false;
    bool lights = false;
    bool occluderLayer = false;
    bool lightLayer = false;
    // New Scene with a map: an empty group holds the map's slot until the picture arrives.
    bool mapBootstrap = false;
    int occluderSlot = 0;
    int lightSlot = 0;
    int lastSlot = 0;
};

// The TMX text of an import, before it is loaded: a new map, or `scene` serialised, with the
// new object groups appended.
struct UvttSceneText {
    UvttSceneText() = default;
    ~UvttSceneText();
    UvttSceneText(const UvttSceneText&) = delete;
    UvttSceneText& operator=(const UvttSceneText&) = delete;

    UvttLayerPlan plan;
    UvttWriteCounters counters;
    // The number naming this import's temporary document and Scene.
    unsigned number = 0;
    // From Kestrova::CMem; freed with the record.
    unsigned char* text = nullptr;
    int size = 0;
};

// 0 with the text, or a negative code with `error`.
int stageUvttSceneText(Kestrova::Scene& scene, const SceneImportSettings& settings, bool newScene,
                       const UvttDocument& doc, UvttSceneText& staged, Kestrova::string& error);

// The whole import of a parsed map. On success `scene` is the new Scene, `newSceneId` its id,
// and `report` the text for the user. On failure a negative code with `error`; `newSceneId`
// stays 0 and in Add layer mode `scene` is untouched. In New Scene mode the empty Scene passed
// in is closed once the text is ready, and `scene` is then null whatever follows.
// `archivePath` is where the scene's references are looked up (the open archive's file).
int buildUvttScene(Kestrova::Scene*& scene, const SceneImportSettings& settings, bool newScene,
                   const UvttDocument& doc, const Kestrova::string& archivePath, int& newSceneId,
                   Kestrova::string& report, Kestrova::string& error);

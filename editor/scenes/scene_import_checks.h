#pragma once
// The small checks that the import validation, the importers and the animated tile converter
// share. Each failing check replaces `error` with its message and returns false; a passing
// check leaves `error` alone. None shows a box: the commands do.
#include <Kestrova/Memory.h>

#include <cstdint>

namespace Kestrova {
class Scene;
}

// Largest tile side, and largest side of a generated tile atlas, in pixels.
inline constexpr int SCENE_IMPORT_MAX_TILE_SIZE = 4096;
// Largest decoded frame (padded to whole tiles, 4 bytes a pixel) and largest total of the
// frames held decoded at once.
inline constexpr uint64_t SCENE_IMPORT_MAX_FRAME_DATA = 67108864;
// Largest number of tile samples (map cells times sampled frames).
inline constexpr uint64_t SCENE_IMPORT_MAX_TILE_SAMPLES = 65536;

// Whether a layer of `scene` bears exactly `name` (letter case counts). False for a null
// scene or an empty name.
bool isLayerNameInUse(Kestrova::Scene* scene, const Kestrova::string& name);
// Whether slot `targetLayer` (from 1) may receive a new layer: an empty slot or one past the
// last. A null scene passes.
bool checkTargetLayer(Kestrova::Scene* scene, int targetLayer, Kestrova::string& error);
// A finite percentage from 1 to 100.
bool checkMatchPercent(float matchPercent, Kestrova::string& error);
// Whether frames of that size may be cut into tiles within the import limits.
// `decodedFrames` are held in memory at once; `sampledFrames` are cut into tile samples.
bool checkFrameGrid(int frameWidth, int frameHeight, int tileWidth, int tileHeight, int decodedFrames,
                    int sampledFrames, bool pad, Kestrova::string& error);
// A near-square atlas for `tileCount` tiles; the outputs are 0 unless it fits.
bool planTileAtlas(int tileWidth, int tileHeight, int tileCount, int& columns, int& atlasWidth, int& atlasHeight,
                   Kestrova::string& error);

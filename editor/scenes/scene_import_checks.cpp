/*
 * Tests import settings against the scene and against size limits, using plain arithmetic and
 * lookups without changing the scene. The checks keep no state and stop at the first failure,
 * whose message goes to `error`; on success `error` is left as it was, so callers clear it
 * themselves. The name lookup is the exception: it reports no message, and true means the name is
 * taken.
 */
#include "scenes/scene_import_checks.h"

#include <Kestrova/Scene.h>

#include <cmath>

using namespace Kestrova;

bool isLayerNameInUse(Scene* scene, const string& name) {
    if (!scene || name.empty()) return false;
    // Slots count from 1. Empty ones are skipped, so a name still attached to one does not count
    // as used.
    for (int slot = 1; slot <= scene->getLayerCount(SLT_NONE); ++slot) {
        if (scene->getLayerType(slot) == SLT_NONE) continue;
        string layerName;
        if (scene->getLayerName(slot, layerName) && layerName == name) return true;
    }
    return false;
}

bool checkTargetLayer(Scene* scene, int targetLayer, string& error) {
    if (!scene) return true;
    if (targetLayer <= 0) {
        error = "Target layer is invalid.";
        return false;
    }
    // A slot past the last one is free, as a layer yet to be created. The count is compared first
    // so that getLayerType is not asked about a slot that does not exist.
    if (targetLayer > scene->getLayerCount(SLT_NONE) || scene->getLayerType(targetLayer) == SLT_NONE) return true;
    error = "Target layer is already occupied. Select an empty slot or create a new layer.";
    return false;
}

bool checkMatchPercent(float matchPercent, string& error) {
    // Both ends are allowed: 1 and 100 pass.
    if (std::isfinite(matchPercent) && matchPercent >= 1.0f && matchPercent <= 100.0f) return true;
    error = "Match percentage must be a finite value between 1 and 100.";
    return false;
}

bool checkFrameGrid(int frameWidth, int frameHeight, int tileWidth, int tileHeight, int decodedFrames,
                    int sampledFrames, bool pad, string& error) {
    if (frameWidth < 1 || frameHeight < 1 || tileWidth < 1 || tileHeight < 1 || decodedFrames < 1 ||
        sampledFrames < 1) {
        error = "Frame sequence dimensions or frame counts are invalid.";
        return false;
    }
    if (tileWidth > SCENE_IMPORT_MAX_TILE_SIZE || tileHeight > SCENE_IMPORT_MAX_TILE_SIZE) {
        error = "Tile size exceeds the maximum generated atlas dimension.";
        return false;
    }
    if (!pad && (frameWidth % tileWidth != 0 || frameHeight % tileHeight != 0)) {
        error = "Frame resolution is not divisible by tile size.";
        return false;
    }
    // Rounds up to whole tiles: 100 pixels at 32 give (100 + 31) / 32 = 4 columns, 128 padded.
    // Without padding the division is exact, so the same formula serves both cases.
    const uint64_t columns = (uint64_t(frameWidth) + uint64_t(tileWidth) - 1) / uint64_t(tileWidth);
    const uint64_t rows = (uint64_t(frameHeight) + uint64_t(tileHeight) - 1) / uint64_t(tileHeight);
    const uint64_t cells = columns * rows;
    if (cells > 2147483647u) {
        error = "Frame tile grid is invalid or too large.";
        return false;
    }
    const uint64_t paddedWidth = columns * uint64_t(tileWidth);
    const uint64_t paddedHeight = rows * uint64_t(tileHeight);
    // The order matters: with both sides within the int range, the product times 4 still fits in
    // 64 bits.
    if (paddedWidth > 2147483647u || paddedHeight > 2147483647u ||
        paddedWidth * paddedHeight * 4u > SCENE_IMPORT_MAX_FRAME_DATA) {
        error = "Decoded frame size exceeds the import limit.";
        return false;
    }
    // Memory is counted over all decoded frames, whereas the tile samples below count only the
    // sampled ones.
    if (uint64_t(decodedFrames) * paddedWidth * paddedHeight * 4u > SCENE_IMPORT_MAX_FRAME_DATA) {
        error = "Decoded frame data exceeds the import limit.";
        return false;
    }
    if (cells * uint64_t(sampledFrames) > SCENE_IMPORT_MAX_TILE_SAMPLES) {
        error = "Frame sequence has too many tile samples. Increase tile size, reduce frames, or crop the source.";
        return false;
    }
    return true;
}

bool planTileAtlas(int tileWidth, int tileHeight, int tileCount, int& columns, int& atlasWidth, int& atlasHeight,
                   string& error) {
    columns = atlasWidth = atlasHeight = 0;
    if (tileWidth < 1 || tileHeight < 1 || tileCount < 1) {
        error = "Generated atlas dimensions are invalid.";
        return false;
    }
    // Aims at a nearly square atlas: 10 tiles give 4 columns and 3 rows, so 16x16 tiles need 64x48
    // with two places left over.
    const int64_t planColumns = int64_t(std::ceil(std::sqrt(double(tileCount))));
    const int64_t rows = (int64_t(tileCount) + planColumns - 1) / planColumns;
    const int64_t width = int64_t(tileWidth) * planColumns;
    const int64_t height = int64_t(tileHeight) * rows;
    if (width > SCENE_IMPORT_MAX_TILE_SIZE || height > SCENE_IMPORT_MAX_TILE_SIZE) {
        error = "Generated atlas exceeds the maximum atlas size. Reduce frames or crop the source.";
        return false;
    }
    // The outputs are set only here, so they stay 0 after any failure.
    columns = int(planColumns);
    atlasWidth = int(width);
    atlasHeight = int(height);
    return true;
}

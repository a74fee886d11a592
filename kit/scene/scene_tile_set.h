#pragma once
// A tile set of a scene: which global tile ids it gives out and the Tiles that draw them.
#include <Kestrova/Scene.h>

#include "core/framework/pimpl.h"

namespace Kestrova {

struct SceneTileAnimation {
    int currentFrame = 0;
    vector<int> frames;
    vector<int> durations;
    uint64_t lastTicks = 0;

    // Catches up with now, at most 64 frames per call, keeping each frame's exact cadence.
    void advance(uint64_t now);
};

// Owns its Tiles: destroying the record closes them.
struct SceneTileSet : public CMemAllocator {
    ~SceneTileSet();
    SceneTileSet() = default;
    SceneTileSet(const SceneTileSet&) = delete;
    SceneTileSet& operator=(const SceneTileSet&) = delete;

    bool holds(uint32_t gid) const;
    // The Tile that draws a held id: key gid for a collection, 0 for an image tile set.
    uint32_t resourceKey(uint32_t gid) const { return type == STST_COLLECTION ? gid : 0u; }

    uint32_t firstGid = 0;
    string sourceName;
    string sourceArchive;
    string sourceDirectory;
    eSceneStorageMode storageMode = SSM_MEMORY;
    eSceneTileSetType type = STST_TILESET;
    uint32_t tileCount = 0;
    unordered_map<uint32_t, SceneTileAnimation> animations;
    unordered_map<uint32_t, int> tileResources;
};

inline constexpr uint32_t kGidMask = 0x0FFFFFFFu;
inline constexpr uint32_t kFlipMask = 0xF0000000u;
inline constexpr uint32_t kFlipHorizontal = 0x80000000u;
inline constexpr uint32_t kFlipVertical = 0x40000000u;
inline constexpr uint32_t kFlipDiagonal = 0x20000000u;

}  // namespace Kestrova

/*
 * Declares the hidden parts of a tile and of its manager: the first holds the cut and position,
 * the second overrides the steps the shared image resource manager leaves to each kind.
 */
#pragma once
#include <Kestrova/Tile.h>

#include "graphics/resource/image_resource_manager.h"
#include "graphics/tile/tile_grid.h"

namespace Kestrova {

// Also the first value of kTileKind, so tiles and their manager share one tag.
inline constexpr uint32_t kTileTag = 0x13000000;

class Tile::PIMPL : public ImageResourcePart {
public:
    PIMPL(int id, const string& name) : ImageResourcePart(uint32_t(id), name, kTileTag) {}

    // All zero until setOffset or a load fills it in.
    TileGrid grid;
    float x = 0.0f;
    float y = 0.0f;
};

class TileMgr::PIMPL : public ImageResourceManager {
public:
    PIMPL();

protected:
    ObjectBase* newObject(int id, const string& name) override;
    void shareSettings(const ObjectBase& parent, ObjectBase& child) override;
    string recordImageName(const uint8_t* data) const override;
    void applyRecord(ObjectBase& object, const uint8_t* data, size_t size) override;
    int finishLoad(ObjectBase& object, const uint8_t* data, size_t size) override;
    void writeRecord(const ObjectBase& object, const string& imageName, uint8_t* out) const override;
    int completeImage(ObjectBase& object, bool hadImage) override;
};

}  // namespace Kestrova

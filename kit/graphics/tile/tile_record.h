#pragma once
// The stored form of a tile: tile set mode, tile size, position and the name of its image block.
#include <Kestrova/Memory.h>

#include <cstddef>
#include <cstdint>

namespace Kestrova::TileRecord {

inline constexpr char BLOCK_TYPE[] = "ZOV_TILE";

struct Fields {
    bool tilesetMode = false;
    int32_t tileWidth = 0;
    int32_t tileHeight = 0;
    int32_t x = 0;
    int32_t y = 0;
    string imageName;
};

void build(const Fields& fields, uint8_t* out);

// 0 and the fields as stored (tile set mode only for a stored 1), or the record checks'
// codes (-1279, -2288, -1278).
int parse(const void* data, size_t size, Fields& fields);

}  // namespace Kestrova::TileRecord

#pragma once
// The stored form of a cursor: its packed hot spot and the name of its image block.
#include <Kestrova/Memory.h>

#include <cstddef>
#include <cstdint>

namespace Kestrova::CursorRecord {

inline constexpr char BLOCK_TYPE[] = "ZOV_CURSOR";

struct Fields {
    int32_t hotSpotX = 0;
    int32_t hotSpotY = 0;
    string imageName;
};

// Fills the 128 bytes of `out`: version 10, the packed hot spot, the image block name.
void build(const Fields& fields, uint8_t* out);

// 0 and the fields, or the record checks' codes (-1279, -2288, -1278).
int parse(const void* data, size_t size, Fields& fields);

}  // namespace Kestrova::CursorRecord

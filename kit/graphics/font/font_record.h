#pragma once
// The stored form of a font: its spacing, its text cursor and the name of its image block.
// The glyph tables are not stored; they are measured again from the image.
#include <Kestrova/Memory.h>

#include <cstddef>
#include <cstdint>

namespace Kestrova::FontRecord {

inline constexpr char BLOCK_TYPE[] = "ZOV_FONT";

struct Fields {
    int32_t kerning = 0;
    int32_t spaceWidth = 0;
    uint8_t textCursor = '_';
    string imageName;
};

void build(const Fields& fields, uint8_t* out);

// 0 and the fields as stored, or the record checks' codes (-1279, -2288, -1278).
int parse(const void* data, size_t size, Fields& fields);

}  // namespace Kestrova::FontRecord

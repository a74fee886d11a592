#pragma once
// The stored form of a sprite: a 128-byte header (frame size, position, speed, number of
// animations, name of the sheet's image block) followed by the animation records.
#include "graphics/sprite/animation_record.h"

#include <Kestrova/Memory.h>

#include <cstddef>
#include <cstdint>

namespace Kestrova::SpriteRecord {

inline constexpr char BLOCK_TYPE[] = "ZOV_SPRITE";
inline constexpr int kErrNoAnimations = -1277;
inline constexpr int kErrAnimationsCut = -1276;

struct Header {
    int32_t frameWidth = 0;
    int32_t frameHeight = 0;
    int32_t x = 0;
    int32_t y = 0;
    float speed = 1.0f;
    int32_t animCount = 0;
    string imageName;
};

// Bytes of a record holding `animCount` animations.
size_t sizeFor(int32_t animCount);

// Fills sizeFor(header.animCount) bytes of `out` with the header and the table.
void build(const Header& header, const AnimationRecord* table, uint8_t* out);

// 0 with the header and the first stored animation record, or: -1279, -2288, -1278 (the
// record checks); -1277 no animation; -1276 the animations run past the end of the data.
// A frame size of 0 or less reads as 1 and a speed that is not above 0 as 1.0.
int parse(const void* data, size_t size, Header& header, const uint8_t*& animations);

// The image block's name of a record that passed the record checks (128 bytes or more).
string imageNameOf(const uint8_t* record);

}  // namespace Kestrova::SpriteRecord

/*
 * Reads and writes the fields of an animation directly in its stored bytes. Counts, bounds and
 * columns are limited when used, not when loaded, so a record with odd values is still saved back
 * byte for byte.
 */
#include "graphics/sprite/animation_record.h"

#include <cstring>

namespace Kestrova {

AnimationRecord::AnimationRecord(uint16_t state) {
    std::memset(bytes, 0, SIZE);
    setState(state);
    setType(DEFAULT_TYPE);
    for (int column = 0; column < MAX_FRAMES; ++column) setFrameTime(column, DEFAULT_FRAME_TIME);
}

AnimationRecord AnimationRecord::fromBytes(const uint8_t* stored) {
    AnimationRecord record;
    std::memcpy(record.bytes, stored, SIZE);
    return record;
}

void AnimationRecord::toBytes(uint8_t* out) const { std::memcpy(out, bytes, SIZE); }

void AnimationRecord::setStoredHotSpot(uint16_t x, uint16_t y) {
    put16(OFF_HOT_X, x);
    put16(OFF_HOT_Y, y);
}

// A stored bound of 200 is read as 122, the last column.
int AnimationRecord::clampColumn(int column) {
    if (column < 0) return 0;
    return column < MAX_FRAMES ? column : MAX_FRAMES - 1;
}

int AnimationRecord::frameCount() const {
    int count = bytes[OFF_COUNT];
    return count < MAX_FRAMES ? count : MAX_FRAMES;
}

int AnimationRecord::first() const { return clampColumn(bytes[OFF_FIRST]); }

int AnimationRecord::last() const { return clampColumn(bytes[OFF_LAST]); }

uint16_t AnimationRecord::frameTime(int column) const { return get16(OFF_TIMES + 2 * size_t(clampColumn(column))); }

// A column outside the table writes its nearest end, so no write leaves the record.
void AnimationRecord::setFrameTime(int column, uint16_t ms) { put16(OFF_TIMES + 2 * size_t(clampColumn(column)), ms); }

void AnimationRecord::keepLayoutOf(const AnimationRecord& layout) {
    // Count, first and last lie side by side in bytes 7 to 9, so one copy takes all three; this
    // record changes and the layout does not.
    std::memcpy(bytes + OFF_COUNT, layout.bytes + OFF_COUNT, OFF_TIMES - OFF_COUNT);
}

}  // namespace Kestrova

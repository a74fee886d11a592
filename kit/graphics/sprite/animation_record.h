#pragma once
// One animation of a sprite, a row of its sheet, kept as the 256 bytes it is stored as so
// that loading and saving carry it unchanged.
#include "graphics/resource/record_bytes.h"

#include <cstddef>
#include <cstdint>

namespace Kestrova {

class AnimationRecord {
public:
    static constexpr size_t SIZE = 256;
    // The frame-time table has one entry per column, so a row has at most this many frames.
    static constexpr int MAX_FRAMES = 123;
    static constexpr uint16_t DEFAULT_FRAME_TIME = 500;
    static constexpr uint8_t DEFAULT_TYPE = 1;

    // A new record: the state given, hot spot (0, 0), looping, no frames, range 0 to 0 and
    // 500 ms for every frame.
    explicit AnimationRecord(uint16_t state = 0);

    static AnimationRecord fromBytes(const uint8_t* bytes);
    void toBytes(uint8_t* out) const;

    uint16_t state() const { return get16(OFF_STATE); }
    void setState(uint16_t state) { put16(OFF_STATE, state); }
    uint8_t direction() const { return uint8_t(state() >> 8); }

    // Hot spots in their stored 16-bit form.
    uint16_t storedHotSpotX() const { return get16(OFF_HOT_X); }
    uint16_t storedHotSpotY() const { return get16(OFF_HOT_Y); }
    void setStoredHotSpot(uint16_t x, uint16_t y);

    uint8_t type() const { return bytes[OFF_TYPE]; }
    void setType(uint8_t type) { bytes[OFF_TYPE] = type; }

    // Frame count and range as playback uses them. A stored record may hold any byte here,
    // so each is kept within the frame-time table: at most 123 frames, bounds 0 to 122.
    int frameCount() const;
    int first() const;
    int last() const;
    void setFrameCount(int count) { bytes[OFF_COUNT] = uint8_t(count); }
    void setFirst(int frame) { bytes[OFF_FIRST] = uint8_t(frame); }
    void setLast(int frame) { bytes[OFF_LAST] = uint8_t(frame); }

    // Time of the frame in the given column; a column outside the table reads its nearest end.
    uint16_t frameTime(int column) const;
    void setFrameTime(int column, uint16_t ms);

    // Copies this record's settings over `layout` but keeps the frame count and range that
    // `layout` measured from the sheet's pixels.
    void keepLayoutOf(const AnimationRecord& layout);

private:
    static constexpr size_t OFF_STATE = 0;
    static constexpr size_t OFF_HOT_X = 2;
    static constexpr size_t OFF_HOT_Y = 4;
    static constexpr size_t OFF_TYPE = 6;
    static constexpr size_t OFF_COUNT = 7;
    static constexpr size_t OFF_FIRST = 8;
    static constexpr size_t OFF_LAST = 9;
    static constexpr size_t OFF_TIMES = 10;

    static int clampColumn(int column);
    uint16_t get16(size_t at) const { return RecordBytes::getUInt16(bytes + at); }
    void put16(size_t at, uint16_t value) { RecordBytes::putUInt16(bytes + at, value); }

    uint8_t bytes[SIZE];
};

}  // namespace Kestrova

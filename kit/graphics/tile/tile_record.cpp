/*
 * Converts a tile's settings to and from a fixed-size record. build and parse use the same
 * offsets, so what one writes the other reads back.
 */
#include "graphics/tile/tile_record.h"

#include "graphics/resource/record_bytes.h"

#include <cstring>

namespace Kestrova::TileRecord {

namespace {

// Byte offsets from the start of the record, where the version stands. Moving one makes records
// already stored unreadable.
constexpr size_t OFF_MODE = 4;
constexpr size_t OFF_TILE_WIDTH = 8;
constexpr size_t OFF_TILE_HEIGHT = 12;
constexpr size_t OFF_X = 32;
constexpr size_t OFF_Y = 36;
constexpr size_t OFF_IMAGE_NAME = 40;

}  // namespace

void build(const Fields& fields, uint8_t* out) {
    // Cleared first so that bytes 16 to 31, which no field uses, are stored as zero.
    std::memset(out, 0, RecordBytes::RECORD_SIZE);
    RecordBytes::putInt32(out, RecordBytes::VERSION);
    RecordBytes::putInt32(out + OFF_MODE, fields.tilesetMode ? 1 : 0);
    RecordBytes::putInt32(out + OFF_TILE_WIDTH, fields.tileWidth);
    RecordBytes::putInt32(out + OFF_TILE_HEIGHT, fields.tileHeight);
    RecordBytes::putInt32(out + OFF_X, fields.x);
    RecordBytes::putInt32(out + OFF_Y, fields.y);
    RecordBytes::putName(out + OFF_IMAGE_NAME, fields.imageName);
}

int parse(const void* data, size_t size, Fields& fields) {
    // The check comes before any read at an offset, and a failure leaves fields as the caller
    // passed them.
    int checked = RecordBytes::checkRecord(data, size);
    if (checked != 0) return checked;
    const uint8_t* in = static_cast<const uint8_t*>(data);
    fields.tilesetMode = RecordBytes::getInt32(in + OFF_MODE) == 1;
    fields.tileWidth = RecordBytes::getInt32(in + OFF_TILE_WIDTH);
    fields.tileHeight = RecordBytes::getInt32(in + OFF_TILE_HEIGHT);
    fields.x = RecordBytes::getInt32(in + OFF_X);
    fields.y = RecordBytes::getInt32(in + OFF_Y);
    fields.imageName = RecordBytes::getName(in + OFF_IMAGE_NAME);
    return 0;
}

}  // namespace Kestrova::TileRecord

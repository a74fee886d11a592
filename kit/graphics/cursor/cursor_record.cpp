/*
 * Converts a cursor's fields to and from a fixed-size record. The version comes first, the hot
 * spot at bytes 4 and 8 and the image name at 32; build() and parse() share these offsets, so
 * changing one makes stored records unreadable.
 */
#include "graphics/cursor/cursor_record.h"

#include "graphics/resource/record_bytes.h"

#include <cstring>

namespace Kestrova::CursorRecord {

namespace {

constexpr size_t OFF_HOT_X = 4;
constexpr size_t OFF_HOT_Y = 8;
constexpr size_t OFF_IMAGE_NAME = 32;

}  // namespace

void build(const Fields& fields, uint8_t* out) {
    // Clears the gap between byte 12 and the name, so equal fields give equal records.
    std::memset(out, 0, RecordBytes::RECORD_SIZE);
    RecordBytes::putInt32(out, RecordBytes::VERSION);
    RecordBytes::putInt32(out + OFF_HOT_X, fields.hotSpotX);
    RecordBytes::putInt32(out + OFF_HOT_Y, fields.hotSpotY);
    RecordBytes::putName(out + OFF_IMAGE_NAME, fields.imageName);
}

int parse(const void* data, size_t size, Fields& fields) {
    int checked = RecordBytes::checkRecord(data, size);
    // The checks run before any read, and a failure leaves fields untouched, which callers rely on
    // for defaults.
    if (checked != 0) return checked;
    const uint8_t* in = static_cast<const uint8_t*>(data);
    fields.hotSpotX = RecordBytes::getInt32(in + OFF_HOT_X);
    fields.hotSpotY = RecordBytes::getInt32(in + OFF_HOT_Y);
    fields.imageName = RecordBytes::getName(in + OFF_IMAGE_NAME);
    return 0;
}

}  // namespace Kestrova::CursorRecord

/*
 * Converts a font's settings to and from a record of RECORD_SIZE bytes. build and parse share the
 * offsets below, so a field moved there moves for both, and records already stored would then be
 * misread.
 */
#include "graphics/font/font_record.h"

#include "graphics/resource/record_bytes.h"

#include <cstring>

namespace Kestrova::FontRecord {

namespace {

// The version fills bytes 0 to 3, so the fields start at 4.
constexpr size_t OFF_KERNING = 4;
constexpr size_t OFF_SPACE_WIDTH = 8;
constexpr size_t OFF_TEXT_CURSOR = 12;
constexpr size_t OFF_IMAGE_NAME = 32;

}  // namespace

void build(const Fields& fields, uint8_t* out) {
    // Clears the bytes between the fields too, so equal fields give equal records.
    std::memset(out, 0, RecordBytes::RECORD_SIZE);
    RecordBytes::putInt32(out, RecordBytes::VERSION);
    RecordBytes::putInt32(out + OFF_KERNING, fields.kerning);
    RecordBytes::putInt32(out + OFF_SPACE_WIDTH, fields.spaceWidth);
    out[OFF_TEXT_CURSOR] = fields.textCursor;
    RecordBytes::putName(out + OFF_IMAGE_NAME, fields.imageName);
}

int parse(const void* data, size_t size, Fields& fields) {
    int checked = RecordBytes::checkRecord(data, size);
    // On failure fields stays untouched, and callers keep their defaults.
    if (checked != 0) return checked;
    const uint8_t* in = static_cast<const uint8_t*>(data);
    fields.kerning = RecordBytes::getInt32(in + OFF_KERNING);
    fields.spaceWidth = RecordBytes::getInt32(in + OFF_SPACE_WIDTH);
    fields.textCursor = in[OFF_TEXT_CURSOR];
    fields.imageName = RecordBytes::getName(in + OFF_IMAGE_NAME);
    return 0;
}

}  // namespace Kestrova::FontRecord

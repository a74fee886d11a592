/*
 * Turns record fields into little-endian bytes and back one byte at a time, so neither the host's
 * byte order nor the alignment of a field matters. The getters test no bounds; checkRecord has to
 * pass before they read a record.
 */
#include "graphics/resource/record_bytes.h"

#include <cstring>

namespace Kestrova::RecordBytes {

namespace {

constexpr size_t kVersionCheckSize = 32;

}  // namespace

void putUInt32(uint8_t* at, uint32_t value) {
    at[0] = uint8_t(value);
    at[1] = uint8_t(value >> 8);
    at[2] = uint8_t(value >> 16);
    at[3] = uint8_t(value >> 24);
}

uint32_t getUInt32(const uint8_t* at) {
    // Each byte is widened before the shift, since a plain int would run into its sign bit when a
    // byte of 0x80 or more moves up by 24.
    return uint32_t(at[0]) | uint32_t(at[1]) << 8 | uint32_t(at[2]) << 16 | uint32_t(at[3]) << 24;
}

void putInt32(uint8_t* at, int32_t value) { putUInt32(at, static_cast<uint32_t>(value)); }

int32_t getInt32(const uint8_t* at) { return static_cast<int32_t>(getUInt32(at)); }

void putUInt16(uint8_t* at, uint16_t value) {
    at[0] = uint8_t(value);
    at[1] = uint8_t(value >> 8);
}

uint16_t getUInt16(const uint8_t* at) { return static_cast<uint16_t>(at[0] | at[1] << 8); }

void putFloat(uint8_t* at, float value) {
    uint32_t bits;
    // Copying the bits keeps the value exact: 1.0f is 0x3F800000 and is stored as 00 00 80 3F.
    std::memcpy(&bits, &value, sizeof bits);
    putInt32(at, static_cast<int32_t>(bits));
}

float getFloat(const uint8_t* at) {
    uint32_t bits = static_cast<uint32_t>(getInt32(at));
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

void putName(uint8_t* field, const string& name) {
    // A name of 64 characters or more is cut to 63, leaving the last zero as terminator.
    size_t length = name.size() < NAME_FIELD_SIZE ? name.size() : NAME_FIELD_SIZE - 1;
    std::memset(field, 0, NAME_FIELD_SIZE);
    std::memcpy(field, name.data(), length);
}

string getName(const uint8_t* field) {
    const void* end = std::memchr(field, 0, NAME_FIELD_SIZE);
    size_t length = end ? static_cast<size_t>(static_cast<const uint8_t*>(end) - field) : NAME_FIELD_SIZE;
    return string(reinterpret_cast<const char*>(field), length);
}

void putText(uint8_t* field, size_t fieldSize, const string& text) {
    // fieldSize must be at least 1, because fieldSize - 1 wraps around at 0.
    std::memcpy(field, text.data(), text.size() < fieldSize ? text.size() : fieldSize - 1);
}

string getText(const uint8_t* field, size_t fieldSize) {
    const void* end = std::memchr(field, 0, fieldSize - 1);
    const size_t length = end ? size_t(static_cast<const uint8_t*>(end) - field) : fieldSize - 1;
    return string(reinterpret_cast<const char*>(field), length);
}

int checkRecord(const void* data, size_t size) {
    if (!data || size < kVersionCheckSize) return kErrTooShortForVersion;
    // A 40-byte block of version 9 fails here, before its length is held against RECORD_SIZE.
    if (getInt32(static_cast<const uint8_t*>(data)) != VERSION) return kErrWrongVersion;
    if (size < RECORD_SIZE) return kErrTooShortForRecord;
    return 0;
}

}  // namespace Kestrova::RecordBytes

#pragma once
// The 128-byte records that cursors, fonts, tile sets and sprites store beside their
// companion image: little-endian fields, the name field of the image block, and the checks
// every reader makes before it looks at a field.
#include <Kestrova/Errors.h>
#include <Kestrova/Memory.h>

#include <cstddef>
#include <cstdint>

namespace Kestrova::RecordBytes {

inline constexpr size_t RECORD_SIZE = 128;
inline constexpr int32_t VERSION = 10;
// A name field holds at most 63 characters and its terminator.
inline constexpr size_t NAME_FIELD_SIZE = 64;

inline constexpr int kErrTooShortForVersion = EC_NO_DATA;
inline constexpr int kErrWrongVersion = EC_BAD_VERSION;
inline constexpr int kErrTooShortForRecord = EC_SHORT_DATA;

void putUInt32(uint8_t* at, uint32_t value);
uint32_t getUInt32(const uint8_t* at);
void putInt32(uint8_t* at, int32_t value);
int32_t getInt32(const uint8_t* at);
void putUInt16(uint8_t* at, uint16_t value);
uint16_t getUInt16(const uint8_t* at);
void putFloat(uint8_t* at, float value);
float getFloat(const uint8_t* at);

// Writes at most 63 characters and zero-fills the rest of the field.
void putName(uint8_t* field, const string& name);
// The name ends at the first zero byte of the field, or at its end.
string getName(const uint8_t* field);

// 0; -1279 no data or fewer than 32 bytes; -2288 a version other than 10; -1278 fewer than
// 128 bytes. The checks run in this order.
// A text field of fieldSize bytes: at most fieldSize - 1 characters and a terminator; the
// rest of the field is left as it is (zero in a record built from zeros).
void putText(uint8_t* field, size_t fieldSize, const string& text);
// The text up to the first zero of the field; its last byte is taken as zero whatever it holds.
string getText(const uint8_t* field, size_t fieldSize);
int checkRecord(const void* data, size_t size);

}  // namespace Kestrova::RecordBytes

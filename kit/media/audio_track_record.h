#pragma once
// The ZOV_AUDIOTRACK record: a 1024-byte little-endian header followed by the encoded source
// bytes exactly as they were read from the file or buffer.
#include <Kestrova/Audio.h>

#include <cstddef>
#include <cstdint>

namespace Kestrova::AudioTrackRecord {

inline constexpr size_t HEADER_SIZE = 1024;
inline constexpr const char* BLOCK_TYPE = "ZOV_AUDIOTRACK";

inline constexpr int kErrTooShort = -1279;
inline constexpr int kErrWrongVersion = -2288;
inline constexpr int kErrBadSourceSize = -1278;
inline constexpr int kErrBadTag = -1263;

struct Header {
    string formatText;  // at most 7 characters are stored
    string sourcePath;  // at most 254
    string name;        // at most 63
    int32_t sourceSize = 0;
    AudioInfo info;
    int32_t loadMode = 0;
    int32_t tag = ATT_SFX;
};

// Writes all HEADER_SIZE bytes of out.
void build(const Header& header, uint8_t* out);

// Reads the header of a block of size bytes. 0; -1279 no data or shorter than the header;
// -2288 a version other than 10; -1278 a source size not above 0 or beyond the block; -1263 a
// tag outside 1 to 4. The source bytes are then data + HEADER_SIZE, sourceSize of them.
int parse(const uint8_t* data, size_t size, Header& header);

}  // namespace Kestrova::AudioTrackRecord

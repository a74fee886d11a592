#pragma once
// The ZOV_VIDEO record: a 1024-byte little-endian header, then the container bytes of the
// video file unchanged. Players read the container in place through block streams.
#include <Kestrova/Video.h>

#include <cstddef>
#include <cstdint>

namespace Kestrova::VideoRecord {

inline constexpr size_t HEADER_SIZE = 1024;
inline constexpr const char* BLOCK_TYPE = "ZOV_VIDEO";
inline constexpr uint32_t VERSION = 10;
// Where the fields sit; bytes OFF_INFO to OFF_INFO + INFO_SIZE are the first fields of
// VideoInfo in their order.
inline constexpr size_t OFF_SOURCE_TEXT = 32;
inline constexpr size_t SOURCE_TEXT_SIZE = 256;
inline constexpr size_t OFF_NAME = 288;
inline constexpr size_t OFF_INFO = 352;
inline constexpr size_t INFO_SIZE = 168;
inline constexpr size_t OFF_TAG = 520;

struct Header {
    string sourceText;  // at most 255 characters are stored
    string name;        // at most 63
    VideoInfo info;
    int32_t tag = ATT_MUSIC;
};

// Writes all HEADER_SIZE bytes of out.
void build(const Header& header, uint8_t* out);

// Reads the header bytes the loader uses. -2288 a version other than 10; -1263 a tag
// outside 1 to 4 (header.tag is still filled, for the message); else 0. The information
// fields are read too, although the loader probes the container again.
int parse(const uint8_t* bytes, Header& header);

inline constexpr int kErrWrongVersion = -2288;
inline constexpr int kErrBadTag = -1263;

}  // namespace Kestrova::VideoRecord

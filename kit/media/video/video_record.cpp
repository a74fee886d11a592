/*
 * Converts the fixed-size header that precedes the container data in a video block to and from
 * bytes. build writes a header and parse reads one back, checking the version first and the tag
 * last. Both use the same field offsets, with small helpers for the text fields and the video
 * description, so a change to one side has to be made on the other too.
 */
#include "media/video/video_record.h"

#include "graphics/resource/record_bytes.h"

#include <cstring>

namespace Kestrova::VideoRecord {

namespace {

static_assert(sizeof(VideoInfo) == 176, "VideoInfo is a fixed 176-byte structure");
// putInfo and getInfo use hand-written offsets, the last field ending at 136 + 32 = 168, so a
// changed structure stops the build here. fpsEstimated is not stored, and getInfo leaves it as it
// was.
static_assert(offsetof(VideoInfo, fpsEstimated) == INFO_SIZE, "the record holds VideoInfo up to pixelFormat");

// At most fieldSize - 1 characters and a terminator; the rest of the field stays zero.
void putText(uint8_t* field, size_t fieldSize, const string& text) {
    // Writes no terminator itself but relies on build having zeroed the field. In a field of 8
    // bytes, a text of 7 characters fits whole and one of 8 loses its last.
    std::memcpy(field, text.data(), text.size() < fieldSize ? text.size() : fieldSize - 1);
}

// The text up to the first zero of the field; its last byte is taken as zero whatever it holds.
string getText(const uint8_t* field, size_t fieldSize) {
    const void* end = std::memchr(field, 0, fieldSize - 1);
    const size_t length = end ? size_t(static_cast<const uint8_t*>(end) - field) : fieldSize - 1;
    return string(reinterpret_cast<const char*>(field), length);
}

void putInfo(uint8_t* at, const VideoInfo& info) {
    RecordBytes::putInt32(at + 0, info.width);
    RecordBytes::putInt32(at + 4, info.height);
    RecordBytes::putFloat(at + 8, info.fps);
    RecordBytes::putInt32(at + 12, info.durationMs);
    // The 64-bit count is stored as low word, then high word: 4294967298 becomes 2 and 1.
    RecordBytes::putUInt32(at + 16, uint32_t(info.frameCount));
    RecordBytes::putUInt32(at + 20, uint32_t(info.frameCount >> 32));
    RecordBytes::putInt32(at + 24, info.videoBitrateKbps);
    RecordBytes::putInt32(at + 28, info.audioChannels);
    RecordBytes::putInt32(at + 32, info.audioFrequency);
    RecordBytes::putInt32(at + 36, info.audioBitrateKbps);
    std::memcpy(at + 40, info.videoCodec, 32);
    std::memcpy(at + 72, info.audioCodec, 32);
    std::memcpy(at + 104, info.container, 32);
    std::memcpy(at + 136, info.pixelFormat, 32);
}

void getInfo(const uint8_t* at, VideoInfo& info) {
    info.width = RecordBytes::getInt32(at + 0);
    info.height = RecordBytes::getInt32(at + 4);
    info.fps = RecordBytes::getFloat(at + 8);
    info.durationMs = RecordBytes::getInt32(at + 12);
    info.frameCount = uint64_t(RecordBytes::getUInt32(at + 16)) | uint64_t(RecordBytes::getUInt32(at + 20)) << 32;
    info.videoBitrateKbps = RecordBytes::getInt32(at + 24);
    info.audioChannels = RecordBytes::getInt32(at + 28);
    info.audioFrequency = RecordBytes::getInt32(at + 32);
    info.audioBitrateKbps = RecordBytes::getInt32(at + 36);
    // The order must follow putInfo: index 2, the container, is read from 40 + 64 = 104. The last
    // byte is set to zero here, so each name ends within its array whatever the record holds.
    char* names[] = {info.videoCodec, info.audioCodec, info.container, info.pixelFormat};
    for (size_t i = 0; i < 4; ++i) {
        std::memcpy(names[i], at + 40 + 32 * i, 31);
        names[i][31] = 0;
    }
}

}  // namespace

void build(const Header& header, uint8_t* out) {
    // out must have room for HEADER_SIZE bytes. Clearing them first supplies the text terminators
    // and gives unused bytes a fixed value.
    std::memset(out, 0, HEADER_SIZE);
    RecordBytes::putUInt32(out, VERSION);
    putText(out + OFF_SOURCE_TEXT, SOURCE_TEXT_SIZE, header.sourceText);
    RecordBytes::putName(out + OFF_NAME, header.name);
    putInfo(out + OFF_INFO, header.info);
    RecordBytes::putInt32(out + OFF_TAG, header.tag);
}

int parse(const uint8_t* bytes, Header& header) {
    // bytes must hold a full header. A wrong version leaves header untouched, since the other
    // offsets apply to this version only, whereas a bad tag is reported after every field has been
    // filled.
    if (RecordBytes::getUInt32(bytes) != VERSION) return kErrWrongVersion;
    header.sourceText = getText(bytes + OFF_SOURCE_TEXT, SOURCE_TEXT_SIZE);
    header.name = getText(bytes + OFF_NAME, RecordBytes::NAME_FIELD_SIZE);
    getInfo(bytes + OFF_INFO, header.info);
    header.tag = RecordBytes::getInt32(bytes + OFF_TAG);
    return header.tag >= ATT_MUSIC && header.tag <= ATT_CUSTOM ? 0 : kErrBadTag;
}

}  // namespace Kestrova::VideoRecord

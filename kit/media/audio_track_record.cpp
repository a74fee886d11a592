/*
 * Converts the description of an audio track to and from the fixed header that precedes its
 * encoded source bytes. build() and parse() share one table of byte offsets, so both follow any
 * change to the layout, while records already written do not. build() fills the header alone and
 * the caller places the source bytes behind it. parse() checks length, version, source size and
 * tag before it writes to the caller's Header, so a refused block leaves that Header unchanged.
 */
#include "media/audio_track_record.h"

#include "graphics/resource/record_bytes.h"

#include <cstring>

namespace Kestrova::AudioTrackRecord {

namespace {

constexpr uint32_t kVersion = 10;
// The fields must not overlap: the format text takes 32 to 39, the path 40 to 294, and the name
// starts at 295 and must end before 360. From there on come 4-byte integers, the last of them
// ending at 391.
constexpr size_t OFF_FORMAT_TEXT = 32;
constexpr size_t FORMAT_TEXT_SIZE = 8;
constexpr size_t OFF_SOURCE_PATH = 40;
constexpr size_t SOURCE_PATH_SIZE = 255;
constexpr size_t OFF_NAME = 295;
constexpr size_t OFF_SOURCE_SIZE = 360;
constexpr size_t OFF_FORMAT = 364;
constexpr size_t OFF_FREQUENCY = 368;
constexpr size_t OFF_CHANNELS = 372;
constexpr size_t OFF_DURATION = 376;
constexpr size_t OFF_BITRATE = 380;
constexpr size_t OFF_LOAD_MODE = 384;
constexpr size_t OFF_TAG = 388;

}  // namespace

void build(const Header& header, uint8_t* out) {
    // Clears the gaps between fields and everything after the tag, so equal headers give equal
    // bytes and nothing left in the buffer reaches the record.
    std::memset(out, 0, HEADER_SIZE);
    RecordBytes::putUInt32(out, kVersion);
    RecordBytes::putText(out + OFF_FORMAT_TEXT, FORMAT_TEXT_SIZE, header.formatText);
    RecordBytes::putText(out + OFF_SOURCE_PATH, SOURCE_PATH_SIZE, header.sourcePath);
    RecordBytes::putName(out + OFF_NAME, header.name);
    RecordBytes::putInt32(out + OFF_SOURCE_SIZE, header.sourceSize);
    RecordBytes::putInt32(out + OFF_FORMAT, header.info.format);
    RecordBytes::putInt32(out + OFF_FREQUENCY, header.info.frequency);
    RecordBytes::putInt32(out + OFF_CHANNELS, header.info.channels);
    RecordBytes::putInt32(out + OFF_DURATION, header.info.durationMs);
    RecordBytes::putInt32(out + OFF_BITRATE, header.info.bitrateKbps);
    RecordBytes::putInt32(out + OFF_LOAD_MODE, header.loadMode);
    RecordBytes::putInt32(out + OFF_TAG, header.tag);
}

int parse(const uint8_t* data, size_t size, Header& header) {
    if (!data || size < HEADER_SIZE) return kErrTooShort;
    if (RecordBytes::getUInt32(data) != kVersion) return kErrWrongVersion;
    const int32_t sourceSize = RecordBytes::getInt32(data + OFF_SOURCE_SIZE);
    // The length check above keeps the subtraction from wrapping. A block of 1524 bytes leaves
    // room for 500 source bytes: 500 passes and 501 is refused. Extra bytes behind the source are
    // accepted.
    if (sourceSize <= 0 || uint64_t(sourceSize) > uint64_t(size) - HEADER_SIZE) return kErrBadSourceSize;
    const int32_t tag = RecordBytes::getInt32(data + OFF_TAG);
    if (tag < ATT_MUSIC || tag > ATT_CUSTOM) return kErrBadTag;

    header.formatText = RecordBytes::getText(data + OFF_FORMAT_TEXT, FORMAT_TEXT_SIZE);
    header.sourcePath = RecordBytes::getText(data + OFF_SOURCE_PATH, SOURCE_PATH_SIZE);
    header.name = RecordBytes::getText(data + OFF_NAME, RecordBytes::NAME_FIELD_SIZE);
    header.sourceSize = sourceSize;
    // The record has no size field of its own for the info; both sizes come from the one stored
    // value.
    header.info.sizeBytes = sourceSize;
    header.info.format = RecordBytes::getInt32(data + OFF_FORMAT);
    header.info.frequency = RecordBytes::getInt32(data + OFF_FREQUENCY);
    header.info.channels = RecordBytes::getInt32(data + OFF_CHANNELS);
    header.info.durationMs = RecordBytes::getInt32(data + OFF_DURATION);
    header.info.bitrateKbps = RecordBytes::getInt32(data + OFF_BITRATE);
    header.loadMode = RecordBytes::getInt32(data + OFF_LOAD_MODE);
    header.tag = tag;
    return 0;
}

}  // namespace Kestrova::AudioTrackRecord

/*
 * Writes a sprite's header and animations into one flat block of bytes and reads them back. build
 * and parse use the same offsets, and both place the animation records straight after the fixed
 * header. sizeFor gives the length of the whole, by which callers size the buffer for build and
 * parse detects cut data.
 */
#include "graphics/sprite/sprite_record.h"

#include "graphics/resource/record_bytes.h"

#include <cmath>
#include <cstring>

namespace Kestrova::SpriteRecord {

namespace {

// These offsets are the stored format, so moving one makes existing records unreadable. Bytes 12
// to 31 have no field here and are left 0 by build.
constexpr size_t OFF_FRAME_WIDTH = 4;
constexpr size_t OFF_FRAME_HEIGHT = 8;
constexpr size_t OFF_X = 32;
constexpr size_t OFF_Y = 36;
constexpr size_t OFF_SPEED = 40;
constexpr size_t OFF_ANIM_COUNT = 44;
constexpr size_t OFF_IMAGE_NAME = 48;

}  // namespace

// A negative count is taken as none; cast to size_t it would become a huge number.
size_t sizeFor(int32_t animCount) {
    return RecordBytes::RECORD_SIZE + (animCount > 0 ? size_t(animCount) * AnimationRecord::SIZE : 0);
}

void build(const Header& header, const AnimationRecord* table, uint8_t* out) {
    std::memset(out, 0, RecordBytes::RECORD_SIZE);
    RecordBytes::putInt32(out, RecordBytes::VERSION);
    RecordBytes::putInt32(out + OFF_FRAME_WIDTH, header.frameWidth);
    RecordBytes::putInt32(out + OFF_FRAME_HEIGHT, header.frameHeight);
    RecordBytes::putInt32(out + OFF_X, header.x);
    RecordBytes::putInt32(out + OFF_Y, header.y);
    RecordBytes::putFloat(out + OFF_SPEED, header.speed);
    RecordBytes::putInt32(out + OFF_ANIM_COUNT, header.animCount);
    RecordBytes::putName(out + OFF_IMAGE_NAME, header.imageName);
    // With a count of 0 the table is not read, so it may be null then.
    for (int32_t i = 0; i < header.animCount; ++i)
        table[i].toBytes(out + RecordBytes::RECORD_SIZE + size_t(i) * AnimationRecord::SIZE);
}

int parse(const void* data, size_t size, Header& header, const uint8_t*& animations) {
    // Has to come first: the reads at fixed offsets below need the full header to be there.
    int checked = RecordBytes::checkRecord(data, size);
    if (checked != 0) return checked;
    const uint8_t* in = static_cast<const uint8_t*>(data);
    int32_t count = RecordBytes::getInt32(in + OFF_ANIM_COUNT);
    if (count <= 0) return kErrNoAnimations;
    // Three animations need the header plus three times AnimationRecord::SIZE. Bytes beyond that
    // are accepted and ignored.
    if (size < sizeFor(count)) return kErrAnimationsCut;
    // The header is written only from here on, so a failed parse leaves the caller's header and
    // pointer as they were.
    header.frameWidth = RecordBytes::getInt32(in + OFF_FRAME_WIDTH);
    header.frameHeight = RecordBytes::getInt32(in + OFF_FRAME_HEIGHT);
    if (header.frameWidth <= 0) header.frameWidth = 1;
    if (header.frameHeight <= 0) header.frameHeight = 1;
    header.x = RecordBytes::getInt32(in + OFF_X);
    header.y = RecordBytes::getInt32(in + OFF_Y);
    header.speed = RecordBytes::getFloat(in + OFF_SPEED);
    // A stored NaN or infinity would make every frame time meaningless, so it reads as 1.0 too.
    if (!(header.speed > 0.0f) || !std::isfinite(header.speed)) header.speed = 1.0f;
    header.animCount = count;
    header.imageName = imageNameOf(in);
    // Points into the caller's data and is valid only as long as that buffer; nothing is copied.
    animations = in + RecordBytes::RECORD_SIZE;
    return 0;
}

string imageNameOf(const uint8_t* record) { return RecordBytes::getName(record + OFF_IMAGE_NAME); }

}  // namespace Kestrova::SpriteRecord

/*
 * Finds the orientation a camera wrote into a JPEG's Exif block and translates it into a mirror
 * plus quarter turns. exifOrientation checks the mark, takes the byte order from the TIFF block's
 * first two bytes, then walks the first directory through TiffFields, whose readers check each
 * offset against the block's size. Whatever fails a check ends as 1, so a caller can hand the
 * result straight to shownOrientation.
 */
#include "graphics/image/exif_orientation.h"

#include <cstring>

namespace Kestrova {
namespace {

constexpr uint8_t kExifMark[6] = {'E', 'x', 'i', 'f', 0, 0};
constexpr uint16_t kOrientationTag = 0x0112;
constexpr uint16_t kShortType = 3;
constexpr size_t kDirectoryEntrySize = 12;

// The TIFF block's fields, in the byte order its first two bytes name.
class TiffFields {
public:
    TiffFields(const uint8_t* data, size_t size, bool bigEndian) : data(data), size(size), bigEndian(bigEndian) {}

    bool u16(size_t offset, uint16_t& value) const {
        // The offset is compared first because size - offset would wrap if it were larger. With
        // size 10, offset 9 leaves 1 byte and is refused.
        if (offset > size || size - offset < 2) return false;
        const uint8_t* p = data + offset;
        value = bigEndian ? uint16_t(p[0] << 8 | p[1]) : uint16_t(p[1] << 8 | p[0]);
        return true;
    }
    bool u32(size_t offset, uint32_t& value) const {
        if (offset > size || size - offset < 4) return false;
        const uint8_t* p = data + offset;
        value = bigEndian ? uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3]
                          : uint32_t(p[3]) << 24 | uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0];
        return true;
    }

private:
    const uint8_t* data;
    size_t size;
    bool bigEndian;
};

}  // namespace

int exifOrientation(const uint8_t* payload, size_t size) {
    // The 8 bytes asked for beyond the mark are the TIFF header, so the two order bytes can be
    // read directly below.
    if (!payload || size < sizeof kExifMark + 8 || std::memcmp(payload, kExifMark, sizeof kExifMark) != 0) return 1;
    const uint8_t* tiff = payload + sizeof kExifMark;
    const size_t tiffSize = size - sizeof kExifMark;
    bool bigEndian;
    if (tiff[0] == 'I' && tiff[1] == 'I')
        bigEndian = false;
    else if (tiff[0] == 'M' && tiff[1] == 'M')
        bigEndian = true;
    else
        return 1;
    const TiffFields fields(tiff, tiffSize, bigEndian);
    uint16_t magic = 0, entries = 0;
    uint32_t directory = 0;
    if (!fields.u16(2, magic) || magic != 42 || !fields.u32(4, directory) || !fields.u16(directory, entries)) return 1;
    // Each entry is read only where the block holds all of it.
    for (size_t i = 0; i < entries; ++i) {
        // Entries follow the directory's 2-byte count: with the directory at 8, entry 1 starts at
        // 8 + 2 + 12 = 22.
        const size_t entry = size_t(directory) + 2 + i * kDirectoryEntrySize;
        uint16_t tag = 0, type = 0, value = 0;
        uint32_t count = 0;
        if (!fields.u16(entry, tag) || !fields.u16(entry + 2, type) || !fields.u32(entry + 4, count) ||
            !fields.u16(entry + 8, value))
            return 1;
        if (tag != kOrientationTag) continue;
        // A single short sits in the first two bytes of the entry's value field, in either byte
        // order. The first orientation entry decides, even when its value is unusable.
        return type == kShortType && count == 1 && value >= 1 && value <= 8 ? value : 1;
    }
    return 1;
}

ShownOrientation shownOrientation(int orientation) {
    switch (orientation) {
        case 2: return {SDL_FLIP_HORIZONTAL, 0};
        case 3: return {SDL_FLIP_NONE, 2};
        case 4: return {SDL_FLIP_VERTICAL, 0};
        // x and y swapped: a quarter turn of the picture mirrored down.
        case 5: return {SDL_FLIP_VERTICAL, 1};
        case 6: return {SDL_FLIP_NONE, 1};
        // Swapped across the other diagonal: a quarter turn of the picture mirrored across.
        case 7: return {SDL_FLIP_HORIZONTAL, 1};
        case 8: return {SDL_FLIP_NONE, 3};
        default: return {};
    }
}

}  // namespace Kestrova

#include "media/ogg_flac_length.h"

#include "media/ogg_page_reader.h"

#include <algorithm>
#include <cstring>

namespace Kestrova {

namespace {

// The Ogg FLAC mapping's first packet: 0x7F, "FLAC", a version of two bytes, a count of header
// packets of two, then "fLaC" and the STREAMINFO block (a header of four bytes and 34 bytes).
constexpr size_t kMappingHeader = 9;
constexpr size_t kStreamInfoFields = kMappingHeader + 4 + 4 + 10;
// The samples, 36 bits, end the first eight bytes after the block and frame sizes.
constexpr size_t kFirstPageBytes = kStreamInfoFields + 8;
// The last page ends the data and may take up to some 64 KiB; as much again before it finds
// its start whatever comes before.
constexpr int64_t kTailBytes = int64_t(128) << 10;

bool declaresNoLength(const OggPage& page) {
    const uint8_t* body = page.body.data();
    if (page.body.size() < kFirstPageBytes || std::memcmp(body, "\x7F" "FLAC", 5) != 0 ||
        std::memcmp(body + kMappingHeader, "fLaC", 4) != 0)
        return false;
    const uint8_t* samples = body + kStreamInfoFields + 3;
    return (samples[0] & 0x0F) == 0 && samples[1] == 0 && samples[2] == 0 && samples[3] == 0 && samples[4] == 0;
}

}  // namespace

int64_t oggFlacFramesByLastPage(SDL_IOStream* io) {
    const Sint64 start = SDL_TellIO(io);
    OggPage page;
    if (start < 0 || !OggPageReader(io, false).read(page) || page.offset != 0 || !declaresNoLength(page)) return -1;
    const uint32_t serial = page.serial;
    const Sint64 size = SDL_GetIOSize(io);
    const int64_t from = std::max<int64_t>(start, size - kTailBytes);
    if (size < start || SDL_SeekIO(io, from, SDL_IO_SEEK_SET) != from) return -1;
    OggPageReader tail(io, true);
    int64_t frames = -1;
    while (tail.read(page))
        if (page.serial == serial && page.granule >= 0) frames = page.granule;
    return frames;
}

}  // namespace Kestrova

/*
 * Walks a WAVE's chunks from the stream's current position and fills one WaveHeader, stopping at
 * the data chunk before any sample is read. Only a failure within the twelve opening bytes gives
 * false: after them a short read, a failed seek or a rejected chunk returns true with the fields
 * gathered so far. Callers therefore need to check hasFormat and dataSizeAt before using what
 * depends on them. Seeks count from the chunk's own start, so a chunk reader may stop anywhere in
 * the body.
 */
#include "media/wave_header.h"

#include <cstdint>
#include <cstring>

namespace Kestrova {

namespace {

constexpr int kMaxChunksBeforeData = 64;
constexpr uint16_t kExtensible = 0xFFFE;
// Tag, channels, rate, bytes per second, block align and bits; then the extension's size,
// valid bits, channel mask and the sub-format, whose first two bytes are its tag.
constexpr size_t kPlainFormatSize = 16;
// 16 plain bytes, 2 of extension size, 2 of valid bits, 4 of channel mask and the sub-format's
// 2-byte tag.
constexpr size_t kExtensibleFormatSize = 26;

uint16_t littleEndian16(const uint8_t* at) { return uint16_t(at[0] | at[1] << 8); }

uint32_t littleEndian32(const uint8_t* at) {
    return uint32_t(at[0]) | uint32_t(at[1]) << 8 | uint32_t(at[2]) << 16 | uint32_t(at[3]) << 24;
}

bool readFormat(SDL_IOStream* io, uint32_t size, WaveHeader& header) {
    uint8_t format[kExtensibleFormatSize] = {};
    const size_t wanted = size < sizeof format ? size : sizeof format;
    if (wanted < kPlainFormatSize || SDL_ReadIO(io, format, wanted) != wanted) return false;
    header.hasFormat = true;
    header.encoding = littleEndian16(format);
    header.channels = littleEndian16(format + 2);
    header.rate = littleEndian32(format + 4);
    header.blockAlign = littleEndian16(format + 12);
    header.bitsPerSample = littleEndian16(format + 14);
    // The tag at offset 24 is there only when all 26 bytes were read; a shorter extensible chunk
    // keeps 0xFFFE.
    if (header.encoding == kExtensible && wanted == kExtensibleFormatSize) header.encoding = littleEndian16(format + 24);
    return true;
}

// The ds64 chunk: the RIFF size, the data size and the sample count, 64 bits each.
bool readDs64(SDL_IOStream* io, uint32_t size, WaveHeader& header) {
    constexpr size_t kSizesBytes = 16;
    uint8_t sizes[kSizesBytes];
    if (size < kSizesBytes || SDL_ReadIO(io, sizes, kSizesBytes) != kSizesBytes) return false;
    const uint64_t dataSize = uint64_t(littleEndian32(sizes + 8)) | uint64_t(littleEndian32(sizes + 12)) << 32;
    // Clamped because a larger value could turn negative, and -1 means that no ds64 size was
    // given.
    header.ds64DataSize = dataSize > uint64_t(INT64_MAX) ? INT64_MAX : int64_t(dataSize);
    return true;
}

}  // namespace

bool readWaveHeader(SDL_IOStream* io, WaveHeader& header) {
    header = WaveHeader();
    const Sint64 start = SDL_TellIO(io);
    uint8_t head[12];
    if (start < 0 || SDL_ReadIO(io, head, sizeof head) != sizeof head) return false;
    header.rf64 = std::memcmp(head, "RF64", 4) == 0 || std::memcmp(head, "BW64", 4) == 0;
    if ((std::memcmp(head, "RIFF", 4) != 0 && !header.rf64) || std::memcmp(head + 8, "WAVE", 4) != 0) return false;
    header.riffSize = littleEndian32(head + 4);
    for (int chunk = 0; chunk < kMaxChunksBeforeData; ++chunk) {
        uint8_t chunkHeader[8];
        const Sint64 at = SDL_TellIO(io);
        if (at < 0 || SDL_ReadIO(io, chunkHeader, sizeof chunkHeader) != sizeof chunkHeader) return true;
        const uint32_t size = littleEndian32(chunkHeader + 4);
        if (std::memcmp(chunkHeader, "data", 4) == 0) {
            // The size field follows the 4-byte id: with a lone 16-byte fmt chunk before it, data
            // starts at 36 and this is 40.
            header.dataSizeAt = at + 4 - start;
            header.dataSize = size;
            return true;
        }
        if (std::memcmp(chunkHeader, "fmt ", 4) == 0 && !header.hasFormat && !readFormat(io, size, header)) return true;
        if (std::memcmp(chunkHeader, "ds64", 4) == 0 && header.rf64 && !readDs64(io, size, header)) return true;
        // Chunks are padded to an even size.
        if (SDL_SeekIO(io, at + 8 + Sint64(size) + (size & 1), SDL_IO_SEEK_SET) < 0) return true;
    }
    return true;
}

}  // namespace Kestrova

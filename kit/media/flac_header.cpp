#include "media/flac_header.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace Kestrova {

namespace {

constexpr size_t kId3HeaderSize = 10;
constexpr uint8_t kId3FooterFlag = 0x10;
constexpr size_t kStreamInfoSize = 34;
constexpr uint8_t kBlockTypeMask = 0x7F;

// An ID3v2 tag's size: ten bytes of header, a body whose size is stored seven bits a byte,
// and ten bytes of footer when its flags say so.
bool skipId3(SDL_IOStream* io, const uint8_t* header) {
    int64_t size = 0;
    for (int i = 6; i < 10; ++i) size = size << 7 | (header[i] & 0x7F);
    if (header[5] & kId3FooterFlag) size += kId3HeaderSize;
    return SDL_SeekIO(io, Sint64(size), SDL_IO_SEEK_CUR) >= 0;
}

constexpr int64_t kLastFrameSearchBytes = int64_t(1) << 20;
constexpr uint8_t kCrc8Polynomial = 0x07;

uint8_t crc8(const uint8_t* bytes, size_t count) {
    uint8_t crc = 0;
    for (size_t i = 0; i < count; ++i) {
        crc ^= bytes[i];
        for (int bit = 0; bit < 8; ++bit) crc = uint8_t(crc & 0x80 ? (crc << 1) ^ kCrc8Polynomial : crc << 1);
    }
    return crc;
}

// The frames up to the end of the frame whose header starts at `at` (with `available` bytes
// after it), or -1 when no header of this stream starts there. A header: the sync code and the
// blocking strategy, codes of block size, rate, channels and sample size, the frame's number
// (fixed blocks) or first sample's (variable blocks) coded as UTF-8 codes a character, the
// block size and rate when their codes say they follow, and a CRC-8 of it all.
int64_t framesThroughFrameAt(const uint8_t* at, size_t available, const FlacStreamInfo& info) {
    if (available < 6 || at[0] != 0xFF || (at[1] & 0xFE) != 0xF8 || (at[3] & 0x01) != 0) return -1;
    const bool variable = at[1] & 0x01;
    const int blockCode = at[2] >> 4;
    const int rateCode = at[2] & 0x0F;
    const int channelCode = at[3] >> 4;
    const int sizeCode = (at[3] >> 1) & 0x07;
    const int channels = channelCode < 8 ? channelCode + 1 : channelCode <= 10 ? 2 : 0;
    if (blockCode == 0 || rateCode == 15 || channels != info.channels || sizeCode == 3) return -1;
    // The number's first byte says how many bytes it takes.
    int extra = 0;
    while (extra < 8 && (at[4] << extra & 0x80)) ++extra;
    if (extra == 1 || extra > (variable ? 7 : 6)) return -1;
    int64_t number = extra == 0 ? at[4] : at[4] & (0x3F >> (extra - 1));
    size_t length = 5;
    for (int i = 1; i < extra; ++i, ++length) {
        if (length >= available || (at[length] & 0xC0) != 0x80) return -1;
        number = number << 6 | (at[length] & 0x3F);
    }
    int64_t blockSize = 0;
    const size_t blockBytes = blockCode == 6 ? 1 : blockCode == 7 ? 2 : 0;
    const size_t rateBytes = rateCode == 12 ? 1 : rateCode == 13 || rateCode == 14 ? 2 : 0;
    if (length + blockBytes + rateBytes >= available) return -1;
    if (blockCode == 1) blockSize = 192;
    else if (blockCode <= 5) blockSize = int64_t(576) << (blockCode - 2);
    else if (blockCode >= 8) blockSize = int64_t(256) << (blockCode - 8);
    else blockSize = (blockBytes == 1 ? at[length] : at[length] << 8 | at[length + 1]) + 1;
    length += blockBytes + rateBytes;
    if (crc8(at, length) != at[length]) return -1;
    if (variable) return number + blockSize;
    return info.maxBlock > 0 ? number * info.maxBlock + blockSize : -1;
}

}  // namespace

bool readFlacStreamInfo(SDL_IOStream* io, FlacStreamInfo& info) {
    info = FlacStreamInfo();
    uint8_t head[kId3HeaderSize];
    if (SDL_ReadIO(io, head, 4) != 4) return false;
    if (std::memcmp(head, "ID3", 3) == 0) {
        if (SDL_ReadIO(io, head + 4, kId3HeaderSize - 4) != kId3HeaderSize - 4 || !skipId3(io, head)) return false;
        if (SDL_ReadIO(io, head, 4) != 4) return false;
    }
    // "fLaC", then the first metadata block's header: its type (STREAMINFO is 0) and size.
    uint8_t block[4 + kStreamInfoSize];
    if (std::memcmp(head, "fLaC", 4) != 0 || SDL_ReadIO(io, block, sizeof block) != sizeof block) return false;
    const uint32_t size = uint32_t(block[1]) << 16 | uint32_t(block[2]) << 8 | block[3];
    if ((block[0] & kBlockTypeMask) != 0 || size < kStreamInfoSize) return false;
    // After the block and frame sizes: 20 bits of rate, 3 of channels less one, 5 of bits per
    // sample less one and 36 of samples.
    info.minBlock = block[4] << 8 | block[5];
    info.maxBlock = block[6] << 8 | block[7];
    const uint8_t* fields = block + 4 + 10;
    info.rate = int(uint32_t(fields[0]) << 12 | uint32_t(fields[1]) << 4 | fields[2] >> 4);
    info.channels = ((fields[2] >> 1) & 0x07) + 1;
    info.bitsPerSample = ((fields[2] & 0x01) << 4 | fields[3] >> 4) + 1;
    info.frames = int64_t(fields[3] & 0x0F) << 32 | int64_t(fields[4]) << 24 | int64_t(fields[5]) << 16 |
                  int64_t(fields[6]) << 8 | fields[7];
    return true;
}

int64_t flacFramesByLastFrame(SDL_IOStream* io) {
    FlacStreamInfo info;
    if (!readFlacStreamInfo(io, info) || info.frames != 0) return -1;
    const Sint64 framesFrom = SDL_TellIO(io);
    const Sint64 size = SDL_GetIOSize(io);
    if (framesFrom < 0 || size < framesFrom) return -1;
    const int64_t from = std::max<int64_t>(framesFrom, size - kLastFrameSearchBytes);
    std::vector<uint8_t> tail(size_t(size - from));
    if (SDL_SeekIO(io, from, SDL_IO_SEEK_SET) != from || SDL_ReadIO(io, tail.data(), tail.size()) != tail.size())
        return -1;
    for (size_t at = tail.size(); at-- > 0;) {
        const int64_t frames = framesThroughFrameAt(tail.data() + at, tail.size() - at, info);
        if (frames > 0) return frames;
    }
    return -1;
}

}  // namespace Kestrova

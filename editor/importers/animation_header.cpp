/*
 * Measures a GIF or WebP by walking its blocks and stepping over the picture data.
 * readAnimationHeader tries readGif, then readWebp; each checks its signature before writing to
 * the header, so a refusal by the first leaves it zeroed for the second. Both count frames as they
 * pass and sum the delays in a Clock. A reader may succeed without having found a frame or a size,
 * so the final check lies with readAnimationHeader.
 */
#include "importers/animation_header.h"

#include <algorithm>
#include <cstring>

namespace {

// Little-endian values are put together byte by byte, which works at odd addresses and on any
// host: 0x40 0x01 gives 320.
uint32_t le16(const uint8_t* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8; }
uint32_t le24(const uint8_t* p) { return le16(p) | uint32_t(p[2]) << 16; }
uint32_t le32(const uint8_t* p) { return le24(p) | uint32_t(p[3]) << 24; }

// Running time of the frames seen so far.
struct Clock {
    int64_t total = 0;
    // The cap at INT32_MAX keeps the later conversion of the total to int in range.
    void add(int64_t delayMs) { total = std::min<int64_t>(total + (delayMs < 1 ? 100 : delayMs), INT32_MAX); }
};

// Skips a chain of data sub-blocks from `at`; false when the chain runs past the end.
bool skipSubBlocks(const uint8_t* data, size_t size, size_t& at) {
    while (at < size) {
        // A sub-block is a length byte and that many bytes, and a length of 0 ends the chain: 02
        // xx xx 00 moves the position by 4.
        const size_t length = data[at++];
        if (length == 0) return true;
        if (length > size - at) return false;
        at += length;
    }
    return false;
}

bool readGif(const uint8_t* data, size_t size, AnimationHeader& header) {
    if (size < 13 || (std::memcmp(data, "GIF87a", 6) != 0 && std::memcmp(data, "GIF89a", 6) != 0)) return false;
    header.width = int(le16(data + 6));
    header.height = int(le16(data + 8));
    size_t at = 13;
    // The low three bits give the colour table's size: 7 means 3 << 8, or 768 bytes. A table
    // running past the end just ends the loop below.
    if (data[10] & 0x80) at += size_t(3) << ((data[10] & 7) + 1);
    Clock clock;
    // Holds the delay for the next picture, converted from hundredths of a second, so 5 becomes
    // 50. It is reset after use, so a picture without its own control block counts as 100 ms.
    int64_t delayMs = 0;
    bool canvasSet = false;
    while (at < size) {
        const uint8_t introducer = data[at++];
        if (introducer == 0x3B) break;
        if (introducer == 0x21) {
            if (at >= size) break;
            const uint8_t label = data[at++];
            // A graphic control block carries the delay of the frame that follows it.
            if (label == 0xF9 && at + 4 < size && data[at] >= 4) delayMs = int64_t(le16(data + at + 2)) * 10;
            // Reading the delay did not move the position, so the skip still starts at the block's
            // first length byte.
            if (!skipSubBlocks(data, size, at)) break;
        } else if (introducer == 0x2C) {
            // The picture descriptor takes 9 bytes and the code size one more.
            if (size - at < 10) break;
            // Every frame is drawn on the logical screen, which the first picture with pixels
            // widens where it reaches past it.
            const int left = int(le16(data + at)), top = int(le16(data + at + 2));
            const int width = int(le16(data + at + 4)), height = int(le16(data + at + 6));
            // A screen 100 wide with a first picture 90 wide at left 20 becomes 110 wide.
            if (!canvasSet && width > 0 && height > 0) {
                header.width = std::max(header.width, left + width);
                header.height = std::max(header.height, top + height);
                canvasSet = true;
            }
            const uint8_t packed = data[at + 8];
            at += 9;
            if (packed & 0x80) at += size_t(3) << ((packed & 7) + 1);
            if (at >= size) break;
            ++at;  // the LZW code size
            if (!skipSubBlocks(data, size, at)) break;
            // Counted only after the whole data chain was passed, so a picture cut short is left
            // out.
            ++header.frameCount;
            clock.add(delayMs);
            delayMs = 0;
        }
        // Other bytes between blocks the decoder passes over one by one, and so does this walk:
        // a frame after them is still decoded.
    }
    header.durationMs = header.frameCount > 1 ? int(clock.total) : 0;
    return true;
}

bool readWebp(const uint8_t* data, size_t size, AnimationHeader& header) {
    if (size < 12 || std::memcmp(data, "RIFF", 4) != 0 || std::memcmp(data + 8, "WEBP", 4) != 0) return false;
    Clock clock;
    bool canvas = false, still = false;
    // The unsigned subtraction needs the position to stay within size, which the check at the
    // loop's end ensures.
    for (size_t at = 12; size - at >= 8;) {
        const uint8_t* chunk = data + at;
        const size_t length = le32(chunk + 4);
        if (length > size - at - 8) break;
        const uint8_t* body = chunk + 8;
        if (std::memcmp(chunk, "VP8X", 4) == 0 && length >= 10) {
            // The canvas size is stored less one: 319 means 320.
            header.width = int(le24(body + 4) + 1);
            header.height = int(le24(body + 7) + 1);
            canvas = true;
        } else if (std::memcmp(chunk, "ANMF", 4) == 0 && length >= 16) {
            ++header.frameCount;
            clock.add(int64_t(le24(body + 12)));
        } else if (std::memcmp(chunk, "VP8 ", 4) == 0 && length >= 10) {
            still = true;
            // The frame's own size counts only when no VP8X chunk has set the canvas; the mask
            // drops the two scaling bits above the 14-bit size.
            if (!canvas && body[3] == 0x9D && body[4] == 0x01 && body[5] == 0x2A) {
                header.width = int(le16(body + 6) & 0x3FFF);
                header.height = int(le16(body + 8) & 0x3FFF);
            }
        } else if (std::memcmp(chunk, "VP8L", 4) == 0 && length >= 5) {
            still = true;
            if (!canvas && body[0] == 0x2F) {
                // Width and height, each less one, are packed into 14 bits apiece.
                const uint32_t bits = le32(body + 1);
                header.width = int((bits & 0x3FFF) + 1);
                header.height = int(((bits >> 14) & 0x3FFF) + 1);
            }
        }
        // Chunks are padded to an even length: a body of 5 bytes advances by 14.
        at += 8 + length + (length & 1);
        if (at > size) break;
    }
    // A still picture has no ANMF chunk and counts as one frame.
    if (header.frameCount == 0 && still) header.frameCount = 1;
    header.durationMs = header.frameCount > 1 ? int(clock.total) : 0;
    return true;
}

}  // namespace

bool readAnimationHeader(const uint8_t* data, size_t size, AnimationHeader& header) {
    header = {};
    const bool read = data && (readGif(data, size, header) || readWebp(data, size, header));
    if (read && header.width >= 1 && header.height >= 1 && header.frameCount >= 1) return true;
    header = {};
    return false;
}

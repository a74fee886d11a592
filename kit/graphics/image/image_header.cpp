#include "graphics/image/image_header.h"

#include "graphics/image/exif_orientation.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace Kestrova {
namespace {

constexpr int64_t kPngSignatureSize = 8;
constexpr int64_t kPngChunkFraming = 12;  // length, type and CRC around the chunk's data
constexpr Uint32 kPngLargestChunk = 0x7FFFFFFFu;

// Reads fields at offsets from where the stream stood, and puts it back there at the end.
class HeaderReader {
public:
    explicit HeaderReader(SDL_IOStream* in) : stream(in), start(SDL_TellIO(in)) {
        const Sint64 total = SDL_GetIOSize(in);
        length = (start < 0 || total < start) ? -1 : total - start;
    }
    ~HeaderReader() {
        if (start >= 0) SDL_SeekIO(stream, start, SDL_IO_SEEK_SET);
    }
    HeaderReader(const HeaderReader&) = delete;
    HeaderReader& operator=(const HeaderReader&) = delete;

    // Moves to `offset`; false when that lies outside the data.
    bool at(int64_t offset) {
        return offset >= 0 && offset <= length && SDL_SeekIO(stream, start + offset, SDL_IO_SEEK_SET) == start + offset;
    }
    bool skip(int64_t count) { return count >= 0 && at(SDL_TellIO(stream) - start + count); }

    SDL_IOStream* const stream;
    const Sint64 start;
    int64_t length;
};

ImageHeaderCheck sizeCheck(int64_t width, int64_t height, DeclaredSize& declared) {
    declared = DeclaredSize{width, height};
    if (width <= 0 || height <= 0) return ImageHeaderCheck::DAMAGED;
    // Sides of up to 32 bits each: only a size within the limits is multiplied.
    if (!isDecodableSize(width, height)) return ImageHeaderCheck::TOO_LARGE;
    declared.largestPixels = width * height;
    return ImageHeaderCheck::FITS;
}

// Uncompressed rows are stored padded to four bytes; a file that cannot hold every row
// it declares is refused before a decoder allocates for them.
bool bmpRowsFit(const HeaderReader& in, Uint32 pixelOffset, int64_t width, int64_t rows, Uint16 bitsPerPixel) {
    const int64_t rowBytes = (width * bitsPerPixel + 31) / 32 * 4;
    const int64_t available = in.length > pixelOffset ? in.length - pixelOffset : 0;
    return rowBytes * rows <= available;
}

// The core header of 12 bytes keeps 16-bit sides; every later header has signed 32-bit ones,
// a negative height meaning rows stored top first. Run-length coded pixels (compression 1,
// 2) and embedded JPEG or PNG data (4, 5) have no size fixed by the header.
ImageHeaderCheck checkBmp(HeaderReader& in, DeclaredSize& declared) {
    Uint32 pixelOffset = 0, headerSize = 0;
    if (!in.at(10) || !SDL_ReadU32LE(in.stream, &pixelOffset) || !SDL_ReadU32LE(in.stream, &headerSize))
        return ImageHeaderCheck::DAMAGED;
    int64_t width = 0, rows = 0;
    Uint16 planes = 0, bitsPerPixel = 0;
    Uint32 compression = 0;
    if (headerSize == 12) {
        Uint16 coreWidth = 0, coreHeight = 0;
        if (!SDL_ReadU16LE(in.stream, &coreWidth) || !SDL_ReadU16LE(in.stream, &coreHeight) ||
            !SDL_ReadU16LE(in.stream, &planes) || !SDL_ReadU16LE(in.stream, &bitsPerPixel))
            return ImageHeaderCheck::DAMAGED;
        width = coreWidth;
        rows = coreHeight;
    } else {
        Sint32 infoWidth = 0, infoHeight = 0;
        if (!SDL_ReadS32LE(in.stream, &infoWidth) || !SDL_ReadS32LE(in.stream, &infoHeight))
            return ImageHeaderCheck::DAMAGED;
        width = infoWidth;
        rows = infoHeight < 0 ? -int64_t(infoHeight) : int64_t(infoHeight);
        // A header too short for the rest leaves the decoder to judge it.
        if (!SDL_ReadU16LE(in.stream, &planes) || !SDL_ReadU16LE(in.stream, &bitsPerPixel) ||
            !SDL_ReadU32LE(in.stream, &compression))
            return sizeCheck(width, rows, declared);
    }
    const ImageHeaderCheck size = sizeCheck(width, rows, declared);
    if (size != ImageHeaderCheck::FITS) return size;
    const bool uncompressed = compression == 0 || compression == 3 || compression == 6;
    if (uncompressed && !bmpRowsFit(in, pixelOffset, width, rows, bitsPerPixel)) return ImageHeaderCheck::DAMAGED;
    return size;
}

// Deflate gives at most 258 bytes for two bits (the longest match, from codes of one bit for its
// length and its distance), so a zlib stream inflates to at most 1032 times its own size.
constexpr int64_t kMostInflatedPerByte = 1032;

// The filtered rows of an image: a filter byte and the packed pixels of each row, row by row,
// or of each of the seven interlaced passes (a pass without pixels has no rows).
int64_t pngFilteredBytes(int64_t width, int64_t height, int64_t bitsPerPixel, bool interlaced) {
    const auto rowsOf = [&](int64_t columns, int64_t rows) {
        return columns > 0 && rows > 0 ? rows * (1 + (columns * bitsPerPixel + 7) / 8) : 0;
    };
    if (!interlaced) return rowsOf(width, height);
    // Each pass's first column and row, and its steps across and down.
    constexpr int64_t kPasses[7][4] = {{0, 0, 8, 8}, {4, 0, 8, 8}, {0, 4, 4, 8}, {2, 0, 4, 4},
                                       {0, 2, 2, 4}, {1, 0, 2, 2}, {0, 1, 1, 2}};
    int64_t total = 0;
    for (const auto& [x, y, across, down] : kPasses)
        total += rowsOf((width - x + across - 1) / across, (height - y + down - 1) / down);
    return total;
}

// The samples of a pixel for each colour type: grey, -, truecolour, indexed, grey and alpha, -,
// truecolour and alpha. Any other type the decoder refuses itself.
int64_t pngSamplesPerPixel(Uint8 colourType) {
    constexpr int64_t kSamples[7] = {1, 0, 3, 1, 2, 0, 4};
    return colourType < 7 ? kSamples[colourType] : 0;
}

// IHDR comes first and holds the size; every chunk after it must end inside the data, since
// a decoder that meets one running past the end may keep asking for it. The image data chunks
// together must be able to inflate to every row the header declares: the decoder allocates
// the whole picture before it finds the rows missing.
ImageHeaderCheck checkPng(HeaderReader& in, DeclaredSize& declared) {
    Uint32 width = 0, height = 0;
    Uint8 bitDepth = 0, colourType = 0, compression = 0, filter = 0, interlace = 0;
    char type[4] = {};
    if (!in.at(kPngSignatureSize + 4) || SDL_ReadIO(in.stream, type, 4) != 4 || std::memcmp(type, "IHDR", 4) != 0 ||
        !SDL_ReadU32BE(in.stream, &width) || !SDL_ReadU32BE(in.stream, &height) || !SDL_ReadU8(in.stream, &bitDepth) ||
        !SDL_ReadU8(in.stream, &colourType) || !SDL_ReadU8(in.stream, &compression) ||
        !SDL_ReadU8(in.stream, &filter) || !SDL_ReadU8(in.stream, &interlace))
        return ImageHeaderCheck::DAMAGED;
    int64_t compressedRows = 0;
    for (int64_t offset = kPngSignatureSize; offset < in.length;) {
        Uint32 dataSize = 0;
        if (!in.at(offset) || !SDL_ReadU32BE(in.stream, &dataSize) || SDL_ReadIO(in.stream, type, 4) != 4 ||
            dataSize > kPngLargestChunk)
            return ImageHeaderCheck::DAMAGED;
        const int64_t next = offset + kPngChunkFraming + dataSize;
        if (next > in.length) return ImageHeaderCheck::DAMAGED;
        if (std::memcmp(type, "IEND", 4) == 0) break;
        if (std::memcmp(type, "IDAT", 4) == 0) compressedRows += dataSize;
        offset = next;
    }
    const ImageHeaderCheck size = sizeCheck(width, height, declared);
    if (size != ImageHeaderCheck::FITS) return size;
    const int64_t rows = pngFilteredBytes(width, height, pngSamplesPerPixel(colourType) * bitDepth, interlace == 1);
    return rows > compressedRows * kMostInflatedPerByte ? ImageHeaderCheck::DAMAGED : size;
}

bool isJpegFrameHeader(Uint8 marker) {
    return marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
}

// Arithmetic coding (frame types 9 to 15) can spend less than a bit on a block.
bool isHuffmanFrameHeader(Uint8 marker) { return marker <= 0xC7; }

// Every 8x8 block of a component at full resolution starts with its DC difference, and a
// Huffman code takes at least one bit: the file must hold a bit for each of those blocks.
bool jpegBlocksFit(const HeaderReader& in, int64_t width, int64_t height) {
    const int64_t blocks = ((width + 7) / 8) * ((height + 7) / 8);
    return (blocks + 7) / 8 <= in.length;
}

// Where cameras put the Exif block.
constexpr Uint8 kJpegApp1 = 0xE1;

bool isJpegMarkerWithoutLength(Uint8 marker) {
    return marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7);
}

// Walks the markers after the start of image to the frame header, passing over stray bytes
// and fill bytes between markers as decoders do. The size is the one shown: a picture whose
// Exif orientation lays it on its side is decoded with its sides swapped.
ImageHeaderCheck checkJpeg(HeaderReader& in, DeclaredSize& declared) {
    if (!in.at(2)) return ImageHeaderCheck::DAMAGED;
    int orientation = 1;
    for (;;) {
        Uint8 byte = 0;
        do {
            if (!SDL_ReadU8(in.stream, &byte)) return ImageHeaderCheck::DAMAGED;
        } while (byte != 0xFF);
        Uint8 marker = 0xFF;
        while (marker == 0xFF)
            if (!SDL_ReadU8(in.stream, &marker)) return ImageHeaderCheck::DAMAGED;
        if (marker == 0x00 || isJpegMarkerWithoutLength(marker)) continue;
        // The image ends or its scan starts before any frame header.
        if (marker == 0xD9 || marker == 0xDA || marker == 0xD8) return ImageHeaderCheck::DAMAGED;
        Uint16 segmentSize = 0;
        if (!SDL_ReadU16BE(in.stream, &segmentSize) || segmentSize < 2) return ImageHeaderCheck::DAMAGED;
        if (isJpegFrameHeader(marker)) {
            Uint8 precision = 0;
            Uint16 height = 0, width = 0;
            if (!SDL_ReadU8(in.stream, &precision) || !SDL_ReadU16BE(in.stream, &height) ||
                !SDL_ReadU16BE(in.stream, &width))
                return ImageHeaderCheck::DAMAGED;
            const bool sideways = shownOrientation(orientation).quarterTurns % 2 != 0;
            const ImageHeaderCheck size = sizeCheck(sideways ? height : width, sideways ? width : height, declared);
            if (size == ImageHeaderCheck::FITS && isHuffmanFrameHeader(marker) && !jpegBlocksFit(in, width, height))
                return ImageHeaderCheck::DAMAGED;
            return size;
        }
        if (marker == kJpegApp1 && orientation == 1) {
            std::vector<uint8_t> payload(size_t(segmentSize - 2));
            if (SDL_ReadIO(in.stream, payload.data(), payload.size()) != payload.size()) return ImageHeaderCheck::DAMAGED;
            orientation = exifOrientation(payload.data(), payload.size());
            continue;
        }
        if (!in.skip(segmentSize - 2)) return ImageHeaderCheck::DAMAGED;
    }
}

constexpr int64_t kPcxHeaderSize = 128;
// A run-length pair (a count byte and the value) gives at most 63 bytes.
constexpr int64_t kPcxLongestRun = 63;

// Every row holds each plane's line, of the length the header states: at least the plane's
// pixels, and often a padding byte more. The decoder takes that length as signed and allocates
// a line of it before any pixel, so a length below the pixels (0 or negative among them) is
// damage, not a line to allocate. The file must hold every line, stored as it is or in runs,
// since the decoder allocates the whole picture before it finds them missing.
bool pcxPixelsFit(HeaderReader& in, int64_t width, int64_t height) {
    Uint8 encoding = 0, bitsPerPixel = 0, planes = 0;
    Sint16 lineBytes = 0;
    if (!in.at(2) || !SDL_ReadU8(in.stream, &encoding) || !SDL_ReadU8(in.stream, &bitsPerPixel) || !in.at(65) ||
        !SDL_ReadU8(in.stream, &planes) || !SDL_ReadS16LE(in.stream, &lineBytes))
        return false;
    if (bitsPerPixel == 0 || planes == 0 || lineBytes < (width * bitsPerPixel + 7) / 8) return false;
    const int64_t pixelBytes = int64_t(lineBytes) * planes * height;
    const int64_t available = in.length > kPcxHeaderSize ? in.length - kPcxHeaderSize : 0;
    if (encoding == 0) return pixelBytes <= available;
    return (pixelBytes + kPcxLongestRun - 1) / kPcxLongestRun * 2 <= available;
}

// The window's corners, as signed 16-bit numbers, both included.
ImageHeaderCheck checkPcx(HeaderReader& in, DeclaredSize& declared) {
    Sint16 xMin = 0, yMin = 0, xMax = 0, yMax = 0;
    if (!in.at(4) || !SDL_ReadS16LE(in.stream, &xMin) || !SDL_ReadS16LE(in.stream, &yMin) ||
        !SDL_ReadS16LE(in.stream, &xMax) || !SDL_ReadS16LE(in.stream, &yMax))
        return ImageHeaderCheck::DAMAGED;
    const ImageHeaderCheck size = sizeCheck(int64_t(xMax) - xMin + 1, int64_t(yMax) - yMin + 1, declared);
    if (size == ImageHeaderCheck::FITS && !pcxPixelsFit(in, declared.width, declared.height))
        return ImageHeaderCheck::DAMAGED;
    return size;
}

constexpr int64_t kRiffHeaderSize = 12;
constexpr int64_t kRiffChunkHeaderSize = 8;
constexpr Uint32 kVp8FrameHeaderSize = 10;
constexpr Uint32 kVp8lHeaderSize = 5;

// Whether the bitstream chunk holds more than its own header: for a lossy frame, all of its
// first partition and the start of the next. A decoder allocates the whole canvas before it
// finds the pixels missing.
bool webpBitstreamPresent(const char* type, Uint32 chunkSize, const Uint8* data) {
    if (std::memcmp(type, "VP8L", 4) == 0) return chunkSize > kVp8lHeaderSize;
    const Uint32 firstPartition = (Uint32(data[0]) | Uint32(data[1]) << 8 | Uint32(data[2]) << 16) >> 5;
    return chunkSize > kVp8FrameHeaderSize && firstPartition > 0 &&
           firstPartition < chunkSize - kVp8FrameHeaderSize;
}

// Every chunk must end inside the data, and some chunk must carry an image: a bitstream with
// more than its header, or an animation frame.
bool webpChunksFit(HeaderReader& in) {
    for (int64_t offset = kRiffHeaderSize; offset < in.length;) {
        char type[4] = {};
        Uint32 chunkSize = 0;
        if (!in.at(offset) || SDL_ReadIO(in.stream, type, 4) != 4 || !SDL_ReadU32LE(in.stream, &chunkSize))
            return false;
        const int64_t next = offset + kRiffChunkHeaderSize + chunkSize + (chunkSize & 1);
        if (offset + kRiffChunkHeaderSize + chunkSize > in.length) return false;
        if (std::memcmp(type, "ANMF", 4) == 0) return true;
        if (std::memcmp(type, "VP8 ", 4) == 0 || std::memcmp(type, "VP8L", 4) == 0) {
            Uint8 data[3] = {};
            if (SDL_ReadIO(in.stream, data, sizeof data) != sizeof data) return false;
            return webpBitstreamPresent(type, chunkSize, data);
        }
        offset = next;
    }
    return false;
}

Uint32 read24(const Uint8* at) { return Uint32(at[0]) | Uint32(at[1]) << 8 | Uint32(at[2]) << 16; }

// The first chunk of the RIFF container: the extended header with the canvas size, or a
// lossless or lossy bitstream whose own header has the size.
ImageHeaderCheck checkWebpSize(HeaderReader& in, DeclaredSize& declared) {
    Uint8 head[18] = {};
    if (!in.at(kRiffHeaderSize) || SDL_ReadIO(in.stream, head, sizeof head) != sizeof head)
        return ImageHeaderCheck::DAMAGED;
    const Uint8* data = head + 8;
    if (std::memcmp(head, "VP8X", 4) == 0)
        return sizeCheck(int64_t(read24(data + 4)) + 1, int64_t(read24(data + 7)) + 1, declared);
    if (std::memcmp(head, "VP8L", 4) == 0) {
        if (data[0] != 0x2F) return ImageHeaderCheck::DAMAGED;
        const Uint32 bits = Uint32(data[1]) | Uint32(data[2]) << 8 | Uint32(data[3]) << 16 | Uint32(data[4]) << 24;
        return sizeCheck(int64_t(bits & 0x3FFF) + 1, int64_t((bits >> 14) & 0x3FFF) + 1, declared);
    }
    if (std::memcmp(head, "VP8 ", 4) == 0) {
        if (data[3] != 0x9D || data[4] != 0x01 || data[5] != 0x2A) return ImageHeaderCheck::DAMAGED;
        return sizeCheck((data[6] | data[7] << 8) & 0x3FFF, (data[8] | data[9] << 8) & 0x3FFF, declared);
    }
    return ImageHeaderCheck::DAMAGED;
}

ImageHeaderCheck checkWebp(HeaderReader& in, DeclaredSize& declared) {
    const ImageHeaderCheck size = checkWebpSize(in, declared);
    if (size == ImageHeaderCheck::FITS && !webpChunksFit(in)) return ImageHeaderCheck::DAMAGED;
    return size;
}

constexpr int64_t kGifScreenDescriptorEnd = 13;

// From just after an image descriptor's size: whether the picture's data blocks end (their
// zero-length block) within the data. Skipped block by block, without decoding.
bool gifPictureDataEnds(HeaderReader& in) {
    Uint8 flags = 0;
    if (!SDL_ReadU8(in.stream, &flags)) return false;
    const int64_t localColours = (flags & 0x80) ? 3 * (int64_t(2) << (flags & 0x07)) : 0;
    // The local colour table, then the LZW code size.
    if (!in.skip(localColours + 1)) return false;
    for (Uint8 blockSize = 0; SDL_ReadU8(in.stream, &blockSize);) {
        if (blockSize == 0) return true;
        if (!in.skip(blockSize)) return false;
    }
    return false;
}

ImageHeaderCheck tooLarge(int64_t width, int64_t height, int part, DeclaredSize& declared) {
    sizeCheck(width, height, declared);
    declared.part = part;
    return ImageHeaderCheck::TOO_LARGE;
}

// LZW codes can fill a large picture from a few bytes, so the sizes the file declares are all
// there is to go by, and every one of them counts: the logical screen a viewer draws on, widened
// to the first picture where that picture reaches past it (the canvas the decoder draws the
// pictures on), and each picture's own size (its image descriptor's), since the decoder makes a
// surface of that size for the first picture, and for the next when one fails to decode. The pictures are found
// as the decoder finds them: extensions and each picture's data skipped block by block, other
// stray bytes one by one. A picture without pixels the decoder passes over; a screen without
// any is what some writers leave.
ImageHeaderCheck checkGif(HeaderReader& in, DeclaredSize& declared) {
    Uint16 screenWidth = 0, screenHeight = 0;
    Uint8 screenFlags = 0;
    if (!in.at(6) || !SDL_ReadU16LE(in.stream, &screenWidth) || !SDL_ReadU16LE(in.stream, &screenHeight) ||
        !SDL_ReadU8(in.stream, &screenFlags))
        return ImageHeaderCheck::DAMAGED;
    if (screenWidth > 0 && screenHeight > 0 && !isDecodableSize(screenWidth, screenHeight))
        return tooLarge(screenWidth, screenHeight, DeclaredSize::kLogicalScreen, declared);
    const int64_t globalColours = (screenFlags & 0x80) ? 3 * (int64_t(2) << (screenFlags & 0x07)) : 0;
    if (!in.at(kGifScreenDescriptorEnd + globalColours)) return ImageHeaderCheck::DAMAGED;
    DeclaredSize first;
    int64_t largest = 0;
    const auto verdict = [&] {
        declared = first;
        declared.largestPixels = largest;
        return first.width > 0 ? ImageHeaderCheck::FITS : ImageHeaderCheck::DAMAGED;
    };
    int pictures = 0;
    for (Uint8 introducer = 0; SDL_ReadU8(in.stream, &introducer);) {
        if (introducer == ';') break;
        if (introducer == ',') {
            Uint16 left = 0, top = 0, width = 0, height = 0;
            if (!SDL_ReadU16LE(in.stream, &left) || !SDL_ReadU16LE(in.stream, &top) ||
                !SDL_ReadU16LE(in.stream, &width) || !SDL_ReadU16LE(in.stream, &height))
                break;
            ++pictures;
            if (width > 0 && height > 0 && !isDecodableSize(width, height))
                return tooLarge(width, height, pictures == 1 ? 0 : pictures, declared);
            largest = std::max(largest, int64_t(width) * height);
            if (first.width == 0 && width > 0 && height > 0) {
                const int64_t canvasWidth = std::max<int64_t>(screenWidth, int64_t(left) + width);
                const int64_t canvasHeight = std::max<int64_t>(screenHeight, int64_t(top) + height);
                if (!isDecodableSize(canvasWidth, canvasHeight))
                    return tooLarge(canvasWidth, canvasHeight, DeclaredSize::kLogicalScreen, declared);
                largest = std::max(largest, canvasWidth * canvasHeight);
            }
            const bool ends = gifPictureDataEnds(in);
            if (first.width == 0 && width > 0 && height > 0) {
                first = DeclaredSize{width, height};
                first.cutShort = !ends;
            }
            if (!ends) break;
            continue;
        }
        if (introducer != '!') continue;
        Uint8 label = 0, blockSize = 0;
        if (!SDL_ReadU8(in.stream, &label)) break;
        while (SDL_ReadU8(in.stream, &blockSize) && blockSize != 0)
            if (!in.skip(blockSize)) return verdict();
    }
    return verdict();
}

constexpr int64_t kTgaHeaderSize = 18;
constexpr int64_t kTgaPixelsPerPacket = 128;

// Colour-mapped (1), true-colour (2) and grey (3) pixels are stored as they are; their
// run-length forms (9 to 11) take at least a count byte and one pixel per 128 pixels.
bool tgaPixelsFit(HeaderReader& in, int64_t width, int64_t height) {
    Uint8 idLength = 0, colorMapType = 0, imageType = 0, entryBits = 0, pixelBits = 0;
    Uint16 colorMapLength = 0;
    if (!in.at(0) || !SDL_ReadU8(in.stream, &idLength) || !SDL_ReadU8(in.stream, &colorMapType) ||
        !SDL_ReadU8(in.stream, &imageType) || !in.at(5) || !SDL_ReadU16LE(in.stream, &colorMapLength) ||
        !SDL_ReadU8(in.stream, &entryBits) || !in.at(16) || !SDL_ReadU8(in.stream, &pixelBits))
        return false;
    const int64_t pixelBytes = (pixelBits + 7) / 8;
    const int64_t mapBytes = colorMapType ? int64_t(colorMapLength) * ((entryBits + 7) / 8) : 0;
    const int64_t available = in.length - kTgaHeaderSize - idLength - mapBytes;
    const int64_t pixels = width * height;
    if (imageType >= 1 && imageType <= 3) return pixels * pixelBytes <= available;
    if (imageType >= 9 && imageType <= 11)
        return (pixels + kTgaPixelsPerPacket - 1) / kTgaPixelsPerPacket * (1 + pixelBytes) <= available;
    return true;
}

ImageHeaderCheck checkTga(HeaderReader& in, DeclaredSize& declared) {
    Uint16 width = 0, height = 0;
    if (!in.at(12) || !SDL_ReadU16LE(in.stream, &width) || !SDL_ReadU16LE(in.stream, &height))
        return ImageHeaderCheck::DAMAGED;
    const ImageHeaderCheck size = sizeCheck(width, height, declared);
    if (size == ImageHeaderCheck::FITS && !tgaPixelsFit(in, width, height)) return ImageHeaderCheck::DAMAGED;
    return size;
}

}  // namespace

bool isDecodableSize(int64_t width, int64_t height) {
    return width > 0 && height > 0 && width <= kMaxImageSide && height <= kMaxImageSide &&
           width * height * kImagePixelBytes <= kMaxImagePixelBytes;
}

ImageHeaderCheck checkImageHeader(SDL_IOStream* stream, ImageFormat format, DeclaredSize& declared) {
    declared = DeclaredSize{};
    if (!stream) return ImageHeaderCheck::DAMAGED;
    HeaderReader in(stream);
    if (in.length < 0) return ImageHeaderCheck::DAMAGED;
    switch (format) {
        case ImageFormat::BMP: return checkBmp(in, declared);
        case ImageFormat::PNG: return checkPng(in, declared);
        case ImageFormat::JPEG: return checkJpeg(in, declared);
        case ImageFormat::GIF: return checkGif(in, declared);
        case ImageFormat::PCX: return checkPcx(in, declared);
        case ImageFormat::WEBP: return checkWebp(in, declared);
        case ImageFormat::TGA: return checkTga(in, declared);
    }
    return ImageHeaderCheck::DAMAGED;
}

}  // namespace Kestrova

#pragma once
// What an image file declares before any decoder sees it: its width and height, read from the
// header of its format, and whether the data can hold what it declares. Decoders allocate
// what the header declares before they find the pixels missing, and some spin on chunks
// that run past the end, so the kit refuses those files first.
#include <SDL3/SDL_iostream.h>

#include <cstdint>

namespace Kestrova {

// The largest image the kit decodes: each side at most this many pixels...
constexpr int64_t kMaxImageSide = 32768;
// ...and its pixels, at the four bytes the kit's surfaces take per pixel, at most 1 GiB.
constexpr int64_t kMaxImagePixelBytes = int64_t(1) << 30;
constexpr int64_t kImagePixelBytes = 4;

enum class ImageFormat { BMP, PNG, JPEG, GIF, PCX, WEBP, TGA };

enum class ImageHeaderCheck {
    FITS,       // every declared size is within the limits
    TOO_LARGE,  // a side or the pixel memory is past the limits (for a GIF, of its logical screen
                // or of any of its pictures)
    DAMAGED,    // no size could be read (a GIF without a picture), a side is not above 0, a PNG
                // or WebP chunk runs past the end, a PCX line is shorter than its pixels, or
                // the data is too short for the pixels declared (uncompressed BMP and TGA, PCX,
                // Huffman-coded JPEG, a WebP without its bitstream, a PNG whose image data
                // would inflate to fewer bytes than its rows at the most zlib gives)
};

struct DeclaredSize {
    // `part` for a GIF's logical screen (widened to its first picture where that picture
    // reaches past it); a GIF's later pictures count from 2.
    static constexpr int kLogicalScreen = -1;

    int64_t width = 0, height = 0;
    // Which part of the file declares that size: 0 the picture itself (a GIF's first), or as above.
    int part = 0;
    // The data ends before the picture the decoder reads does (a GIF's first picture, whose
    // data blocks run past the end): the decoder gives what is there.
    bool cutShort = false;
    // The pixels of the largest picture the decoder may make: width x height, or for a GIF
    // the largest of its pictures (as it goes on to the next when one does not decode) and of
    // the canvas it draws them on; 0 for a size that does not fit.
    int64_t largestPixels = 0;
};

// Reads the header of `stream`, from its current position to its end, as `format`; `declared`
// receives the size it states when one could be read. The position is back where it was
// afterwards.
ImageHeaderCheck checkImageHeader(SDL_IOStream* stream, ImageFormat format, DeclaredSize& declared);

// Whether an image of that size is within the limits (both sides above 0).
bool isDecodableSize(int64_t width, int64_t height);

}  // namespace Kestrova

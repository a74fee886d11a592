#pragma once
// Which surfaces drawing may read and write pixel by pixel: pixels of 1, 2, 3 or 4 whole
// bytes. Packed formats whose pixels are smaller than a byte and FourCC formats are refused:
// SDL reports one and four bytes per pixel for them, which would address memory past their rows.
#include <SDL3/SDL_pixels.h>

namespace Kestrova {

// The bytes of one pixel, or 0 when the format's pixels cannot be touched one by one.
inline int wholePixelBytes(const SDL_PixelFormatDetails* format) {
    if (SDL_ISPIXELFORMAT_FOURCC(format->format) || format->bits_per_pixel < 8 || format->bytes_per_pixel > 4) return 0;
    return format->bytes_per_pixel;
}

}  // namespace Kestrova

#pragma once
// Raw pixel values of a surface in its own format. Pixels of 1, 2 and 4 bytes are whole
// values; 3-byte pixels keep each of red, green and blue as one byte at the byte offset of
// its shift. Other pixel sizes are refused, and so are packed formats whose pixels are smaller
// than a byte and FourCC formats: SDL reports one and four bytes for them, which would
// address memory past their rows.
#include <SDL3/SDL_pixels.h>

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace Kestrova {

// The bytes of one pixel, or 0 when the format has no whole-byte pixels.
inline int rawPixelSize(const SDL_PixelFormatDetails* format) {
    if (SDL_ISPIXELFORMAT_FOURCC(format->format) || format->bits_per_pixel < 8) return 0;
    return format->bytes_per_pixel;
}

inline uint8_t* rawPixelAddress(void* pixels, int pitch, const SDL_PixelFormatDetails* format, int x, int y) {
    return static_cast<uint8_t*>(pixels) + std::ptrdiff_t(y) * pitch + std::ptrdiff_t(x) * rawPixelSize(format);
}

inline bool readRawPixel(const uint8_t* at, const SDL_PixelFormatDetails* format, uint32_t& value) {
    switch (rawPixelSize(format)) {
        case 1: value = at[0]; return true;
        case 2: {
            uint16_t v;
            std::memcpy(&v, at, 2);
            value = v;
            return true;
        }
        case 3:
            value = uint32_t(at[format->Rshift / 8]) << format->Rshift |
                    uint32_t(at[format->Gshift / 8]) << format->Gshift |
                    uint32_t(at[format->Bshift / 8]) << format->Bshift;
            return true;
        case 4: std::memcpy(&value, at, 4); return true;
        default: return false;
    }
}

inline bool writeRawPixel(uint8_t* at, const SDL_PixelFormatDetails* format, uint32_t value) {
    switch (rawPixelSize(format)) {
        case 1: at[0] = uint8_t(value); return true;
        case 2: {
            const uint16_t v = uint16_t(value);
            std::memcpy(at, &v, 2);
            return true;
        }
        case 3:
            at[format->Rshift / 8] = uint8_t(value >> format->Rshift);
            at[format->Gshift / 8] = uint8_t(value >> format->Gshift);
            at[format->Bshift / 8] = uint8_t(value >> format->Bshift);
            return true;
        case 4: std::memcpy(at, &value, 4); return true;
        default: return false;
    }
}

}  // namespace Kestrova

#pragma once
// The stored form of an image: a 1280-byte header (size, pixel format as bits per pixel
// and masks, palette, colour key, drawing settings) followed by the surface's pixel rows.
#include <SDL3/SDL.h>

#include <cstddef>
#include <cstdint>

namespace Kestrova::ImageRecord {

inline constexpr size_t HEADER_SIZE = 1280;
inline constexpr uint32_t VERSION = 10;
inline constexpr int PALETTE_SIZE = 256;

// What an image keeps beside its surface and stores with it.
struct Settings {
    uint32_t owner = 0x10000000;
    uint8_t alphaMod = 255;
    uint8_t blendMode = 0;
    uint8_t colorMod[3] = {255, 255, 255};
};

// A header that passed every check: its pixel rows lie inside the record.
struct Header {
    Settings settings;
    int width = 0;
    int height = 0;
    int bitsPerPixel = 0;
    int pitch = 0;
    uint32_t masks[4] = {};  // red, green, blue, alpha
    int paletteCount = 0;
    SDL_Color palette[PALETTE_SIZE] = {};
    bool hasColorKey = false;
    uint8_t colorKey[3] = {};
};

// The whole record of `surface` in a buffer from the kit's allocator, which the caller
// returns with CMem::free. 0, or -1526 when the buffer cannot be had.
int build(SDL_Surface* surface, const Settings& settings, uint8_t*& data, size_t& size);

// Checks a stored record: 0; -1279 shorter than 32 bytes; -2144 version other than 10;
// -1278 shorter than the header; -1277 a size, pitch or palette count out of range;
// -1276 pixel rows running past the end of the record.
int parse(const void* data, size_t size, Header& header);

// Rebuilds the surface of a record that `parse` accepted, with its palette, colour key
// and drawing settings: 0; -1526 the surface cannot be made; -1525 the palette cannot be set.
// The surface's rows stay where they are in `record`, a buffer from the kit's allocator that
// this call always takes: the surface frees it when destroyed, and a failure frees it at once.
int adoptSurface(const Header& header, void* record, SDL_Surface*& surface);

}  // namespace Kestrova::ImageRecord

#include "graphics/image/image_record.h"
#include "graphics/resource/record_bytes.h"

#include <Kestrova/Memory.h>

#include <cstring>

namespace Kestrova::ImageRecord {
namespace {

constexpr int kOutOfMemory = -1526;
constexpr int kPaletteNotSet = -1525;
constexpr int kTooShortForVersion = EC_NO_DATA;
constexpr int kBadVersion = -2144;
constexpr int kTooShortForHeader = EC_SHORT_DATA;
constexpr int kBadDimensions = -1277;
constexpr int kPixelsPastEnd = -1276;

constexpr size_t kVersionCheckSize = 32;

// Field offsets of the header; everything not listed is reserved and zero.
enum Offset : size_t {
    OFF_VERSION = 0,
    OFF_OWNER = 4,
    OFF_WIDTH = 8,
    OFF_HEIGHT = 12,
    OFF_BITS_PER_PIXEL = 32,
    OFF_PITCH = 36,
    OFF_MASKS = 40,
    OFF_PALETTE_COUNT = 56,
    OFF_PALETTE = 58,
    OFF_KEY_PRESENT = 1082,
    OFF_KEY_RGB = 1083,
    OFF_ALPHA_MOD = 1086,
    OFF_BLEND_MODE = 1087,
    OFF_COLOR_MOD = 1088,
};

// Bytes that one row of `width` pixels of `format` needs, without alignment.
uint64_t rowBytes(SDL_PixelFormat format, int width) {
    if (SDL_BITSPERPIXEL(format) < 8) return (uint64_t(width) * SDL_BITSPERPIXEL(format) + 7) / 8;
    return uint64_t(width) * SDL_BYTESPERPIXEL(format);
}

// The pitch SDL gives a surface of its own: whole rows rounded up to 4 bytes.
uint64_t naturalPitch(SDL_PixelFormat format, int width) { return (rowBytes(format, width) + 3) & ~uint64_t(3); }

SDL_PixelFormat formatOf(const Header& header) {
    return SDL_GetPixelFormatForMasks(header.bitsPerPixel, header.masks[0], header.masks[1], header.masks[2],
                                      header.masks[3]);
}

void writeHeader(SDL_Surface* surface, const Settings& settings, uint8_t* out) {
    std::memset(out, 0, HEADER_SIZE);
    RecordBytes::putUInt32(out + OFF_VERSION, VERSION);
    RecordBytes::putUInt32(out + OFF_OWNER, settings.owner);
    RecordBytes::putUInt32(out + OFF_WIDTH, uint32_t(surface->w));
    RecordBytes::putUInt32(out + OFF_HEIGHT, uint32_t(surface->h));
    RecordBytes::putUInt32(out + OFF_PITCH, uint32_t(surface->pitch));

    int bitsPerPixel = SDL_BITSPERPIXEL(surface->format);
    Uint32 masks[4] = {};
    SDL_GetMasksForPixelFormat(surface->format, &bitsPerPixel, &masks[0], &masks[1], &masks[2], &masks[3]);
    RecordBytes::putUInt32(out + OFF_BITS_PER_PIXEL, uint32_t(bitsPerPixel));
    for (int i = 0; i < 4; ++i) RecordBytes::putUInt32(out + OFF_MASKS + 4 * i, masks[i]);

    std::memset(out + OFF_PALETTE, 0xFF, PALETTE_SIZE * 4);
    const SDL_Palette* palette = SDL_GetSurfacePalette(surface);
    Uint32 key = 0;
    const bool keyed = SDL_SurfaceHasColorKey(surface) && SDL_GetSurfaceColorKey(surface, &key);
    if (palette) {
        const int count = palette->ncolors < PALETTE_SIZE ? palette->ncolors : PALETTE_SIZE;
        out[OFF_PALETTE_COUNT] = uint8_t(count);
        out[OFF_PALETTE_COUNT + 1] = uint8_t(count >> 8);
        for (int i = 0; i < count; ++i) {
            const SDL_Color& c = palette->colors[i];
            uint8_t* entry = out + OFF_PALETTE + 4 * i;
            entry[0] = c.r;
            entry[1] = c.g;
            entry[2] = c.b;
            // The key's entry is stored transparent, as it is drawn: the key's colour alone
            // would name the first entry of that colour, which another one may share.
            entry[3] = keyed && key == Uint32(i) ? SDL_ALPHA_TRANSPARENT : c.a;
        }
    }

    if (keyed) {
        out[OFF_KEY_PRESENT] = 1;
        SDL_GetRGB(key, SDL_GetPixelFormatDetails(surface->format), palette, &out[OFF_KEY_RGB],
                   &out[OFF_KEY_RGB + 1], &out[OFF_KEY_RGB + 2]);
    }
    out[OFF_ALPHA_MOD] = settings.alphaMod;
    out[OFF_BLEND_MODE] = settings.blendMode;
    std::memcpy(out + OFF_COLOR_MOD, settings.colorMod, 3);
}

constexpr const char* kRecordProperty = "Kestrova.image.record";

void SDLCALL freeRecord(void*, void* record) { CMem::free(record); }

// The key as a pixel of `made`: in a palette, the entry of the key's colour stored transparent,
// made opaque again (the key makes it transparent, and no longer once the key is taken off),
// else (a record written without that mark) the nearest entry to the key's colour.
Uint32 storedKey(const Header& header, SDL_Surface* made) {
    SDL_Palette* palette = SDL_GetSurfacePalette(made);
    const uint8_t* rgb = header.colorKey;
    for (int i = 0; palette && i < palette->ncolors; ++i) {
        SDL_Color entry = palette->colors[i];
        if (entry.a != SDL_ALPHA_TRANSPARENT || entry.r != rgb[0] || entry.g != rgb[1] || entry.b != rgb[2]) continue;
        entry.a = SDL_ALPHA_OPAQUE;
        SDL_SetPaletteColors(palette, &entry, i, 1);
        return Uint32(i);
    }
    return SDL_MapRGB(SDL_GetPixelFormatDetails(made->format), palette, rgb[0], rgb[1], rgb[2]);
}

// Palette, colour key and drawing settings of the record on a surface of its pixels; the
// surface is destroyed when they cannot be set.
int applySettings(const Header& header, SDL_Surface* made, SDL_Surface*& surface) {
    SDL_SetSurfaceClipRect(made, nullptr);
    if (header.paletteCount > 0) {
        // A palette of exactly the stored size, so that the count survives a round trip.
        SDL_Palette* palette = SDL_ISPIXELFORMAT_INDEXED(made->format) ? SDL_CreatePalette(header.paletteCount) : nullptr;
        const bool set = palette && SDL_SetPaletteColors(palette, header.palette, 0, header.paletteCount) &&
                         SDL_SetSurfacePalette(made, palette);
        SDL_DestroyPalette(palette);  // the surface holds its own reference
        if (!set) {
            SDL_DestroySurface(made);
            return kPaletteNotSet;
        }
    }

    if (header.hasColorKey) SDL_SetSurfaceColorKey(made, true, storedKey(header, made));
    SDL_SetSurfaceAlphaMod(made, header.settings.alphaMod);
    SDL_SetSurfaceColorMod(made, header.settings.colorMod[0], header.settings.colorMod[1],
                           header.settings.colorMod[2]);
    SDL_SetSurfaceBlendMode(made, header.settings.blendMode);
    surface = made;
    return 0;
}

}  // namespace

int build(SDL_Surface* surface, const Settings& settings, uint8_t*& data, size_t& size) {
    const size_t pixelBytes = size_t(surface->h) * size_t(surface->pitch);
    size = HEADER_SIZE + pixelBytes;
    data = static_cast<uint8_t*>(CMem::alloc(size, MM_ZOV));
    if (!data) return kOutOfMemory;
    writeHeader(surface, settings, data);
    const bool locked = SDL_MUSTLOCK(surface) && SDL_LockSurface(surface);
    if (surface->pixels) std::memcpy(data + HEADER_SIZE, surface->pixels, pixelBytes);
    else std::memset(data + HEADER_SIZE, 0, pixelBytes);
    if (locked) SDL_UnlockSurface(surface);
    return 0;
}

int parse(const void* data, size_t size, Header& header) {
    const auto* in = static_cast<const uint8_t*>(data);
    if (!in || size < kVersionCheckSize) return kTooShortForVersion;
    if (RecordBytes::getUInt32(in + OFF_VERSION) != VERSION) return kBadVersion;
    if (size < HEADER_SIZE) return kTooShortForHeader;

    header = Header{};
    header.width = int32_t(RecordBytes::getUInt32(in + OFF_WIDTH));
    header.height = int32_t(RecordBytes::getUInt32(in + OFF_HEIGHT));
    header.pitch = int32_t(RecordBytes::getUInt32(in + OFF_PITCH));
    header.paletteCount = in[OFF_PALETTE_COUNT] | in[OFF_PALETTE_COUNT + 1] << 8;
    if (header.width <= 0 || header.height <= 0 || header.pitch <= 0 || header.paletteCount > PALETTE_SIZE)
        return kBadDimensions;
    // 64 bits: height and pitch each reach 2^31, and their product must not wrap.
    if (uint64_t(header.height) * uint64_t(header.pitch) > size - HEADER_SIZE) return kPixelsPastEnd;

    header.settings.owner = RecordBytes::getUInt32(in + OFF_OWNER);
    header.bitsPerPixel = int32_t(RecordBytes::getUInt32(in + OFF_BITS_PER_PIXEL));
    for (int i = 0; i < 4; ++i) header.masks[i] = RecordBytes::getUInt32(in + OFF_MASKS + 4 * i);
    // Rows narrower than their pixels would leave the surface partly unfilled and let a
    // tiny record claim an enormous surface.
    const SDL_PixelFormat format = formatOf(header);
    if (format != SDL_PIXELFORMAT_UNKNOWN && rowBytes(format, header.width) > uint64_t(header.pitch))
        return kBadDimensions;

    for (int i = 0; i < header.paletteCount; ++i) {
        const uint8_t* entry = in + OFF_PALETTE + 4 * i;
        header.palette[i] = SDL_Color{entry[0], entry[1], entry[2], entry[3]};
    }
    header.hasColorKey = in[OFF_KEY_PRESENT] == 1;
    std::memcpy(header.colorKey, in + OFF_KEY_RGB, 3);
    header.settings.alphaMod = in[OFF_ALPHA_MOD];
    header.settings.blendMode = in[OFF_BLEND_MODE];
    std::memcpy(header.settings.colorMod, in + OFF_COLOR_MOD, 3);
    return 0;
}

int adoptSurface(const Header& header, void* record, SDL_Surface*& surface) {
    surface = nullptr;
    const SDL_PixelFormat format = formatOf(header);
    if (format == SDL_PIXELFORMAT_UNKNOWN) {
        CMem::free(record);
        return kOutOfMemory;
    }
    const auto* rows = static_cast<const uint8_t*>(record) + HEADER_SIZE;
    if (uint64_t(header.pitch) != naturalPitch(format, header.width)) {
        // Padded rows are copied row by row into a surface of SDL's own pitch.
        SDL_Surface* made = SDL_CreateSurface(header.width, header.height, format);
        if (made && made->pixels) {
            const size_t copy = size_t(header.pitch < made->pitch ? header.pitch : made->pitch);
            for (int y = 0; y < header.height; ++y)
                std::memcpy(static_cast<uint8_t*>(made->pixels) + size_t(y) * size_t(made->pitch),
                            rows + size_t(y) * size_t(header.pitch), copy);
        }
        CMem::free(record);
        if (!made || !made->pixels) {
            SDL_DestroySurface(made);
            return kOutOfMemory;
        }
        return applySettings(header, made, surface);
    }
    SDL_Surface* made = SDL_CreateSurfaceFrom(header.width, header.height, format, const_cast<uint8_t*>(rows),
                                              header.pitch);
    if (!made) {
        CMem::free(record);
        return kOutOfMemory;
    }
    // The record goes with the surface from here on, freed when SDL destroys it (SDL also
    // frees it when the property cannot be set).
    if (!SDL_SetPointerPropertyWithCleanup(SDL_GetSurfaceProperties(made), kRecordProperty, record, freeRecord,
                                           nullptr)) {
        SDL_DestroySurface(made);
        return kOutOfMemory;
    }
    return applySettings(header, made, surface);
}

}  // namespace Kestrova::ImageRecord

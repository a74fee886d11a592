// The sheet tools' pixel work, straight on the surfaces' memory.
#include "tabs/sprite_sheet.h"

#include <cstring>

#include "tabs/packed_position.h"

namespace {

// Limits carryHotSpot checks before it stores a word: this pair for an offset counted from the
// cell's middle or size, the PLAIN pair for a word that is the position itself.
constexpr int ANCHORED_MIN = -4096;
constexpr int ANCHORED_MAX = 4095;
constexpr int PLAIN_MIN = -32768;
constexpr int PLAIN_MAX = 32767;

// Locks a surface that needs it for as long as the guard lives.
class SurfaceLock {
public:
    explicit SurfaceLock(SDL_Surface* surface) : surface(surface) {
        // `locked` stays false for a null surface, one that needs no lock and a lock that fails,
        // so the destructor unlocks just what was locked here.
        locked = surface && SDL_MUSTLOCK(surface) && SDL_LockSurface(surface);
    }
    ~SurfaceLock() {
        if (locked) SDL_UnlockSurface(surface);
    }
    // A copy would unlock the same surface a second time.
    SurfaceLock(const SurfaceLock&) = delete;
    SurfaceLock& operator=(const SurfaceLock&) = delete;

private:
    SDL_Surface* surface;
    bool locked = false;
};

}  // namespace

// Keeps the sheet's pointer without owning it, so the sheet must outlive the reader. The colour
// key is read once here; one set on the sheet later goes unnoticed.
SheetPixelReader::SheetPixelReader(SDL_Surface* sheet)
    : surface(sheet),
      details(sheet ? SDL_GetPixelFormatDetails(sheet->format) : nullptr),
      palette(sheet ? SDL_GetSurfacePalette(sheet) : nullptr) {
    if (!surface) return;
    hasKey = SDL_SurfaceHasColorKey(surface) && SDL_GetSurfaceColorKey(surface, &key);
    indexed = SDL_ISPIXELFORMAT_INDEXED(surface->format);
    const int perPixel = SDL_BYTESPERPIXEL(surface->format);
    // FOURCC formats report 0 bits per pixel but a nonzero byte size, so the test goes by bits.
    // They and formats below 8 bits get 0, which readAlpha refuses.
    bytes = SDL_BITSPERPIXEL(surface->format) >= 8 ? perPixel : 0;
}

// Checks nothing itself: readAlpha has already ruled out null pixels, a zero byte size and
// coordinates outside the sheet.
uint32_t SheetPixelReader::pixelAt(int x, int y) const {
    const auto* at = static_cast<const uint8_t*>(surface->pixels) + static_cast<size_t>(y) * surface->pitch +
                     static_cast<size_t>(x) * bytes;
    switch (bytes) {
    case 1: return at[0];
    case 2: {
        uint16_t value = 0;
        std::memcpy(&value, at, sizeof value);
        return value;
    }
    case 3:
        // Joins the bytes in the machine's own order, so that the value compares with the masks
        // and the key: on little endian 0x11, 0x22, 0x33 give 0x332211.
        return SDL_BYTEORDER == SDL_LIL_ENDIAN ? at[0] | at[1] << 8 | at[2] << 16 : at[2] | at[1] << 8 | at[0] << 16;
    default: {
        uint32_t value = 0;
        std::memcpy(&value, at, sizeof value);
        return value;
    }
    }
}

bool SheetPixelReader::readAlpha(int x, int y, uint8_t& alpha) const {
    if (!surface || !surface->pixels || bytes == 0 || !details || x < 0 || y < 0 || x >= surface->w ||
        y >= surface->h)
        return false;
    const uint32_t value = pixelAt(x, y);
    if (indexed) {
        if (!palette || static_cast<int>(value) >= palette->ncolors) return false;
        alpha = palette->colors[value].a;
        if (hasKey && value == key) alpha = 0;
        return true;
    }
    alpha = 255;
    if (details->Amask) {
        const uint32_t bits = (value & details->Amask) >> details->Ashift;
        const uint32_t top = (1u << details->Abits) - 1;
        // Scales to 0..255: with 2 alpha bits `top` is 3, so a stored 2 gives 2 * 255 / 3 = 170.
        alpha = static_cast<uint8_t>(bits * 255 / top);
    }
    // Compared without the alpha bits, so a pixel of the key's colour counts as transparent
    // whatever alpha it carries.
    if (alpha != 0 && hasKey && (value & ~details->Amask) == (key & ~details->Amask)) alpha = 0;
    return true;
}

bool SheetPixelReader::transparentFillValue(uint32_t& value) const {
    if (!surface) return false;
    // The key goes first because readAlpha treats it as transparent in indexed and direct formats
    // alike.
    if (hasKey) {
        value = key;
        return true;
    }
    if (!indexed) {
        if (!details || details->Amask == 0) return false;
        value = SDL_MapRGBA(details, palette, 0, 0, 0, 0);
        return true;
    }
    if (!palette) return false;
    for (int i = 0; i < palette->ncolors; ++i)
        if (palette->colors[i].a == 0) {
            value = static_cast<uint32_t>(i);
            return true;
        }
    return false;
}

SDL_Surface* createBlankSheet(const SheetPixelReader& reader, int width, int height, Kestrova::string& message) {
    message.clear();
    uint32_t fill = 0;
    if (!reader.transparentFillValue(fill)) {
        message = "The image has no transparent background. Enable a color key or use transparency. No pixels were "
                  "changed.";
        return nullptr;
    }
    SDL_Surface* source = reader.getSurface();
    SDL_Surface* blank = SDL_CreateSurface(width, height, source->format);
    if (!blank) return nullptr;
    bool ok = true;
    if (SDL_Palette* palette = SDL_GetSurfacePalette(source)) ok = SDL_SetSurfacePalette(blank, palette);
    uint32_t key = 0;
    if (ok && SDL_SurfaceHasColorKey(source) && SDL_GetSurfaceColorKey(source, &key))
        ok = SDL_SetSurfaceColorKey(blank, true, key);
    SDL_BlendMode blend = SDL_BLENDMODE_NONE;
    Uint8 alpha = 255, r = 255, g = 255, b = 255;
    // A new surface starts with default blending and modulations, so the source's are copied over.
    // The chain stops at the first failure, and the half-made surface is destroyed below.
    ok = ok && SDL_GetSurfaceBlendMode(source, &blend) && SDL_SetSurfaceBlendMode(blank, blend) &&
         SDL_GetSurfaceAlphaMod(source, &alpha) && SDL_SetSurfaceAlphaMod(blank, alpha) &&
         SDL_GetSurfaceColorMod(source, &r, &g, &b) && SDL_SetSurfaceColorMod(blank, r, g, b) &&
         SDL_FillSurfaceRect(blank, nullptr, fill);
    if (!ok) {
        SDL_DestroySurface(blank);
        return nullptr;
    }
    return blank;
}

bool copySheetRegion(SDL_Surface* from, SDL_Surface* to, const SDL_Rect& rect) {
    // Equal formats say nothing of palettes: between indexed sheets the indices are copied as they
    // are.
    if (!from || !to || from == to || from->format != to->format) return false;
    if (rect.x < 0 || rect.y < 0 || rect.w <= 0 || rect.h <= 0) return false;
    if (rect.x + rect.w > from->w || rect.y + rect.h > from->h || rect.x + rect.w > to->w || rect.y + rect.h > to->h)
        return false;
    if (SDL_BITSPERPIXEL(from->format) < 8 || SDL_BYTESPERPIXEL(from->format) == 0) return false;
    blitSheetRect(from, to, rect, rect.x, rect.y);
    return true;
}

void blitSheetRect(SDL_Surface* from, SDL_Surface* to, const SDL_Rect& rect, int dstX, int dstY) {
    const SurfaceLock fromLock(from), toLock(to);
    const size_t perPixel = SDL_BYTESPERPIXEL(from->format);
    const size_t rowBytes = static_cast<size_t>(rect.w) * perPixel;
    for (int row = 0; row < rect.h; ++row) {
        const auto* source = static_cast<const uint8_t*>(from->pixels) +
                             static_cast<size_t>(rect.y + row) * from->pitch + static_cast<size_t>(rect.x) * perPixel;
        auto* target = static_cast<uint8_t*>(to->pixels) + static_cast<size_t>(dstY + row) * to->pitch +
                       static_cast<size_t>(dstX) * perPixel;
        // Raw bytes, with no blending or key test. memmove lets the two ranges of one row overlap,
        // as they can within a single surface.
        std::memmove(target, source, rowBytes);
    }
}

// Turns the word into a position in the old cell, shifts it, then expresses it against the new
// cell. For PACKED_CENTER with offset 3, cells 32 to 48 and shift 4: 16 + 3 + 4 = 23, and 23 - 24
// stores -1. Halves round down, so a cell of 33 has its middle at 16.
bool carryHotSpot(int word, int oldCell, int newCell, int shift, int& newWord) {
    const int mode = packedPositionMode(word);
    const int offset = packedPositionOffset(word);
    const int position = mode == PACKED_CENTER ? oldCell / 2 + offset : mode == PACKED_SIZE ? oldCell + offset : word;
    const int target = position + shift;
    if (mode == 0) {
        if (target < PLAIN_MIN || target > PLAIN_MAX) return false;
        newWord = target;
        return true;
    }
    const int relative = target - (mode == PACKED_CENTER ? newCell / 2 : newCell);
    if (relative < ANCHORED_MIN || relative > ANCHORED_MAX) return false;
    newWord = packPosition(mode, static_cast<float>(relative));
    return true;
}

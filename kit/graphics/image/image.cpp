/*
 * Keeps an image's surface together with the look it is drawn with: alpha, colour modulation,
 * blend mode and colour key. Most setters only change fields of the PIMPL, which drawing reads
 * later; the colour key and filters also reach the surface and therefore rebuild or mark the
 * textures. The bits in blendControl record who asks for blending (alpha, key or an explicit
 * mode), and the setters must keep them in step with blendMode. A surface has to be assigned
 * before a key can be set or a filter applied.
 */
#include <Kestrova/Image.h>
#include <Kestrova/Main.h>
#include <Kestrova/Routines.h>

#include <cstring>


#include "core/log/default_log.h"
#include "graphics/image/image_filter.h"
#include "graphics/image/image_pimpl.h"
#include "graphics/image/screen_lookup.h"

namespace Kestrova {
namespace {

constexpr int kErrNullSurface = EC_BAD_ARGUMENT;
constexpr int kErrHasSurface = EC_REFUSED;
constexpr int kErrCopyFailed = EC_OUT_OF_MEMORY;
constexpr int kErrNoSurface = -2038;
// Shares its number with kErrFilterOnChild, as kErrNotRebuilt does with kErrNotMarked; which one
// is meant depends on the method that returned it.
constexpr int kErrNotStandAlone = -2028;
constexpr int kErrComponentTooLarge = -502;
constexpr int kErrNotRebuilt = -2018;
constexpr int kErrOwnedByAnother = -1000;
constexpr int kErrOwnerName = -2000;
constexpr int kErrFilterOnChild = -2028;
constexpr int kErrNotMarked = -2018;

// 255, 128, 0 becomes 0xFF8000. A packed colour is never negative, which leaves -1 free to mean
// that no key is set.
int32_t packRgb(Uint8 r, Uint8 g, Uint8 b) { return int32_t(r) << 16 | int32_t(g) << 8 | int32_t(b); }

// The blend mode falls back to none once nothing asks for blending any more.
void dropBlendIfUnneeded(Image::PIMPL& p) {
    // Callers clear their own bit first. Alpha 128 on a plain image turns blending on; back at 255
    // the last bit is gone and the mode returns to none, while a colour key's bit would keep it.
    if (p.blendControl == 0) p.blendMode = SDL_BLENDMODE_NONE;
}

// Only a mode of none is replaced, so an explicitly chosen one such as additive survives a new
// alpha or key.
void blendWhenNone(Image::PIMPL& p) {
    if (p.blendMode == SDL_BLENDMODE_NONE) p.blendMode = SDL_BLENDMODE_BLEND;
}

}  // namespace

Image::Image(uint32_t id, const string& name) {
    // The non-throwing new returns null when memory runs out, which is what the check below relies
    // on.
    pImpl = new (std::nothrow) PIMPL(id, name);
    if (!pImpl) fatalError("Out of memory for Image allocation.");
}

Image::~Image() = default;

namespace {

// SDL's copy of a keyed surface with an alpha channel gives keyed pixels alpha 0. The copy
// keeps the key, which drawing applies anyway, and gets the source's own alpha back, so that
// whatever reads the pixels (the sprite overlap test) sees what the source held.
SDL_Surface* copyKeepingAlpha(SDL_Surface* source) {
    SDL_Surface* copy = SDL_DuplicateSurface(source);
    // The raw copy below is only valid when format and pitch agree; in the other cases SDL's copy
    // is returned as it is.
    if (!copy || !SDL_SurfaceHasColorKey(source) || !SDL_ISPIXELFORMAT_ALPHA(source->format) ||
        copy->format != source->format || copy->pitch != source->pitch)
        return copy;
    // If either surface cannot be locked the copy is still returned, with the alpha SDL gave it.
    if (!SDL_LockSurface(source)) return copy;
    if (SDL_LockSurface(copy)) {
        // Pitch times height covers whole rows, padding included.
        std::memcpy(copy->pixels, source->pixels, size_t(source->pitch) * size_t(source->h));
        SDL_UnlockSurface(copy);
    }
    SDL_UnlockSurface(source);
    return copy;
}

}  // namespace

// With `take` set the image keeps the caller's surface itself; otherwise it keeps a copy and the
// caller's stays the caller's. The error returns come before anything is stored, so after a
// failure the image is unchanged and the surface has not been taken over. An image that already
// has a surface refuses another.
int Image::assignSurface(SDL_Surface* surface, int take) {
    PIMPL& p = imagePart(*this);
    if (!surface) return kErrNullSurface;
    if (p.surface) return kErrHasSurface;
    SDL_Surface* kept = take ? surface : copyKeepingAlpha(surface);
    if (!kept) return kErrCopyFailed;
    p.surface = kept;
    p.shareState = kStandAlone;

    // The look is the caller's surface's: SDL's copy does not keep its blend mode.
    Uint8 alpha = 255;
    SDL_GetSurfaceAlphaMod(surface, &alpha);
    p.alphaMod = alpha;
    if (alpha != 255) p.blendControl |= kBlendAlphaMod;
    SDL_BlendMode mode = SDL_BLENDMODE_NONE;
    SDL_GetSurfaceBlendMode(surface, &mode);
    SDL_SetSurfaceBlendMode(kept, mode);
    p.blendMode = uint8_t(mode);
    if (mode != SDL_BLENDMODE_NONE) p.blendControl |= kBlendExplicit;
    SDL_GetSurfaceColorMod(surface, &p.colorMod[0], &p.colorMod[1], &p.colorMod[2]);
    Uint32 key = 0;
    if (SDL_SurfaceHasColorKey(kept) && SDL_GetSurfaceColorKey(kept, &key)) {
        Uint8 r = 0, g = 0, b = 0;
        // The key is stored in the surface's own pixel format, or as a palette index, so it is
        // turned into RGB before packing.
        SDL_GetRGB(key, SDL_GetPixelFormatDetails(kept->format), SDL_GetSurfacePalette(kept), &r, &g, &b);
        p.colorKey = packRgb(r, g, b);
        p.blendControl |= kBlendColorKey;
        // As a key set later does: the key's pixels are transparent only where drawing blends.
        blendWhenNone(p);
    }
    p.width = kept->w;
    p.height = kept->h;
    return 0;
}

SDL_Surface* Image::getSurface() const { return imagePart(*this).surface; }
int Image::getWidth() const { return imagePart(*this).width; }
int Image::getHeight() const { return imagePart(*this).height; }
unsigned Image::getOwner() const { return imagePart(*this).owner; }
uint8_t Image::getAlphaMod() const { return imagePart(*this).alphaMod; }
uint8_t Image::getBlendMode() const { return imagePart(*this).blendMode; }

// Ownership can only go from nobody to an owner; naming the current owner again succeeds without
// doing anything. The new owner is stored before the rename, which depends on it, and is taken
// back if the rename fails.
int Image::setOwner(int owner) {
    PIMPL& p = imagePart(*this);
    const uint32_t wanted = uint32_t(owner);
    if (wanted == p.owner) return 0;
    if (p.owner != kNotOwned) return kErrOwnedByAnother;
    p.owner = wanted;
    // An owner with an empty prefix leaves the name as it is, so no rename is needed.
    if (*ownerPrefix(wanted) == '\0') return 0;
    // Renaming under the new owner puts its prefix in front of the name.
    if (Main::instance().imageMgr().setName(int(p.id), string(p.name)) != 0) {
        p.owner = kNotOwned;
        return kErrOwnerName;
    }
    return 0;
}

int Image::getColorKey(short& r, short& g, short& b) const {
    const PIMPL& p = imagePart(*this);
    if (!p.surface) return kErrNoSurface;
    // No key is reported as -1 in all three components, which setColorKey accepts in turn as a
    // request to remove the key.
    if (p.colorKey < 0) {
        r = g = b = -1;
    } else {
        r = short(p.colorKey >> 16 & 0xFF);
        g = short(p.colorKey >> 8 & 0xFF);
        b = short(p.colorKey & 0xFF);
    }
    return 0;
}

int Image::getColorMod(uint8_t& r, uint8_t& g, uint8_t& b) const {
    const PIMPL& p = imagePart(*this);
    r = p.colorMod[0];
    g = p.colorMod[1];
    b = p.colorMod[2];
    return 0;
}

bool Image::setAlphaMod(int alpha) {
    PIMPL& p = imagePart(*this);
    // Out-of-range values are clamped, not refused: 300 becomes 255 and -5 becomes 0.
    const uint8_t value = uint8_t(alpha > 255 ? 255 : alpha < 0 ? 0 : alpha);
    if (value < 255) {
        blendWhenNone(p);
        p.blendControl |= kBlendAlphaMod;
    } else {
        // Full alpha needs no blending, so only this bit is withdrawn; a key or an explicit mode
        // may still hold the blend mode.
        p.blendControl &= uint8_t(~kBlendAlphaMod);
        dropBlendIfUnneeded(p);
    }
    p.alphaMod = value;
    return true;
}

bool Image::setBlendMode(unsigned mode) {
    PIMPL& p = imagePart(*this);
    if (mode != 0) {
        p.blendMode = uint8_t(mode);
        p.blendControl |= kBlendExplicit;
    } else {
        p.blendControl &= uint8_t(~kBlendExplicit);
        // Mode 0 withdraws the explicit choice only. With alpha at 128 or a key set, the image
        // still has to blend and falls back to plain blending.
        p.blendMode = p.blendControl ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE;
    }
    return true;
}

bool Image::setColorMod(uint8_t r, uint8_t g, uint8_t b) {
    PIMPL& p = imagePart(*this);
    p.colorMod[0] = r;
    p.colorMod[1] = g;
    p.colorMod[2] = b;
    return true;
}

int Image::setColorKey(short r, short g, short b) {
    PIMPL& p = imagePart(*this);
    if (!p.surface) return kErrNoSurface;
    if (p.shareState != kStandAlone) return kErrNotStandAlone;
    // One negative component is enough to remove the key. This is tested before the upper limit,
    // so -1, 300, 0 removes it too.
    if (r < 0 || g < 0 || b < 0) {
        if (p.colorKey < 0) return 0;
        p.blendControl &= uint8_t(~kBlendColorKey);
        dropBlendIfUnneeded(p);
        p.colorKey = -1;
        SDL_SetSurfaceColorKey(p.surface, false, 0);
    } else {
        if (r > 255 || g > 255 || b > 255) return kErrComponentTooLarge;
        const int32_t key = packRgb(Uint8(r), Uint8(g), Uint8(b));
        // An unchanged key returns early and saves rebuilding the textures.
        if (key == p.colorKey) return 0;
        blendWhenNone(p);
        p.blendControl |= kBlendColorKey;
        p.colorKey = key;
        SDL_SetSurfaceColorKey(p.surface, true,
                               SDL_MapRGB(SDL_GetPixelFormatDetails(p.surface->format),
                                          SDL_GetSurfacePalette(p.surface), Uint8(r), Uint8(g), Uint8(b)));
    }
    // Whether a texture carries alpha depends on the key, so every texture is made anew.
    return rebuild() ? 0 : kErrNotRebuilt;
}

// Filters rewrite the surface's pixels in place, so on success the whole image is marked dirty for
// its textures to pick up the change. A child is refused, and a filter's own error code is passed
// on without marking anything.
int Image::applyFilter(eImageFilter kind, int value) {
    PIMPL& p = imagePart(*this);
    if (!p.surface) return kErrNoSurface;
    if (p.shareState == kChild) return kErrFilterOnChild;
    const int applied = applyImageFilter(p.surface, kind, value);
    if (applied != 0) return applied;
    return markDirty(nullptr) ? 0 : kErrNotMarked;
}

}  // namespace Kestrova

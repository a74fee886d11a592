/*
 * Draws part of one surface onto another in software. The rectangles are clipped first, a flip
 * then goes through a temporary mirrored surface, and the look is set on whichever surface is
 * drawn before a plain or scaled blit. The source's own settings are altered on the way and put
 * back by a guard, so the source must not be used elsewhere during the call.
 */
#include "graphics/image/surface_blit.h"

#include "graphics/image/blit_clip.h"

namespace Kestrova {
namespace {

constexpr int kMirrorNotCreated = -1514;
constexpr int kMirrorNotFilled = -2025;
constexpr int kBlitFailed = -2024;

struct SurfaceLook {
    SDL_BlendMode blendMode = SDL_BLENDMODE_NONE;
    Uint8 alphaMod = 255;
    Uint8 colorMod[3] = {255, 255, 255};
};

SurfaceLook lookOf(SDL_Surface* surface) {
    SurfaceLook look;
    SDL_GetSurfaceBlendMode(surface, &look.blendMode);
    SDL_GetSurfaceAlphaMod(surface, &look.alphaMod);
    SDL_GetSurfaceColorMod(surface, &look.colorMod[0], &look.colorMod[1], &look.colorMod[2]);
    return look;
}

void apply(SDL_Surface* surface, SDL_BlendMode blendMode, Uint8 alphaMod, const Uint8 colorMod[3]) {
    SDL_SetSurfaceBlendMode(surface, blendMode);
    SDL_SetSurfaceAlphaMod(surface, alphaMod);
    SDL_SetSurfaceColorMod(surface, colorMod[0], colorMod[1], colorMod[2]);
}

// Restores a surface's blend mode and modulations when the drawing ends.
class LookGuard {
public:
    // Saves the look it finds at this moment, so it has to be created before the first change.
    explicit LookGuard(SDL_Surface* surface) : surface_(surface), saved_(lookOf(surface)) {}
    ~LookGuard() { apply(surface_, saved_.blendMode, saved_.alphaMod, saved_.colorMod); }
    LookGuard(const LookGuard&) = delete;
    LookGuard& operator=(const LookGuard&) = delete;

private:
    SDL_Surface* surface_;
    SurfaceLook saved_;
};

// The raw pixels of `from`, mirrored. A colour key comes along so that keyed pixels stay
// see-through in the copy.
int mirroredCopy(SDL_Surface* source, SDL_FlipMode flip, const SDL_Rect& from, SDL_Surface*& mirror) {
    // On success the caller owns the mirror; on failure it is null and there is nothing to free.
    mirror = SDL_CreateSurface(from.w, from.h, source->format);
    if (!mirror) return kMirrorNotCreated;
    // With the same palette on both sides, an indexed picture keeps its colours in the copy.
    if (SDL_Palette* palette = SDL_GetSurfacePalette(source)) SDL_SetSurfacePalette(mirror, palette);
    Uint32 key = 0;
    const bool keyed = SDL_SurfaceHasColorKey(source) && SDL_GetSurfaceColorKey(source, &key);
    const Uint8 white[3] = {255, 255, 255};
    // Neutral settings copy the raw values, so the look is applied once, when the mirror is drawn.
    // The source stays neutral here; the caller's guard restores it.
    apply(source, SDL_BLENDMODE_NONE, 255, white);
    // With the key active the blit would skip keyed pixels, leaving the mirror's initial zeros
    // there instead of the key value.
    if (keyed) SDL_SetSurfaceColorKey(source, false, 0);
    SDL_Rect area = from;
    const bool copied = SDL_BlitSurface(source, &area, mirror, nullptr);
    // The key returns to the source before the result is checked, so a failed copy leaves it keyed
    // too.
    if (keyed) {
        SDL_SetSurfaceColorKey(source, true, key);
        SDL_SetSurfaceColorKey(mirror, true, key);
    }
    if (!copied) {
        SDL_DestroySurface(mirror);
        mirror = nullptr;
        return kMirrorNotFilled;
    }
    if (flip & SDL_FLIP_HORIZONTAL) SDL_FlipSurface(mirror, SDL_FLIP_HORIZONTAL);
    if (flip & SDL_FLIP_VERTICAL) SDL_FlipSurface(mirror, SDL_FLIP_VERTICAL);
    return 0;
}

}  // namespace

int blitSurface(SDL_Surface* source, const BlitLook& look, SDL_FlipMode flip, const SDL_FRect& from,
                SDL_Surface* target, const SDL_FRect& to, SDL_Rect& changed) {
    changed = SDL_Rect{0, 0, 0, 0};
    SDL_Rect clip;
    BlitRects visible;
    // Clipping everything away is a success with an empty changed area, decided before the source
    // is touched.
    if (!SDL_GetSurfaceClipRect(target, &clip) ||
        !clipBlit(from, to, flip, source->w, source->h, clip, visible))
        return 0;
    LookGuard restore(source);
    SDL_Surface* mirror = nullptr;
    SDL_Surface* drawn = source;
    SDL_Rect area = visible.from;
    if (flip != SDL_FLIP_NONE) {
        // Only the visible part is copied, so the mirror starts at (0,0) and the source offset is
        // dropped from the area.
        const int made = mirroredCopy(source, flip, visible.from, mirror);
        if (made != 0) return made;
        drawn = mirror;
        area = SDL_Rect{0, 0, visible.from.w, visible.from.h};
    }
    apply(drawn, look.blendMode, look.alphaMod, look.colorMod);
    SDL_Rect destination = visible.to;
    // A 32x32 part landing on 32x32 is copied pixel for pixel; landing on 64x64 it is smoothed by
    // the linear scaling.
    const bool blitted = (destination.w == area.w && destination.h == area.h)
                             ? SDL_BlitSurface(drawn, &area, target, &destination)
                             : SDL_BlitSurfaceScaled(drawn, &area, target, &destination, SDL_SCALEMODE_LINEAR);
    SDL_DestroySurface(mirror);
    if (!blitted) return kBlitFailed;
    // Set only after a successful blit, so a failure reports no changed area.
    changed = visible.to;
    return 0;
}

}  // namespace Kestrova

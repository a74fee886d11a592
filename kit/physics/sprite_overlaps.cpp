// Pixel-exact overlap of sprites' current frames, on the alpha of their sheets.
#include <Kestrova/Physics.h>
#include <Kestrova/Sprite.h>

#include <SDL3/SDL_pixels.h>
#include <SDL3/SDL_surface.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "graphics/sprite/sprite_frame_source.h"

namespace Kestrova {

namespace {

constexpr int kSolidAbove = 128;

// Half away from zero; coordinates beyond any sheet stay far outside it without
// overflowing.
int64_t roundToPixel(double v) { return int64_t(std::clamp(std::round(v), -4.0e18, 4.0e18)); }

// The sheet of a sprite's current frame and where it is drawn.
struct PlacedFrame {
    SDL_Surface* sheet = nullptr;
    SDL_Rect frame{};
    float x = 0.0f, y = 0.0f;

    bool of(Sprite* sprite, float px, float py) {
        if (!sprite || !spriteFrameSource(*sprite, sheet, frame)) return false;
        x = px;
        y = py;
        return true;
    }
    SDL_FRect rect() const { return {x, y, float(frame.w), float(frame.h)}; }
};

// Reads alpha straight from memory for 4-byte pixels, through SDL otherwise. Only alpha
// decides: a pixel of the sheet's colour key counts by its own alpha.
class SheetAlpha {
public:
    explicit SheetAlpha(SDL_Surface* sheet)
        : sheet(sheet), details(sheet ? SDL_GetPixelFormatDetails(sheet->format) : nullptr) {
        direct = details && details->bytes_per_pixel == 4 && sheet->pixels && !SDL_MUSTLOCK(sheet);
    }

    // Pixels outside the sheet are no pixels at all.
    bool inside(int64_t x, int64_t y) const {
        return sheet && uint64_t(x) < uint64_t(sheet->w) && uint64_t(y) < uint64_t(sheet->h);
    }
    bool solid(int64_t x, int64_t y) const {
        if (!details) return false;
        if (direct) {
            uint32_t pixel = 0;
            std::memcpy(&pixel, static_cast<const uint8_t*>(sheet->pixels) + y * sheet->pitch + x * 4, 4);
            return details->Amask == 0 || int((pixel & details->Amask) >> details->Ashift) > kSolidAbove;
        }
        Uint8 r = 0, g = 0, b = 0, a = 0;
        if (!SDL_ReadSurfacePixel(sheet, int(x), int(y), &r, &g, &b, &a)) return false;
        return a > kSolidAbove;
    }

private:
    SDL_Surface* sheet;
    const SDL_PixelFormatDetails* details;
    bool direct = false;
};

// The columns or rows [from, to) of the region for which a frame's sheet has pixels: those
// outside are skipped anyway, so the loop need not walk them.
void clipToSheet(int64_t& from, int64_t& to, int64_t frameStart, int64_t placed, int64_t sheetSize) {
    from = std::max(from, placed - frameStart);
    to = std::min(to, placed - frameStart + sheetSize);
}

// The region's pixels: true at the first one solid in a (and in b when given).
bool anySolidPixel(const SDL_FRect& region, const PlacedFrame& a, const PlacedFrame* b) {
    if (!std::isfinite(region.x) || !std::isfinite(region.y) || !std::isfinite(region.w) || !std::isfinite(region.h))
        return false;
    const int64_t rx = roundToPixel(region.x), ry = roundToPixel(region.y);
    int64_t ex = rx + roundToPixel(region.w), ey = ry + roundToPixel(region.h);
    int64_t x0 = rx, y0 = ry;
    const int64_t arx = roundToPixel(a.x), ary = roundToPixel(a.y);
    clipToSheet(x0, ex, a.frame.x, arx, a.sheet->w);
    clipToSheet(y0, ey, a.frame.y, ary, a.sheet->h);
    int64_t brx = 0, bry = 0;
    if (b) {
        brx = roundToPixel(b->x);
        bry = roundToPixel(b->y);
        clipToSheet(x0, ex, b->frame.x, brx, b->sheet->w);
        clipToSheet(y0, ey, b->frame.y, bry, b->sheet->h);
    }
    const SheetAlpha alphaA(a.sheet), alphaB(b ? b->sheet : nullptr);
    for (int64_t i = y0; i < ey; ++i)
        for (int64_t j = x0; j < ex; ++j) {
            const int64_t ax = a.frame.x + j - arx, ay = a.frame.y + i - ary;
            if (!alphaA.inside(ax, ay) || !alphaA.solid(ax, ay)) continue;
            if (!b) return true;
            const int64_t bx = b->frame.x + j - brx, by = b->frame.y + i - bry;
            if (alphaB.inside(bx, by) && alphaB.solid(bx, by)) return true;
        }
    return false;
}

}  // namespace

bool Physics::overlapsSprite(Sprite* a, float ax, float ay, Sprite* b, float bx, float by,
                             const SDL_FRect* intersection, ePhysicsCollisionMode mode) {
    PlacedFrame frameA, frameB;
    if (!frameA.of(a, ax, ay) || !frameB.of(b, bx, by)) return false;
    SDL_FRect region{};
    if (intersection) {
        region = *intersection;
    } else {
        const SDL_FRect rectA = frameA.rect(), rectB = frameB.rect();
        if (!SDL_GetRectIntersectionFloat(&rectA, &rectB, &region)) return false;
    }
    if (mode == PCM_BOX) return true;
    if (mode == PCM_SHAPE) return false;
    return anySolidPixel(region, frameA, &frameB);
}

bool Physics::overlapsSprite(Sprite* a, float ax, float ay, const SDL_FRect& rect, const SDL_FRect* intersection,
                             ePhysicsCollisionMode mode) {
    PlacedFrame frameA;
    if (!frameA.of(a, ax, ay)) return false;
    SDL_FRect region{};
    if (intersection) {
        region = *intersection;
    } else {
        const SDL_FRect rectA = frameA.rect();
        if (!SDL_GetRectIntersectionFloat(&rectA, &rect, &region)) return false;
    }
    if (mode == PCM_BOX) return true;
    if (mode == PCM_SHAPE) return false;
    return anySolidPixel(region, frameA, nullptr);
}

bool Physics::overlapsSprite(Sprite* a, float ax, float ay, float px, float py, ePhysicsCollisionMode mode) {
    PlacedFrame frameA;
    if (!frameA.of(a, ax, ay) || mode == PCM_SHAPE) return false;
    const float offsetX = px - ax, offsetY = py - ay;
    if (!std::isfinite(offsetX) || !std::isfinite(offsetY)) return false;
    const SDL_Rect& f = frameA.frame;
    const int64_t u = f.x + roundToPixel(offsetX), v = f.y + roundToPixel(offsetY);
    if (u < f.x || u >= int64_t(f.x) + f.w || v < f.y || v >= int64_t(f.y) + f.h) return false;
    if (mode == PCM_BOX) return true;
    const SheetAlpha alpha(frameA.sheet);
    return alpha.inside(u, v) && alpha.solid(u, v);
}

}  // namespace Kestrova

// Drawing an image: through its texture on a screen, or in software onto another image.
#include <Kestrova/Image.h>
#include <Kestrova/Main.h>

#include "core/log/default_log.h"
#include "graphics/gfx/software_renderer.h"
#include "graphics/image/image_pimpl.h"
#include "graphics/image/screen_lookup.h"
#include "graphics/image/quarter_turn.h"
#include "graphics/image/surface_blit.h"
#include "graphics/image/turned_copy.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace Kestrova {
namespace {

constexpr int kErrNoSurface = -2038;
constexpr int kErrTextureNotCreated = -2018;
constexpr int kErrDirtyNotUploaded = -2033;
constexpr int kErrDrawFailed = -2032;
constexpr int kErrNoTargetImage = -1772;
constexpr int kErrTargetWithoutSurface = -1771;
constexpr int kErrTurnedNotMade = -1514;

// The top byte of an id tells what kind of target it is. The cast to unsigned keeps the mask free
// of sign trouble.
bool isImageTarget(int target) { return (uint32_t(target) & 0xFF000000u) == kImageTag; }

// Shared by optimize() and renderEx(). Every failure code is passed on, but only a texture that
// could not be created is logged, because only there is SDL's error text used.
int buildTexture(Image::PIMPL& p, const ScreenHandles& screen, ScreenTexture*& entry) {
    const int built = p.tableInUse->build(screen, p.surface, p.colorKey >= 0, entry);
    if (built == kErrTextureNotCreated)
        if (Log* log = defaultLog())
            log->msg(LL_ERROR, "\n[ImageMgr] Error: unable to create a texture for image id %#6x '%s' (%s).\n", p.id,
                     p.name.c_str(), SDL_GetError());
    return built;
}

// A turned draw on the software renderer through a copy turned at about the picture's own
// resolution (turned_copy.h), drawn with the image's look. 0 drawn, a negative code, or 1
// when the draw gains nothing from a copy and is left to the renderer.
int drawTurnedCopy(const Image::PIMPL& p, const SDL_FRect& src, const SDL_FRect& dst, double angle) {
    SDL_FRect box;
    SDL_Surface* copy = turnedCopy(p.surface, src, dst, angle, box);
    if (!copy) return 1;
    SDL_Texture* texture = SDL_CreateTextureFromSurface(p.cachedRenderer, copy);
    // The texture holds its own pixels, so the turned copy can go at once, whether or not the
    // texture was made.
    SDL_DestroySurface(copy);
    if (!texture) return kErrTextureNotCreated;
    const bool drawn = SDL_SetTextureBlendMode(texture, SDL_BlendMode(p.blendMode)) &&
                       SDL_SetTextureAlphaMod(texture, p.alphaMod) &&
                       SDL_SetTextureColorMod(texture, p.colorMod[0], p.colorMod[1], p.colorMod[2]) &&
                       SDL_RenderTexture(p.cachedRenderer, texture, nullptr, &box);
    // Reached after a failed step as well: the chain above stops at the first failure, and the
    // texture lives for this one draw.
    SDL_DestroyTexture(texture);
    return drawn ? 0 : kErrDrawFailed;
}

}  // namespace

int Image::optimize(int screenId) {
    PIMPL& p = imagePart(*this);
    if (!p.surface) return kErrNoSurface;
    ScreenHandles screen;
    const int found = lookUpScreen(screenId, screen);
    if (found != 0) return found;
    ScreenTexture* entry = nullptr;
    return buildTexture(p, screen, entry);
}

// Null marks the whole image. A rectangle is cut to the image first: on 100x50 pixels, {90, 40,
// 20, 20} marks {90, 40, 10, 10}. One that lies entirely outside leaves nothing to mark and still
// counts as success; only a missing surface gives false.
bool Image::markDirty(const SDL_Rect* rect) {
    PIMPL& p = imagePart(*this);
    if (!p.surface) return false;
    const SDL_Rect whole{0, 0, p.width, p.height};
    SDL_Rect area = whole;
    if (rect && !SDL_GetRectIntersection(rect, &whole, &area)) return true;
    p.tableInUse->markDirty(area);
    return true;
}

bool Image::rebuild() {
    PIMPL& p = imagePart(*this);
    // The cached entry is dropped before anything else, so that no later draw goes through a
    // pointer to an entry the rebuild has replaced.
    p.resetRenderCache();
    // An image not yet on any screen has nothing to rebuild, and its textures are made at the
    // first draw or by optimize().
    if (p.tableInUse->entries().empty()) return true;
    if (p.surface && p.tableInUse->rebuild(p.surface, p.colorKey >= 0, lookUpScreen)) return true;
    if (Log* log = defaultLog())
        log->msg(LL_ERROR, "\n[ImageMgr] Error: unable to rebuild a texture for image id %#6x '%s' (%s).\n", p.id,
                 p.name.c_str(), SDL_GetError());
    return false;
}

int Image::render(int target, SDL_FRect* src, SDL_FRect* dst) {
    return renderEx(0.0, nullptr, SDL_FLIP_NONE, target, src, dst);
}

int Image::renderEx(double angle, const SDL_FPoint* centre, SDL_FlipMode flip, int target, SDL_FRect* src,
                    SDL_FRect* dst) {
    PIMPL& p = imagePart(*this);
    const SDL_FRect whole{0.0f, 0.0f, float(p.width), float(p.height)};
    // Without a destination the source rectangle doubles as one, so the part is drawn unscaled at
    // its own coordinates; without either, the whole image goes to the top left corner.
    const SDL_FRect* destination = dst ? dst : src ? src : &whole;

    // Onto another image the surface is copied in software and no texture is involved. The angle
    // and centre are not used on this path; quarter turns onto an image go through
    // renderQuarterTurned.
    if (isImageTarget(target)) {
        Image* onto = Main::instance().imageMgr().get(target);
        if (!onto) return kErrNoTargetImage;
        if (!p.surface) return kErrNoSurface;
        SDL_Surface* canvas = imagePart(*onto).surface;
        if (!canvas) return kErrTargetWithoutSurface;
        BlitLook look;
        look.blendMode = SDL_BlendMode(p.blendMode);
        look.alphaMod = p.alphaMod;
        std::copy(p.colorMod, p.colorMod + 3, look.colorMod);
        SDL_Rect changed;
        const int blitted = blitSurface(p.surface, look, flip, src ? *src : whole, canvas, *destination, changed);
        if (blitted != 0) return blitted;
        // The target's textures now lag behind its surface, but only where pixels really changed.
        if (!SDL_RectEmpty(&changed)) onto->markDirty(&changed);
        return 0;
    }
    if (!isScreenTarget(target)) return kErrNoTargetImage;

    // Repeated draws to the same target skip both the screen lookup and the table search. A
    // different target replaces the cached one.
    if (target != p.cachedTarget || !p.cachedEntry) {
        ScreenHandles screen;
        const int found = lookUpScreen(target, screen);
        if (found != 0) return found;
        ScreenTexture* entry = p.tableInUse->find(screen.id);
        if (!entry) {
            if (!p.surface) return kErrNoSurface;
            const int built = buildTexture(p, screen, entry);
            if (built != 0) return built;
            // Moves this build from the optimize count to the render count, since buildTexture
            // serves both callers.
            --entry->optimizeBuilt;
            ++entry->renderBuilt;
        }
        p.cachedTarget = target;
        p.cachedRenderer = screen.renderer;
        p.cachedEntry = entry;
    }
    ScreenTexture& entry = *p.cachedEntry;
    // Changed pixels are uploaded just before they are needed. A clean texture can be drawn
    // without a surface, a dirty one cannot.
    if (entry.dirty && (!p.surface || !entry.upload(p.surface))) return kErrDirtyNotUploaded;

    SDL_Texture* texture = entry.texture;
    const bool turned = angle != 0.0 || std::isnan(angle);
    // The turned copy is tried only for a plain turn about the middle, on the software renderer,
    // with blend or additive mode. Mirrored draws and those with their own centre go to the
    // renderer below.
    if (turned && flip == SDL_FLIP_NONE && !centre && p.surface && isSoftwareRenderer(p.cachedRenderer) &&
        (p.blendMode == SDL_BLENDMODE_BLEND || p.blendMode == SDL_BLENDMODE_ADD)) {
        const int drawn = drawTurnedCopy(p, src ? *src : whole, *destination, angle);
        // 0 means drawn and a negative code means failed, so both end here; 1 falls through to the
        // ordinary draw.
        if (drawn <= 0) return drawn;
    }
    // The look is applied at each draw, which is why the setters for alpha, blend and colour need
    // not touch any texture.
    entry.applyLook(p.alphaMod, p.blendMode, p.colorMod);
    const bool drawn = (turned || flip != SDL_FLIP_NONE)
                           ? SDL_RenderTextureRotated(p.cachedRenderer, texture, src, destination, angle, centre, flip)
                           : SDL_RenderTexture(p.cachedRenderer, texture, src, destination);
    return drawn ? 0 : kErrDrawFailed;
}


// Draws a part of an image turned by quarter turns. Screens, and turns that come back to upright,
// are left to renderEx; for another image the part is turned into a temporary surface first, as
// renderEx does not turn on that path.
int renderQuarterTurned(Image& image, int quarters, SDL_FlipMode flip, int target, const SDL_FRect& src,
                        const SDL_FRect& dst) {
    // Copies, because renderEx takes pointers to rectangles that are not const.
    SDL_FRect from = src, to = dst;
    if (!isImageTarget(target) || quarters % 4 == 0)
        return image.renderEx(90.0 * quarters, nullptr, flip, target, &from, &to);
    Image::PIMPL& p = imagePart(image);
    Image* onto = Main::instance().imageMgr().get(target);
    if (!onto) return kErrNoTargetImage;
    if (!p.surface) return kErrNoSurface;
    SDL_Surface* canvas = imagePart(*onto).surface;
    if (!canvas) return kErrTargetWithoutSurface;
    // The part turned into a copy, and the copy drawn upright where the turned part lands.
    SDL_Rect part{int(std::lround(from.x)), int(std::lround(from.y)), int(std::lround(from.w)), int(std::lround(from.h))};
    const SDL_Rect pixels{0, 0, p.surface->w, p.surface->h};
    // A part outside the surface draws nothing, which is a success and not an error.
    if (!SDL_GetRectIntersection(&part, &pixels, &part)) return 0;
    SDL_Surface* turned = quarterTurnedCopy(p.surface, part, flip, quarters % 4);
    if (!turned) return kErrTurnedNotMade;
    BlitLook look;
    look.blendMode = SDL_BlendMode(p.blendMode);
    look.alphaMod = p.alphaMod;
    std::copy(p.colorMod, p.colorMod + 3, look.colorMod);
    const SDL_FRect whole{0.0f, 0.0f, float(turned->w), float(turned->h)};
    // A turn about the middle swaps the box's sides around this point: {10, 10, 40, 20} has its
    // centre at 30, 20 and, turned once, covers {20, 0, 20, 40}.
    const SDL_FPoint centre{to.x + to.w / 2.0f, to.y + to.h / 2.0f};
    SDL_Rect changed;
    const int blitted = blitSurface(turned, look, SDL_FLIP_NONE, whole, canvas, quarterTurnedBox(to, centre, quarters % 4),
                                    changed);
    // Freed before the result is looked at, so the failing path does not leak the copy.
    SDL_DestroySurface(turned);
    if (blitted != 0) return blitted;
    if (!SDL_RectEmpty(&changed)) onto->markDirty(&changed);
    return 0;
}

}  // namespace Kestrova

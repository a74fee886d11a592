// The glow operations of the module: soft discs of a hardness, and images and sprite frames
// drawn additively.
#include <Kestrova/GFX.h>
#include <Kestrova/Image.h>
#include <Kestrova/Main.h>
#include <Kestrova/Sprite.h>

#include "graphics/gfx/coordinates.h"
#include "graphics/gfx/draw_target.h"
#include "graphics/gfx/gfx_pimpl.h"
#include "graphics/gfx/target_lookup.h"
#include "graphics/gfx/visible_quad.h"
#include "graphics/glow/glow_alpha.h"
#include "graphics/glow/glow_render.h"
#include "graphics/glow/image_draw_state.h"
#include "graphics/sprite/sprite_pimpl.h"

#include <algorithm>
#include <cmath>

namespace Kestrova {

namespace {

// Hardness 0 leaves no solid core, so the disc starts to fade right at its centre.
constexpr int GLOW_HARDNESS = 0;
// Hardness 18 keeps full strength out to 18 percent of the radius before the fade begins.
constexpr int FLASH_HARDNESS = 18;

// The checks of an additive image or sprite draw; NOTHING for an alpha or intensity of 0.
GlowPlan planAdditiveDraw(float x, float y, float scale, uint8_t a, float intensity) {
    // Finiteness comes first because NaN makes every comparison below false, and a NaN intensity
    // would otherwise end up as DRAW.
    if (!areValidCoordinates({x, y, scale}) || !std::isfinite(intensity)) return GlowPlan::REFUSED;
    if (scale <= 0.0f || intensity < 0.0f) return GlowPlan::REFUSED;
    // DRAW does not yet promise a visible result: a = 1 with intensity 0.25 passes here but rounds
    // to alpha 0, so callers test the effective alpha again.
    return a == 0 || intensity == 0.0f ? GlowPlan::NOTHING : GlowPlan::DRAW;
}

// Draws the image additively, tinted (r, g, b) with the alpha, and gives it its settings back.
template <class Draw>
bool drawAdditively(Image& image, uint8_t r, uint8_t g, uint8_t b, uint8_t alpha, Draw&& draw) {
    // This must be a named local that outlives draw(): its destructor restores the image after the
    // result is computed, whichever way the function is left.
    const ImageDrawState kept(image);
    image.setBlendMode(SDL_BLENDMODE_ADD);
    image.setColorMod(r, g, b);
    image.setAlphaMod(alpha);
    // The draw reports a number, and a negative one means failure.
    return draw() >= 0;
}

}  // namespace

// Glow, flash and radial glow all end here and differ only in the hardness they pass. Checks come
// first, then the cached profile, and only then is the target resolved, so a refused or invisible
// glow never builds a profile.
bool GFX::PIMPL::renderGlow(float x, float y, float radius, int hardness, uint8_t r, uint8_t g, uint8_t b, uint8_t a,
                            float intensity, int target) {
    uint8_t alpha = 0;
    const GlowPlan plan = planGlow(x, y, radius, a, intensity, alpha);
    // An invisible glow counts as success; only refused arguments give false.
    if (plan != GlowPlan::DRAW) return plan == GlowPlan::NOTHING;
    GlowProfile* profile = glows.getGlowProfile(hardness);
    if (!profile) return false;
    // Callers give a centre, while the quad needs its top left corner: radius 10 at (50, 50)
    // becomes 40, 40 with a size of 20 by 20.
    const SDL_FRect destination{x - radius, y - radius, 2 * radius, 2 * radius};
    const DrawTarget on = DrawTarget::resolve(target);
    switch (on.kind) {
        case DrawTarget::Kind::Screen:
            return drawGlowProfile(glows, *profile, on.renderer, destination, r, g, b, alpha);
        case DrawTarget::Kind::Image: {
            SDL_Rect changed{};
            // A glow that misses the image leaves `changed` empty, which succeeds without marking
            // anything. Otherwise the touched part must be marked dirty, and a failure to do so
            // fails the whole call.
            return on.surface && blitGlowProfile(*profile, on.surface, destination, r, g, b, alpha, changed) &&
                   (SDL_RectEmpty(&changed) || on.image->markDirty(&changed));
        }
        case DrawTarget::Kind::None: break;
    }
    return false;
}

void GFX::PIMPL::releaseRenderResources() {
    lighting.release();
    glows.release();
}

bool GFX::drawGlow(float x, float y, float radius, uint8_t r, uint8_t g, uint8_t b, uint8_t a, float intensity,
                   int target) {
    return partOf<PIMPL>(*this).renderGlow(x, y, radius, GLOW_HARDNESS, r, g, b, a, intensity, target);
}

bool GFX::drawGlow(float x, float y, float radius, uint32_t color, float intensity, int target) {
    const DrawColour c = unpackColour(color);
    return drawGlow(x, y, radius, c.r, c.g, c.b, c.a, intensity, target);
}

bool GFX::drawFlash(float x, float y, float radius, uint8_t r, uint8_t g, uint8_t b, uint8_t a, float intensity,
                    int target) {
    return partOf<PIMPL>(*this).renderGlow(x, y, radius, FLASH_HARDNESS, r, g, b, a, intensity, target);
}

bool GFX::drawFlash(float x, float y, float radius, uint32_t color, float intensity, int target) {
    const DrawColour c = unpackColour(color);
    return drawFlash(x, y, radius, c.r, c.g, c.b, c.a, intensity, target);
}

bool GFX::drawRadialGlow(float x, float y, float innerRadius, float outerRadius, uint8_t r, uint8_t g, uint8_t b,
                         uint8_t a, float intensity, int target) {
    if (!areValidCoordinates({x, y, innerRadius, outerRadius}) || !std::isfinite(intensity)) return false;
    // A positive outer radius also keeps the division below defined.
    if (innerRadius < 0.0f || outerRadius <= 0.0f) return false;
    // The hardness is the inner radius as a percentage of the outer one: 30 within 40 gives 75. An
    // inner radius beyond the outer is cut to it first, so 50 within 40 gives 100 rather than 125.
    const int hardness = int(std::round(std::min(innerRadius, outerRadius) / outerRadius * 100.0f));
    return partOf<PIMPL>(*this).renderGlow(x, y, outerRadius, hardness, r, g, b, a, intensity, target);
}

bool GFX::drawRadialGlow(float x, float y, float innerRadius, float outerRadius, uint32_t color, float intensity,
                         int target) {
    const DrawColour c = unpackColour(color);
    return drawRadialGlow(x, y, innerRadius, outerRadius, c.r, c.g, c.b, c.a, intensity, target);
}

// The image is centred on (x, y), cut to what the target shows, then drawn additively with its
// settings borrowed for that one draw.
bool GFX::drawGlowImage(int imageId, float x, float y, float scale, uint8_t r, uint8_t g, uint8_t b, uint8_t a,
                        float intensity, int target) {
    const GlowPlan plan = planAdditiveDraw(x, y, scale, a, intensity);
    if (plan != GlowPlan::DRAW) return plan == GlowPlan::NOTHING;
    Image* image = imageById(imageId);
    if (!image) return false;
    const uint8_t alpha = effectiveGlowAlpha(a, intensity);
    // The image is looked up before this test, so an unknown id fails even when the rounded alpha
    // would show nothing.
    if (alpha == 0) return true;
    const float w = image->getWidth() * scale, h = image->getHeight() * scale;
    SDL_FRect destination{x - w / 2, y - h / 2, w, h};
    // Valid inputs can still multiply to a size that is out of range, so the finished rectangle is
    // checked as well.
    if (!areValidCoordinates({destination.x, destination.y, destination.w, destination.h})) return false;
    // An image scaled far beyond its target is drawn only where the target shows it.
    TexturedQuad quad{{0.0f, 0.0f, float(image->getWidth()), float(image->getHeight())}, destination, 0.0};
    SDL_Rect area{};
    // When the target yields no drawable area, the quad stays uncut and render decides the
    // outcome. With an area 200 wide starting at 0, an image 100 wide at scale 10 and x = 0 spans
    // -500 to 500; the cut keeps source columns 50 to 70 and target columns 0 to 200.
    const QuadSight sight =
        drawableArea(DrawTarget::resolve(target), area) ? cutToVisible(quad, area) : QuadSight::WHOLE;
    if (sight == QuadSight::NONE) return true;
    // After a cut, source and destination belong together: using the smaller destination with the
    // full source would squeeze the whole image into the visible part.
    SDL_FRect* source = sight == QuadSight::PART ? &quad.src : nullptr;
    return drawAdditively(*image, r, g, b, alpha, [&] { return image->render(target, source, &quad.dst); });
}

bool GFX::drawGlowImage(int imageId, float x, float y, float scale, uint32_t color, float intensity, int target) {
    const DrawColour c = unpackColour(color);
    return drawGlowImage(imageId, x, y, scale, c.r, c.g, c.b, c.a, intensity, target);
}

bool GFX::drawGlowSprite(int spriteId, float x, float y, float scale, uint8_t r, uint8_t g, uint8_t b, uint8_t a,
                         float intensity, int target) {
    const GlowPlan plan = planAdditiveDraw(x, y, scale, a, intensity);
    if (plan != GlowPlan::DRAW) return plan == GlowPlan::NOTHING;
    // The sprite manager is reached only after initialisation; a missing sprite and a missing
    // sheet then share one failure path.
    Sprite* sprite = Main::isInit() ? Main::instance().spriteMgr().get(spriteId) : nullptr;
    Image* sheet = sprite ? imageById(sprite->getImage()) : nullptr;
    if (!sheet) return false;
    const uint8_t alpha = effectiveGlowAlpha(a, intensity);
    if (alpha == 0) return true;
    // Drawn at the point given, leaving the sprite's own position and interpolation alone.
    const Sprite::PIMPL& frames = partOf<Sprite::PIMPL>(*sprite);
    // Tint, alpha and blend mode are set on the sheet image, not on the sprite, so other users of
    // the same sheet depend on them being restored after drawAt.
    return drawAdditively(*sheet, r, g, b, alpha, [&] {
        return frames.drawAt(x, y, scale, scale, true, 0.0, nullptr, SDL_FLIP_NONE, target);
    });
}

bool GFX::drawGlowSprite(int spriteId, float x, float y, float scale, uint32_t color, float intensity, int target) {
    const DrawColour c = unpackColour(color);
    return drawGlowSprite(spriteId, x, y, scale, c.r, c.g, c.b, c.a, intensity, target);
}

}  // namespace Kestrova

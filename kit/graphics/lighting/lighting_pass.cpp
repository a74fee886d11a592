/*
 * Runs a pass from begin to end: begin saves the renderer's state and makes the lightmap its
 * target, lights are drawn into that, and end multiplies it onto the saved target. Positions
 * arrive in target coordinates and are shifted by the origin of the lit area before drawing. A
 * light is shadowed by the occluders added up to that moment, so they have to come before it. The
 * lightmap outlives the pass and is reused while renderer and size stay the same.
 */
#include "graphics/lighting/lighting_pass.h"

#include "graphics/gfx/coordinates.h"
#include "graphics/gfx/draw_colour.h"
#include "graphics/glow/glow_alpha.h"
#include "graphics/glow/glow_render.h"
#include "graphics/lighting/light_animation.h"
#include "graphics/lighting/light_target.h"

#include <algorithm>
#include <cmath>

namespace Kestrova {

LightingPass::LightingPass(GlowCache& glows) : glowCache(glows) {}

// With a pass still open this sets state on the renderer, which must therefore still exist.
LightingPass::~LightingPass() { release(); }

bool LightingPass::begin(SDL_Renderer* on, int targetId, int screenWidth, int screenHeight, const SDL_Rect* rect,
                         uint8_t r, uint8_t g, uint8_t b, uint8_t a, uint64_t timeMs) {
    if (active || !on || screenWidth <= 0 || screenHeight <= 0) return false;
    SDL_Rect area{0, 0, screenWidth, screenHeight};
    if (rect) {
        // The size is compared with the room left rather than by adding x and w, which could
        // overflow. On a screen 800 wide, x = 700 leaves room for 100, so a width of 200 is
        // refused.
        if (rect->x < 0 || rect->y < 0 || rect->w < 1 || rect->h < 1 || rect->x >= screenWidth ||
            rect->y >= screenHeight || rect->w > screenWidth - rect->x || rect->h > screenHeight - rect->y)
            return false;
        area = *rect;
    }
    // The state has to be saved before the target changes below, or there would be nothing to go
    // back to.
    if (!prepareLightmap(on, area.w, area.h) || !saveRendererState(on)) return false;
    savedTarget = SDL_GetRenderTarget(on);

    // The clip is in the lightmap's coordinates, so it starts at 0, 0 and not at the corner of the
    // lit area.
    const SDL_Rect whole{0, 0, area.w, area.h};
    const bool cleared = SDL_SetRenderTarget(on, lightmap) && (!rect || SDL_SetRenderClipRect(on, &whole)) &&
                         SDL_SetRenderDrawBlendMode(on, SDL_BLENDMODE_NONE) && SDL_SetRenderDrawColor(on, r, g, b, a) &&
                         SDL_RenderClear(on);
    // Some of the calls may have taken effect before one failed, so the whole state is put back.
    // The lightmap stays for the next attempt.
    if (!cleared) {
        restoreRendererState(on);
        savedTarget = nullptr;
        drawStateSaved = clipWasEnabled = false;
        return false;
    }
    target = targetId;
    renderer = on;
    originX = area.x;
    originY = area.y;
    time = timeMs;
    // The fan's candidates point into the occluder lists, so both are emptied together.
    occluderLists.reset(originX, originY);
    fan.clearCandidates();
    active = true;
    return true;
}

// Keeps a lightmap that fits, so passes of a steady size create no textures. Otherwise the old one
// is destroyed first and the size set to 0, so a failed creation leaves no lightmap and no stale
// size behind.
bool LightingPass::prepareLightmap(SDL_Renderer* forRenderer, int lightmapWidth, int lightmapHeight) {
    if (lightmap && renderer == forRenderer && width == lightmapWidth && height == lightmapHeight) return true;
    if (lightmap) SDL_DestroyTexture(lightmap);
    lightmap = nullptr;
    width = height = 0;
    SDL_Texture* made = makeLightTarget(forRenderer, lightmapWidth, lightmapHeight, SDL_SCALEMODE_LINEAR);
    if (!made) return false;
    // The lightmap belongs to this renderer from now on, whether or not the pass opens.
    renderer = forRenderer;
    lightmap = made;
    width = lightmapWidth;
    height = lightmapHeight;
    return true;
}

// Reads the draw state and the clip but not the target, which begin saves itself. The flags tell
// the restoring code which saved values may be used; when the clip cannot be read both are cleared
// again.
bool LightingPass::saveRendererState(SDL_Renderer* from) {
    if (!SDL_GetRenderDrawBlendMode(from, &savedBlendMode) ||
        !SDL_GetRenderDrawColor(from, &savedColour[0], &savedColour[1], &savedColour[2], &savedColour[3]))
        return false;
    drawStateSaved = true;
    clipWasEnabled = SDL_RenderClipEnabled(from);
    if (clipWasEnabled && !SDL_GetRenderClipRect(from, &savedClip)) {
        drawStateSaved = clipWasEnabled = false;
        return false;
    }
    return true;
}

void LightingPass::restoreRendererState(SDL_Renderer* into) {
    // The target goes first, because SDL keeps a clip rectangle for each render target and the
    // next call has to reach the right one. If the saved target is refused, the default one is
    // used.
    if (!SDL_SetRenderTarget(into, savedTarget)) SDL_SetRenderTarget(into, nullptr);
    SDL_SetRenderClipRect(into, clipWasEnabled ? &savedClip : nullptr);
    if (drawStateSaved) {
        SDL_SetRenderDrawBlendMode(into, savedBlendMode);
        SDL_SetRenderDrawColor(into, savedColour[0], savedColour[1], savedColour[2], savedColour[3]);
    }
}

bool LightingPass::end() {
    if (!active) return false;
    bool result = false;
    // When the saved target cannot be set, drawing goes back to the default target and the
    // lightmap is not drawn, since it would land in the wrong place. The result is then false.
    if (renderer && !SDL_SetRenderTarget(renderer, savedTarget)) {
        SDL_SetRenderTarget(renderer, nullptr);
    } else if (renderer && lightmap) {
        SDL_BlendMode lightmapBlend = SDL_BLENDMODE_NONE;
        // SDL_BLENDMODE_MOD multiplies the colours: a target value of 200 under a lightmap value
        // of 128 comes out at about 100.
        if (SDL_SetRenderClipRect(renderer, clipWasEnabled ? &savedClip : nullptr) &&
            SDL_GetTextureBlendMode(lightmap, &lightmapBlend) && SDL_SetTextureBlendMode(lightmap, SDL_BLENDMODE_MOD)) {
            const SDL_FRect onTarget{float(originX), float(originY), float(width), float(height)};
            const bool composited = SDL_RenderTexture(renderer, lightmap, nullptr, &onTarget);
            // The blend mode is put back before the drawing result is looked at, so a failed draw
            // does not leave the lightmap multiplying.
            result = SDL_SetTextureBlendMode(lightmap, lightmapBlend) && composited;
        }
    }
    // Runs after a failed composite too, and a failure here also makes the result false.
    if (drawStateSaved && renderer &&
        !(SDL_SetRenderDrawBlendMode(renderer, savedBlendMode) &&
          SDL_SetRenderDrawColor(renderer, savedColour[0], savedColour[1], savedColour[2], savedColour[3])))
        result = false;
    close();
    return result;
}

// Forgets what belongs to the pass but not the lightmap, its size or its renderer, which
// prepareLightmap compares next time. The occluders and the last fan also stay readable until they
// are reset or rebuilt.
void LightingPass::close() {
    active = false;
    target = 0;
    savedTarget = nullptr;
    drawStateSaved = clipWasEnabled = false;
    originX = originY = 0;
}

void LightingPass::release() {
    // Has to come before the lightmap is destroyed and the renderer forgotten: in an open pass the
    // lightmap may still be the current target.
    if (active && renderer) restoreRendererState(renderer);
    if (lightmap) SDL_DestroyTexture(lightmap);
    lightmap = nullptr;
    fans.release();
    close();
    renderer = nullptr;
    width = height = 0;
    time = 0;
    occluderLists.reset(0, 0);
    fan.clear();
}

// The occluder methods refuse shapes outside a pass, when there is no origin to store them
// against.
bool LightingPass::addOccluderSegment(float x1, float y1, float x2, float y2) {
    return active && occluderLists.addSegment(x1, y1, x2, y2);
}

bool LightingPass::addOccluderRect(float x1, float y1, float x2, float y2) {
    return active && occluderLists.addRect(x1, y1, x2, y2);
}

bool LightingPass::addOccluderPolygon(const float* xs, const float* ys, int count) {
    return active && occluderLists.addPolygon(xs, ys, count);
}

bool LightingPass::addOccluderCircle(float x, float y, float radius) {
    return active && occluderLists.addCircle(x, y, radius);
}

namespace {

bool isValidLight(const GFXLight& light) {
    if (!areValidCoordinates({light.x, light.y, light.radius})) return false;
    if (!std::isfinite(light.cone) || !std::isfinite(light.intensity)) return false;
    if (light.radius <= 0.0f || light.cone <= 0.0f || light.intensity < 0.0f) return false;
    // A full circle ignores the direction, so that is checked just for narrower cones.
    if (light.cone < 360.0f && !std::isfinite(light.direction)) return false;
    // Relies on the kinds being numbered without gaps; a kind added after the candle needs a new
    // upper limit here.
    if (light.animation < LIGHT_ANIMATION_NONE || light.animation > LIGHT_ANIMATION_CANDLE) return false;
    return std::isfinite(light.animationRate) && std::isfinite(light.animationAmount) &&
           std::isfinite(light.animationRadiusAmount);
}

// Runs from `dimmest` at factor 0 to `full` at factor 1.
uint8_t towards(uint8_t full, uint8_t dimmest, float factor) {
    // Adding 0.5 rounds to the nearest value instead of cutting off: from 100 to 201 at factor 0.5
    // gives 151. The signed difference lets the colour run downwards as well.
    return uint8_t((int(full) - int(dimmest)) * factor + dimmest + 0.5f);
}

}  // namespace

// Returns true also when there is nothing to see, such as a light faded to nothing; false means a
// closed pass, an invalid light or failed drawing.
bool LightingPass::drawLight(const GFXLight& light) {
    if (!active || !isValidLight(light)) return false;
    DrawColour colour = unpackColour(light.color);
    float radius = light.radius;
    float intensity = light.intensity;
    if (light.animation != LIGHT_ANIMATION_NONE && light.animationRate > 0.0f) {
        const float factor = lightAnimationFactor(light.animation, light.animationRate, light.seed, time);
        // The amount says how much of the radius the animation may take away: with amount 0.5 and
        // factor 0.2 the radius shrinks to 1 - 0.5 * 0.8 = 0.6 of its size. Intensity works the
        // same way below.
        radius *= 1.0f - std::clamp(light.animationRadiusAmount, 0.0f, 1.0f) * (1.0f - factor);
        if (radius <= 0.0f) return true;
        intensity *= 1.0f - std::clamp(light.animationAmount, 0.0f, 1.0f) * (1.0f - factor);
        if (intensity <= 0.0f) return true;
        // A secondary colour of 0 counts as none, and the colour then stays the same at all
        // factors.
        const DrawColour dimmest = light.secondaryColor ? unpackColour(light.secondaryColor) : colour;
        colour = {towards(colour.r, dimmest.r, factor), towards(colour.g, dimmest.g, factor),
                  towards(colour.b, dimmest.b, factor), towards(colour.a, dimmest.a, factor)};
        if (colour.a == 0) return true;
    }
    if (light.cone < 360.0f)
        return drawConeLight(light.x, light.y, radius, light.direction, light.cone, colour.r, colour.g, colour.b,
                             colour.a, intensity, light.castShadows);
    return drawPointLight(light.x, light.y, radius, colour.r, colour.g, colour.b, colour.a, intensity,
                          light.castShadows);
}

bool LightingPass::drawPointLight(float x, float y, float radius, uint8_t r, uint8_t g, uint8_t b, uint8_t a,
                                  float intensity, bool castShadows) {
    if (!active) return false;
    x -= float(originX);
    y -= float(originY);
    // Without shadows or occluders the glow is drawn directly and no rays are cast.
    if (castShadows && !occluderLists.empty())
        return renderLightFan(x, y, radius, 0.0f, 360.0f, false, r, g, b, a, intensity, true);
    return renderGlowWith(glowCache, renderer, x, y, radius, 0, r, g, b, a, intensity);
}

bool LightingPass::drawConeLight(float x, float y, float radius, float direction, float cone, uint8_t r, uint8_t g,
                                 uint8_t b, uint8_t a, float intensity, bool castShadows) {
    if (!active || !renderer) return false;
    if (!areValidCoordinates({x, y, radius}) || !std::isfinite(direction) || !std::isfinite(cone) ||
        !std::isfinite(intensity))
        return false;
    if (radius <= 0.0f || cone <= 0.0f || intensity < 0.0f) return false;
    // The position is passed on unshifted, because drawPointLight subtracts the origin itself.
    if (cone >= 360.0f) return drawPointLight(x, y, radius, r, g, b, a, intensity, castShadows);
    if (a == 0 || intensity == 0.0f) return true;
    return renderLightFan(x - float(originX), y - float(originY), radius, direction, cone, true, r, g, b, a,
                          intensity, castShadows);
}

// Takes a position already relative to the lightmap, as the occluders are stored that way.
bool LightingPass::renderLightFan(float x, float y, float radius, float direction, float cone, bool isCone,
                                  uint8_t r, uint8_t g, uint8_t b, uint8_t a, float intensity, bool castShadows) {
    if (!active || !renderer) return false;
    if (!areValidCoordinates({x, y, radius}) || !std::isfinite(direction) || !std::isfinite(cone) ||
        !std::isfinite(intensity))
        return false;
    if (radius <= 0.0f || intensity < 0.0f || (isCone && cone <= 0.0f)) return false;
    if (a == 0 || intensity == 0.0f) return true;

    // Needed even for a light without shadows, since build would otherwise cut it with the
    // previous light's candidates. Those pointers may also be out of date once more occluders have
    // been added.
    fan.clearCandidates();
    if (castShadows && !occluderLists.empty()) {
        fan.gatherCandidates(occluderLists, x, y, radius);
        // Nothing in reach: a point light is a plain glow, which costs one quad.
        if (!fan.hasCandidates() && !isCone)
            return renderGlowWith(glowCache, renderer, x, y, radius, 0, r, g, b, a, intensity);
    }
    // Intensity is folded into the alpha here, so the fan's vertices carry one colour for both.
    const uint8_t alpha = effectiveGlowAlpha(a, intensity);
    if (alpha == 0) return true;
    GlowProfile* profile = glowCache.getGlowProfile(0);
    SDL_Texture* texture = glowCache.getGlowTexture(profile, renderer);
    if (!texture) return false;
    // Too few directions for a triangle is not a failure, so it counts as drawn.
    if (!fan.build(x, y, radius, direction, cone, isCone, r, g, b, alpha)) return true;
    return fans.add(renderer, lightmap, width, height, texture, fan);
}

}  // namespace Kestrova

// Drawing an emitter's particles: primitives on a screen's renderer or into an image, glow
// discs and textured quads of an image, a sprite or the soft texture. Every renderer and
// image state changed here is put back as it was.
#include "particles/emitter_render.h"

#include <Kestrova/GFX.h>
#include <Kestrova/Image.h>
#include <Kestrova/Main.h>
#include <Kestrova/Sprite.h>

#include "graphics/gfx/draw_target.h"
#include "graphics/gfx/surface_canvas.h"
#include "graphics/gfx/target_lookup.h"
#include "graphics/gfx/visible_quad.h"
#include "particles/particle_mgr_pimpl.h"
#include "particles/particle_visual_state.h"

#include <SDL3/SDL_render.h>
#include <SDL3/SDL_timer.h>

#include <cmath>

namespace Kestrova {

namespace {

// Draws an emitter's particles by a route that renderEmitter picks from the visual, the target and
// the blend mode. Every route walks the pool through forEachDrawable, which works out each
// particle's look and hands it to a callback that does the drawing. Routes that change a
// renderer's or an image's state read it first and restore it at the end. The result is 0 or the
// first error met, and drawnCount is built up along the way.
constexpr int kErrBlendNeedsRenderer = -2299;
constexpr int kErrPrimitive = -2047;
// Also the result when drawing a glow image fails.
constexpr int kErrReadState = -2046;
constexpr int kErrApplyBlend = -2045;
constexpr int kErrModulation = -2044;  // also: the blend mode could not be restored
constexpr int kErrRestore = -2043;
// Also the result when the soft texture is not to be had.
constexpr int kErrNoCanvas = -2042;
constexpr int kErrCanvasPrimitive = -2041;
constexpr int kErrCanvasFlush = -2040;

// The top byte of a target tells its kind: 0x04000002 is a screen and 0x10000005 an image. A value
// such as 5 is neither and ends up with the kit's drawing functions.
bool isScreenTarget(int target) { return target == 0 || (static_cast<uint32_t>(target) & 0xFF000000u) == 0x04000000u; }
bool isImageTarget(int target) { return (static_cast<uint32_t>(target) & 0xFF000000u) == 0x10000000u; }

// The first failure wins, so that a later one, such as a failed restore, does not hide the cause.
void keepFirst(int& result, int code) {
    if (result == 0) result = code;
}

// Calls draw(particle, state, x, y) for every drawable particle in drawing order, at its
// position plus the render offset; draw returns false to stop. Past the draw's deadline the
// particles not yet reached are left out, though never the first, so that a draw always shows
// something of the effect.
template <class Draw>
void forEachDrawable(const ParticleEmitter::PIMPL& e, Draw draw) {
    const size_t n = e.particles.size();
    const bool reverse = e.drawOrder == PDO_YOUNGEST_FIRST;
    bool drewOne = false;
    for (size_t k = 0; k < n; ++k) {
        // The clock is read before each further particle, so a draw can overrun its deadline by
        // the work of one particle. Flushing first makes the time include the commands queued so
        // far.
        if (drewOne && e.drawDeadlineNs != 0) {
            if (e.deadlineRenderer) SDL_FlushRenderer(e.deadlineRenderer);
            if (SDL_GetTicksNS() >= e.drawDeadlineNs) return;
        }
        // In reverse, a pool of 5 is read from 4 down to 0; k stays below n, so the unsigned
        // subtraction cannot wrap.
        const Particle p = e.particles.get(reverse ? n - 1 - k : k);
        const ParticleVisualState s = computeVisualState(e, p);
        if (!s.drawable()) continue;
        drewOne = true;
        if (!draw(p, s, p.x + e.renderOffsetX, p.y + e.renderOffsetY)) return;
    }
}

struct Corners {
    float xs[4], ys[4];
};

// Corners run round the outline from the top left, an order that both the polygon fill and the
// triangle indices rely on. A positive angle turns clockwise on a screen whose y points down: w =
// 4, h = 2 at 90 degrees moves the first corner from (-2, -1) to (1, -2) about the centre.
Corners rotatedCorners(float cx, float cy, float w, float h, float degrees) {
    const float a = degrees * kDegreesToRadians, c = std::cos(a), s = std::sin(a);
    const float hx[4] = {-w / 2.0f, w / 2.0f, w / 2.0f, -w / 2.0f};
    const float hy[4] = {-h / 2.0f, -h / 2.0f, h / 2.0f, h / 2.0f};
    Corners out;
    for (int i = 0; i < 4; ++i) {
        out.xs[i] = cx + hx[i] * c - hy[i] * s;
        out.ys[i] = cy + hx[i] * s + hy[i] * c;
    }
    return out;
}

}  // namespace

// Gives the offset from the line's middle to one end; callers draw from minus to plus that offset.
// The full length is 1.6 times scaleX but at least 1, so scale 5 gives a half of 4 and scale 0.5 a
// half of 0.5.
SDL_FPoint lineHalfExtent(const ParticleEmitter::PIMPL& e, const Particle& p, const ParticleVisualState& s) {
    const float half = std::max(1.0f, 1.6f * s.scaleX) * 0.5f;
    if (e.alignToVelocity) {
        const float s2 = p.vx * p.vx + p.vy * p.vy;
        // A particle almost at rest has no direction to align to and would divide by zero, so its
        // line lies flat.
        if (s2 <= 0.00000001f) return {half, 0.0f};
        const float len = std::sqrt(s2);
        return {half * p.vx / len, half * p.vy / len};
    }
    const float a = s.angle * kDegreesToRadians;
    return {half * std::cos(a), half * std::sin(a)};
}

int decodeHotSpot(int value, int frameSize) {
    const uint32_t word = static_cast<uint32_t>(value);
    // Shifting up drops the tag byte, and shifting back down as a signed number carries the sign
    // of the 24-bit offset. With a frame size of 32, 0x60FFFFFE means 32 - 2 = 30 and 0x61000003
    // means 16 + 3 = 19. Plain small negative values have a top byte of 0xFF and come back
    // unchanged.
    const int offset = static_cast<int>(word << 8) >> 8;
    switch (word >> 24) {
    case 0x60:
        return frameSize + offset;
    case 0x61:
        return frameSize / 2 + offset;
    default:
        return value;
    }
}

int primitivesOnRenderer(ParticleEmitter::PIMPL& e, SDL_Renderer* renderer) {
    SDL_BlendMode savedMode;
    uint8_t sr, sg, sb, sa;
    // Nothing has been changed yet, so this is the one exit that may skip the restore below.
    if (!SDL_GetRenderDrawBlendMode(renderer, &savedMode) || !SDL_GetRenderDrawColor(renderer, &sr, &sg, &sb, &sa))
        return kErrReadState;
    int result = 0;
    if (!SDL_SetRenderDrawBlendMode(renderer, static_cast<SDL_BlendMode>(e.blendMode))) {
        result = kErrApplyBlend;
    } else {
        forEachDrawable(e, [&](const Particle& p, const ParticleVisualState& s, float x, float y) {
            const SDL_Color c = s.color;
            // If the colour cannot be set, the && chains skip the primitive instead of drawing it
            // in the previous particle's colour.
            bool ok = SDL_SetRenderDrawColor(renderer, c.r, c.g, c.b, c.a);
            if (e.visual == PV_PIXEL) {
                ok = ok && SDL_RenderPoint(renderer, x, y);
            } else if (e.visual == PV_RECT) {
                const float w = 8.0f * s.scaleX, h = 8.0f * s.scaleY;
                if (std::fabs(s.angle) < 0.0001f) {
                    const SDL_FRect rect = {x - w / 2.0f, y - h / 2.0f, w, h};
                    ok = ok && SDL_RenderFillRect(renderer, &rect);
                } else {
                    const Corners k = rotatedCorners(x, y, w, h, s.angle);
                    // Geometry takes its colour from the vertices, as floats from 0 to 1, and not
                    // from the draw colour set above.
                    const SDL_FColor fc = {c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, c.a / 255.0f};
                    SDL_Vertex v[4];
                    for (int i = 0; i < 4; ++i) v[i] = {{k.xs[i], k.ys[i]}, fc, {0.0f, 0.0f}};
                    static const int indices[6] = {0, 1, 2, 0, 2, 3};
                    ok = ok && SDL_RenderGeometry(renderer, nullptr, v, 4, indices, 6);
                }
            } else {
                const SDL_FPoint d = lineHalfExtent(e, p, s);
                ok = ok && SDL_RenderLine(renderer, x - d.x, y - d.y, x + d.x, y + d.y);
            }
            // Counts attempts, failed ones included, and the loop goes on after a failure. The
            // textured route differs: it stops at an error and counts only quads that were drawn.
            ++e.drawnCount;
            if (!ok) keepFirst(result, kErrPrimitive);
            return true;
        });
    }
    if (!SDL_SetRenderDrawBlendMode(renderer, savedMode))
        keepFirst(result, kErrModulation);
    if (!SDL_SetRenderDrawColor(renderer, sr, sg, sb, sa)) keepFirst(result, kErrRestore);
    return result;
}

namespace {

int primitivesIntoImage(ParticleEmitter::PIMPL& e, int target) {
    // With no particles the canvas is never opened, so even a bad target gives 0 here.
    if (e.particles.empty()) return 0;
    GFX::SurfaceCanvas canvas;
    if (!canvas.begin(target, 255, 255, 255, 255)) return kErrNoCanvas;
    int result = 0;
    forEachDrawable(e, [&](const Particle& p, const ParticleVisualState& s, float x, float y) {
        canvas.setColor(s.color.r, s.color.g, s.color.b, s.color.a);
        bool ok;
        if (e.visual == PV_PIXEL) {
            ok = canvas.setPixel(x, y);
        } else if (e.visual == PV_RECT) {
            const float w = 8.0f * s.scaleX, h = 8.0f * s.scaleY;
            if (std::fabs(s.angle) < 0.0001f) {
                ok = canvas.rectFilled(x - w / 2.0f, y - h / 2.0f, x + w / 2.0f, y + h / 2.0f);
            } else {
                const Corners k = rotatedCorners(x, y, w, h, s.angle);
                ok = canvas.polygonFilled(k.xs, k.ys, 4);
            }
        } else {
            const SDL_FPoint d = lineHalfExtent(e, p, s);
            ok = canvas.line(x - d.x, y - d.y, x + d.x, y + d.y);
        }
        ++e.drawnCount;
        if (!ok) keepFirst(result, kErrCanvasPrimitive);
        return true;
    });
    // Must follow the last primitive; its error shows only if none of them failed.
    if (!canvas.flush()) keepFirst(result, kErrCanvasFlush);
    return result;
}

// One particle at a time through the kit's drawing functions (glow discs for soft particles).
int throughDrawingFunctions(ParticleEmitter::PIMPL& e, int target) {
    GFX& gfx = Main::instance().gfx();
    int result = 0;
    forEachDrawable(e, [&](const Particle& p, const ParticleVisualState& s, float x, float y) {
        const SDL_Color c = s.color;
        bool ok;
        switch (e.visual) {
        case PV_PIXEL:
            ok = gfx.setPixel(x, y, c.r, c.g, c.b, c.a, target);
            break;
        case PV_RECT: {
            const float w = 8.0f * s.scaleX, h = 8.0f * s.scaleY;
            if (std::fabs(s.angle) < 0.0001f) {
                ok = gfx.rectFilled(x - w / 2.0f, y - h / 2.0f, x + w / 2.0f, y + h / 2.0f, c.r, c.g, c.b, c.a, target);
            } else {
                const Corners k = rotatedCorners(x, y, w, h, s.angle);
                ok = gfx.polygonFilled(k.xs, k.ys, 4, c.r, c.g, c.b, c.a, target);
            }
            break;
        }
        case PV_LINE: {
            const SDL_FPoint d = lineHalfExtent(e, p, s);
            ok = gfx.line(x - d.x, y - d.y, x + d.x, y + d.y, c.r, c.g, c.b, c.a, target);
            break;
        }
        default:
            // A quarter of the summed scales is half their mean: scales 40 and 20 give radius 15.
            // The soft quads in texturedQuads use the same formula, so both routes draw one size.
            ok = gfx.drawGlow(x, y, (s.scaleX + s.scaleY) * 0.25f, c.r, c.g, c.b, c.a, e.glowIntensity, target);
            break;
        }
        ++e.drawnCount;
        if (!ok) keepFirst(result, kErrPrimitive);
        return true;
    });
    return result;
}

// What a quad of an image, a sprite frame or the soft texture needs beyond the particle.
struct QuadSource {
    // Borrowed, and must not be null, as texturedQuads dereferences it at once.
    Image* image;
    bool sprite = false, soft = false;
    float baseW = 0, baseH = 0;
    int frameW = 0, frameH = 0, animation = 0, first = 0, frames = 1, current = 0;
    int hotX = 0, hotY = 0;
    bool perParticleFrames = false;
};

int texturedQuads(ParticleEmitter::PIMPL& e, const QuadSource& q, int target) {
    Image& image = *q.image;
    // The image comes from a manager and is not the emitter's own, so its modulation and blend
    // mode are read before the first change.
    const uint8_t savedAlpha = image.getAlphaMod();
    const uint8_t savedBlend = image.getBlendMode();
    uint8_t mr, mg, mb;
    if (image.getColorMod(mr, mg, mb) < 0) return kErrReadState;
    int result = 0;
    // Of the callers here only the sprite one can arrive with glow set: image and soft visuals
    // send glow elsewhere first.
    const bool glow = e.glow && !q.soft;
    SDL_Rect area{};
    const bool cut = drawableArea(DrawTarget::resolve(target), area);
    const SDL_FRect wholeImage{0.0f, 0.0f, float(image.getWidth()), float(image.getHeight())};
    if (!image.setBlendMode(glow ? SDL_BLENDMODE_ADD : e.blendMode)) {
        result = kErrApplyBlend;
    } else {
        forEachDrawable(e, [&](const Particle& p, const ParticleVisualState& state, float x, float y) {
            ParticleVisualState s = state;
            if (glow) {
                // A glowing sprite is drawn upright with the mean of both scales.
                s.scaleX = s.scaleY = (s.scaleX + s.scaleY) / 2.0f;
                s.angle = 0.0f;
                // Rounded to nearest and capped: alpha 100 at intensity 1.5 gives 150, and 200 at
                // intensity 2 gives 255.
                s.color.a = static_cast<uint8_t>(std::clamp(s.color.a * e.glowIntensity + 0.5f, 0.0f, 255.0f));
                if (s.color.a == 0) return true;
            }
            float radius = 0.0f;
            if (q.soft) {
                radius = (s.scaleX + s.scaleY) * 0.25f;
                if (radius <= 0.0f) return true;
            }
            if (!image.setColorMod(s.color.r, s.color.g, s.color.b) || !image.setAlphaMod(s.color.a)) {
                keepFirst(result, kErrModulation);
                return false;
            }
            TexturedQuad quad{wholeImage, {}, 0.0};
            // Null stands for the whole image; it is set for a sprite frame or when the quad is
            // cut.
            SDL_FRect* source = nullptr;
            if (q.soft) {
                quad.dst = {x - radius, y - radius, 2.0f * radius, 2.0f * radius};
            } else {
                const float w = q.baseW * s.scaleX, h = q.baseH * s.scaleY;
                quad.angle = s.angle;
                if (q.sprite) {
                    int frame = q.current;
                    if (q.perParticleFrames) {
                        // A phase of exactly 1 would give one frame too many, hence the cap at the
                        // last.
                        const int k = std::min(static_cast<int>(q.frames * p.animationPhase), q.frames - 1);
                        // Wraps inside the animation's range: with first 8, 4 frames, current 10
                        // and phase 0.5, k is 2 and the frame is 8. It relies on current not lying
                        // below first, which readSpriteFrames sees to.
                        frame = q.first + ((q.current - q.first + k) % q.frames);
                    }
                    quad.src = {float(frame * q.frameW), float(q.animation * q.frameH), float(q.frameW),
                                float(q.frameH)};
                    source = &quad.src;
                    // The position is floored before the scaled hot spot comes off: x = 10.7, hot
                    // spot 4 and scale 2 give 10 - 8 = 2.
                    quad.dst = {std::floor(x) - q.hotX * s.scaleX, std::floor(y) - q.hotY * s.scaleY, w, h};
                } else {
                    quad.dst = {x - w / 2.0f, y - h / 2.0f, w, h};
                }
            }
            // Only what the target shows is drawn: a particle scaled far beyond the screen costs
            // no more than the screen.
            const QuadSight sight = cut ? cutToVisible(quad, area) : QuadSight::WHOLE;
            // A particle out of sight is neither drawn nor counted, and the loop goes on.
            if (sight == QuadSight::NONE) return true;
            if (sight == QuadSight::PART) source = &quad.src;
            int code;
            if (q.soft) {
                code = image.render(target, source, &quad.dst);
            } else {
                code = image.renderEx(quad.angle, nullptr, SDL_FLIP_NONE, target, source, &quad.dst);
            }
            if (code < 0) {
                keepFirst(result, code);
                return false;
            }
            ++e.drawnCount;
            return true;
        });
    }
    const bool restored =
        image.setAlphaMod(savedAlpha) && image.setBlendMode(savedBlend) && image.setColorMod(mr, mg, mb);
    if (!restored) keepFirst(result, kErrRestore);
    return result;
}

int imageVisual(ParticleEmitter::PIMPL& e, int target) {
    Image* image = e.visualId > 0 ? Main::instance().imageMgr().get(e.visualId) : nullptr;
    if (!image) return EC_UNKNOWN_ID;
    if (e.glow) {
        GFX& gfx = Main::instance().gfx();
        int result = 0;
        forEachDrawable(e, [&](const Particle&, const ParticleVisualState& s, float x, float y) {
            const SDL_Color c = s.color;
            if (!gfx.drawGlowImage(e.visualId, x, y, (s.scaleX + s.scaleY) * 0.5f, c.r, c.g, c.b, c.a, e.glowIntensity,
                                   target))
                keepFirst(result, kErrReadState);
            ++e.drawnCount;
            return true;
        });
        return result;
    }
    QuadSource q{image};
    q.baseW = float(image->getWidth());
    q.baseH = float(image->getHeight());
    return texturedQuads(e, q, target);
}

}  // namespace

bool readSpriteFrames(const ParticleEmitter::PIMPL& e, Sprite& sprite, SpriteFrames& out) {
    // A negative spriteAnimation follows whatever animation the sprite itself is on.
    out.animation = e.spriteAnimation >= 0 ? e.spriteAnimation : sprite.getAnimCurrentIndex();
    if (out.animation < 0) return false;
    int last = 0, hx = 0, hy = 0;
    if (!sprite.getOffset(&out.frameW, &out.frameH) || sprite.getAnimRangeIndex(out.animation, &out.first, &last) < 0 ||
        last < out.first || sprite.getAnimHotSpotIndex(out.animation, &hx, &hy) < 0)
        return false;
    // Both ends count: first 8 and last 11 make 4 frames.
    out.frames = last - out.first + 1;
    out.current = sprite.getFrameCurrent();
    // The emitter may use another animation than the sprite is playing, whose frame then lies
    // outside this range; start at its first frame instead.
    if (out.current < out.first || out.current > last) out.current = out.first;
    out.hotX = decodeHotSpot(hx, out.frameW);
    out.hotY = decodeHotSpot(hy, out.frameH);
    return true;
}

namespace {

int spriteVisual(ParticleEmitter::PIMPL& e, int target) {
    Sprite* sprite = e.visualId > 0 ? Main::instance().spriteMgr().get(e.visualId) : nullptr;
    Image* sheet = sprite ? Main::instance().imageMgr().get(sprite->getImage()) : nullptr;
    if (!sheet) return EC_UNKNOWN_ID;
    SpriteFrames f;
    // On failure f may be only partly filled, so it is not used.
    if (!readSpriteFrames(e, *sprite, f)) return kErrModulation;
    QuadSource q{sheet};
    q.sprite = true;
    q.baseW = float(f.frameW);
    q.baseH = float(f.frameH);
    q.frameW = f.frameW;
    q.frameH = f.frameH;
    q.animation = f.animation;
    q.first = f.first;
    q.frames = f.frames;
    q.current = f.current;
    q.hotX = f.hotX;
    q.hotY = f.hotY;
    // With a single frame an offset would change nothing.
    q.perParticleFrames = e.spriteAnimationMode == PSA_RANDOM_OFFSET && f.frames > 1;
    return texturedQuads(e, q, target);
}

int softVisual(ParticleEmitter::PIMPL& e, int target) {
    // Tested before the image check below, so additive soft particles are not refused for an image
    // target.
    if (e.glow || e.blendMode == SDL_BLENDMODE_ADD) return throughDrawingFunctions(e, target);
    if (isImageTarget(target) && e.blendMode != SDL_BLENDMODE_BLEND) return kErrBlendNeedsRenderer;
    Image* texture = partOf<ParticleMgr::PIMPL>(Main::instance().particleMgr()).getSoftTexture();
    if (!texture) return kErrNoCanvas;
    QuadSource q{texture};
    q.soft = true;
    return texturedQuads(e, q, target);
}

}  // namespace

int renderEmitter(ParticleEmitter::PIMPL& e, int target) {
    // Reset before the visibility test, so that a hidden emitter reports 0 and not the count of
    // its last draw.
    e.drawnCount = 0;
    if (!e.visible) return 0;
    // Set again on each visible draw, so no renderer from an earlier target lingers. When it is
    // null, a deadline still applies but nothing is flushed before the clock is read.
    e.deadlineRenderer = e.drawDeadlineNs != 0 && isScreenTarget(target) ? rendererOfScreen(target) : nullptr;
    switch (e.visual) {
    case PV_IMAGE:
        return imageVisual(e, target);
    case PV_SPRITE:
        return spriteVisual(e, target);
    case PV_SOFT:
        return softVisual(e, target);
    default:
        break;
    }
    // A renderer takes any blend mode, so it is tried first. A screen without one falls through to
    // the routes below, which accept only plain blending.
    if (isScreenTarget(target))
        if (SDL_Renderer* renderer = rendererOfScreen(target)) return primitivesOnRenderer(e, renderer);
    if (e.blendMode != SDL_BLENDMODE_BLEND) return kErrBlendNeedsRenderer;
    if (isImageTarget(target)) return primitivesIntoImage(e, target);
    return throughDrawingFunctions(e, target);
}

int ParticleEmitter::render(int target) { return renderEmitter(emitterPart(*this), target); }

}  // namespace Kestrova

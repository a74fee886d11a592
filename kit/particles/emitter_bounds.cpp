// The emitter's bounds: the box around what its particles would draw, in its own coordinates.
#include "particles/emitter_render.h"

#include <Kestrova/Image.h>
#include <Kestrova/Main.h>
#include <Kestrova/Sprite.h>

namespace Kestrova {

namespace {

// Builds the emitter's bounds as the union of one box per drawable particle. recomputeBounds picks
// the box by visual kind and hands it to the builder, which writes straight into the emitter's
// bounds and boundsValid rather than keeping a result of its own. boundsValid must therefore be
// false before the first box goes in, since it tells the builder whether to start a box or widen
// the one already there.
class BoundsBuilder {
public:
    explicit BoundsBuilder(ParticleEmitter::PIMPL& emitter) : e(emitter) {}

    void add(float minX, float minY, float maxX, float maxY) {
        // Written as negated comparisons so that NaN, which compares false with everything, is
        // dropped too. A box of zero width or height passes.
        if (!(maxX >= minX) || !(maxY >= minY) || !std::isfinite(minX) || !std::isfinite(minY) ||
            !std::isfinite(maxX) || !std::isfinite(maxY))
            return;
        if (!e.boundsValid) {
            e.bounds = {minX, minY, maxX - minX, maxY - minY};
            e.boundsValid = true;
            return;
        }
        const float x0 = std::min(e.bounds.x, minX), y0 = std::min(e.bounds.y, minY);
        // Bounds hold a corner and a size, so the far corner is rebuilt before merging: {0, 0, 10,
        // 10} joined with (-5, 2) to (4, 20) gives {-5, 0, 15, 20}.
        const float x1 = std::max(e.bounds.x + e.bounds.w, maxX), y1 = std::max(e.bounds.y + e.bounds.h, maxY);
        e.bounds = {x0, y0, x1 - x0, y1 - y0};
    }

    // The box around a w x h rectangle centred on (cx, cy) and turned by the angle.
    void addRotated(float cx, float cy, float w, float h, float degrees) {
        if (std::fabs(degrees) < 0.0001f) {
            add(cx - w / 2.0f, cy - h / 2.0f, cx + w / 2.0f, cy + h / 2.0f);
            return;
        }
        // The four corners are turned about the centre and their extremes taken: a 4 x 2 rectangle
        // at 90 degrees needs a box 2 wide and 4 high.
        const float a = degrees * kDegreesToRadians, c = std::cos(a), s = std::sin(a);
        const float hx[4] = {-w / 2.0f, w / 2.0f, w / 2.0f, -w / 2.0f};
        const float hy[4] = {-h / 2.0f, -h / 2.0f, h / 2.0f, h / 2.0f};
        float minX = INFINITY, minY = INFINITY, maxX = -INFINITY, maxY = -INFINITY;
        for (int i = 0; i < 4; ++i) {
            const float x = cx + hx[i] * c - hy[i] * s, y = cy + hx[i] * s + hy[i] * c;
            minX = std::min(minX, x);
            maxX = std::max(maxX, x);
            minY = std::min(minY, y);
            maxY = std::max(maxY, y);
        }
        add(minX, minY, maxX, maxY);
    }

private:
    ParticleEmitter::PIMPL& e;
};

}  // namespace

void ParticleEmitter::PIMPL::recomputeBounds() {
    // Reset before the early returns, so a disabled, empty or unresolvable emitter ends with
    // invalid, zeroed bounds and not those of the last call.
    boundsValid = false;
    bounds = {0.0f, 0.0f, 0.0f, 0.0f};
    if (!boundsEnabled || particles.empty()) return;
    float imageW = 0.0f, imageH = 0.0f;
    if (visual == PV_IMAGE) {
        const Image* image = visualId > 0 ? Main::instance().imageMgr().get(visualId) : nullptr;
        if (!image) return;
        imageW = static_cast<float>(image->getWidth());
        imageH = static_cast<float>(image->getHeight());
    }
    SpriteFrames frames;
    if (visual == PV_SPRITE) {
        Sprite* sprite = visualId > 0 ? Main::instance().spriteMgr().get(visualId) : nullptr;
        if (!sprite || !readSpriteFrames(*this, *sprite, frames)) return;
    }
    BoundsBuilder box(*this);
    for (size_t i = 0; i < particles.size(); ++i) {
        const Particle p = particles.get(i);
        const ParticleVisualState s = computeVisualState(*this, p);
        if (!s.drawable()) continue;
        const float m = (s.scaleX + s.scaleY) / 2.0f;
        switch (visual) {
        case PV_PIXEL:
            box.add(p.x - 0.5f, p.y - 0.5f, p.x + 0.5f, p.y + 0.5f);
            break;
        case PV_RECT:
            box.addRotated(p.x, p.y, 8.0f * s.scaleX, 8.0f * s.scaleY, s.angle);
            break;
        case PV_IMAGE:
            // A glowing image takes the mean of both scales and ignores the angle: scales 1 and 3
            // make a 10-wide image cover 20.
            if (glow)
                box.add(p.x - imageW * m / 2.0f, p.y - imageH * m / 2.0f, p.x + imageW * m / 2.0f,
                        p.y + imageH * m / 2.0f);
            else
                box.addRotated(p.x, p.y, imageW * s.scaleX, imageH * s.scaleY, s.angle);
            break;
        case PV_SOFT: {
            // A quarter of the summed scales is half their mean, so the scale acts as a diameter:
            // 8 and 8 give a radius of 4.
            const float r = (s.scaleX + s.scaleY) * 0.25f;
            box.add(p.x - r, p.y - r, p.x + r, p.y + r);
            break;
        }
        case PV_LINE: {
            const SDL_FPoint d = lineHalfExtent(*this, p, s);
            box.add(p.x - std::fabs(d.x) - 0.5f, p.y - std::fabs(d.y) - 0.5f, p.x + std::fabs(d.x) + 0.5f,
                    p.y + std::fabs(d.y) + 0.5f);
            break;
        }
        case PV_SPRITE: {
            const float sx = glow ? m : s.scaleX, sy = glow ? m : s.scaleY;
            const float w = frames.frameW * sx, h = frames.frameH * sy;
            // Left edge first, then the centre: x 10.7, hotX 4, scale 2 and a 16-wide frame give
            // 10 - 8 = 2, plus half of 32, so 18. Any turn is about that centre, not the hot
            // point.
            box.addRotated(std::floor(p.x) - frames.hotX * sx + w / 2.0f, std::floor(p.y) - frames.hotY * sy + h / 2.0f,
                           w, h, glow ? 0.0f : s.angle);
            break;
        }
        default:
            break;
        }
    }
}

}  // namespace Kestrova

/*
 * Adds a light's fan to the lightmap by way of a scratch texture that is kept between calls and
 * remade when the renderer or size changes. Each call clears the fan's box in the scratch, draws
 * the glow there, switches the target back and adds the box. The scratch belongs to one renderer
 * and must be released before that renderer goes.
 */
#include "graphics/lighting/fan_compositor.h"

#include "graphics/lighting/light_target.h"

#include <algorithm>
#include <cmath>

namespace Kestrova {
namespace {

// The whole pixels the fan's vertices span, one more on each side, inside the lightmap.
bool fanBox(const LightFan& fan, int width, int height, SDL_Rect& box) {
    // Vertices from x 10.2 to 20.5 give left 9 and right 22, a box 13 pixels wide.
    const vector<SDL_Vertex>& vertices = fan.vertices();
    if (vertices.empty()) return false;
    float minX = vertices[0].position.x, maxX = minX, minY = vertices[0].position.y, maxY = minY;
    for (const SDL_Vertex& vertex : vertices) {
        minX = std::min(minX, vertex.position.x);
        maxX = std::max(maxX, vertex.position.x);
        minY = std::min(minY, vertex.position.y);
        maxY = std::max(maxY, vertex.position.y);
    }
    // Clamping happens in double, before the conversion to int, so far-off vertices cannot
    // overflow it.
    const double left = std::max(0.0, std::floor(double(minX)) - 1.0);
    const double top = std::max(0.0, std::floor(double(minY)) - 1.0);
    const double right = std::min(double(width), std::ceil(double(maxX)) + 1.0);
    const double bottom = std::min(double(height), std::ceil(double(maxY)) + 1.0);
    if (left >= right || top >= bottom) return false;
    box = SDL_Rect{int(left), int(top), int(right - left), int(bottom - top)};
    return true;
}

}  // namespace

FanCompositor::~FanCompositor() { release(); }

void FanCompositor::release() {
    if (scratch) SDL_DestroyTexture(scratch);
    scratch = nullptr;
    scratchRenderer = nullptr;
    scratchWidth = scratchHeight = 0;
}

bool FanCompositor::prepare(SDL_Renderer* renderer, int width, int height) {
    if (scratch && scratchRenderer == renderer && scratchWidth == width && scratchHeight == height) return true;
    release();
    SDL_Texture* made = makeLightTarget(renderer, width, height, SDL_SCALEMODE_NEAREST);
    if (!made) return false;
    // Set once at creation; this mode is what makes the final copy add to the lightmap instead of
    // replacing it.
    if (!SDL_SetTextureBlendMode(made, SDL_BLENDMODE_ADD)) {
        SDL_DestroyTexture(made);
        return false;
    }
    scratch = made;
    scratchRenderer = renderer;
    scratchWidth = width;
    scratchHeight = height;
    return true;
}

bool FanCompositor::add(SDL_Renderer* renderer, SDL_Texture* lightmap, int width, int height, SDL_Texture* glow,
                        const LightFan& fan) {
    SDL_Rect box;
    // A fan with nothing inside the lightmap is a success and needs no scratch texture.
    if (!fanBox(fan, width, height, box)) return true;
    SDL_BlendMode glowBlend = SDL_BLENDMODE_ADD;
    if (!prepare(renderer, width, height) || !SDL_GetTextureBlendMode(glow, &glowBlend)) return false;
    const SDL_FRect area{float(box.x), float(box.y), float(box.w), float(box.h)};

    // SDL keeps a clip rectangle per target, so it is set after the switch and leaves the
    // lightmap's own alone. The fill without blending wipes what an earlier fan left in the box.
    bool drawn = SDL_SetRenderTarget(renderer, scratch) && SDL_SetRenderClipRect(renderer, &box) &&
                 SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE) &&
                 SDL_SetRenderDrawColor(renderer, 0, 0, 0, 0) && SDL_RenderFillRect(renderer, &area) &&
                 SDL_SetTextureBlendMode(glow, SDL_BLENDMODE_NONE) &&
                 SDL_RenderGeometry(renderer, glow, fan.vertices().data(), int(fan.vertices().size()),
                                    fan.indices().data(), int(fan.indices().size()));
    // The call stands before "&& drawn" so that the glow gets its mode back even when a step above
    // failed; the target is switched back in that case too.
    drawn = SDL_SetTextureBlendMode(glow, glowBlend) && drawn;
    if (!SDL_SetRenderTarget(renderer, lightmap)) return false;
    // The same rectangle on both sides maps each scratch pixel onto the lightmap pixel at its own
    // position.
    return drawn && SDL_RenderTexture(renderer, scratch, &area, &area);
}

}  // namespace Kestrova

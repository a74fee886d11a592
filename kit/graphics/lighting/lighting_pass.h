#pragma once
// One lighting pass over a renderer: a lightmap the size of the lit area is cleared to the
// ambient colour, each light adds its colour into it, and at the end the lightmap is
// multiplied onto the target, so unlit parts keep only the ambient share of their colour.
// The renderer is handed back as it was found: target, clip, draw blend mode and colour.
#include <Kestrova/GFX.h>

#include "graphics/glow/glow_cache.h"
#include "graphics/lighting/fan_compositor.h"
#include "graphics/lighting/light_fan.h"
#include "graphics/lighting/light_occluders.h"

#include <SDL3/SDL_render.h>

namespace Kestrova {

class LightingPass : public CMemAllocator {
public:
    // Lights without shadows are drawn with the glows of this cache.
    explicit LightingPass(GlowCache& glows);
    ~LightingPass();
    LightingPass(const LightingPass&) = delete;
    LightingPass& operator=(const LightingPass&) = delete;

    // Opens a pass on the renderer of screen `targetId`, whose size is width x height. With a
    // rect only that part of the screen is lit. timeMs is the moment every animated light of
    // the pass shows. Fails while a pass is open; a failure leaves the renderer as it was.
    bool begin(SDL_Renderer* renderer, int targetId, int width, int height, const SDL_Rect* rect, uint8_t r, uint8_t g,
               uint8_t b, uint8_t a, uint64_t timeMs);
    // Multiplies the lightmap onto the target, puts the renderer back and closes the pass,
    // also when something fails.
    bool end();

    // Occluders and lights, in target coordinates; only while a pass is open.
    bool addOccluderSegment(float x1, float y1, float x2, float y2);
    bool addOccluderRect(float x1, float y1, float x2, float y2);
    bool addOccluderPolygon(const float* xs, const float* ys, int count);
    bool addOccluderCircle(float x, float y, float radius);
    bool drawLight(const GFXLight& light);

    // Ends an open pass, puts the renderer back and destroys the lightmap: the renderer is
    // about to go away or be re-created.
    void release();

    bool isActive() const { return active; }
    int lightingTarget() const { return target; }
    bool hasLightmap() const { return lightmap != nullptr; }
    int lightmapWidth() const { return width; }
    int lightmapHeight() const { return height; }
    const LightOccluders& occluders() const { return occluderLists; }
    // The fan of the last shadowed or cone light drawn.
    const LightFan& lastFan() const { return fan; }

private:
    bool prepareLightmap(SDL_Renderer* forRenderer, int lightmapWidth, int lightmapHeight);
    bool saveRendererState(SDL_Renderer* from);
    void restoreRendererState(SDL_Renderer* into);
    bool drawPointLight(float x, float y, float radius, uint8_t r, uint8_t g, uint8_t b, uint8_t a, float intensity,
                        bool castShadows);
    bool drawConeLight(float x, float y, float radius, float direction, float cone, uint8_t r, uint8_t g, uint8_t b,
                       uint8_t a, float intensity, bool castShadows);
    bool renderLightFan(float x, float y, float radius, float direction, float cone, bool isCone, uint8_t r,
                        uint8_t g, uint8_t b, uint8_t a, float intensity, bool castShadows);
    void close();

    GlowCache& glowCache;
    LightOccluders occluderLists;
    LightFan fan;
    FanCompositor fans;

    bool active = false;
    int target = 0;
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* lightmap = nullptr;
    SDL_Texture* savedTarget = nullptr;
    SDL_BlendMode savedBlendMode = SDL_BLENDMODE_NONE;
    Uint8 savedColour[4] = {0, 0, 0, 0};
    bool drawStateSaved = false;
    SDL_Rect savedClip{0, 0, 0, 0};
    bool clipWasEnabled = false;
    int originX = 0, originY = 0;
    int width = 0, height = 0;
    uint64_t time = 0;
};

}  // namespace Kestrova

#pragma once
// What every layer keeps, whatever its kind: the state the scene reads and changes.
#include <Kestrova/Scene.h>

#include "core/framework/pimpl.h"

namespace Kestrova {

struct SceneCameraShake {
    bool active = false;
    float amplitude = 0.0f;
    uint32_t durationMs = 0;
    float decay = 5.0f;
    uint64_t start = 0;
    uint32_t seed = 0;
};

struct SceneCamera {
    eSceneCameraMode mode = SCM_MANUAL;
    SceneCameraParams params;
    int targetLayerId = -1;
    int targetObjectId = -1;
    bool boundsSet = false;
    SDL_FRect bounds{0.0f, 0.0f, 0.0f, 0.0f};
    SceneCameraOffsetCallback offsetCallback;
    SceneCameraShake shake;
};

struct SceneVec2 {
    float x = 0.0f;
    float y = 0.0f;
};

class SceneLayer::PIMPL : public PIMPL_B {
public:
    explicit PIMPL(const string& layerName) : name(layerName) {}

    string name;
    uint32_t features = 0;
    float parallaxX = 1.0f;
    float parallaxY = 1.0f;
    int alphaMod = 255;
    SceneVec2 position;
    SceneVec2 previous;
    SceneVec2 older;
    SceneVec2 drawn;
    int maxOffsetX = 0;
    int maxOffsetY = 0;
    bool teleport = false;
    float totalWidth = 0.0f;
    float totalHeight = 0.0f;
    bool tileSetsReady = false;
    // A tile layer's cell-grid colour (packed RGBA, 0 for none), kept for saving.
    uint32_t cellGridColor = 0;
    SceneCamera camera;
    SceneLayerCallback onUpdateEnd;
    SceneLayerCallback onRenderEnd;

    bool has(uint32_t bit) const { return (features & bit) != 0; }
    // Previous and older become the position (the drawn one too): nothing left to interpolate.
    void resetHistory() {
        previous = older = drawn = position;
    }
};

}  // namespace Kestrova

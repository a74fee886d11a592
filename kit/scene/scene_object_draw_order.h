#pragma once
// One object as a layer's draw pass sees it, and the orders the layer draws them in.
#include <Kestrova/SceneObject.h>

#include <cstdint>

namespace Kestrova {

struct SceneObjectDrawItem {
    SceneObject* object = nullptr;
    // Geometry at the drawn moment (interpolated between ticks).
    float x = 0.0f, y = 0.0f, width = 0.0f, height = 0.0f, rotation = 0.0f;
    float screenX = 0.0f, screenY = 0.0f;
    float sortY = 0.0f;
    int z = 0;
    uint64_t sequence = 0;
};

// Sorts by the layer's eSceneObjectRenderOrder; every order ends in the unique sequence, so
// the result does not depend on the sort being stable.
void sortDrawItems(vector<SceneObjectDrawItem>& items, int renderOrderMode);

// from + t * remainder(to - from, 360): the turn takes the shorter way.
float lerpAngleDeg(float from, float to, float t);

}  // namespace Kestrova

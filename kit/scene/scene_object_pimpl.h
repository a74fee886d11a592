#pragma once
// An object's data.
#include <Kestrova/SceneObject.h>

#include "core/framework/pimpl.h"

namespace Kestrova {

class SceneObject::PIMPL : public PIMPL_B {
public:
    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;
    uint32_t tileGid = 0;
    bool visible = true;
    int id = 0;
    string type;
    string name;
    float rotation = 0.0f;
    SceneShapeData shape;
    SceneLayerObject* ownerLayer = nullptr;
    int layerSlotId = -1;
    bool initialized = false;
    bool pendingDestruction = false;
    // Property values as text, by name.
    map<string, string> properties;
    // The object template the object was read from, as the level names it.
    string templatePath;
    // Archive the object's own resources come from; the scene's when it joins one.
    string archivePath;
    int particleEmitterId = 0;
};

}  // namespace Kestrova

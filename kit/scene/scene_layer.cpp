/*
 * Creates and frees the private part that holds a layer's state, and gives access to the total
 * size and the two callbacks kept in it.
 */
#include <Kestrova/Routines.h>

#include "scene/scene_access.h"
#include "scene/scene_layer_pimpl.h"

namespace Kestrova {

SceneLayer::SceneLayer(const string& name) {
    // Nothrow new returns null when memory runs out, which lets the test below end in
    // fatalError().
    layerPart = new (std::nothrow) PIMPL(name);
    if (!layerPart) fatalError("Out of memory for SceneLayer allocation.");
}

SceneLayer::~SceneLayer() { delete layerPart; }

float SceneLayer::getTotalWidth() const { return layerPart->totalWidth; }
float SceneLayer::getTotalHeight() const { return layerPart->totalHeight; }

void SceneLayer::setOnUpdateCallback(const SceneLayerCallback& callback) { layerPart->onUpdateEnd = callback; }
void SceneLayer::setOnRenderCallback(const SceneLayerCallback& callback) { layerPart->onRenderEnd = callback; }
SceneLayerCallback SceneLayer::getOnUpdateCallback() const { return layerPart->onUpdateEnd; }
SceneLayerCallback SceneLayer::getOnRenderCallback() const { return layerPart->onRenderEnd; }

}  // namespace Kestrova

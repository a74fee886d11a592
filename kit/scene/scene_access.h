/*
 * Inline forwarders expose the parts and the update, render and delete steps of layers to the
 * module, while the three factories are only declared here.
 */
#pragma once
// The scene module's door to the private parts behind its public shells.
#include <Kestrova/Scene.h>

namespace Kestrova {

struct SceneAccess {
    // The part pointer is dereferenced unchecked, so the shell must still own its part; the
    // reference lasts no longer than that.
    static SceneLayer::PIMPL& layer(const SceneLayer& l) { return *l.layerPart; }
    static SceneLayerTile::PIMPL& tile(const SceneLayerTile& l) { return *l.tilePart; }
    static SceneLayerObject::PIMPL& objects(const SceneLayerObject& l) { return *l.objectPart; }
    static SceneObject::PIMPL& object(const SceneObject& o) { return *o.objectPart; }
    static int update(SceneLayer& l, Scene* scene, SceneLayerContext& context) { return l.update(scene, context); }
    static int render(SceneLayer& l, Scene* scene, SceneLayerContext& context) { return l.render(scene, context); }
    static void destroy(SceneLayer* l) { delete l; }
    static SceneLayerTile* newTileLayer(const string& name, int rows, int columns);
    static SceneLayerObject* newObjectLayer(const string& name, int cellSize);
    static SceneLayerImage* newImageLayer(const string& name);
};

}  // namespace Kestrova

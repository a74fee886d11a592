#pragma once
// An object layer's objects, in commit order and by id, and the layer's particle colliders.
#include <Kestrova/SceneLayer.h>

#include "core/framework/pimpl.h"

#include <atomic>

namespace Kestrova {

class SceneLayerObject::PIMPL : public PIMPL_B {
public:
    explicit PIMPL(int gridCellSize) : cellSize(gridCellSize) {}
    ~PIMPL() override;

    // The physics collision set of the layer's particle colliders, 0 when it has none. Called
    // on the application's thread before particle updates, never from a worker.
    int getParticleCollisionSet();
    // Deletes the objects whose removal was deferred; the scene calls it after each update.
    void sweepRemovedObjects();

    int cellSize;
    // How objects are ordered for drawing: 0 index, 1 topdown, 2 feet, 3 z, 4 z_feet.
    int renderOrder = 1;
    vector<SceneObject*> liveObjects;
    vector<SceneObject*> removedObjects;
    vector<SceneObject*> pendingAdditions;
    bool updating = false;
    unordered_map<int, SceneObject*> objectsById;
    int nextAutoId = 16384;
    int particleCollisionSetId = 0;
    std::atomic<int> activeOperations{0};
    std::atomic<bool> closing{false};
};

}  // namespace Kestrova

// The particle manager's services to the scene objects that own emitters.
#include "particles/object_emitters.h"

#include "particles/particle_mgr_pimpl.h"

namespace Kestrova {

// Forwards the scene's calls to the manager's private part, reached through partOf, and returns
// its results unchanged, so checks and error codes come from there. The SceneObject pointer ties
// the calls together: emitters are created under an owner, then updated, drawn and closed by that
// same pointer. The manager itself is passed along except for drawing.
int createObjectEmitterFromPreset(ParticleMgr& manager, int preset, SceneObject* owner) {
    return partOf<ParticleMgr::PIMPL>(manager).createObjectEmitterFromPreset(manager, preset, owner);
}

int createObjectEmitterFromArchive(ParticleMgr& manager, const string& archivePath, const string& blockName,
                                   SceneObject* owner) {
    return partOf<ParticleMgr::PIMPL>(manager).createObjectEmitterFromArchive(manager, archivePath, blockName, owner);
}

bool updateObjectEmitterGroups(ParticleMgr& manager, const ParticleGroupUpdate* groups, int count) {
    return partOf<ParticleMgr::PIMPL>(manager).updateGroups(manager, groups, count);
}

int renderObjectEmitters(ParticleMgr& manager, SceneObject* owner, int target, float x, float y, float localX,
                         float localY) {
    return partOf<ParticleMgr::PIMPL>(manager).renderGroup(owner, target, x, y, localX, localY);
}

int closeObjectEmitters(ParticleMgr& manager, SceneObject* owner) {
    return partOf<ParticleMgr::PIMPL>(manager).closeGroup(manager, owner);
}

}  // namespace Kestrova

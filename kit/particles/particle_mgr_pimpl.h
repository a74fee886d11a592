#pragma once
// The particle manager's private part: the emitter registry and the owner groups.
#include <Kestrova/Particle.h>

#include "core/framework/pimpl_manager.h"

namespace Kestrova {

// 64-bit FNV-1a over the owner pointer's eight bytes, lowest first.
struct OwnerHash {
    size_t operator()(const SceneObject* owner) const;
};

class ParticleMgr::PIMPL : public PIMPL_M {
public:
    PIMPL();

    // Each emitter id sits in exactly one group: its owner's (null for free emitters), kept
    // ascending; a group that becomes empty is removed.
    vector<int>* findGroup(SceneObject* owner);
    void addToGroup(SceneObject* owner, int id);
    void bindEmitter(ParticleEmitter* emitter, SceneObject* owner);
    void unbindEmitter(SceneObject* owner, int id);

    bool updating = false;
    vector<int> closeList;
    unordered_map<SceneObject*, vector<int>, OwnerHash> groups;
};

}  // namespace Kestrova

#pragma once
// The emitters a scene object owns, for the scene that makes, steps, draws and closes them
// with the object. Every call runs on the thread that updates the kit.
#include <Kestrova/Particle.h>
#include <Kestrova/SceneObject.h>

namespace Kestrova {

// A new emitter of the preset bound to `owner`: its id, or a negative code.
int createObjectEmitterFromPreset(ParticleMgr& manager, int preset, SceneObject* owner);
// A new emitter loaded from the block of the archive file, bound to `owner`: its id, or the
// negative code of the archive or the load.
int createObjectEmitterFromArchive(ParticleMgr& manager, const string& archivePath, const string& blockName,
                                   SceneObject* owner);
// One group to advance: the owner's emitters (null: the free ones) by dt, with the collision
// events they meet appended to `events` when it is given.
struct ParticleGroupUpdate {
    SceneObject* owner;
    float dt;
    vector<SceneParticleCollisionEvent>* events;
};

// Steps the groups of many owners as one update, spread over the manager's workers: every
// `events` list is emptied first and then holds its group's collisions. False when any step is
// outside 0 to 1 second (nothing is stepped then) or an emitter's update failed.
bool updateObjectEmitterGroups(ParticleMgr& manager, const ParticleGroupUpdate* groups, int count);
// Draws the owner's emitters into `target`, each moved by (x, y) and, in local space, also by
// (localX, localY); 0 or the first error.
int renderObjectEmitters(ParticleMgr& manager, SceneObject* owner, int target, float x, float y, float localX,
                         float localY);
// Closes the owner's emitters; 0, the first close's error, or a code while emitters update.
int closeObjectEmitters(ParticleMgr& manager, SceneObject* owner);

}  // namespace Kestrova

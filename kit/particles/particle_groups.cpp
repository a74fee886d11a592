// Owner groups as a whole: closing them, scene objects' emitters, one-shot effects and the
// effects that particles queue when they die or collide.
#include <Kestrova/Archive.h>
#include <Kestrova/Main.h>

#include "particles/particle_mgr_pimpl.h"

namespace Kestrova {

namespace {

// Creates, closes and binds emitters on behalf of scene objects, and starts short-lived effects.
// The creation paths first get a unique name; the preset and one-shot paths then have the manager
// create a free emitter, configure it and move it to its owner's group, while the archive path
// leaves that to loadEmitter. If a step fails after creation here, the emitter is closed again, so
// callers get either a usable id or a negative error. Queued sub-emitter effects go through the
// same one-shot path under a depth limit and a shared spawn counter.
constexpr int kErrUpdating = -2048;
constexpr int kErrPresetRefused = -2047;
constexpr int kErrDepth = -508;
constexpr int kErrVanished = -1790;
constexpr int kErrApply = -510;
constexpr int kErrEndless = -2303;
constexpr int kErrPosition = -509;
constexpr int kErrPlay = -2046;
constexpr int kSpawnCapPerUpdate = 256;
constexpr char kSceneBase[] = "ParticleScene";
constexpr char kOneShotBase[] = "ParticleOneShot";

}  // namespace

int ParticleMgr::PIMPL::closeGroup(ParticleMgr& manager, SceneObject* owner) {
    // A null owner is refused too, so this call cannot close the free group, which is keyed by
    // null.
    if (!owner || updating) return kErrUpdating;
    const vector<int>* ids = findGroup(owner);
    if (!ids) return 0;
    // The ids are copied first because close() erases each one from the group's vector and drops
    // the group with its last id, which would leave `ids` dangling.
    closeList.assign(ids->begin(), ids->end());
    int result = 0;
    for (int id : closeList) {
        const int closed = manager.close(id);
        // Later ids are still closed after a failure; only the first error is kept.
        if (closed < 0 && result == 0) result = closed;
    }
    closeList.clear();
    return result;
}

int ParticleMgr::PIMPL::createObjectEmitterFromPreset(ParticleMgr& manager, int preset, SceneObject* owner) {
    if (!owner || !isValidParticlePreset(preset)) return EC_BAD_ARGUMENT;
    string name;
    const int named = makeUniqueName(kSceneBase, name, "_", false, kNameLimit);
    if (named < 0) return named;
    const int id = manager.create(name, kParticleRecordVersion);
    if (id < 0) return id;
    ParticleEmitter* emitter = manager.get(id);
    if (emitter && emitter->applyPreset(static_cast<eParticleEffectPreset>(preset))) {
        // create() put the emitter in the free group, so binding moves it. A refused preset is
        // closed while still free and never reaches the owner.
        bindEmitter(emitter, owner);
        return id;
    }
    manager.close(id);
    return kErrPresetRefused;
}

int ParticleMgr::PIMPL::createObjectEmitterFromArchive(ParticleMgr& manager, const string& archivePath,
                                                       const string& blockName, SceneObject* owner) {
    if (archivePath.empty() || blockName.empty() || !owner) return EC_BAD_ARGUMENT;
    string name;
    const int named = makeUniqueName(kSceneBase, name, "_", false, kNameLimit);
    if (named < 0) return named;
    ArchiveMgr& archives = Main::instance().archiveMgr();
    const int archiveId = archives.load(archivePath, AOM_READONLY);
    if (archiveId < 0) return archiveId;
    const int loaded = loadEmitter(manager, archiveId, blockName, name, owner);
    // Closed whether or not the block loaded; the load result, not the close result, is returned.
    archives.close(archiveId);
    return loaded;
}

int ParticleMgr::PIMPL::spawnOneShot(ParticleMgr& manager, int preset, float x, float y, float vx, float vy, int depth,
                                     SceneObject* owner) {
    const ParticlePresetDesc* desc = findParticlePresetDesc(preset);
    if (!desc || !desc->oneShot) return EC_BAD_ARGUMENT;
    // A depth equal to the limit still spawns; only a deeper one is refused.
    if (depth > kSubEmitterDepthLimit) return kErrDepth;
    string name;
    const int named = makeUniqueName(kOneShotBase, name, "_", false, kNameLimit);
    if (named < 0) return named;
    const int id = manager.create(name, kParticleRecordVersion);
    if (id < 0) return id;
    ParticleEmitter* emitter = manager.get(id);
    int failure = 0;
    if (!emitter)
        failure = kErrVanished;
    else if (!emitter->applyPreset(static_cast<eParticleEffectPreset>(preset)))
        failure = kErrApply;
    else if (emitter->getDuration() < 0.0f || emitter->getLoop())
        failure = kErrEndless;
    else if (!emitter->setPosition(x, y))
        failure = kErrPosition;
    if (failure == 0) {
        // Velocity, depth and owner are in place before play(), so the effect starts with them.
        ParticleEmitter::PIMPL& e = emitterPart(*emitter);
        e.spawnVelocityX = vx;
        e.spawnVelocityY = vy;
        e.subEmitterDepth = depth;
        e.oneShot = true;
        bindEmitter(emitter, owner);
        if (!emitter->play()) failure = kErrPlay;
    }
    if (failure != 0) {
        manager.close(id);
        return failure;
    }
    return id;
}

bool ParticleMgr::PIMPL::spawnSubEmitters(ParticleMgr& manager, vector<SubEmitterSpawn>& spawns, SceneObject* owner) {
    bool result = true;
    for (const SubEmitterSpawn& spawn : spawns) {
        // Too deep a spawn is skipped without using up the budget or counting as a failure.
        if (spawn.depth > kSubEmitterDepthLimit) continue;
        if (subEmitterSpawnCount >= kSpawnCapPerUpdate) break;
        // Counted before the attempt, so failed spawns use the budget too. With the counter at 250
        // and ten valid spawns, six are tried and the last four are dropped by the clear below,
        // without turning the result false.
        ++subEmitterSpawnCount;
        if (spawnOneShot(manager, spawn.preset, spawn.x, spawn.y, spawn.vx, spawn.vy, spawn.depth, owner) < 0)
            result = false;
    }
    spawns.clear();
    return result;
}

int ParticleMgr::playOneShot(eParticleEffectPreset preset, float x, float y) {
    // The null owner leaves the effect in the free group, where closeOneShots() looks for it.
    return partOf<PIMPL>(*this).spawnOneShot(*this, preset, x, y, 0.0f, 0.0f, 0, nullptr);
}

}  // namespace Kestrova

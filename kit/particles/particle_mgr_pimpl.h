#pragma once
// The particle manager's private part: the emitter registry and the owner groups.
#include <Kestrova/Particle.h>

#include "core/framework/pimpl_manager.h"
#include "particles/emitter_pimpl.h"
#include "particles/object_emitters.h"

#include <SDL3/SDL_mutex.h>
#include <SDL3/SDL_thread.h>

#include <atomic>

namespace Kestrova {

// 64-bit FNV-1a over the owner pointer's eight bytes, lowest first.
struct OwnerHash {
    size_t operator()(const SceneObject* owner) const;
};

class Image;
struct SceneParticleCollisionEvent;

struct ParticleUpdateJob {
    ParticleEmitter* emitter;
    SceneObject* owner;
    float dt;
    vector<SceneParticleCollisionEvent>* events;
};

class ParticleMgr::PIMPL : public PIMPL_M {
public:
    PIMPL();
    ~PIMPL() override;

    // Each emitter id sits in exactly one group: its owner's (null for free emitters), kept
    // ascending; a group that becomes empty is removed.
    vector<int>* findGroup(SceneObject* owner);
    void addToGroup(SceneObject* owner, int id);
    void bindEmitter(ParticleEmitter* emitter, SceneObject* owner);
    void unbindEmitter(SceneObject* owner, int id);

    // The soft round texture of soft particles, built on first use and again when someone
    // closed it; null when it cannot be built.
    Image* getSoftTexture();
    // Draws the owner's emitters in ascending id order, each moved by (x, y) and, in local
    // space, also by (localX, localY); past deadlineNs (SDL_GetTicksNS, 0 for none) the
    // particles not yet reached are left out. 0 or the first error.
    int renderGroup(SceneObject* owner, int target, float x, float y, float localX, float localY,
                    uint64_t deadlineNs = 0);

    // Loads a particle block into a new emitter of that name bound to the owner; its id or
    // the error (a failed load leaves no emitter).
    int loadEmitter(ParticleMgr& manager, int archiveId, const string& blockName, const string& emitterName,
                    SceneObject* owner);

    // Owner groups, scene emitters, one-shots and sub-emitter effects.
    int closeGroup(ParticleMgr& manager, SceneObject* owner);
    int createObjectEmitterFromPreset(ParticleMgr& manager, int preset, SceneObject* owner);
    int createObjectEmitterFromArchive(ParticleMgr& manager, const string& archivePath, const string& blockName,
                                       SceneObject* owner);
    int spawnOneShot(ParticleMgr& manager, int preset, float x, float y, float vx, float vy, int depth,
                     SceneObject* owner);
    bool spawnSubEmitters(ParticleMgr& manager, vector<SubEmitterSpawn>& spawns, SceneObject* owner);

    // Updates: jobs built on the calling thread, run serially or over the worker lanes, then
    // events, sub-emitter effects and finished one-shots handled on the calling thread.
    bool updateGroups(ParticleMgr& manager, const ParticleGroupUpdate* requests, int count);
    bool updateGroup(ParticleMgr& manager, SceneObject* owner, float dt, vector<SceneParticleCollisionEvent>* events);
    // The pool of `count` "ParticleUpdate" threads (the constructor asks for half the logical
    // cores, at most two); destroyWorkers joins them.
    void createWorkers(int count);
    void destroyWorkers();
    // The lane count the cost model expects to be fastest; `sortedJobs` then holds the jobs,
    // dearest first, in the order the lanes take them.
    int chooseLaneCount(size_t jobCount);
    uint64_t estimateLanes(int n);
    bool runParallel(int n);
    bool runLane(int lane);

    bool updating = false;
    int subEmitterSpawnCount = 0;
    int softTextureId = -1;
    vector<int> closeList;
    vector<ParticleUpdateJob> jobs;
    vector<ParticleUpdateJob*> sortedJobs;
    // The next job of `sortedJobs` that a lane will take during a parallel run.
    std::atomic<size_t> nextJob{0};
    vector<uint64_t> laneLoads, laneTicks, laneOverheads;
    unordered_map<SceneObject*, vector<int>, OwnerHash> groups;

    struct WorkerContext {
        PIMPL* part;
        int lane;
    };
    SDL_Mutex* mutex = nullptr;
    SDL_Condition* startCondition = nullptr;
    SDL_Condition* doneCondition = nullptr;
    vector<SDL_Thread*> threads;
    vector<WorkerContext> contexts;
    uint64_t averageJobCost = 0;
    int batchGeneration = 0;
    int workerCount = 0;
    int workerLanes = 0;
    int laneCount = 0;
    int doneCount = 0;
    int lastLaneCount = 1;
    bool stopWorkers = false;
    vector<uint8_t> laneSuccess;
    uint32_t lastJobs = 0, lastWorkerLanes = 0, lastLanes = 0;
};

}  // namespace Kestrova

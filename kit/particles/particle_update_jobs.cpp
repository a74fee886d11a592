// Manager-driven updates: one job per emitter of the requested groups, run on the calling
// thread or spread over lanes of the worker pool by a measured cost model, then the calling
// thread alone delivers collision events, spawns queued effects and closes finished one-shots.
#include <Kestrova/SceneObject.h>

#include "particles/particle_mgr_pimpl.h"

#include <SDL3/SDL_timer.h>

#include <algorithm>
#include <cmath>

namespace Kestrova {

namespace {

// Turns group requests into a flat job list, runs it and then applies the results on the calling
// thread. For two or more jobs a cost estimate picks the number of lanes. A parallel batch is
// published under the mutex by raising the generation counter, and the workers and the calling
// thread then draw from one sorted list through an atomic index. Measured job costs and lane
// overheads flow back into the next estimate. Jobs, costs and overheads are touched by the calling
// thread alone outside a running batch.
constexpr int kWorkerLimit = 2;

// Moves a toward b by 1/8 of the difference, at least one tick; b itself when a is 0.
uint64_t smoothToward(uint64_t a, uint64_t b) {
    if (a == 0) return b;
    const uint64_t d = a > b ? a - b : b - a;
    // Integer division would give a step of 0 for differences below 8, so the value would stall
    // short of its target. From 100 toward 200 the step is 12, giving 112; from 100 toward 103 it
    // is 1.
    const uint64_t step = d >= 8 ? d / 8 : (d > 0 ? 1 : 0);
    return a > b ? a - step : a + step;
}

bool isValidStep(float dt) { return std::isfinite(dt) && dt >= 0.0f && dt <= 1.0f; }

int workerMain(void* data) {
    auto* context = static_cast<ParticleMgr::PIMPL::WorkerContext*>(data);
    if (!context || !context->part) return -1;
    ParticleMgr::PIMPL& p = *context->part;
    SDL_LockMutex(p.mutex);
    int seen = 0;
    while (!p.stopWorkers) {
        // Comparing generations covers both an early wake-up and a batch published before this
        // thread began to wait: it sleeps only when there is no batch it has not yet seen.
        if (seen == p.batchGeneration) {
            SDL_WaitCondition(p.startCondition, p.mutex);
            continue;
        }
        seen = p.batchGeneration;
        // A batch of n lanes uses workers 0 to n - 2. The others sit it out and must not raise
        // doneCount, which the calling thread compares with workerLanes.
        if (context->lane >= p.workerLanes) continue;
        SDL_UnlockMutex(p.mutex);
        const bool ok = p.runLane(context->lane);
        SDL_LockMutex(p.mutex);
        p.laneSuccess[context->lane] = ok;
        ++p.doneCount;
        SDL_SignalCondition(p.doneCondition);
    }
    SDL_UnlockMutex(p.mutex);
    return 0;
}

// A job's measured cost, or the average while it has none.
uint64_t jobCost(const ParticleUpdateJob& job, uint64_t average) {
    const uint64_t cost = emitterPart(*job.emitter).updateCost;
    return cost ? cost : (average ? average : 1);
}

}  // namespace

void ParticleMgr::PIMPL::createWorkers(int count) {
    count = std::min(count, kWorkerLimit);
    if (count <= 0 || mutex) return;
    mutex = SDL_CreateMutex();
    startCondition = SDL_CreateCondition();
    doneCondition = SDL_CreateCondition();
    if (!mutex || !startCondition || !doneCondition) {
        destroyWorkers();
        return;
    }
    stopWorkers = false;
    // Sized before the first thread starts, because each thread keeps a pointer to its element and
    // a later reallocation would leave that pointer dangling.
    contexts.resize(static_cast<size_t>(count));
    laneSuccess.assign(static_cast<size_t>(count), 1);
    for (int i = 0; i < count; ++i) {
        contexts[static_cast<size_t>(i)] = {this, i};
        SDL_Thread* thread = SDL_CreateThread(workerMain, "ParticleUpdate", &contexts[static_cast<size_t>(i)]);
        // The threads that did start are kept. Their lanes run from 0 without a gap, so a smaller
        // pool still works.
        if (!thread) break;
        threads.push_back(thread);
        ++workerCount;
    }
    // Indexed by lane count, which goes up to workerCount + 1 with the calling thread; two workers
    // need indices 2 and 3, hence four entries.
    if (workerCount > 0)
        laneOverheads.assign(static_cast<size_t>(workerCount) + 2, 0);
    else
        destroyWorkers();
}

// The stop flag is set under the mutex so that a worker cannot miss it between its check and its
// wait. Joining comes before the conditions and the mutex are destroyed, since the workers use
// them until they return. The counters go back to their start values, so that createWorkers can
// run again.
void ParticleMgr::PIMPL::destroyWorkers() {
    if (mutex) {
        SDL_LockMutex(mutex);
        stopWorkers = true;
        SDL_BroadcastCondition(startCondition);
        SDL_UnlockMutex(mutex);
    }
    for (SDL_Thread* thread : threads) SDL_WaitThread(thread, nullptr);
    threads.clear();
    if (doneCondition) SDL_DestroyCondition(doneCondition);
    if (startCondition) SDL_DestroyCondition(startCondition);
    if (mutex) SDL_DestroyMutex(mutex);
    doneCondition = startCondition = nullptr;
    mutex = nullptr;
    workerCount = workerLanes = laneCount = doneCount = 0;
    lastLaneCount = 1;
    batchGeneration = 0;
    laneSuccess.clear();
    contexts.clear();
    sortedJobs.clear();
    laneLoads.clear();
    laneTicks.clear();
    laneOverheads.clear();
}

// Hands each job to the lightest lane so far and returns the heaviest load plus the overhead
// measured for n lanes. This relies on sortedJobs being in falling cost order. Costs 8, 5, 4 and 3
// on two lanes give loads 11 and 9; with an overhead of 2 the estimate is 13.
uint64_t ParticleMgr::PIMPL::estimateLanes(int n) {
    laneLoads.assign(static_cast<size_t>(n), 0);
    for (const ParticleUpdateJob* job : sortedJobs) {
        auto lightest = std::min_element(laneLoads.begin(), laneLoads.end());
        *lightest += jobCost(*job, averageJobCost);
    }
    uint64_t estimate = *std::max_element(laneLoads.begin(), laneLoads.end());
    if (n >= 2 && static_cast<size_t>(n) < laneOverheads.size()) estimate += laneOverheads[static_cast<size_t>(n)];
    return estimate;
}

int ParticleMgr::PIMPL::chooseLaneCount(size_t jobCount) {
    const int maxLanes = static_cast<int>(std::min<size_t>(static_cast<size_t>(workerCount) + 1, jobCount));
    if (maxLanes <= 1 || static_cast<size_t>(maxLanes) >= laneOverheads.size()) return 1;
    // Without a measured cost there is nothing to compare, so this batch runs on the calling
    // thread and supplies the first average.
    if (averageJobCost == 0) {
        lastLaneCount = 1;
        sortedJobs.clear();
        return 1;
    }
    sortedJobs.clear();
    for (ParticleUpdateJob& job : jobs) sortedJobs.push_back(&job);
    // Costly jobs go first so that a long one is not left to the end while other lanes idle. Equal
    // costs are ordered by id.
    std::sort(sortedJobs.begin(), sortedJobs.end(), [this](const ParticleUpdateJob* a, const ParticleUpdateJob* b) {
        const uint64_t ca = jobCost(*a, averageJobCost), cb = jobCost(*b, averageJobCost);
        if (ca != cb) return ca > cb;
        return static_cast<uint32_t>(a->emitter->getID()) < static_cast<uint32_t>(b->emitter->getID());
    });
    // An overhead of 0 means this lane count has not been tried yet. It is used once to get a
    // measurement, before any estimates are compared.
    for (int n = 2; n <= maxLanes; ++n)
        if (laneOverheads[static_cast<size_t>(n)] == 0) return n;
    const int previous = std::min(lastLaneCount, maxLanes);
    uint64_t serial = 0;
    for (const ParticleUpdateJob* job : sortedJobs) serial += jobCost(*job, averageJobCost);
    int best = 1;
    uint64_t bestEstimate = serial, previousEstimate = serial;
    for (int n = 2; n <= maxLanes; ++n) {
        const uint64_t e = estimateLanes(n);
        if (e < bestEstimate) {
            best = n;
            bestEstimate = e;
        }
        if (n == previous) previousEstimate = e;
    }
    int choice = previous;
    // Changing the lane count must save more than a tenth, which keeps it from flipping on small
    // variations. With a previous estimate of 1000, a best of 950 changes nothing and 899 does.
    if (best != previous && bestEstimate < previousEstimate - previousEstimate * 10 / 100) choice = best;
    lastLaneCount = choice;
    return choice;
}

bool ParticleMgr::PIMPL::runLane(int lane) {
    if (lane < 0 || static_cast<size_t>(lane) >= laneTicks.size()) return false;
    const uint64_t started = SDL_GetPerformanceCounter();
    bool ok = true;
    // Every lane takes the next job in cost order until none is left, so a lane that started
    // late or met slow jobs simply takes fewer; no lane waits on a share fixed in advance.
    const size_t count = sortedJobs.size();
    // The atomic increment gives each index to one lane only. Relaxed order is enough, because the
    // list itself reaches the workers through the mutex when the batch is published.
    for (size_t i = nextJob.fetch_add(1, std::memory_order_relaxed); i < count;
         i = nextJob.fetch_add(1, std::memory_order_relaxed)) {
        ParticleUpdateJob* job = sortedJobs[i];
        // A failed job marks the lane as failed but does not stop it; the remaining jobs still
        // run.
        if (job && !emitterPart(*job->emitter).updateEmitter(job->dt, nullptr)) ok = false;
    }
    laneTicks[static_cast<size_t>(lane)] = SDL_GetPerformanceCounter() - started;
    return ok;
}

bool ParticleMgr::PIMPL::runParallel(int n) {
    // Lanes draw from sortedJobs alone, so it must cover every job. When a condition fails,
    // nothing is run.
    if (!mutex || workerCount <= 0 || n <= 1 || n > workerCount + 1 || jobs.size() < static_cast<size_t>(n) ||
        sortedJobs.size() != jobs.size())
        return false;
    const uint64_t started = SDL_GetPerformanceCounter();
    // The tick slots and the job index are reset before the generation changes, as workers may
    // start drawing jobs as soon as the mutex is released.
    laneTicks.assign(static_cast<size_t>(n), 0);
    nextJob.store(0, std::memory_order_relaxed);
    SDL_LockMutex(mutex);
    laneCount = n;
    workerLanes = n - 1;
    doneCount = 0;
    std::fill(laneSuccess.begin(), laneSuccess.begin() + (n - 1), uint8_t(1));
    lastJobs = static_cast<uint32_t>(jobs.size());
    lastWorkerLanes = static_cast<uint32_t>(n - 1);
    lastLanes = static_cast<uint32_t>(n);
    if (++batchGeneration == 0) batchGeneration = 1;
    SDL_BroadcastCondition(startCondition);
    SDL_UnlockMutex(mutex);

    // The calling thread takes the last lane: with n of 3 the workers have lanes 0 and 1 and it
    // has lane 2.
    bool ok = runLane(n - 1);

    // Every participating worker must have reported before the job lists and ticks are read or
    // cleared.
    SDL_LockMutex(mutex);
    while (doneCount < workerLanes) SDL_WaitCondition(doneCondition, mutex);
    for (int i = 0; i < n - 1; ++i) ok = laneSuccess[static_cast<size_t>(i)] && ok;
    const uint64_t elapsed = SDL_GetPerformanceCounter() - started;
    const uint64_t slowest = *std::max_element(laneTicks.begin(), laneTicks.end());
    // Time not explained by the slowest lane counts as overhead: 1000 ticks elapsed with a slowest
    // lane of 900 gives 100. The minimum is 1 because 0 stands for an untried lane count.
    const uint64_t sample = elapsed > slowest ? elapsed - slowest : 1;
    laneOverheads[static_cast<size_t>(n)] = smoothToward(laneOverheads[static_cast<size_t>(n)], sample);
    // With workerLanes at 0, a worker that wakes late for this batch skips it.
    workerLanes = laneCount = 0;
    SDL_UnlockMutex(mutex);
    return ok;
}

bool ParticleMgr::PIMPL::updateGroups(ParticleMgr& manager, const ParticleGroupUpdate* requests, int count) {
    if ((!requests && count != 0) || count < 0) return false;
    // All steps are checked before any state changes, so a refused call leaves the event lists as
    // they were.
    for (int i = 0; i < count; ++i)
        if (!isValidStep(requests[i].dt)) return false;

    subEmitterSpawnCount = 0;
    jobs.clear();
    sortedJobs.clear();
    size_t estimate = 0;
    for (int i = 0; i < count; ++i) {
        if (requests[i].events) requests[i].events->clear();
        if (const vector<int>* ids = findGroup(requests[i].owner)) estimate += ids->size();
    }
    updating = true;
    jobs.reserve(estimate);
    for (int i = 0; i < count; ++i) {
        const ParticleGroupUpdate& r = requests[i];
        const vector<int>* ids = findGroup(r.owner);
        if (!ids) continue;
        for (int id : *ids) {
            ParticleEmitter* emitter = manager.get(id);
            if (!emitter) continue;
            ParticleEmitter::PIMPL& e = emitterPart(*emitter);
            // Set up here on the calling thread, before any lane runs the emitter. Hits are
            // collected only when the request has a list to receive them.
            e.collectCollisionEvents = r.events != nullptr;
            e.refreshCollisionSet();
            jobs.push_back({emitter, r.owner, r.dt, r.events});
        }
    }
    lastJobs = static_cast<uint32_t>(jobs.size());
    lastWorkerLanes = 0;
    lastLanes = jobs.empty() ? 0 : 1;
    closeList.clear();
    closeList.reserve(jobs.size());

    bool result = true;
    const int n = workerCount > 0 && jobs.size() >= 2 ? chooseLaneCount(jobs.size()) : 1;
    if (n > 1) {
        result = runParallel(n);
    } else {
        for (ParticleUpdateJob& job : jobs)
            if (!emitterPart(*job.emitter).updateEmitter(job.dt, nullptr)) result = false;
    }
    sortedJobs.clear();
    updating = false;

    uint64_t sum = 0, measured = 0;
    for (const ParticleUpdateJob& job : jobs)
        if (const uint64_t cost = emitterPart(*job.emitter).updateCost) sum += cost, ++measured;
    // Only jobs with a measured cost count: 300, 0 and 500 average 400.
    if (measured > 0) averageJobCost = smoothToward(averageJobCost, std::max<uint64_t>(sum / measured, 1));

    // Walks jobs rather than the sorted list, so events arrive in request and group order
    // whichever lane ran the emitter.
    for (const ParticleUpdateJob& job : jobs) {
        ParticleEmitter::PIMPL& e = emitterPart(*job.emitter);
        if (job.events)
            for (const PhysicsSweepHit& hit : e.collisionHits) {
                SceneParticleCollisionEvent event;
                event.emitterId = job.emitter->getID();
                event.layer = e.collisionObjectLayer;
                event.hit = hit;
                job.events->push_back(event);
            }
        e.collectCollisionEvents = false;
        if (e.oneShot && e.status == GS_ONESHOT_END) closeList.push_back(job.emitter->getID());
    }
    // Spawning comes before closing because the queued spawns are read from the emitters, and the
    // finished ones among them are closed next.
    for (const ParticleUpdateJob& job : jobs)
        if (!spawnSubEmitters(manager, emitterPart(*job.emitter).pendingSpawns, job.owner)) result = false;
    for (int id : closeList)
        if (manager.close(id) < 0) result = false;
    jobs.clear();
    return result;
}

bool ParticleMgr::PIMPL::updateGroup(ParticleMgr& manager, SceneObject* owner, float dt,
                                     vector<SceneParticleCollisionEvent>* events) {
    const ParticleGroupUpdate request{owner, dt, events};
    return updateGroups(manager, &request, 1);
}

}  // namespace Kestrova

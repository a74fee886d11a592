// ParticleEmitter's running side: play, pause, stop, reset, clear, burst, teleport, update.
#include "particles/emitter_pimpl.h"

#include <Kestrova/Log.h>
#include <Kestrova/Main.h>

#include "core/log/default_log.h"
#include "particles/particle_mgr_pimpl.h"

#include <cmath>

namespace Kestrova {

// Drives the emitter through its status: starting and resetting go through restart, while pausing
// and stopping only change the status and leave the particles where they are. An emitter whose
// emission has finished and whose pool is empty is moved to GS_ONESHOT_END, after which play
// starts it afresh. update runs the simulation first and then passes the spawns it queued to the
// particle manager.
static void finishWhenDone(ParticleEmitter::PIMPL& p) {
    if (p.emissionFinished && p.particles.empty()) p.status = GS_ONESHOT_END;
}

eGeneralStatus ParticleEmitter::status() const { return static_cast<eGeneralStatus>(emitterPart(*this).status); }

bool ParticleEmitter::play() {
    PIMPL& p = emitterPart(*this);
    bool ok = true;
    // A paused or running emitter carries on with its clock untouched; a stopped or ended one
    // restarts, keeping the particles still in its pool.
    if (p.status != GS_NONE && p.status != GS_ONESHOT_END)
        p.status = p.visible ? GS_ENABLED : GS_HIDDEN;
    else
        ok = p.restart(false);
    finishWhenDone(p);
    return ok;
}

bool ParticleEmitter::pause() {
    PIMPL& p = emitterPart(*this);
    if (p.status != GS_NONE && p.status != GS_ONESHOT_END) p.status = GS_PAUSED;
    return true;
}

bool ParticleEmitter::stop() {
    // The particles stay but no longer move, since an update in this status only recomputes the
    // bounds.
    emitterPart(*this).status = GS_NONE;
    return true;
}

bool ParticleEmitter::reset() {
    PIMPL& p = emitterPart(*this);
    const bool ok = p.restart(true);
    finishWhenDone(p);
    return ok;
}

bool ParticleEmitter::clear() {
    emitterPart(*this).clearParticles();
    return true;
}

int ParticleEmitter::burst(int count) {
    if (count <= 0) return EC_BAD_ARGUMENT;
    PIMPL& p = emitterPart(*this);
    // Stops at the first failed spawn: with 95 of 100 places taken, a burst of 10 returns 5. The
    // status is not consulted.
    int spawned = 0;
    while (spawned < count && p.spawnParticle(p.x, p.y, 0.0f, 0.0f)) ++spawned;
    if (spawned > 0) p.invalidateBounds();
    return spawned;
}

bool ParticleEmitter::teleport(float x, float y) {
    if (!std::isfinite(x) || !std::isfinite(y) || std::fabs(x) > 1e9f || std::fabs(y) > 1e9f) return false;
    PIMPL& p = emitterPart(*this);
    // Must precede the assignments below, which overwrite the old position the shift is measured
    // from.
    if (p.localSpace) p.shiftParticles(x - p.x, y - p.y);
    // Equal current and previous positions make the jump count as no movement, so it gives no
    // velocity and no distance spawns.
    p.x = p.previousX = x;
    p.y = p.previousY = y;
    p.velocityX = p.velocityY = 0.0f;
    p.distanceAccumulator = 0.0f;
    p.positionSynced = true;
    return true;
}

bool ParticleEmitter::update(float dt) {
    if (!std::isfinite(dt) || dt < 0.0f || dt > 1.0f) return false;
    PIMPL& p = emitterPart(*this);
    p.refreshCollisionSet();
    bool ran = false;
    bool ok = p.updateEmitter(dt, &ran);
    // ran stays false for stopped, paused or rejected updates, so queued spawns reach the
    // sub-emitters only after a full update.
    if (ran && Main::isInit()) {
        ParticleMgr& manager = Main::instance().particleMgr();
        ParticleMgr::PIMPL& m = partOf<ParticleMgr::PIMPL>(manager);
        m.subEmitterSpawnCount = 0;
        if (!m.spawnSubEmitters(manager, p.pendingSpawns, p.owner)) ok = false;
    }
    return ok;
}

// Reports of this module are written at LL_DEBUG, one level below the other modules'.
bool ParticleEmitter::info(int detail) {
    Log* log = defaultLog();
    if (!log) return false;
    const PIMPL& p = emitterPart(*this);
    log->msg(LL_DEBUG, "ParticleEmitter '%s' id=%d status=%d visual=%d live=%d max=%d\n", p.name.c_str(),
             static_cast<int>(p.id), p.status, static_cast<int>(p.visual), static_cast<int>(p.particles.size()),
             p.maxParticles);
    log->msg(LL_DEBUG, "  frame: spawned=%u killed=%u draws=%u collisions=%u\n", p.spawnedCount, p.killedCount,
             p.drawnCount, p.collisionQueryCount);
    if (detail > 0)
        log->msg(LL_DEBUG, "  pos=(%.2f, %.2f) rate=%.2f life=(%.2f, %.2f) speed=(%.2f, %.2f)\n", double(p.x),
                 double(p.y), double(p.emissionRate), double(p.lifeMin), double(p.lifeMax), double(p.speedMin),
                 double(p.speedMax));
    return true;
}

}  // namespace Kestrova

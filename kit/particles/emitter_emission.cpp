// The emission clock (duration and looping), the scheduling of rate, burst and distance
// emission within a step, spawning by shape and direction, warm-up and the update step.
#include "particles/emitter_pimpl.h"

#include <Kestrova/Log.h>

#include "core/log/default_log.h"

#include <SDL3/SDL_timer.h>

#include <algorithm>
#include <cmath>

namespace Kestrova {

// Turns elapsed time and emitter movement into new particles. Each update checks the step, derives
// the emitter's velocity and runs simulate, where the clock first lists timed emission events, the
// live particles are then stepped, and the events are last merged with distance spawns in time
// order. A particle born inside a step is advanced only by what remains of it, so the result
// depends little on the step length. Fractions of a particle or of a distance are carried to the
// next step in accumulators.
static constexpr float kTimeEpsilon = 1e-6f;
// Bounds the work when a looping duration is tiny compared with the step; past this many cycles
// only the phase within the cycle is kept.
static constexpr int kCycleLimitPerCall = 4096;

bool ParticleEmitter::PIMPL::warnEventCap() {
    eventCapHit = true;
    // The cap flag is cleared by each simulate call, but this one is not, so an emitter that hits
    // the cap on every step does not flood the log.
    if (!eventCapWarned) {
        if (Log* log = defaultLog())
            log->msg(LL_WARNING, "[ParticleEmitter] Warning: '%s' exceeded %d emission events in one update.\n",
                     name.c_str(), kEmissionEventCap);
        eventCapWarned = true;
    }
    return false;
}

// Appends the rate and burst events of the cycle time t0 to t1, in time order. The base is the
// part of the step used up by earlier cycles, so event times count from the start of the step. The
// bursts must be sorted by time, because the search stops at the first one after t1.
void ParticleEmitter::PIMPL::scheduleEmission(float t0, float t1, bool atCycleStart, float base) {
    const float window = t1 - t0;
    bool rateActive = window > 0.0f && emissionRate > 0.0f;
    // The accumulator is the share of the next particle already earned: at rate 10 with 0.25
    // earned, the next is due after 0.075. With no rate the value lies beyond the window.
    float next = rateActive ? (1.0f - rateAccumulator) / emissionRate : window + 1.0f;
    float remaining = window;
    float lastRate = 0.0f;
    size_t burstIndex = 0;
    for (;;) {
        bool burstDue = false;
        float burstOffset = 0.0f;
        while (burstIndex < bursts.size()) {
            const float time = bursts[burstIndex].time;
            // Bursts at time zero fire only at a cycle's start. Later ones use a window open at t0
            // and closed at t1, so a burst exactly on the border of two steps fires once.
            if (time <= 0.0f && atCycleStart) {
                burstOffset = 0.0f;
                burstDue = true;
            } else if (time > t0 && time <= t1) {
                burstOffset = time - t0;
                burstDue = true;
            } else if (time > t1) {
                break;
            }
            if (burstDue) break;
            ++burstIndex;
        }
        if (burstDue && burstOffset > window + kTimeEpsilon) burstDue = false;
        const bool rateDue = rateActive && remaining + kTimeEpsilon >= next && lastRate + next <= window + kTimeEpsilon;
        const float rateOffset = lastRate + next;
        // On a tie the rate particle goes before the burst.
        if (rateDue && (!burstDue || !(burstOffset < rateOffset))) {
            remaining -= next;
            lastRate = rateOffset;
            if (emissionEvents.size() >= static_cast<size_t>(kEmissionEventCap)) {
                warnEventCap();
                rateActive = false;
                // A full accumulator makes a particle due at the very start of the next window,
                // and no further backlog is kept.
                rateAccumulator = 1.0f;
            } else {
                emissionEvents.push_back({rateOffset + base, 1});
                next = 1.0f / emissionRate;
                rateAccumulator = 0.0f;
            }
        } else if (burstDue) {
            const int count = bursts[burstIndex].count;
            if (count >= 1) {
                if (emissionEvents.size() >= static_cast<size_t>(kEmissionEventCap))
                    warnEventCap();
                else
                    emissionEvents.push_back({burstOffset + base, count});
            }
            ++burstIndex;
        } else {
            break;
        }
    }
    // Unused time becomes a fraction: rate 10 over 0.25 emits at 0.1 and 0.2, and the 0.05 left
    // over stores 0.5.
    if (rateActive && rateAccumulator < 1.0f) rateAccumulator += remaining * emissionRate;
    rateAccumulator = std::min(rateAccumulator, 1.0f);
}

// Returns how much of dt emission was running, which simulate uses to limit distance emission. A
// negative duration never ends.
float ParticleEmitter::PIMPL::advanceClock(float dt) {
    if (dt < 0.0f || emissionFinished) return 0.0f;
    if (duration < 0.0f) {
        scheduleEmission(elapsed, elapsed + dt, cycleStart, 0.0f);
        elapsed += dt;
        cycleStart = false;
        return dt;
    }
    if (duration == 0.0f) {
        // With an empty window the rate emits nothing; only bursts due at the cycle's start can
        // fire.
        scheduleEmission(0.0f, 0.0f, cycleStart, 0.0f);
        cycleStart = false;
        emissionFinished = true;
        return 0.0f;
    }
    // Stops at the cycle's end. With duration 1, elapsed 0.9 and dt 0.3, a looping emitter
    // schedules 0.1 here and 0.2 in the next cycle, with base 0.1.
    float step = std::min(dt, duration - elapsed);
    scheduleEmission(elapsed, elapsed + step, cycleStart, 0.0f);
    elapsed += step;
    cycleStart = false;
    float total = step;
    if (duration > elapsed + kTimeEpsilon) return total;

    float remaining = dt - step;
    for (int cycles = 1;; ++cycles) {
        if (!loop) {
            emissionFinished = true;
            elapsed = duration;
            return total;
        }
        elapsed = 0.0f;
        cycleStart = true;
        // The step ended exactly on the border, so the new cycle's opening bursts fire now, and
        // clearing cycleStart keeps the next step from firing them again.
        if (remaining <= 0.0f) {
            scheduleEmission(0.0f, 0.0f, true, total);
            cycleStart = false;
            return total;
        }
        if (cycles >= kCycleLimitPerCall) {
            total += remaining;
            // The skipped cycles emit nothing, yet the clock ends where it would have been.
            elapsed = std::fmod(remaining, duration);
            cycleStart = elapsed <= kTimeEpsilon;
            return total;
        }
        step = std::min(remaining, duration);
        scheduleEmission(0.0f, step, true, total);
        cycleStart = false;
        remaining -= step;
        elapsed = step;
        total += step;
        if (duration > step + kTimeEpsilon) return total;
    }
}

// Returns false when the pool is full or a value is not finite; only the second also sets
// simulationError, which makes simulate report failure.
bool ParticleEmitter::PIMPL::spawnParticle(float px, float py, float extraVx, float extraVy) {
    if (particles.size() >= static_cast<size_t>(maxParticles)) return false;
    const float a = shapeWidth, b = shapeHeight;
    float sx = px, sy = py;
    switch (shape) {
    case PES_POINT:
        break;
    case PES_LINE:
        sx = px + randRange(-a / 2.0f, a / 2.0f);
        break;
    case PES_RECT:
        sx = px + randRange(-a / 2.0f, a / 2.0f);
        sy = py + randRange(-b / 2.0f, b / 2.0f);
        break;
    case PES_CIRCLE: {
        // The square root spreads points evenly over the area: with width 10 a draw of 0.25 gives
        // radius 2.5, and a quarter of the disc lies within that.
        const float r = std::sqrt(randRange(0.0f, 1.0f)) * a / 2.0f;
        const float theta = randRange(0.0f, 360.0f) * kDegreesToRadians;
        sx = px + std::cos(theta) * r;
        sy = py + std::sin(theta) * r;
        break;
    }
    case PES_RING: {
        const float r = a / 2.0f;
        const float theta = randRange(0.0f, 360.0f) * kDegreesToRadians;
        sx = px + std::cos(theta) * r;
        sy = py + std::sin(theta) * r;
        break;
    }
    case PES_ELLIPSE: {
        const float s = std::sqrt(randRange(0.0f, 1.0f));
        const float theta = randRange(0.0f, 360.0f) * kDegreesToRadians;
        sx = px + std::cos(theta) * s * a / 2.0f;
        sy = py + std::sin(theta) * s * b / 2.0f;
        break;
    }
    }
    float theta;
    if (directionMode == PDM_RADIAL) {
        const float ox = sx - px, oy = sy - py;
        // Closer than 0.01 to the centre there is no usable outward direction, so a random one is
        // taken; this is the case for every point-shaped emitter.
        theta = ox * ox + oy * oy > 1e-4f ? std::atan2(oy, ox) : randRange(0.0f, 360.0f) * kDegreesToRadians;
        theta += randRange(-directionSpread / 2.0f, directionSpread / 2.0f) * kDegreesToRadians;
    } else {
        theta = randRange(directionAngle - directionSpread / 2.0f, directionAngle + directionSpread / 2.0f) *
                kDegreesToRadians;
    }
    const float speed = randRange(speedMin, speedMax);
    float vx = std::cos(theta) * speed + spawnVelocityX + extraVx;
    float vy = std::sin(theta) * speed + spawnVelocityY + extraVy;
    if (velocityInheritance != 0.0f) {
        vx += velocityInheritance * velocityX;
        vy += velocityInheritance * velocityY;
    }
    if (!std::isfinite(sx) || !std::isfinite(sy) || !std::isfinite(vx) || !std::isfinite(vy)) {
        simulationError = true;
        return false;
    }
    Particle p = {};
    p.tint = {255, 255, 255, 255};
    p.x = sx;
    p.y = sy;
    p.vx = vx;
    p.vy = vy;
    clampVelocity(p);
    if (!std::isfinite(p.vx) || !std::isfinite(p.vy)) {
        simulationError = true;
        return false;
    }
    p.life = p.lifeTotal = randRange(lifeMin, lifeMax);
    p.rotation = rotation;
    p.spin = spin;
    p.animationPhase =
        visual == PV_SPRITE && spriteAnimationMode == PSA_RANDOM_OFFSET ? randRange(0.0f, 1.0f) : 0.0f;
    if (tintPalette.size() == 1)
        p.tint = tintPalette[0];
    else if (tintPalette.size() > 1)
        p.tint = tintPalette[draw() % tintPalette.size()];
    particles.push(p);
    ++spawnedCount;
    return true;
}

bool ParticleEmitter::PIMPL::simulate(float dt, float px, float py, float cx, float cy) {
    eventCapHit = simulationError = false;
    emissionEvents.clear();
    const float emitT = advanceClock(dt);
    // Must come before the spawns below: they advance new particles by their own remainder, and
    // stepping the pool afterwards would move those twice.
    stepAll(dt);

    float travel = 0.0f, nextAt = 1.0f;
    const float D = emissionDistance;
    if (emitT > 0.0f && D > 0.0f && dt > 0.0f) {
        // If emission ended partway, only that part of the path counts: emitT 0.01 of dt 0.02 on a
        // move of 100 gives a travel of 50.
        const float f = std::clamp(emitT / dt, 0.0f, 1.0f);
        travel = std::hypot((cx - px) * f, (cy - py) * f);
        if (std::isfinite(travel) && travel > 1e-6f) {
            // With D 10, 4 already covered and travel 25, spawns fall at 6 and 16, and the
            // accumulator becomes 29 mod 10 = 9.
            nextAt = D - distanceAccumulator;
            distanceAccumulator = std::fmod(distanceAccumulator + travel, D);
        } else {
            travel = 0.0f;
        }
    }

    // Spawns one particle at time t of the step, on the emitter's path, and advances it by
    // the rest of the step.
    auto spawnAt = [&](float t) {
        const float tt = std::clamp(t, 0.0f, dt);
        const float u = dt > 0.0f ? tt / dt : 0.0f;
        if (!spawnParticle(px + (cx - px) * u, py + (cy - py) * u, 0.0f, 0.0f)) return false;
        if (dt - tt > 0.0f) {
            const size_t last = particles.size() - 1;
            // The new particle is the last in the pool. If it dies within the rest of the step it
            // is removed and counted as killed, but the spawn still counts as done, so a burst
            // goes on.
            Particle p = particles.get(last);
            if (stepParticle(p, dt - tt)) {
                particles.set(last, p);
            } else {
                particles.popBack();
                ++killedCount;
            }
        }
        return true;
    };
    auto handleEvent = [&](const EmissionEvent& event) {
        for (int i = 0; i < event.count; ++i)
            if (!spawnAt(event.time)) break;
    };

    // Distance spawns share the cap with the timed events; scheduling never exceeds it, so the
    // subtraction cannot wrap.
    const size_t budget = static_cast<size_t>(kEmissionEventCap) - emissionEvents.size();
    size_t distanceSpawns = 0;
    size_t j = 0;
    while (travel > 0.0f && travel + kTimeEpsilon >= nextAt) {
        const float ts = std::clamp(nextAt / travel, 0.0f, 1.0f) * emitT;
        // On equal times a single-particle event precedes the distance spawn and a larger burst
        // follows it.
        if (j < emissionEvents.size() &&
            (emissionEvents[j].time < ts || (emissionEvents[j].time == ts && emissionEvents[j].count <= 1))) {
            handleEvent(emissionEvents[j++]);
            continue;
        }
        if (distanceSpawns >= budget) {
            warnEventCap();
            break;
        }
        spawnAt(ts);
        ++distanceSpawns;
        // Advances even when the spawn failed, so a full pool uses up the distance instead of
        // stalling the loop.
        nextAt += D;
    }
    for (; j < emissionEvents.size(); ++j) handleEvent(emissionEvents[j]);
    return !eventCapHit && !simulationError;
}

bool ParticleEmitter::PIMPL::warmUp() {
    bool ok = true;
    float w = warmUpTime;
    while (w > 0.0f) {
        // Small steps keep the motion close to that of normal updates: 0.04 runs as two full steps
        // and a rest of about 0.0067. The emitter stands still, so distance emission adds nothing.
        const float step = std::min(w, 0.016666668f);
        if (!simulate(step, x, y, x, y)) ok = false;
        if (emissionFinished && particles.empty()) break;
        w -= step;
    }
    // Spawns queued during warm-up are dropped, or the next update would hand them all to the
    // sub-emitters at once.
    pendingSpawns.clear();
    return ok;
}

// The update's work between the cost measurement's two readings.
static bool runUpdate(ParticleEmitter::PIMPL& e, float dt, bool* ran) {
    if (!std::isfinite(dt) || dt < 0.0f || dt > 1.0f) return false;
    const float sdt = dt * e.simulationScale;
    e.spawnedCount = e.killedCount = e.drawnCount = e.collisionQueryCount = 0;
    if (!std::isfinite(sdt) || sdt > 1.0f) return false;
    if (e.status == GS_NONE || e.status == GS_ONESHOT_END) {
        e.recomputeBounds();
        return true;
    }
    // The previous position follows the emitter while paused, so moving it then causes no velocity
    // jump or trail of distance spawns on resuming.
    if (e.status == GS_PAUSED) {
        e.previousX = e.x;
        e.previousY = e.y;
        e.velocityX = e.velocityY = 0.0f;
        e.positionSynced = true;
        e.recomputeBounds();
        return true;
    }
    if (!e.positionSynced) {
        e.previousX = e.x;
        e.previousY = e.y;
        e.positionSynced = true;
    }
    e.velocityX = e.velocityY = 0.0f;
    if (dt > 0.0f) {
        // Uses the unscaled dt, so simulationScale does not change the velocity that particles
        // inherit.
        e.velocityX = (e.x - e.previousX) / dt;
        e.velocityY = (e.y - e.previousY) / dt;
        if (!std::isfinite(e.velocityX) || !std::isfinite(e.velocityY)) {
            e.previousX = e.x;
            e.previousY = e.y;
            e.velocityX = e.velocityY = 0.0f;
            return false;
        }
    }
    bool result = true;
    if (sdt > 0.0f)
        result = e.simulate(sdt, e.previousX, e.previousY, e.x, e.y);
    else
        e.velocityX = e.velocityY = 0.0f;
    e.previousX = e.x;
    e.previousY = e.y;
    if (e.emissionFinished && e.particles.empty()) e.status = GS_ONESHOT_END;
    e.recomputeBounds();
    if (ran) *ran = true;
    return result;
}

bool ParticleEmitter::PIMPL::updateEmitter(float dt, bool* ran) {
    if (ran) *ran = false;
    const uint64_t started = SDL_GetPerformanceCounter();
    collisionHits.clear();
    const bool result = runUpdate(*this, dt, ran);
    uint64_t ticks = SDL_GetPerformanceCounter() - started;
    // Zero means not measured yet, so a reading is at least one tick.
    if (ticks == 0) ticks = 1;
    if (updateCost == 0) {
        updateCost = ticks;
    } else {
        const uint64_t diff = ticks > updateCost ? ticks - updateCost : updateCost - ticks;
        // Moves an eighth of the way, at least one tick so small differences still converge: 800
        // with a reading of 1600 becomes 900.
        const uint64_t move = std::max<uint64_t>(diff / 8, diff > 0 ? 1 : 0);
        updateCost = ticks > updateCost ? updateCost + move : updateCost - move;
    }
    return result;
}

bool ParticleEmitter::PIMPL::restart(bool emptyPool) {
    if (emptyPool) clearParticles();
    // Must be tested before the zero-length step below, whose bursts may already fill the pool.
    // Particles kept from an earlier run rule out a warm-up.
    const bool warm = particles.empty() && warmUpTime > 0.0f;
    resetRuntime();
    status = visible ? GS_ENABLED : GS_HIDDEN;
    bool ok = simulate(0.0f, x, y, x, y);
    if (warm && !warmUp()) ok = false;
    return ok;
}

}  // namespace Kestrova

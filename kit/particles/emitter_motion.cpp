// One particle's step: ageing, forces, the move against the collision bindings, spin, and the
// sub-emitter effects it queues when it dies or first collides.
#include "particles/emitter_pimpl.h"

#include <Kestrova/Tool.h>

#include "scene/object_layer_collision.h"

#include <algorithm>
#include <array>
#include <bit>
#include <utility>
#include <cmath>

namespace Kestrova {

namespace {

bool finite4(float a, float b, float c, float d) {
    return std::isfinite(a) && std::isfinite(b) && std::isfinite(c) && std::isfinite(d);
}

// What stays the same for every particle of one step; read once so that the loop over the
// pool does not reload the emitter's fields for each particle.
struct StepForces {
    float gravityX, gravityY;
    float dampingFactor;
    bool hasDamping;
    bool hasFields;
    float turbulenceStep;
    float limit;
    bool hasCollisions;

    StepForces(const ParticleEmitter::PIMPL& e, float dt, bool collisions)
        : gravityX(e.gravityX),
          gravityY(e.gravityY),
          dampingFactor(std::max(0.0f, 1.0f - e.damping * dt)),
          hasDamping(e.damping > 0.0f),
          hasFields(e.attractionStrength != 0.0f || e.orbitStrength != 0.0f),
          turbulenceStep(e.turbulence),
          limit(e.velocityLimit),
          hasCollisions(collisions) {}
};

// A field's strength at distance d: weakened toward its radius by the falloff power.
float fieldStrength(float strength, float radius, float falloff, float d) {
    if (radius > 0.0f && falloff > 0.0f) return strength * std::pow(std::clamp(1.0f - d / radius, 0.0f, 1.0f), falloff);
    return strength;
}

// The turbulence of one particle from its random draw: -1 to 1 on each axis. The halves go
// through int32_t, which converts to float in vector code; the values are the same.
inline float turbulenceX(uint32_t r) {
    return static_cast<float>(static_cast<int32_t>(r & 0xFFFFu)) * (2.0f / 65535.0f) - 1.0f;
}
inline float turbulenceY(uint32_t r) {
    return static_cast<float>(static_cast<int32_t>(r >> 16)) * (2.0f / 65535.0f) - 1.0f;
}

}  // namespace

// Scales (vx, vy) down to the limit when it is faster; a limit of 0 or less is none.
static inline void clampSpeed(float limit, float& vx, float& vy) {
    if (limit <= 0.0f) return;
    const float s2 = vx * vx + vy * vy;
    if (s2 > limit * limit && s2 > 1e-8f) {
        const float k = limit / std::sqrt(s2);
        vx *= k;
        vy *= k;
    }
}

void ParticleEmitter::PIMPL::clampVelocity(Particle& p) const { clampSpeed(velocityLimit, p.vx, p.vy); }

// Gravity, attraction and orbit around the emitter, damping, turbulence, the speed limit, on
// a particle at (x, y) whose velocity is (vx, vy).
static inline void applyStepForces(ParticleEmitter::PIMPL& e, const StepForces& f, float x, float y, float& vx,
                                   float& vy, float dt) {
    if (f.gravityX != 0.0f) vx = vx + f.gravityX * dt;
    if (f.gravityY != 0.0f) vy = vy + f.gravityY * dt;
    if (f.hasFields) {
        const float dx = e.x - x, dy = e.y - y;
        const float d2 = dx * dx + dy * dy;
        const bool attract = e.attractionStrength != 0.0f &&
                             (e.attractionRadius <= 0.0f || d2 < e.attractionRadius * e.attractionRadius);
        const bool orbit = e.orbitStrength != 0.0f && (e.orbitRadius <= 0.0f || d2 < e.orbitRadius * e.orbitRadius);
        if (d2 > 1e-8f && (attract || orbit)) {
            const float d = std::sqrt(d2);
            const float nx = dx / d, ny = dy / d;
            if (attract) {
                const float a = fieldStrength(e.attractionStrength, e.attractionRadius, e.attractionFalloff, d);
                if (a != 0.0f) {
                    vx += a * nx * dt;
                    vy += a * ny * dt;
                }
            }
            if (orbit) {
                const float o = fieldStrength(e.orbitStrength, e.orbitRadius, e.orbitFalloff, d);
                if (o != 0.0f) {
                    vx += o * (-ny) * dt;
                    vy += o * nx * dt;
                }
            }
        }
    }
    if (f.hasDamping) {
        vx = vx * f.dampingFactor;
        vy = vy * f.dampingFactor;
    }
    if (f.turbulenceStep > 0.0f) {
        const uint32_t r = e.draw();
        vx += turbulenceX(r) * f.turbulenceStep * dt;
        vy += turbulenceY(r) * f.turbulenceStep * dt;
    }
    clampSpeed(f.limit, vx, vy);
}

// The particle's numbers are worked on in locals and written back once, so that the loop over
// the pool keeps them in registers.
static inline bool advanceParticle(ParticleEmitter::PIMPL& e, const StepForces& f, Particle& p, float dt) {
    p.life -= dt;
    if (!(p.life > 0.0f)) {
        e.triggerSubEmitters(p, PSE_ON_DEATH);
        return false;
    }
    if (p.stuck) {
        p.rotation += dt * p.spin;
        return true;
    }
    float x = p.x, y = p.y, vx = p.vx, vy = p.vy;
    if (!finite4(x, y, vx, vy)) {
        e.simulationError = true;
        return false;
    }
    applyStepForces(e, f, x, y, vx, vy, dt);
    p.vx = vx;
    p.vy = vy;
    if (!std::isfinite(vx) || !std::isfinite(vy)) {
        e.simulationError = true;
        return false;
    }
    if (f.hasCollisions) {
        if (!e.moveParticle(p, vx * dt, vy * dt)) return false;
        x = p.x;
        y = p.y;
        vx = p.vx;
        vy = p.vy;
    } else {
        x += vx * dt;
        y += vy * dt;
        p.x = x;
        p.y = y;
    }
    if (!finite4(x, y, vx, vy)) {
        e.simulationError = true;
        return false;
    }
    p.rotation += dt * p.spin;
    return true;
}

static bool hasCollisionBindings(const ParticleEmitter::PIMPL& e) {
    return e.collisionMode != PCM_NONE &&
           (e.collisionTileLayer || e.collisionObjectLayer || e.collisionSetId > 0);
}

void ParticleEmitter::PIMPL::applyForces(Particle& p, float dt) {
    applyStepForces(*this, StepForces(*this, dt, false), p.x, p.y, p.vx, p.vy, dt);
}

bool ParticleEmitter::PIMPL::stepParticle(Particle& p, float dt) {
    return advanceParticle(*this, StepForces(*this, dt, hasCollisionBindings(*this)), p, dt);
}

namespace {

// a when c holds, else b, chosen by bit masks: a plain conditional over a value just loaded
// from the same place is turned back into a conditional store, which keeps the loop scalar.
inline float pick(bool c, float a, float b) {
    const uint32_t m = 0u - static_cast<uint32_t>(c);
    return std::bit_cast<float>((std::bit_cast<uint32_t>(a) & m) | (std::bit_cast<uint32_t>(b) & ~m));
}

struct ParticleArrays {
    float* __restrict x;
    float* __restrict y;
    float* __restrict vx;
    float* __restrict vy;
    float* __restrict life;
    float* __restrict rotation;
    const float* __restrict spin;
    const uint8_t* __restrict stuck;
    const uint32_t* __restrict draws;
};

// The common step, for emitters without collisions or fields: every particle's numbers are
// worked out without a branch, so the loop runs as vector code; the forces the emitter does not
// use are left out at compile time rather than tested per particle. A particle that dies or
// stops keeps its numbers (its death effects read them); one that did not move keeps its place.
// The result is that of advanceParticle, bit for bit. The number of particles to drop (dead or
// no longer finite) is returned for the sweep that removes them.
template <bool GravityX, bool GravityY, bool Damping, bool Turbulence, bool Limit>
uint32_t stepArrays(size_t n, ParticleArrays a, const StepForces f, float dt) {
    float* __restrict px = a.x;
    float* __restrict py = a.y;
    float* __restrict pvx = a.vx;
    float* __restrict pvy = a.vy;
    float* __restrict life = a.life;
    float* __restrict rotation = a.rotation;
    const float* __restrict spin = a.spin;
    const uint8_t* __restrict stuck = a.stuck;
    const uint32_t* __restrict draws = a.draws;
    uint32_t drops = 0;  // the pool holds at most 65,536
    for (size_t i = 0; i < n; ++i) {
        const float left = life[i] - dt;
        life[i] = left;
        rotation[i] += dt * spin[i];
        const float oldX = px[i], oldY = py[i], oldVx = pvx[i], oldVy = pvy[i];
        float vx = oldVx, vy = oldVy;
        if (GravityX) vx = vx + f.gravityX * dt;
        if (GravityY) vy = vy + f.gravityY * dt;
        if (Damping) {
            vx = vx * f.dampingFactor;
            vy = vy * f.dampingFactor;
        }
        if (Turbulence) {
            vx += turbulenceX(draws[i]) * f.turbulenceStep * dt;
            vy += turbulenceY(draws[i]) * f.turbulenceStep * dt;
        }
        // The square root keeps this one scalar (it may set errno), so it is taken only when needed.
        if (Limit) clampSpeed(f.limit, vx, vy);
        const float x = oldX + vx * dt, y = oldY + vy * dt;
        // x - x is 0 exactly for a finite x and NaN otherwise.
        const bool finite = (x - x) + (y - y) + (vx - vx) + (vy - vy) == 0.0f;
        const bool alive = left > 0.0f;
        const bool moves = alive & (stuck[i] == 0);
        px[i] = pick(moves, x, oldX);
        py[i] = pick(moves, y, oldY);
        pvx[i] = pick(moves, vx, oldVx);
        pvy[i] = pick(moves, vy, oldVy);
        const bool dead = !alive, broken = !finite;
        drops += static_cast<uint32_t>(dead | (moves & broken));
    }
    return drops;
}

using ArrayStep = uint32_t (*)(size_t, ParticleArrays, StepForces, float);

template <size_t... Forces>
constexpr std::array<ArrayStep, sizeof...(Forces)> arraySteps(std::index_sequence<Forces...>) {
    return {&stepArrays<(Forces & 1) != 0, (Forces & 2) != 0, (Forces & 4) != 0, (Forces & 8) != 0,
                        (Forces & 16) != 0>...};
}

// By the forces in use: gravity x 1, gravity y 2, damping 4, turbulence 8, speed limit 16.
constexpr std::array<ArrayStep, 32> kArraySteps = arraySteps(std::make_index_sequence<32>());

}  // namespace

bool ParticleEmitter::PIMPL::deathEffectsDraw() const {
    return subEmitterDepth < kSubEmitterDepthLimit &&
           std::any_of(subEmitters.begin(), subEmitters.end(), [](const ParticleSubEmitter& rule) {
               return (rule.trigger & PSE_ON_DEATH) != 0 && rule.probability < 1.0f;
           });
}

void ParticleEmitter::PIMPL::stepAll(float dt) {
    const StepForces forces(*this, dt, hasCollisionBindings(*this));
    const size_t n = particles.size();
    const bool turbulent = forces.turbulenceStep > 0.0f;
    size_t kept = 0;
    // Turbulence draws from the stream in particle order, so do death effects of uncertain
    // chance: together they keep the particle-by-particle routine.
    if (forces.hasCollisions || forces.hasFields || (turbulent && deathEffectsDraw())) {
        for (size_t i = 0; i < n; ++i) {
            Particle p = particles.get(i);
            if (!advanceParticle(*this, forces, p, dt)) continue;
            particles.setMotion(kept, p);
            if (kept != i) particles.copyLook(i, kept);
            ++kept;
        }
    } else {
        // The draws come first, for the particles that the routine would push.
        if (turbulent) {
            turbulenceDraws.resize(n);
            for (size_t i = 0; i < n; ++i)
                if (particles.life[i] - dt > 0.0f && !particles.stuck[i] &&
                    finite4(particles.x[i], particles.y[i], particles.vx[i], particles.vy[i]))
                    turbulenceDraws[i] = draw();
        }
        const int used = (forces.gravityX != 0.0f ? 1 : 0) | (forces.gravityY != 0.0f ? 2 : 0) |
                         (forces.hasDamping ? 4 : 0) | (turbulent ? 8 : 0) | (forces.limit > 0.0f ? 16 : 0);
        const ParticleArrays arrays{particles.x.data(),    particles.y.data(),    particles.vx.data(),
                                    particles.vy.data(),   particles.life.data(), particles.rotation.data(),
                                    particles.spin.data(), particles.stuck.data(), turbulenceDraws.data()};
        if (kArraySteps[static_cast<size_t>(used)](n, arrays, forces, dt) == 0) return;
        // The particles to drop, in order: the dead ones fire their death effects. Those kept
        // move down run by run, as particles of one age tend to die together.
        auto dropped = [this](size_t i) {
            if (!(particles.life[i] > 0.0f)) {
                triggerSubEmitters(particles.get(i), PSE_ON_DEATH);
                return true;
            }
            if (particles.stuck[i] || finite4(particles.x[i], particles.y[i], particles.vx[i], particles.vy[i]))
                return false;
            simulationError = true;
            return true;
        };
        for (size_t i = 0; i < n; ++i) {
            if (dropped(i)) continue;
            const size_t run = i;
            while (i + 1 < n && !dropped(i + 1)) ++i;
            if (kept != run) particles.moveDown(run, kept, i + 1 - run);
            kept += i + 1 - run;
            ++i;  // past the particle that ended the run, dropped already (or past the end)
        }
    }
    killedCount += static_cast<uint32_t>(n - kept);
    particles.truncate(kept);
}

bool ParticleEmitter::PIMPL::moveParticle(Particle& p, float dx, float dy) {
    if (!hasCollisionBindings(*this)) {
        p.x += dx;
        p.y += dy;
        return true;
    }
    const float oldX = p.x, oldY = p.y;
    SDL_FRect reached = {oldX - 0.5f + dx, oldY - 0.5f + dy, 1.0f, 1.0f};
    bool hitX = false, hitY = false, grounded = false;
    if (collisionTileLayer) {
        ++collisionQueryCount;
        const SDL_FRect box = {oldX - 0.5f, oldY - 0.5f, 1.0f, 1.0f};
        if (!Physics::sweepAABBOnLayerTile(box, dx, dy, collisionTileLayer, &reached, &hitX, &hitY, &grounded, nullptr,
                                           nullptr)) {
            simulationError = true;
            return false;
        }
    }
    p.x = reached.x + 0.5f;
    p.y = reached.y + 0.5f;
    const float rx = p.x - oldX, ry = p.y - oldY;

    PhysicsSweepHit hit, own;
    bool setHit = false;
    if (objectLayerSetId >= 1) {
        ++collisionQueryCount;
        setHit = physics->sweepPointOnCollisionSet(objectLayerSetId, oldX, oldY, rx, ry, &hit);
    }
    if (collisionSetId > 0) {
        ++collisionQueryCount;
        if (physics->sweepPointOnCollisionSet(collisionSetId, oldX, oldY, rx, ry, &own) && (!setHit || own.t < hit.t)) {
            hit = own;
            setHit = true;
        }
    }
    if (setHit) {
        const float c = 0.001f / std::max(std::fabs(rx), std::fabs(ry));
        const float t = hit.t - std::min(hit.t, c);
        p.x = oldX + t * rx;
        p.y = oldY + t * ry;
    }
    if (!hitX && !hitY && !setHit) return true;

    if (!p.collided) {
        if (setHit && collectCollisionEvents && collisionObjectLayer && hit.setId == objectLayerSetId)
            collisionHits.push_back(hit);
        p.collided = 1;
        triggerSubEmitters(p, collisionMode == PCM_KILL ? PSE_ON_DEATH | PSE_ON_COLLISION : PSE_ON_COLLISION);
    }
    if (collisionMode == PCM_KILL) return false;
    if (collisionMode == PCM_STOP) {
        p.vx = p.vy = 0.0f;
        p.stuck = 1;
    }
    if (collisionMode != PCM_BOUNCE) return true;

    // A move that met a set and a tile wall bounces off both.
    const float b = collisionResponse;
    if (setHit) {
        const float d = p.vx * hit.normalX + p.vy * hit.normalY;
        if (d < 0.0f) {
            p.vx -= (1.0f + b) * d * hit.normalX;
            p.vy -= (1.0f + b) * d * hit.normalY;
        }
    }
    if (hitX) p.vx = -p.vx * b;
    if (hitY) p.vy = -p.vy * b;
    if (grounded && b * 12.0f > std::fabs(p.vy)) p.vy = 0.0f;
    clampVelocity(p);
    return true;
}

void ParticleEmitter::PIMPL::triggerSubEmitters(const Particle& p, int mask) {
    if (subEmitterDepth >= kSubEmitterDepthLimit) return;
    for (const ParticleSubEmitter& rule : subEmitters) {
        if (pendingSpawns.size() >= static_cast<size_t>(kPendingSpawnCap)) return;
        if ((rule.trigger & mask) == 0) continue;
        if (rule.probability < 1.0f && randRange(0.0f, 1.0f) >= rule.probability) continue;
        pendingSpawns.push_back({rule.preset, p.x, p.y, p.vx * rule.velocityInheritance,
                                 p.vy * rule.velocityInheritance, subEmitterDepth + 1});
    }
}

void ParticleEmitter::PIMPL::shiftParticles(float dx, float dy) {
    if (dx == 0.0f && dy == 0.0f) return;
    for (float& x : particles.x) x += dx;
    for (float& y : particles.y) y += dy;
    if (boundsValid) {
        bounds.x += dx;
        bounds.y += dy;
    }
}

void ParticleEmitter::PIMPL::refreshCollisionSet() {
    if (status == GS_NONE || status == GS_PAUSED || status == GS_ONESHOT_END) return;
    if (!collisionObjectLayer || collisionMode == PCM_NONE) return;
    objectLayerSetId = particleCollisionSetOf(*collisionObjectLayer);
}

}  // namespace Kestrova

// One particle's step: ageing, forces, the move against the collision bindings, spin, and the
// sub-emitter effects it queues when it dies or first collides.
#include "particles/emitter_pimpl.h"

#include <Kestrova/Tool.h>

#include "scene/object_layer_collision.h"

#include <algorithm>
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
        const float ux = static_cast<float>(r & 0xFFFFu) * (2.0f / 65535.0f) - 1.0f;
        const float uy = static_cast<float>(r >> 16) * (2.0f / 65535.0f) - 1.0f;
        vx += ux * f.turbulenceStep * dt;
        vy += uy * f.turbulenceStep * dt;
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

void ParticleEmitter::PIMPL::stepAll(float dt) {
    const StepForces forces(*this, dt, hasCollisionBindings(*this));
    Particle* first = particles.data();
    const size_t n = particles.size();
    size_t kept = 0;
    for (size_t i = 0; i < n; ++i) {
        Particle& p = first[i];
        if (advanceParticle(*this, forces, p, dt)) {
            if (kept != i) first[kept] = p;
            ++kept;
        }
    }
    killedCount += static_cast<uint32_t>(n - kept);
    particles.resize(kept);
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
    for (Particle& p : particles) {
        p.x += dx;
        p.y += dy;
    }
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

#pragma once
// An emitter's private part: its parameters, its running state, its particle pool and its
// random stream, with the routines that drive them.
#include <Kestrova/Particle.h>
#include <Kestrova/Physics.h>

#include "core/framework/pimpl.h"
#include "particles/particle_pool.h"

#include <cstdint>

struct SDL_Renderer;

namespace Kestrova {

class Tool;

inline constexpr uint32_t kParticleRecordVersion = 10;
inline constexpr int kParticlePoolLimit = 65536;
inline constexpr int kEmissionEventCap = 8192;
inline constexpr int kPendingSpawnCap = 256;
inline constexpr int kSubEmitterDepthLimit = 4;
inline constexpr float kDegreesToRadians = 0.017453292f;

struct EmissionEvent {
    float time;
    int count;
};

struct SubEmitterSpawn {
    int preset;
    float x, y;
    float vx, vy;
    int depth;
};

class ParticleEmitter::PIMPL : public PIMPL_O {
public:
    PIMPL(uint32_t id, const string& name);
    ~PIMPL() override;

    // Parameters.
    uint32_t recordVersion = kParticleRecordVersion;
    bool visible = true;
    bool loop = true;
    float renderOffsetX = 0.0f, renderOffsetY = 0.0f;
    // SDL_GetTicksNS() past which a draw leaves the particles it has not reached; 0 for none.
    uint64_t drawDeadlineNs = 0;
    // The renderer such a draw runs each particle's queued commands on before it looks at the
    // clock, as a renderer otherwise does the work later, when the frame is shown.
    SDL_Renderer* deadlineRenderer = nullptr;
    eParticleVisual visual = PV_PIXEL;
    int visualId = -1;
    bool visualOwned = false;
    int spriteAnimation = -1;
    eParticleSpriteAnimation spriteAnimationMode = PSA_SHARED;
    uint32_t blendMode = 1;
    bool glow = false;
    float glowIntensity = 1.0f;
    eParticleEmitterShape shape = PES_POINT;
    float shapeWidth = 0.0f, shapeHeight = 0.0f;
    eParticleDirectionMode directionMode = PDM_FIXED;
    float emissionRate = 0.0f;
    float emissionDistance = 0.0f;
    int maxParticles = 128;
    float duration = -1.0f;
    float lifeMin = 0.25f, lifeMax = 1.0f;
    float directionAngle = 270.0f, directionSpread = 20.0f;
    float speedMin = 16.0f, speedMax = 32.0f;
    float velocityLimit = 0.0f;
    float velocityInheritance = 0.0f;
    float gravityX = 0.0f, gravityY = 0.0f, damping = 0.0f;
    float attractionStrength = 0.0f, attractionRadius = 0.0f, attractionFalloff = 0.0f;
    float orbitStrength = 0.0f, orbitRadius = 0.0f, orbitFalloff = 0.0f;
    SceneLayerTile* collisionTileLayer = nullptr;
    SceneLayerObject* collisionObjectLayer = nullptr;
    int collisionSetId = 0;
    eParticleCollisionMode collisionMode = PCM_NONE;
    float collisionResponse = 0.5f;
    vector<ParticleColorKey> colorKeys;
    vector<ParticleScaleKey> scaleKeys;
    vector<SDL_Color> tintPalette;
    SDL_Color colorLut[256];
    float scaleLut[256];
    float rotation = 0.0f, spin = 0.0f;
    float stretchAmount = 0.0f;
    bool alignToVelocity = false;
    float turbulence = 0.0f;
    float simulationScale = 1.0f;
    float warmUpTime = 0.0f;
    bool localSpace = false;
    eParticleDrawOrder drawOrder = PDO_STORE;
    bool boundsEnabled = false, boundsValid = false;
    SDL_FRect bounds = {0.0f, 0.0f, 0.0f, 0.0f};
    vector<ParticleBurst> bursts;
    vector<ParticleSubEmitter> subEmitters;
    eParticleEffectPreset preset = PEP_BLANK;
    float x = 0.0f, y = 0.0f;
    uint32_t seed = 1;

    // Running state.
    int status = GS_NONE;
    bool oneShot = false;
    SceneObject* owner = nullptr;
    float distanceAccumulator = 0.0f;
    float rateAccumulator = 0.0f;
    float elapsed = 0.0f;
    int objectLayerSetId = 0;
    bool collectCollisionEvents = false;
    float previousX = 0.0f, previousY = 0.0f;
    float velocityX = 0.0f, velocityY = 0.0f;
    float spawnVelocityX = 0.0f, spawnVelocityY = 0.0f;
    bool positionSynced = false;
    bool cycleStart = true;
    bool emissionFinished = false;
    bool eventCapHit = false;
    bool simulationError = false;
    bool eventCapWarned = false;
    int subEmitterDepth = 0;
    uint64_t rngState = 0, rngIncrement = 0;
    uint64_t updateCost = 0;
    ParticlePool particles;
    vector<uint32_t> turbulenceDraws;
    vector<SubEmitterSpawn> pendingSpawns;
    vector<EmissionEvent> emissionEvents;
    vector<PhysicsSweepHit> collisionHits;
    uint32_t spawnedCount = 0, killedCount = 0, drawnCount = 0, collisionQueryCount = 0;

    // Random stream (one per emitter, reseeded from `seed`).
    void seedStream();
    uint32_t draw();
    float randRange(float lo, float hi);

    void resetRuntime();
    void clearParticles();
    void resetParameters();
    bool resizePool(int count);
    void releaseVisualResource();
    void invalidateBounds() { boundsValid = false; }
    // The bounds rectangle of the drawable particles, when bounds are enabled.
    void recomputeBounds();
    void rebuildColorLut();
    void rebuildScaleLut();

    // Motion and collisions.
    bool stepParticle(Particle& p, float dt);
    void applyForces(Particle& p, float dt);
    void clampVelocity(Particle& p) const;
    bool moveParticle(Particle& p, float dx, float dy);
    void triggerSubEmitters(const Particle& p, int mask);
    void shiftParticles(float dx, float dy);
    void refreshCollisionSet();
    // Advances every live particle, removing those that end; the steady-state loop.
    void stepAll(float dt);
    // Whether a dying particle's effects may draw from the random stream.
    bool deathEffectsDraw() const;

    // Emission.
    bool updateEmitter(float dt, bool* ran);
    float advanceClock(float dt);
    void scheduleEmission(float t0, float t1, bool atCycleStart, float base);
    bool simulate(float dt, float px, float py, float cx, float cy);
    bool spawnParticle(float sx, float sy, float extraVx, float extraVy);
    bool warmUp();
    bool warnEventCap();
    bool restart(bool emptyPool);

private:
    Tool* tool = nullptr;
    Physics* physics = nullptr;
};

inline ParticleEmitter::PIMPL& emitterPart(const ParticleEmitter& emitter) {
    return partOf<ParticleEmitter::PIMPL>(emitter);
}

bool isValidBurst(float time, int count);
// The descriptor table by position (null outside 0..count-1).
int particlePresetCount();
const ParticlePresetDesc* particlePresetAt(int index);
bool isValidSubEmitter(int preset, int trigger, float probability, float velocityInheritance);

}  // namespace Kestrova

// An emitter's private part: construction, the random stream, and the resets of its running
// state, its parameters and its pool.
#include "particles/emitter_pimpl.h"

#include <Kestrova/Main.h>
#include <Kestrova/Tool.h>

#include "graphics/resource/shared_release.h"

#include <utility>

namespace Kestrova {

// Builds an emitter's private part and returns it to known values in separate steps: running
// state, live pool or parameters. The constructor fixes the seed first, then sets the parameters
// and starts the random stream. Random values come from the single rngState and rngIncrement pair,
// so the number and order of draws decide what follows. The parameter reset ends by rebuilding
// what is derived from the keys and by sizing the pool.
static constexpr uint32_t kSeedMask = 0xB7200001u;
static constexpr uint64_t kSequenceMask = 0x9E3779B97F4A7C15ull;

ParticleEmitter::PIMPL::PIMPL(uint32_t id, const string& name)
    : PIMPL_O(id, name), tool(&Main::instance().tool()), physics(&Main::instance().physics()) {
    // An id equal to the mask would give 0, which becomes 1, just as in setSeed.
    seed = id ^ kSeedMask;
    if (seed == 0) seed = 1;
    resetParameters();
    seedStream();
}

ParticleEmitter::PIMPL::~PIMPL() { releaseVisualResource(); }

// Both seeding values come from seed alone, so calling this again replays the same sequence.
void ParticleEmitter::PIMPL::seedStream() { tool->randSeedPCG(seed, seed ^ kSequenceMask, &rngState, &rngIncrement); }

uint32_t ParticleEmitter::PIMPL::draw() { return tool->randPCG(&rngState, &rngIncrement); }

// Bounds may come in either order. Equal bounds return without a draw, so a fixed range does not
// advance the stream. A draw of 0x80000000 for 2 to 6 gives 0.5 * 4 + 2 = 4. The largest draws
// round up to 2^32 as floats, so hi itself can be returned.
float ParticleEmitter::PIMPL::randRange(float lo, float hi) {
    if (lo > hi) std::swap(lo, hi);
    if (lo == hi) return lo;
    return static_cast<float>(draw()) * 0x1p-32f * (hi - lo) + lo;
}

// Live particles and parameters stay; clearParticles and resetParameters handle those.
void ParticleEmitter::PIMPL::resetRuntime() {
    seedStream();
    // Previous and current position are made equal so that no movement is left over from before
    // the reset.
    previousX = x;
    previousY = y;
    elapsed = rateAccumulator = distanceAccumulator = 0.0f;
    cycleStart = true;
    emissionFinished = eventCapHit = simulationError = eventCapWarned = false;
    velocityX = velocityY = 0.0f;
    positionSynced = true;
}

void ParticleEmitter::PIMPL::clearParticles() {
    particles.clear();
    rateAccumulator = distanceAccumulator = 0.0f;
    pendingSpawns.clear();
    collisionHits.clear();
    invalidateBounds();
}

void ParticleEmitter::PIMPL::releaseVisualResource() {
    // Another load of the companion's name shares this picture: closing it would fail and keep
    // the name held for good, so the picture goes with the last of those who share it.
    if (visualOwned && visualId > 0 && Main::isInit()) {
        if (visual == PV_IMAGE) releaseSharedImage(visualId);
        if (visual == PV_SPRITE) releaseSharedSprite(visualId);
    }
    // A borrowed picture keeps its id. Clearing the flag makes a second release do nothing.
    if (visualOwned) visualId = -1;
    visualOwned = false;
}

void ParticleEmitter::PIMPL::resetParameters() {
    // Must come first, because visual and visualId still name the picture to release.
    releaseVisualResource();
    visual = PV_PIXEL;
    visualId = -1;
    spriteAnimationMode = PSA_SHARED;
    glow = false;
    shape = PES_POINT;
    shapeWidth = shapeHeight = 0.0f;
    directionMode = PDM_FIXED;
    emissionRate = emissionDistance = 0.0f;
    velocityInheritance = gravityX = gravityY = damping = 0.0f;
    attractionStrength = attractionRadius = attractionFalloff = 0.0f;
    orbitStrength = orbitRadius = orbitFalloff = 0.0f;
    collisionTileLayer = nullptr;
    collisionObjectLayer = nullptr;
    collisionSetId = 0;
    collisionMode = PCM_NONE;
    rotation = spin = stretchAmount = 0.0f;
    alignToVelocity = false;
    turbulence = 0.0f;
    localSpace = false;
    drawOrder = PDO_STORE;

    spriteAnimation = -1;
    blendMode = 1;
    glowIntensity = 1.0f;
    maxParticles = 128;
    duration = -1.0f;
    loop = true;
    lifeMin = 0.25f;
    lifeMax = 1.0f;
    directionAngle = 270.0f;
    directionSpread = 20.0f;
    speedMin = 16.0f;
    speedMax = 32.0f;
    velocityLimit = 0.0f;
    collisionResponse = 0.5f;
    simulationScale = 1.0f;
    warmUpTime = 0.0f;

    bursts.clear();
    subEmitters.clear();
    colorKeys = {{0.0f, {255, 255, 255, 255}}, {1.0f, {255, 255, 255, 0}}};
    scaleKeys = {{0.0f, 1.0f}, {1.0f, 0.5f}};
    tintPalette = {{255, 255, 255, 255}};
    // The tables are derived from the keys, so they follow the key assignments.
    rebuildColorLut();
    rebuildScaleLut();
    // maxParticles is already 128 here, so the pool's size and capacity alone decide whether
    // anything changes.
    resizePool(128);
}

// A count outside 1 to kParticlePoolLimit is refused before anything changes. A lower count cuts
// the live particles but does not ask for less capacity.
bool ParticleEmitter::PIMPL::resizePool(int count) {
    if (count < 1 || count > kParticlePoolLimit) return false;
    const size_t n = static_cast<size_t>(count);
    if (count == maxParticles && particles.size() <= n && particles.capacity() >= n) return true;
    maxParticles = count;
    particles.truncate(n);
    if (particles.capacity() < n) particles.reserve(n);
    emissionEvents.reserve(std::min<size_t>(n, kEmissionEventCap));
    invalidateBounds();
    return true;
}

}  // namespace Kestrova

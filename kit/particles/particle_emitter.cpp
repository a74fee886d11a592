// ParticleEmitter's parameters: getters and the setters that check their limits. A refused
// setter returns false and leaves the emitter exactly as it was.
#include "particles/emitter_pimpl.h"
#include "particles/particle_visual_fit.h"

#include <Kestrova/Main.h>

#include <cmath>

namespace Kestrova {

// Checks parameter values and stores them in the emitter's private part, where the getters read
// them back. Setters with limits test their arguments before the first write, which is what keeps
// a refused call without effect. Several changes reach further than their own field: visual, glow,
// rotation and stretch invalidate the bounds, a new seed restarts the random stream, and a new
// position can move live particles. Ownership of a picture is settled in setVisual, and the pool
// size in resizePool.
static constexpr float kSizeLimit = 1000000.0f;
static constexpr float kForceLimit = 100000.0f;
static constexpr float kFactorLimit = 10000.0f;
static constexpr float kPositionLimit = 1000000000.0f;
static constexpr float kDayLimit = 86400.0f;
// About 0.000244 seconds; setDuration refuses positive values below it.
static constexpr float kShortestDuration = 1.0f / 4096.0f;
static constexpr unsigned kInvalidBlendMode = 0x7FFFFFFFu;

// Both ends are included, and NaN or infinity fails whatever the limits are.
static bool within(float v, float lo, float hi) { return std::isfinite(v) && v >= lo && v <= hi; }
static bool magnitudeWithin(float v, float limit) { return std::isfinite(v) && std::fabs(v) <= limit; }
// Lets a caller pass null for each output it does not want.
template <class Out, class In>
static void put(Out* out, In value) {
    if (out) *out = value;
}

// The id also feeds the default seed. A failed allocation leaves pImpl null instead of throwing.
ParticleEmitter::ParticleEmitter(int id, const string& name) {
    pImpl = new (std::nothrow) PIMPL(static_cast<uint32_t>(id), name);
}

ParticleEmitter::~ParticleEmitter() = default;

bool ParticleEmitter::getVisual(eParticleVisual* visual, int* id, int* anim) const {
    const PIMPL& p = emitterPart(*this);
    put(visual, p.visual);
    // Visuals without a picture report 0, although visualId may hold -1 after a reset or whatever
    // id was passed to setVisual.
    put(id, p.visual == PV_IMAGE || p.visual == PV_SPRITE ? p.visualId : 0);
    put(anim, p.spriteAnimation);
    return true;
}

// Only image and sprite ids are checked against a picture; for the other visuals the id is stored
// as given. These checks come before any release, so a refused picture does not cost the emitter
// its present one.
bool ParticleEmitter::setVisual(eParticleVisual visual, int id, int anim) {
    switch (visual) {
    case PV_PIXEL:
    case PV_RECT:
    case PV_SOFT:
    case PV_LINE:
        break;
    case PV_IMAGE:
        if (!imageFitsParticleVisual(id)) return false;
        break;
    case PV_SPRITE:
        if (!spriteFitsParticleVisual(id, anim)) return false;
        break;
    default:
        return false;
    }
    PIMPL& p = emitterPart(*this);
    const bool same = p.visual == visual && p.visualId == id;
    // Setting the owned picture again must not release it, since it is still in use: an owned
    // sprite 7 set again with animation 2 keeps its ownership and changes only the animation. Any
    // other choice is borrowed, and the emitter will not release it later.
    if (!(p.visualOwned && same)) {
        // The release reads the old visual and id, so it has to run before they are overwritten.
        if (p.visualOwned) p.releaseVisualResource();
        p.visual = visual;
        p.visualId = id;
        p.visualOwned = false;
    }
    p.spriteAnimation = visual == PV_SPRITE ? anim : -1;
    p.invalidateBounds();
    return true;
}

eParticleSpriteAnimation ParticleEmitter::getSpriteAnimation() const { return emitterPart(*this).spriteAnimationMode; }

bool ParticleEmitter::setSpriteAnimation(eParticleSpriteAnimation mode) {
    if (mode != PSA_SHARED && mode != PSA_RANDOM_OFFSET) return false;
    PIMPL& p = emitterPart(*this);
    // Phases are drawn only on the switch into random offsets with a sprite visual. Repeating the
    // call leaves the running animations alone and takes nothing from the random stream; the
    // switch itself takes one draw for each live particle.
    if (mode == PSA_RANDOM_OFFSET && p.spriteAnimationMode != mode && p.visual == PV_SPRITE)
        for (float& phase : p.particles.animationPhase) phase = p.randRange(0.0f, 1.0f);
    p.spriteAnimationMode = mode;
    return true;
}

unsigned ParticleEmitter::getBlendMode() const { return emitterPart(*this).blendMode; }

bool ParticleEmitter::setBlendMode(unsigned mode) {
    if (mode == kInvalidBlendMode) return false;
    emitterPart(*this).blendMode = mode;
    return true;
}

bool ParticleEmitter::getGlowRender(float* intensity) const {
    const PIMPL& p = emitterPart(*this);
    put(intensity, p.glowIntensity);
    return p.glow;
}

// Too high an intensity is lowered, not refused: 3.5 is stored as 1. Negative and non-finite
// values are refused.
bool ParticleEmitter::setGlowRender(bool glow, float intensity) {
    if (!std::isfinite(intensity) || intensity < 0.0f) return false;
    PIMPL& p = emitterPart(*this);
    p.glow = glow;
    p.glowIntensity = std::min(intensity, 1.0f);
    p.invalidateBounds();
    return true;
}

bool ParticleEmitter::getShape(eParticleEmitterShape* shape, float* width, float* height) const {
    const PIMPL& p = emitterPart(*this);
    put(shape, p.shape);
    put(width, p.shapeWidth);
    put(height, p.shapeHeight);
    return true;
}

// The range test relies on PES_POINT being the lowest shape and PES_ELLIPSE the highest, so a
// shape added outside them would be refused. The size is checked and stored for a point too.
bool ParticleEmitter::setShape(eParticleEmitterShape shape, float width, float height) {
    if (shape < PES_POINT || shape > PES_ELLIPSE || !within(width, 0.0f, kSizeLimit) ||
        !within(height, 0.0f, kSizeLimit))
        return false;
    PIMPL& p = emitterPart(*this);
    p.shape = shape;
    p.shapeWidth = width;
    p.shapeHeight = height;
    return true;
}

eParticleDirectionMode ParticleEmitter::getDirectionMode() const { return emitterPart(*this).directionMode; }

bool ParticleEmitter::setDirectionMode(eParticleDirectionMode mode) {
    if (mode != PDM_FIXED && mode != PDM_RADIAL) return false;
    emitterPart(*this).directionMode = mode;
    return true;
}

float ParticleEmitter::getEmissionRate() const { return emitterPart(*this).emissionRate; }

bool ParticleEmitter::setEmissionRate(float perSecond) {
    if (!within(perSecond, 0.0f, kSizeLimit)) return false;
    emitterPart(*this).emissionRate = perSecond;
    return true;
}

float ParticleEmitter::getEmissionDistance() const { return emitterPart(*this).emissionDistance; }

bool ParticleEmitter::setEmissionDistance(float distance) {
    if (!within(distance, 0.0f, kSizeLimit)) return false;
    PIMPL& p = emitterPart(*this);
    // Distance gathered under the old spacing must not count toward the new one. Setting the same
    // spacing again keeps it, so a caller may repeat the call without losing progress.
    if (distance != p.emissionDistance) p.distanceAccumulator = 0.0f;
    p.emissionDistance = distance;
    return true;
}

int ParticleEmitter::getMaxParticles() const { return emitterPart(*this).maxParticles; }

// The limits are checked in resizePool. Lowering the count acts at once: with 200 live particles,
// a count of 50 leaves 50.
bool ParticleEmitter::setMaxParticles(int count) { return emitterPart(*this).resizePool(count); }

float ParticleEmitter::getDuration() const { return emitterPart(*this).duration; }

// Zero is accepted, but a positive duration must last at least kShortestDuration and at most a
// day.
bool ParticleEmitter::setDuration(float seconds) {
    if (!std::isfinite(seconds) || seconds > kDayLimit) return false;
    if (seconds > 0.0f && seconds < kShortestDuration) return false;
    // Every negative input is kept as one value: -7 reads back as -1, the same as the default.
    emitterPart(*this).duration = seconds < 0.0f ? -1.0f : seconds;
    return true;
}

bool ParticleEmitter::getLoop() const { return emitterPart(*this).loop; }

bool ParticleEmitter::setLoop(bool loop) {
    emitterPart(*this).loop = loop;
    return true;
}

bool ParticleEmitter::getLifeSpan(float* min, float* max) const {
    put(min, emitterPart(*this).lifeMin);
    put(max, emitterPart(*this).lifeMax);
    return true;
}

bool ParticleEmitter::setLifeSpan(float min, float max) {
    // The extra test on min excludes zero, which within would let through. Equal ends are allowed
    // and give a fixed life span.
    if (!within(min, 0.0f, kDayLimit) || !within(max, 0.0f, kDayLimit) || min <= 0.0f || min > max) return false;
    emitterPart(*this).lifeMin = min;
    emitterPart(*this).lifeMax = max;
    return true;
}

bool ParticleEmitter::getDirection(float* angle, float* spread) const {
    put(angle, emitterPart(*this).directionAngle);
    put(spread, emitterPart(*this).directionSpread);
    return true;
}

// The angle is stored without wrapping, so 450 reads back as 450 and not 90.
bool ParticleEmitter::setDirection(float angle, float spread) {
    if (!magnitudeWithin(angle, kForceLimit) || !within(spread, 0.0f, 360.0f)) return false;
    emitterPart(*this).directionAngle = angle;
    emitterPart(*this).directionSpread = spread;
    return true;
}

bool ParticleEmitter::getSpeed(float* min, float* max) const {
    put(min, emitterPart(*this).speedMin);
    put(max, emitterPart(*this).speedMax);
    return true;
}

// Unlike the life span, a speed of zero is allowed, and so are equal ends.
bool ParticleEmitter::setSpeed(float min, float max) {
    if (!within(min, 0.0f, kForceLimit) || !within(max, 0.0f, kForceLimit) || min > max) return false;
    emitterPart(*this).speedMin = min;
    emitterPart(*this).speedMax = max;
    return true;
}

float ParticleEmitter::getVelocityLimit() const { return emitterPart(*this).velocityLimit; }

bool ParticleEmitter::setVelocityLimit(float limit) {
    if (!within(limit, 0.0f, kForceLimit)) return false;
    emitterPart(*this).velocityLimit = limit;
    return true;
}

float ParticleEmitter::getVelocityInheritance() const { return emitterPart(*this).velocityInheritance; }

bool ParticleEmitter::setVelocityInheritance(float share) {
    if (!within(share, 0.0f, kFactorLimit)) return false;
    emitterPart(*this).velocityInheritance = share;
    return true;
}

bool ParticleEmitter::getPhysics(float* gravityX, float* gravityY, float* damping) const {
    const PIMPL& p = emitterPart(*this);
    put(gravityX, p.gravityX);
    put(gravityY, p.gravityY);
    put(damping, p.damping);
    return true;
}

// Gravity may point either way on each axis, but damping cannot be negative.
bool ParticleEmitter::setPhysics(float gravityX, float gravityY, float damping) {
    if (!magnitudeWithin(gravityX, kForceLimit) || !magnitudeWithin(gravityY, kForceLimit) ||
        !within(damping, 0.0f, kForceLimit))
        return false;
    PIMPL& p = emitterPart(*this);
    p.gravityX = gravityX;
    p.gravityY = gravityY;
    p.damping = damping;
    return true;
}

// Shared by attraction and orbit so that both keep the same limits. Strength may be negative;
// radius and falloff may not.
static bool isValidField(float strength, float radius, float falloff) {
    return magnitudeWithin(strength, kForceLimit) && within(radius, 0.0f, kSizeLimit) &&
           within(falloff, 0.0f, kFactorLimit);
}

bool ParticleEmitter::getAttraction(float* strength, float* radius, float* falloff) const {
    const PIMPL& p = emitterPart(*this);
    put(strength, p.attractionStrength);
    put(radius, p.attractionRadius);
    put(falloff, p.attractionFalloff);
    return true;
}

bool ParticleEmitter::setAttraction(float strength, float radius, float falloff) {
    if (!isValidField(strength, radius, falloff)) return false;
    PIMPL& p = emitterPart(*this);
    p.attractionStrength = strength;
    p.attractionRadius = radius;
    p.attractionFalloff = falloff;
    return true;
}

bool ParticleEmitter::getOrbit(float* strength, float* radius, float* falloff) const {
    const PIMPL& p = emitterPart(*this);
    put(strength, p.orbitStrength);
    put(radius, p.orbitRadius);
    put(falloff, p.orbitFalloff);
    return true;
}

bool ParticleEmitter::setOrbit(float strength, float radius, float falloff) {
    if (!isValidField(strength, radius, falloff)) return false;
    PIMPL& p = emitterPart(*this);
    p.orbitStrength = strength;
    p.orbitRadius = radius;
    p.orbitFalloff = falloff;
    return true;
}

bool ParticleEmitter::getCollision(SceneLayerTile** layer, eParticleCollisionMode* mode, float* response) const {
    const PIMPL& p = emitterPart(*this);
    put(layer, p.collisionTileLayer);
    put(mode, p.collisionMode);
    put(response, p.collisionResponse);
    return true;
}

// The mode and response are checked first, so when they are refused the layer stays as it was too.
bool ParticleEmitter::setCollision(SceneLayerTile* layer, eParticleCollisionMode mode, float response) {
    if (!setCollisionMode(mode, response)) return false;
    emitterPart(*this).collisionTileLayer = layer;
    return true;
}

bool ParticleEmitter::setCollisionMode(eParticleCollisionMode mode, float response) {
    // The comparison relies on PCM_NONE and PCM_KILL being the lowest and highest modes.
    if (mode < PCM_NONE || mode > PCM_KILL || !within(response, 0.0f, kFactorLimit)) return false;
    emitterPart(*this).collisionMode = mode;
    emitterPart(*this).collisionResponse = response;
    return true;
}

SceneLayerTile* ParticleEmitter::getCollisionTileLayer() const { return emitterPart(*this).collisionTileLayer; }

bool ParticleEmitter::setCollisionTileLayer(SceneLayerTile* layer) {
    emitterPart(*this).collisionTileLayer = layer;
    return true;
}

SceneLayerObject* ParticleEmitter::getCollisionObjectLayer() const { return emitterPart(*this).collisionObjectLayer; }

bool ParticleEmitter::setCollisionObjectLayer(SceneLayerObject* layer) {
    emitterPart(*this).collisionObjectLayer = layer;
    // Cleared on every call, even for the same layer, so that an id kept for the former layer is
    // not used with the new one.
    emitterPart(*this).objectLayerSetId = 0;
    return true;
}

int ParticleEmitter::getCollisionSet() const { return emitterPart(*this).collisionSetId; }

// Zero is stored without asking physics. A positive id must be one for which physics gives a
// collider count of zero or more, so an empty set is accepted. The test is made only now, not when
// the set is used.
bool ParticleEmitter::setCollisionSet(int id) {
    if (id < 0 || (id > 0 && Main::instance().physics().getColliderCount(id) < 0)) return false;
    emitterPart(*this).collisionSetId = id;
    return true;
}

bool ParticleEmitter::getRotation(float* rotation, float* spin) const {
    put(rotation, emitterPart(*this).rotation);
    put(spin, emitterPart(*this).spin);
    return true;
}

bool ParticleEmitter::setRotation(float rotation, float spin) {
    if (!magnitudeWithin(rotation, kForceLimit) || !magnitudeWithin(spin, kForceLimit)) return false;
    PIMPL& p = emitterPart(*this);
    p.rotation = rotation;
    p.spin = spin;
    // Rotation and spin affect the area the particles cover, so bounds worked out before the
    // change no longer hold.
    p.invalidateBounds();
    return true;
}

bool ParticleEmitter::getStretch(float* amount, bool* alignToVelocity) const {
    put(amount, emitterPart(*this).stretchAmount);
    put(alignToVelocity, emitterPart(*this).alignToVelocity);
    return true;
}

bool ParticleEmitter::setStretch(float amount, bool alignToVelocity) {
    if (!within(amount, 0.0f, kFactorLimit)) return false;
    PIMPL& p = emitterPart(*this);
    p.stretchAmount = amount;
    p.alignToVelocity = alignToVelocity;
    p.invalidateBounds();
    return true;
}

float ParticleEmitter::getTurbulence() const { return emitterPart(*this).turbulence; }

bool ParticleEmitter::setTurbulence(float strength) {
    if (!within(strength, 0.0f, kForceLimit)) return false;
    emitterPart(*this).turbulence = strength;
    return true;
}

float ParticleEmitter::getSimulationScale() const { return emitterPart(*this).simulationScale; }

// Zero is a valid scale, and the upper end is kFactorLimit.
bool ParticleEmitter::setSimulationScale(float scale) {
    if (!within(scale, 0.0f, kFactorLimit)) return false;
    emitterPart(*this).simulationScale = scale;
    return true;
}

float ParticleEmitter::getWarmUp() const { return emitterPart(*this).warmUpTime; }

// Warm-up has a much tighter limit than the other times: 30 seconds against a day.
bool ParticleEmitter::setWarmUp(float seconds) {
    if (!within(seconds, 0.0f, 30.0f)) return false;
    emitterPart(*this).warmUpTime = seconds;
    return true;
}

bool ParticleEmitter::getLocalSpace() const { return emitterPart(*this).localSpace; }

bool ParticleEmitter::setLocalSpace(bool local) {
    emitterPart(*this).localSpace = local;
    return true;
}

eParticleDrawOrder ParticleEmitter::getDrawOrder() const { return emitterPart(*this).drawOrder; }

bool ParticleEmitter::setDrawOrder(eParticleDrawOrder order) {
    if (order < PDO_STORE || order > PDO_YOUNGEST_FIRST) return false;
    emitterPart(*this).drawOrder = order;
    return true;
}

bool ParticleEmitter::getBoundsEnabled() const { return emitterPart(*this).boundsEnabled; }

bool ParticleEmitter::setBoundsEnabled(bool enabled) {
    emitterPart(*this).boundsEnabled = enabled;
    // Runs even when the setting does not change, so getBounds fails until the bounds have been
    // marked valid again.
    emitterPart(*this).invalidateBounds();
    return true;
}

bool ParticleEmitter::getBounds(SDL_FRect* out) const {
    const PIMPL& p = emitterPart(*this);
    // On failure the output is left untouched, so the caller must test the result before reading
    // it.
    if (!out || !p.boundsEnabled || !p.boundsValid) return false;
    *out = p.bounds;
    return true;
}

float ParticleEmitter::getX() const { return emitterPart(*this).x; }
float ParticleEmitter::getY() const { return emitterPart(*this).y; }

bool ParticleEmitter::setPosition(float x, float y) {
    if (!magnitudeWithin(x, kPositionLimit) || !magnitudeWithin(y, kPositionLimit)) return false;
    PIMPL& p = emitterPart(*this);
    // In local space the live particles travel with the emitter: a move from (10, 10) to (15, 8)
    // shifts them by (5, -2). The shift needs the old position, so it comes before x and y are
    // stored. Otherwise the particles stay where they are.
    if (p.localSpace) p.shiftParticles(x - p.x, y - p.y);
    p.x = x;
    p.y = y;
    // An emitter that has not started or has finished is simply placed, with no movement recorded.
    // In any other state the previous position stays, so the distance between the two remains
    // available as travel.
    if (p.status == GS_NONE || p.status == GS_ONESHOT_END) {
        p.previousX = x;
        p.previousY = y;
        p.positionSynced = true;
    }
    return true;
}

bool ParticleEmitter::isVisible() const { return emitterPart(*this).visible; }

// The flag is stored in every state, but only GS_ENABLED and GS_HIDDEN trade places. Hiding an
// emitter in another state, such as a finished one, leaves its status alone, and so does showing
// it again.
bool ParticleEmitter::setVisible(bool visible) {
    PIMPL& p = emitterPart(*this);
    p.visible = visible;
    if (!visible && p.status == GS_ENABLED) p.status = GS_HIDDEN;
    if (visible && p.status == GS_HIDDEN) p.status = GS_ENABLED;
    return true;
}

unsigned ParticleEmitter::getSeed() const { return emitterPart(*this).seed; }

bool ParticleEmitter::setSeed(unsigned seed) {
    PIMPL& p = emitterPart(*this);
    // A seed of 0 is replaced, so getSeed then returns 1. The stream restarts at once, while
    // particles already alive keep their values.
    p.seed = seed == 0 ? 1 : seed;
    p.seedStream();
    return true;
}

eParticleEffectPreset ParticleEmitter::getPreset() const { return emitterPart(*this).preset; }

int ParticleEmitter::getLiveCount() const { return static_cast<int>(emitterPart(*this).particles.size()); }

const vector<Particle>& ParticleEmitter::getParticles() const { return emitterPart(*this).particles.wholeParticles(); }

}  // namespace Kestrova

#pragma once
// Particle emitters and the manager that creates, updates and draws them. Each emitter has
// its own parameters, its own pool of live particles and its own random stream, so a seeded
// effect replays identically. Setters return false and change nothing when an argument is
// refused; every float argument must be finite.
#include <Kestrova/Base.h>

#include <SDL3/SDL_pixels.h>
#include <SDL3/SDL_rect.h>

#include <cstdint>

namespace Kestrova {

class SceneLayerTile;
class SceneLayerObject;
class SceneObject;

enum eParticleVisual : int {
    PV_PIXEL = 0,
    PV_RECT = 1,    // a filled square of side 8 x scale
    PV_IMAGE = 2,   // an image resource of at most 64 x 64
    PV_SPRITE = 3,  // a frame of a sprite animation of at most 64 x 64
    PV_SOFT = 5,    // the built-in soft round texture, or an additive glow disc
    PV_LINE = 6,    // a short line along the particle's direction
};

enum eParticleEmitterShape : int {
    PES_POINT = 0,
    PES_LINE = 1,
    PES_RECT = 2,
    PES_CIRCLE = 3,
    PES_RING = 4,
    PES_ELLIPSE = 5,
};

enum eParticleDirectionMode : int {
    PDM_FIXED = 0,   // the direction angle plus a random spread
    PDM_RADIAL = 1,  // away from the emitter centre
};

enum eParticleDrawOrder : int {
    PDO_STORE = 0,
    PDO_OLDEST_FIRST = 1,
    PDO_YOUNGEST_FIRST = 2,
};

enum eParticleSpriteAnimation : int {
    PSA_SHARED = 0,         // every particle shows the sprite's current frame
    PSA_RANDOM_OFFSET = 1,  // each particle offsets the frame by its own phase
};

enum eParticleCollisionMode : int {
    PCM_NONE = 0,
    PCM_BOUNCE = 1,  // the collision response is the bounciness
    PCM_STOP = 2,
    PCM_KILL = 3,
};

enum eParticleSubEmitterTrigger : int {
    PSE_ON_DEATH = 1,
    PSE_ON_COLLISION = 2,  // the particle's first collision
};

enum eParticleEffectPreset : int {
    PEP_BLANK = 0,
    PEP_CLOUD,
    PEP_SMOKE,
    PEP_STEAM,
    PEP_POISON,
    PEP_FALLING_LEAVES,
    PEP_FIRE,
    PEP_EMBERS,
    PEP_LAVA,
    PEP_SPARKS,
    PEP_RAIN,
    PEP_STORM,
    PEP_SNOW,
    PEP_WATERFALL,
    PEP_FOUNTAIN,
    PEP_WATER_SPLASH,
    PEP_RAIN_SPLASH,
    PEP_MUZZLE_FLASH,
    PEP_EXPLOSION,
    PEP_SHOCKWAVE,
    PEP_MAGIC_HIT,
    PEP_BLOOD_SPLATTER,
    PEP_DEBRIS_BURST,
    PEP_DUST_PUFF,
    PEP_ICE_SHARDS,
    PEP_ELECTRIC_ARC,
    PEP_SPELL_AURA,
    PEP_PORTAL,
    PEP_HEAL,
    PEP_GLOW_AURA,
    PEP_SOFT_TRAIL,
    PEP_ENGINE_THRUST,
    PEP_BUBBLES,
    PEP_BUBBLE_POP,
    PEP_TWINKLE,
    PEP_CONFETTI,
    PEP_PICKUP_SPARKLE,
    PEP_FIREWORK_BURST,
    PEP_FIREWORK_ROCKET,
};

// One built-in preset. The table is static; callers never free the pointers they receive.
struct KESTROVA_API ParticlePresetDesc {
    int id;
    const char* name;         // upper case with underscores; looked up byte for byte
    const char* description;  // one sentence
    bool oneShot;             // played once at a point: one burst at time 0, no looping
};

// Particles emitted `time` seconds after the start of the emission cycle (0..86400).
struct KESTROVA_API ParticleBurst {
    float time = 0.0f;
    int count = 0;  // 1..65536
};

// Colour at a normalised life position (stored clamped to 0..1).
struct KESTROVA_API ParticleColorKey {
    float time = 0.0f;
    SDL_Color color = {255, 255, 255, 255};
};

// Scale factor (0..10000) at a normalised life position (stored clamped to 0..1).
struct KESTROVA_API ParticleScaleKey {
    float time = 0.0f;
    float scale = 1.0f;
};

// An effect spawned where a particle dies or first collides.
struct KESTROVA_API ParticleSubEmitter {
    int preset = PEP_BLANK;             // a one-shot preset
    int trigger = PSE_ON_DEATH;         // PSE_ON_DEATH, PSE_ON_COLLISION or both (1..3)
    float probability = 1.0f;           // chance per trigger, 0..1
    float velocityInheritance = 0.0f;  // share of the particle's velocity, 0..10000
};

// One live particle.
struct KESTROVA_API Particle {
    uint8_t stuck;      // stopped by a collision; it only ages and spins
    uint8_t collided;   // after its first collision
    SDL_Color tint;
    float x, y;
    float vx, vy;       // units per second
    float life;         // remaining, seconds
    float lifeTotal;    // at birth, seconds
    float rotation;     // degrees
    float spin;         // degrees per second
    float animationPhase;
};

// A preset's descriptor by id, or null; and whether one exists.
KESTROVA_API const ParticlePresetDesc* findParticlePresetDesc(int id);
KESTROVA_API bool isValidParticlePreset(int id);

class KESTROVA_API ParticleEmitter : public ObjectBase {
public:
    bool info(int key) override;

    // Running state. Status: 0 stopped, 1 playing, 2 paused, 5 playing while hidden, 16
    // finished. play resumes a paused emitter and restarts a stopped or finished one (the
    // random stream is reseeded, time-0 bursts fire, the warm-up is simulated); stop freezes
    // the particles; reset restarts and empties the pool; clear empties the pool only.
    eGeneralStatus status() const;
    bool play();
    bool pause();
    bool stop();
    bool reset();
    bool clear();
    // Spawns up to count particles at the emitter at once (fewer when the pool fills up);
    // -511 for count <= 0.
    int burst(int count);
    // Moves the emitter without emitting along the way.
    bool teleport(float x, float y);
    // Advances the emitter by dt seconds (0..1) on the caller's thread and starts the effects
    // its particles queued. False, with nothing advanced, for a bad dt; also false when a step
    // hit the event cap or a value stopped being finite (the step still ran), or an effect
    // could not start.
    bool update(float dt);
    // Stores the emitter as a particle block (an empty name: the emitter's own), with its
    // image or sprite in a companion block named after it ("<name>_im0", "<name>_sp1", ...:
    // the first digit under which no block of that type is stored, so that neither the stored
    // effect's companion nor another item is written over). The companion of the effect stored
    // before is removed, unless a stored GUI widget shows it as a skin background. The image or
    // sprite the emitter loaded with an effect takes the new companion's name, which holds it
    // now, also when the block name is another than the loaded effect's (a copy), so that the
    // loaded effect's companion is not held open; one another load shares keeps its name.
    // 0, or a negative error with the stored effect left as it was: -510 bad name, -509 a name
    // too long for a companion, -2554 ten companion names taken, or the code of the failed
    // write or removal.
    // The bounds (setBoundsEnabled, setBounds) are the running emitter's and are not stored.
    int save(int archiveId, const string& blockName);
    int save(const string& archivePath, const string& blockName);
    // Draws the live particles on a screen (0 or a screen id) or into an image (its id). 0 or
    // the first negative error; renderer and image states are restored.
    int render(int target);
    // Replaces every parameter by the preset's; the emitter is left stopped and empty. False
    // for an unknown id (nothing changes).
    bool applyPreset(eParticleEffectPreset preset);
    eParticleEffectPreset getPreset() const;

    bool getVisual(eParticleVisual* visual, int* id, int* anim) const;
    bool setVisual(eParticleVisual visual, int id, int anim);
    eParticleSpriteAnimation getSpriteAnimation() const;
    bool setSpriteAnimation(eParticleSpriteAnimation mode);
    unsigned getBlendMode() const;
    bool setBlendMode(unsigned mode);
    bool getGlowRender(float* intensity) const;
    bool setGlowRender(bool glow, float intensity);
    bool getShape(eParticleEmitterShape* shape, float* width, float* height) const;
    bool setShape(eParticleEmitterShape shape, float width, float height);
    eParticleDirectionMode getDirectionMode() const;
    bool setDirectionMode(eParticleDirectionMode mode);
    float getEmissionRate() const;
    bool setEmissionRate(float perSecond);
    float getEmissionDistance() const;
    bool setEmissionDistance(float distance);
    int getMaxParticles() const;
    bool setMaxParticles(int count);
    float getDuration() const;
    bool setDuration(float seconds);
    bool getLoop() const;
    bool setLoop(bool loop);
    bool getLifeSpan(float* min, float* max) const;
    bool setLifeSpan(float min, float max);
    bool getDirection(float* angle, float* spread) const;
    bool setDirection(float angle, float spread);
    bool getSpeed(float* min, float* max) const;
    bool setSpeed(float min, float max);
    float getVelocityLimit() const;
    bool setVelocityLimit(float limit);
    float getVelocityInheritance() const;
    bool setVelocityInheritance(float share);
    bool getPhysics(float* gravityX, float* gravityY, float* damping) const;
    bool setPhysics(float gravityX, float gravityY, float damping);
    bool getAttraction(float* strength, float* radius, float* falloff) const;
    bool setAttraction(float strength, float radius, float falloff);
    bool getOrbit(float* strength, float* radius, float* falloff) const;
    bool setOrbit(float strength, float radius, float falloff);
    bool getCollision(SceneLayerTile** layer, eParticleCollisionMode* mode, float* response) const;
    bool setCollision(SceneLayerTile* layer, eParticleCollisionMode mode, float response);
    bool setCollisionMode(eParticleCollisionMode mode, float response);
    SceneLayerTile* getCollisionTileLayer() const;
    bool setCollisionTileLayer(SceneLayerTile* layer);
    SceneLayerObject* getCollisionObjectLayer() const;
    bool setCollisionObjectLayer(SceneLayerObject* layer);
    int getCollisionSet() const;
    bool setCollisionSet(int id);
    bool getRotation(float* rotation, float* spin) const;
    bool setRotation(float rotation, float spin);
    bool getStretch(float* amount, bool* alignToVelocity) const;
    bool setStretch(float amount, bool alignToVelocity);
    float getTurbulence() const;
    bool setTurbulence(float strength);
    float getSimulationScale() const;
    bool setSimulationScale(float scale);
    float getWarmUp() const;
    bool setWarmUp(float seconds);
    bool getLocalSpace() const;
    bool setLocalSpace(bool local);
    eParticleDrawOrder getDrawOrder() const;
    bool setDrawOrder(eParticleDrawOrder order);
    bool getBoundsEnabled() const;
    bool setBoundsEnabled(bool enabled);
    bool getBounds(SDL_FRect* out) const;
    float getX() const;
    float getY() const;
    bool setPosition(float x, float y);
    bool isVisible() const;
    bool setVisible(bool visible);
    unsigned getSeed() const;
    bool setSeed(unsigned seed);
    int getLiveCount() const;
    // The live particles in spawn order; valid until the next change of the emitter.
    const vector<Particle>& getParticles() const;

    const vector<ParticleBurst>& getBursts() const;
    bool setBursts(const vector<ParticleBurst>& bursts);
    const vector<ParticleColorKey>& getColorKeys() const;
    bool setColorKeys(const vector<ParticleColorKey>& keys);
    const vector<ParticleScaleKey>& getScaleKeys() const;
    bool setScaleKeys(const vector<ParticleScaleKey>& keys);
    bool setScaleRamp(float start, float end);
    const vector<ParticleSubEmitter>& getSubEmitters() const;
    bool setSubEmitters(const vector<ParticleSubEmitter>& rules);
    const vector<SDL_Color>& getTintPalette() const;
    bool setTintPalette(const vector<SDL_Color>& colors);
    // The 256-entry tables that turn a life position into a colour and a scale.
    const SDL_Color* getColorTable() const;
    const float* getScaleTable() const;

    class PIMPL;

private:
    friend class ParticleMgr;
    ParticleEmitter(int id, const string& name);
    ~ParticleEmitter() override;
};

class KESTROVA_API ParticleMgr : public ManagerBase {
public:
    bool info(int key) override;
    // 0 closes every emitter; -511 for a negative id, -1791 for an unknown one.
    int close(int id) override;
    int getCount() const override;
    // -1791 unknown id, -511 refused name, -2047 name taken.
    int setName(int id, const string& name) override;
    // A stopped emitter with default parameters. -2288 for a version other than 10, -511
    // for a refused name, -2047 for a name in use.
    int create(const string& name, unsigned version = 10) override;
    ParticleEmitter* get(int id);

    // Whether an archive holds a particle block of that name.
    bool exists(const string& archivePath, const string& name) const;
    bool exists(int archiveId, const string& name) const;

    // A new stopped emitter named after the particle block, with its companion visual; its
    // id or a negative error (nothing is left behind then): by id, -1782 (EC_NOT_OPEN) when no
    // archive of that id is open, as for remove and ParticleEmitter::save.
    int load(int archiveId, const string& blockName);
    int load(const string& archivePath, const string& blockName);
    // Deletes a particle block and its companion block (the companion stays when a stored GUI
    // widget shows it as a skin background); -2047 while an emitter of that name is open.
    int remove(int archiveId, const string& blockName);

    // A playing one-shot effect of a one-shot preset at (x, y), closed by the update that
    // finds it finished; its id, -511 for another preset, -509 for a refused position.
    int playOneShot(eParticleEffectPreset preset, float x, float y);
    // Closes every free one-shot emitter; -2048 while an update runs.
    int closeOneShots();
    // Updates the free emitters by dt seconds (0..1); false, with nothing advanced, for a bad
    // dt or when an emitter's step failed.
    bool update(float dt);

    // Draws every free emitter; 0 or the first error (the others are still drawn).
    int render(int target);
    // The same within about timeLimit seconds, for a view that must not hold up its window:
    // once the time has passed, each emitter still draws its first particle and leaves out the
    // rest. A limit of 0 or less (or not a number) draws everything, as render(target) does.
    int render(int target, float timeLimit);

    int getPresetCount() const;
    // By index 0..38, or by preset id; null when there is none.
    const ParticlePresetDesc* getPresetDesc(int index) const;
    const ParticlePresetDesc* getPresetDesc(eParticleEffectPreset preset) const;

    class PIMPL;

private:
    // The kit's one particle manager is Main::particleMgr().
    friend class Main;
    ParticleMgr();
    ~ParticleMgr() override;
};

}  // namespace Kestrova

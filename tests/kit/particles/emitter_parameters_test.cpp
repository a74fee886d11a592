// An emitter's parameters: the defaults of a new one, the limits every setter enforces (a
// refused value changes nothing at all), the seed, and the pool's capacity.
#include <Kestrova/Image.h>

#include <SDL3/SDL_blendmode.h>
#include <SDL3/SDL_surface.h>

#include <cmath>
#include <functional>
#include <limits>

#include "particle_fixture.h"

namespace {

using namespace Kestrova;
// Every ordered comparison with NaN is false, so a check written as "below the minimum or above
// the maximum" lets it through. That is why NaN has rows of its own.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

// Everything an emitter reports, as one comparable list of numbers.
std::vector<double> snapshot(ParticleEmitter& e) {
    // Doubles hold every float and every 32-bit integer exactly, so one list can carry all the
    // values. A new parameter has to be added here, or the refusal test cannot see it change.
    std::vector<double> s;
    auto add = [&s](std::initializer_list<double> values) { s.insert(s.end(), values); };
    eParticleVisual visual;
    int id, anim;
    e.getVisual(&visual, &id, &anim);
    add({double(visual), double(id), double(anim), double(e.getSpriteAnimation()), double(e.getBlendMode())});
    float a, b, c;
    // The values in braces are evaluated from left to right, so the getter has filled a before it
    // is read.
    add({double(e.getGlowRender(&a)), a});
    eParticleEmitterShape shape;
    e.getShape(&shape, &a, &b);
    add({double(shape), a, b, double(e.getDirectionMode()), e.getEmissionRate(), e.getEmissionDistance(),
         double(e.getMaxParticles()), e.getDuration(), double(e.getLoop())});
    e.getLifeSpan(&a, &b);
    add({a, b});
    e.getDirection(&a, &b);
    add({a, b});
    e.getSpeed(&a, &b);
    add({a, b, e.getVelocityLimit(), e.getVelocityInheritance()});
    e.getPhysics(&a, &b, &c);
    add({a, b, c});
    e.getAttraction(&a, &b, &c);
    add({a, b, c});
    e.getOrbit(&a, &b, &c);
    add({a, b, c});
    SceneLayerTile* tiles;
    eParticleCollisionMode mode;
    e.getCollision(&tiles, &mode, &a);
    // The pointers serve only as identities: a layer that was replaced or dropped gives another
    // number.
    add({double(reinterpret_cast<uintptr_t>(tiles)), double(mode), a,
         double(reinterpret_cast<uintptr_t>(e.getCollisionObjectLayer())), double(e.getCollisionSet())});
    bool align;
    e.getRotation(&a, &b);
    add({a, b});
    e.getStretch(&a, &align);
    add({a, double(align), e.getTurbulence(), e.getSimulationScale(), e.getWarmUp(), double(e.getLocalSpace()),
         double(e.getDrawOrder()), double(e.getBoundsEnabled()), e.getX(), e.getY(), double(e.isVisible()),
         double(e.getSeed()), double(e.getPreset()), double(e.status()), double(e.getLiveCount())});
    // The lists add as many numbers as they have entries, so a lost or added entry changes the
    // snapshot's length too.
    for (const ParticleBurst& burst : e.getBursts()) add({burst.time, double(burst.count)});
    for (const ParticleColorKey& k : e.getColorKeys()) add({k.time, double(k.color.r), double(k.color.a)});
    for (const ParticleScaleKey& k : e.getScaleKeys()) add({k.time, k.scale});
    for (const ParticleSubEmitter& r : e.getSubEmitters())
        add({double(r.preset), double(r.trigger), r.probability, r.velocityInheritance});
    for (const SDL_Color& t : e.getTintPalette()) add({double(t.r), double(t.g), double(t.b), double(t.a)});
    // The tables are derived from the keys. Including them shows a setter that rebuilds them
    // before it has checked its input.
    for (int i = 0; i < 256; ++i) add({double(e.getColorTable()[i].a), e.getScaleTable()[i]});
    for (const Particle& p : e.getParticles()) add({p.x, p.y, p.vx, p.vy, p.life});
    // A 64-bit state does not fit into the 53 exact bits of a double, so it is split into halves.
    // It reveals a refused call that drew a number or seeded the stream again.
    const uint64_t stream = emitterPart(e).rngState;
    add({double(stream >> 32), double(stream & 0xFFFFFFFFu)});
    return s;
}

TEST_F(ParticleTest, NewEmittersHaveTheDocumentedDefaults) {
    ParticleEmitter& e = emitter();
    eParticleVisual visual;
    // Starts from values that are not the defaults, so that an output the getter leaves unwritten
    // is noticed.
    int id = 7, anim = 7;
    ASSERT_TRUE(e.getVisual(&visual, &id, &anim));
    EXPECT_EQ(visual, PV_PIXEL);
    EXPECT_EQ(id, 0);
    EXPECT_EQ(anim, -1);
    // 1 is SDL_BLENDMODE_BLEND.
    EXPECT_EQ(e.getBlendMode(), 1u);
    EXPECT_EQ(e.getMaxParticles(), 128);
    EXPECT_EQ(e.getDuration(), -1.0f);
    EXPECT_TRUE(e.getLoop());
    float a, b, c;
    e.getLifeSpan(&a, &b);
    EXPECT_EQ(a, 0.25f);
    EXPECT_EQ(b, 1.0f);
    e.getDirection(&a, &b);
    EXPECT_EQ(a, 270.0f);
    EXPECT_EQ(b, 20.0f);
    e.getSpeed(&a, &b);
    EXPECT_EQ(a, 16.0f);
    EXPECT_EQ(b, 32.0f);
    eParticleCollisionMode mode;
    // Outputs the caller does not want may be null, here the tile layer.
    e.getCollision(nullptr, &mode, &c);
    EXPECT_EQ(mode, PCM_NONE);
    EXPECT_EQ(c, 0.5f);
    EXPECT_EQ(e.getSimulationScale(), 1.0f);
    EXPECT_TRUE(e.isVisible());
    EXPECT_FALSE(e.getLocalSpace());
    EXPECT_FALSE(e.getBoundsEnabled());
    // The id is mixed with a fixed mask: 0x16000000 gives the seed 0xA1200001.
    EXPECT_EQ(e.getSeed(), static_cast<unsigned>(e.getID()) ^ 0xB7200001u);
    EXPECT_EQ(e.status(), GS_NONE);
    EXPECT_EQ(e.getPreset(), PEP_BLANK);
    EXPECT_EQ(e.getLiveCount(), 0);
    EXPECT_TRUE(e.getBursts().empty());
    EXPECT_TRUE(e.getSubEmitters().empty());
    ASSERT_EQ(e.getTintPalette().size(), 1u);
    EXPECT_EQ(e.getTintPalette()[0].a, 255);
    SDL_FRect box;
    // Bounds are off by default, and getBounds() then returns false.
    EXPECT_FALSE(e.getBounds(&box));
}

// Every limit of every setter: the refused call returns false and the emitter reports exactly
// what it reported before. The emitter is first moved away from the defaults so that a
// setter that wrongly resets something shows too.
TEST_F(ParticleTest, RefusedParametersLeaveTheEmitterExactlyAsItWas) {
    // A valid entry, so that the row with nine of them can fail only because of their number. Each
    // row below breaks a limit and names it for the failure message; the enum casts make values
    // that the API has no name for.
    const ParticleSubEmitter splash{PEP_RAIN_SPLASH, PSE_ON_DEATH, 0.5f, 1.0f};
    const struct {
        const char* limit;
        std::function<bool(ParticleEmitter&)> call;
    } rows[] = {
        {"visual 4", [](ParticleEmitter& e) { return e.setVisual(eParticleVisual(4), 0, -1); }},
        {"visual 7", [](ParticleEmitter& e) { return e.setVisual(eParticleVisual(7), 0, -1); }},
        {"image visual without an image", [](ParticleEmitter& e) { return e.setVisual(PV_IMAGE, 0, -1); }},
        {"image visual of an unknown image", [](ParticleEmitter& e) { return e.setVisual(PV_IMAGE, 0x10000999, -1); }},
        {"sprite visual of an unknown sprite", [](ParticleEmitter& e) { return e.setVisual(PV_SPRITE, 0x14000999, -1); }},
        {"sprite animation mode 2", [](ParticleEmitter& e) { return e.setSpriteAnimation(eParticleSpriteAnimation(2)); }},
        {"invalid blend mode", [](ParticleEmitter& e) { return e.setBlendMode(0x7FFFFFFF); }},
        {"negative glow", [](ParticleEmitter& e) { return e.setGlowRender(false, -0.1f); }},
        {"NaN glow", [](ParticleEmitter& e) { return e.setGlowRender(false, kNaN); }},
        {"shape 6", [](ParticleEmitter& e) { return e.setShape(eParticleEmitterShape(6), 1, 1); }},
        {"shape -1", [](ParticleEmitter& e) { return e.setShape(eParticleEmitterShape(-1), 1, 1); }},
        {"shape width 1000001", [](ParticleEmitter& e) { return e.setShape(PES_RECT, 1000001, 1); }},
        {"shape height -1", [](ParticleEmitter& e) { return e.setShape(PES_RECT, 1, -1); }},
        {"shape width infinite", [](ParticleEmitter& e) { return e.setShape(PES_RECT, kInf, 1); }},
        {"direction mode 2", [](ParticleEmitter& e) { return e.setDirectionMode(eParticleDirectionMode(2)); }},
        {"rate -1", [](ParticleEmitter& e) { return e.setEmissionRate(-1); }},
        {"rate 1000001", [](ParticleEmitter& e) { return e.setEmissionRate(1000001); }},
        {"distance NaN", [](ParticleEmitter& e) { return e.setEmissionDistance(kNaN); }},
        {"distance 1000001", [](ParticleEmitter& e) { return e.setEmissionDistance(1000001); }},
        {"max particles 0", [](ParticleEmitter& e) { return e.setMaxParticles(0); }},
        {"max particles 65537", [](ParticleEmitter& e) { return e.setMaxParticles(65537); }},
        {"duration 0.0001", [](ParticleEmitter& e) { return e.setDuration(0.0001f); }},
        {"duration 86401", [](ParticleEmitter& e) { return e.setDuration(86401); }},
        {"duration NaN", [](ParticleEmitter& e) { return e.setDuration(kNaN); }},
        {"life 0..1", [](ParticleEmitter& e) { return e.setLifeSpan(0, 1); }},
        {"life 2..1", [](ParticleEmitter& e) { return e.setLifeSpan(2, 1); }},
        {"life 1..86401", [](ParticleEmitter& e) { return e.setLifeSpan(1, 86401); }},
        {"direction 100001", [](ParticleEmitter& e) { return e.setDirection(100001, 0); }},
        {"spread 361", [](ParticleEmitter& e) { return e.setDirection(0, 361); }},
        {"spread -1", [](ParticleEmitter& e) { return e.setDirection(0, -1); }},
        {"speed 5..4", [](ParticleEmitter& e) { return e.setSpeed(5, 4); }},
        {"speed -1..4", [](ParticleEmitter& e) { return e.setSpeed(-1, 4); }},
        {"speed 0..100001", [](ParticleEmitter& e) { return e.setSpeed(0, 100001); }},
        {"velocity limit -1", [](ParticleEmitter& e) { return e.setVelocityLimit(-1); }},
        {"velocity limit 100001", [](ParticleEmitter& e) { return e.setVelocityLimit(100001); }},
        {"inheritance 10001", [](ParticleEmitter& e) { return e.setVelocityInheritance(10001); }},
        {"inheritance -1", [](ParticleEmitter& e) { return e.setVelocityInheritance(-1); }},
        {"gravity x 100001", [](ParticleEmitter& e) { return e.setPhysics(100001, 0, 0); }},
        {"gravity y -100001", [](ParticleEmitter& e) { return e.setPhysics(0, -100001, 0); }},
        {"damping -1", [](ParticleEmitter& e) { return e.setPhysics(0, 0, -1); }},
        {"damping 100001", [](ParticleEmitter& e) { return e.setPhysics(0, 0, 100001); }},
        {"attraction strength -100001", [](ParticleEmitter& e) { return e.setAttraction(-100001, 1, 1); }},
        {"attraction radius -1", [](ParticleEmitter& e) { return e.setAttraction(1, -1, 1); }},
        {"attraction falloff 10001", [](ParticleEmitter& e) { return e.setAttraction(1, 1, 10001); }},
        {"orbit strength NaN", [](ParticleEmitter& e) { return e.setOrbit(kNaN, 1, 1); }},
        {"orbit radius 1000001", [](ParticleEmitter& e) { return e.setOrbit(1, 1000001, 1); }},
        {"orbit falloff -1", [](ParticleEmitter& e) { return e.setOrbit(1, 1, -1); }},
        {"collision mode 4", [](ParticleEmitter& e) { return e.setCollisionMode(eParticleCollisionMode(4), 1); }},
        {"collision response 10001", [](ParticleEmitter& e) { return e.setCollisionMode(PCM_BOUNCE, 10001); }},
        {"collision with a bad mode keeps the layer",
         [](ParticleEmitter& e) { return e.setCollision(nullptr, eParticleCollisionMode(9), 1); }},
        {"collision set -1", [](ParticleEmitter& e) { return e.setCollisionSet(-1); }},
        {"unknown collision set", [](ParticleEmitter& e) { return e.setCollisionSet(9999); }},
        {"rotation 100001", [](ParticleEmitter& e) { return e.setRotation(100001, 0); }},
        {"spin -100001", [](ParticleEmitter& e) { return e.setRotation(0, -100001); }},
        {"stretch 10001", [](ParticleEmitter& e) { return e.setStretch(10001, true); }},
        {"stretch -1", [](ParticleEmitter& e) { return e.setStretch(-1, true); }},
        {"turbulence 100001", [](ParticleEmitter& e) { return e.setTurbulence(100001); }},
        {"simulation scale 10001", [](ParticleEmitter& e) { return e.setSimulationScale(10001); }},
        {"simulation scale -1", [](ParticleEmitter& e) { return e.setSimulationScale(-1); }},
        {"warm-up 31", [](ParticleEmitter& e) { return e.setWarmUp(31); }},
        {"draw order 3", [](ParticleEmitter& e) { return e.setDrawOrder(eParticleDrawOrder(3)); }},
        {"position NaN", [](ParticleEmitter& e) { return e.setPosition(kNaN, 0); }},
        {"position 1e9 + 1", [](ParticleEmitter& e) { return e.setPosition(0, 1.1e9f); }},
        {"teleport infinite", [](ParticleEmitter& e) { return e.teleport(kInf, 0); }},
        {"17 bursts", [](ParticleEmitter& e) { return e.setBursts(vector<ParticleBurst>(17, ParticleBurst{0, 1})); }},
        {"burst count 0", [](ParticleEmitter& e) { return e.setBursts({{0, 0}}); }},
        {"burst count 65537", [](ParticleEmitter& e) { return e.setBursts({{0, 65537}}); }},
        {"burst time 86400.01", [](ParticleEmitter& e) { return e.setBursts({{86400.01f, 1}}); }},
        {"burst time -0.5", [](ParticleEmitter& e) { return e.setBursts({{-0.5f, 1}}); }},
        {"9 colour keys", [](ParticleEmitter& e) { return e.setColorKeys(vector<ParticleColorKey>(9)); }},
        {"colour key time NaN", [](ParticleEmitter& e) { return e.setColorKeys({{kNaN, {1, 2, 3, 4}}}); }},
        {"9 scale keys", [](ParticleEmitter& e) { return e.setScaleKeys(vector<ParticleScaleKey>(9)); }},
        {"scale 10001", [](ParticleEmitter& e) { return e.setScaleKeys({{0, 10001}}); }},
        {"scale -1", [](ParticleEmitter& e) { return e.setScaleKeys({{0, -1}}); }},
        {"scale ramp NaN", [](ParticleEmitter& e) { return e.setScaleRamp(1, kNaN); }},
        {"9 sub-emitters", [splash](ParticleEmitter& e) { return e.setSubEmitters(vector<ParticleSubEmitter>(9, splash)); }},
        {"sub-emitter of a continuous preset",
         [](ParticleEmitter& e) { return e.setSubEmitters({{PEP_RAIN, PSE_ON_DEATH, 1, 0}}); }},
        {"sub-emitter of an unknown preset", [](ParticleEmitter& e) { return e.setSubEmitters({{39, 1, 1, 0}}); }},
        {"sub-emitter trigger 0", [](ParticleEmitter& e) { return e.setSubEmitters({{PEP_EXPLOSION, 0, 1, 0}}); }},
        {"sub-emitter trigger 4", [](ParticleEmitter& e) { return e.setSubEmitters({{PEP_EXPLOSION, 4, 1, 0}}); }},
        {"sub-emitter probability 1.5",
         [](ParticleEmitter& e) { return e.setSubEmitters({{PEP_EXPLOSION, 1, 1.5f, 0}}); }},
        {"sub-emitter inheritance 10001",
         [](ParticleEmitter& e) { return e.setSubEmitters({{PEP_EXPLOSION, 1, 1, 10001}}); }},
        {"17 tint colours", [](ParticleEmitter& e) { return e.setTintPalette(vector<SDL_Color>(17)); }},
        {"preset 39", [](ParticleEmitter& e) { return e.applyPreset(eParticleEffectPreset(39)); }},
        {"preset -1", [](ParticleEmitter& e) { return e.applyPreset(eParticleEffectPreset(-1)); }},
    };
    ParticleEmitter& e = emitter();
    // The preset, lists, position and collision mode give the setters something to lose.
    ASSERT_TRUE(e.applyPreset(PEP_SMOKE));
    ASSERT_TRUE(e.setSubEmitters({splash}));
    ASSERT_TRUE(e.setBursts({{0.5f, 3}}));
    ASSERT_TRUE(e.setPosition(40, 50));
    ASSERT_TRUE(e.setCollisionMode(PCM_BOUNCE, 0.7f));
    ASSERT_TRUE(e.play());
    // Live particles and an advanced random stream are part of the state that must survive a
    // refusal.
    ASSERT_TRUE(e.update(0.1f));
    ASSERT_GT(e.getLiveCount(), 0);
    // Taken once for all rows. If one row changes the emitter, the rows after it fail as well, so
    // the first label reported is the one to look at.
    const std::vector<double> before = snapshot(e);
    for (const auto& row : rows) {
        // EXPECT lets the remaining rows run after a failure.
        EXPECT_FALSE(row.call(e)) << row.limit;
        EXPECT_EQ(snapshot(e), before) << row.limit;
    }
}

// The counterpart of the refusals above: values on the limit are accepted, and some are normalised
// before they are stored.
TEST_F(ParticleTest, SettersStoreValuesAtTheirLimits) {
    ParticleEmitter& e = emitter();
    float a, b;
    // A negative duration is not refused but stored as -1.
    EXPECT_TRUE(e.setDuration(-5));
    EXPECT_EQ(e.getDuration(), -1.0f);
    EXPECT_TRUE(e.setDuration(0));
    EXPECT_EQ(e.getDuration(), 0.0f);
    EXPECT_TRUE(e.setDuration(86400));
    // About 0.00024 s is still accepted, while the table above has 0.0001 s refused.
    EXPECT_TRUE(e.setDuration(1.0f / 4096.0f));
    EXPECT_TRUE(e.setLifeSpan(1, 1));
    // Glow is limited on one side only by clamping: 5 is stored as 1, whereas a negative value is
    // refused.
    EXPECT_TRUE(e.setGlowRender(true, 5));
    EXPECT_TRUE(e.getGlowRender(&a));
    EXPECT_EQ(a, 1.0f);
    // A blend mode that is no named constant is kept as given; SDL's invalid mode, 0x7FFFFFFF, is
    // refused above.
    EXPECT_TRUE(e.setBlendMode(0x12345));
    EXPECT_EQ(e.getBlendMode(), 0x12345u);
    EXPECT_TRUE(e.setMaxParticles(65536));
    EXPECT_TRUE(e.setBursts({{86400, 1}}));
    // Triggers are bits and can be combined, so one entry can react to both death and collision.
    EXPECT_TRUE(e.setSubEmitters({{PEP_EXPLOSION, PSE_ON_DEATH | PSE_ON_COLLISION, 1, 10000}}));
    // A ramp is stored as two scale keys, the end value at time 1, and replaces the keys set
    // before.
    EXPECT_TRUE(e.setScaleRamp(2, 0));
    ASSERT_EQ(e.getScaleKeys().size(), 2u);
    EXPECT_EQ(e.getScaleKeys()[0].scale, 2.0f);
    EXPECT_EQ(e.getScaleKeys()[1].time, 1.0f);
    EXPECT_EQ(e.getScaleKeys()[1].scale, 0.0f);
    // This visual uses neither an image nor an animation, so both numbers are dropped and read
    // back as 0 and -1.
    EXPECT_TRUE(e.setVisual(PV_SOFT, 1234, 5));
    int id = -9, anim = -9;
    e.getVisual(nullptr, &id, &anim);
    EXPECT_EQ(id, 0);
    EXPECT_EQ(anim, -1);
    // A collision set has to exist before an emitter can refer to it; an unknown number such as
    // 9999 is refused.
    const int set = Main::instance().physics().createCollisionSet("walls");
    ASSERT_GT(set, 0);
    EXPECT_TRUE(e.setCollisionSet(set));
    EXPECT_EQ(e.getCollisionSet(), set);
    // 0 is accepted without creating a set and clears the choice.
    EXPECT_TRUE(e.setCollisionSet(0));
    EXPECT_EQ(e.getCollisionSet(), 0);
    e.getLifeSpan(&a, &b);
    EXPECT_EQ(a, 1.0f);
}

// An image surface of that size, loaded into the image manager.
int imageOfSize(int w, int h, const char* name) {
    SDL_Surface* surface = SDL_CreateSurface(w, h, SDL_PIXELFORMAT_ARGB8888);
    const int id = Main::instance().imageMgr().loadFromSurface(surface, name);
    // The surface still belongs to this function after loading, so it is destroyed here while the
    // image stays in the manager.
    SDL_DestroySurface(surface);
    return id;
}

TEST_F(ParticleTest, ImageVisualsAreAtMost64PixelsASide) {
    ParticleEmitter& e = emitter();
    const int fits = imageOfSize(64, 64, "fits");
    // Only the width is over the limit, by one pixel, which shows that a single side is enough to
    // refuse the image.
    const int wide = imageOfSize(65, 64, "wide");
    ASSERT_GT(fits, 0);
    ASSERT_GT(wide, 0);
    EXPECT_FALSE(e.setVisual(PV_IMAGE, wide, -1));
    // The animation number 3 means nothing for an image and is read back as -1.
    EXPECT_TRUE(e.setVisual(PV_IMAGE, fits, 3));
    eParticleVisual visual;
    int id, anim;
    e.getVisual(&visual, &id, &anim);
    EXPECT_EQ(visual, PV_IMAGE);
    EXPECT_EQ(id, fits);
    EXPECT_EQ(anim, -1);
}

TEST_F(ParticleTest, SeedsComeFromTheIdAndAreNeverZero) {
    ParticleEmitter& e = emitter();
    // The first emitter of a fresh kit gets this id, on which its default seed depends.
    EXPECT_EQ(e.getID(), 0x16000000);
    // Zero is accepted but stored as 1, unlike the refused values of other setters.
    EXPECT_TRUE(e.setSeed(0));
    EXPECT_EQ(e.getSeed(), 1u);
    // The emitter whose id equals the mask would get 0.
    ParticleEmitter::PIMPL masked(0xB7200001u, "masked");
    // Equal id and mask cancel out to 0, and the constructor then takes 1, the same replacement as
    // in setSeed().
    EXPECT_EQ(masked.seed, 1u);
}

TEST_F(ParticleTest, LoweringThePoolDropsTheNewestParticles) {
    ParticleEmitter& e = emitter();
    ASSERT_TRUE(e.setSpeed(0, 0));
    ASSERT_EQ(e.burst(5), 5);
    // Marks each particle with its index by writing to the pool directly, so that the survivors
    // can be told apart.
    for (int i = 0; i < 5; ++i) inside(e).particles.x[i] = float(i);
    ASSERT_TRUE(e.setMaxParticles(3));
    ASSERT_EQ(e.getLiveCount(), 3);
    // Particles 0, 1 and 2 remain: the pool is cut at its end, where the newest ones are.
    EXPECT_EQ(e.getParticles()[2].x, 2.0f);
    ASSERT_TRUE(e.setMaxParticles(10));
    // Raising the limit again makes room but does not bring back the dropped particles.
    EXPECT_EQ(e.getLiveCount(), 3);
    EXPECT_GE(inside(e).particles.capacity(), 10u);
}

// Speed 0 leaves the emitter's own moves as the only thing that can change a position.
TEST_F(ParticleTest, LocalSpaceMovesLiveParticlesWithTheEmitter) {
    ParticleEmitter& e = emitter();
    ASSERT_TRUE(e.setSpeed(0, 0));
    ASSERT_EQ(e.burst(2), 2);
    ASSERT_TRUE(e.setPosition(10, -5));
    // In world space, particles stay where they were spawned when the emitter moves away.
    EXPECT_EQ(e.getParticles()[0].x, 0.0f);
    // Switching the mode moves nothing by itself; only later moves are passed on.
    ASSERT_TRUE(e.setLocalSpace(true));
    ASSERT_TRUE(e.setPosition(20, -10));
    for (const Particle& p : e.getParticles()) {
        // The particles shift by the move from (10, -5) to (20, -10), which is (10, -5), and not
        // to the emitter's position.
        EXPECT_EQ(p.x, 10.0f);
        EXPECT_EQ(p.y, -5.0f);
    }
}

TEST_F(ParticleTest, BoundsAreReportedOnlyWhileEnabled) {
    ParticleEmitter& e = emitter();
    // Speed 0 and a burst of one keep the expected box down to a single particle at the emitter.
    ASSERT_TRUE(e.setSpeed(0, 0));
    ASSERT_TRUE(e.setColorKeys({{0, {255, 255, 255, 255}}}));
    ASSERT_TRUE(e.setPosition(10, 20));
    ASSERT_TRUE(e.setBoundsEnabled(true));
    ASSERT_EQ(e.burst(1), 1);
    ASSERT_TRUE(e.update(0.01f));
    SDL_FRect box;
    ASSERT_TRUE(e.getBounds(&box));
    // The particle's box is 1 by 1 and centred on (10, 20), so its corner lies half a unit up and
    // to the left.
    EXPECT_EQ(box.x, 9.5f);
    EXPECT_EQ(box.y, 19.5f);
    EXPECT_EQ(box.w, 1.0f);
    EXPECT_EQ(box.h, 1.0f);
    // Takes effect without another update: a box reported a moment ago is no longer available.
    ASSERT_TRUE(e.setBoundsEnabled(false));
    EXPECT_FALSE(e.getBounds(&box));
}

}  // namespace

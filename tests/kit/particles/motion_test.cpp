// Particle motion: bounces off tile floors and collision sets, stopping and killing on
// contact, sub-emitter triggers, attraction and orbit fields and the speed limit.
#include "particle_fixture.h"

#include <cmath>
#include <cstring>
#include <limits>

namespace {

using namespace Kestrova;

// Checks how particles move, collide and trigger further effects, mostly with one particle whose
// path can be worked out by hand. The tests usually step an emitter through its own update rather
// than the manager's, so the effects it starts stay in place and can be counted with effects().
// Others call the inner routines for forces, triggers and stepping directly. Angles turn from
// right toward down, so 90 degrees falls onto the floor, whose top is at y 32.
class ParticleMotionTest : public ParticleTest {
protected:
    // The effects the emitters' particles started, by preset.
    int effects(eParticleEffectPreset preset) {
        int count = 0;
        // Ids count up from 0x16000000 in a fresh kit, so this covers the first 64 emitters a test
        // makes. An effect beyond them would not be counted.
        for (int id = 0x16000000; id < 0x16000000 + 64; ++id)
            if (ParticleEmitter* e = mgr().get(id)) count += inside(*e).oneShot && e->getPreset() == preset;
        return count;
    }

    // One particle of that velocity at (x, y) on a playing emitter.
    ParticleEmitter& oneParticle(float x, float y, float angle, float speed) {
        ParticleEmitter& e = fixedEmitter(angle, speed);
        // The position has to be set before the burst, since the particle is spawned where the
        // emitter stands.
        EXPECT_TRUE(e.setPosition(x, y));
        EXPECT_EQ(e.burst(1), 1);
        EXPECT_TRUE(e.play());
        return e;
    }
};

TEST_F(ParticleMotionTest, TileFloorsBounceBySpeedAndLetSlowParticlesRest) {
    // Half of the speed is returned: 100 gives -50 and 12 gives -6. At 10 the rebound would be 5,
    // but the particle comes to rest instead, so the limit for resting lies between the last two
    // rows.
    const struct {
        float speed;
        float bounced;
    } rows[] = {{100, -50}, {12, -6}, {10, 0}};
    SceneLayerTile* layer = floorLayer();
    for (const auto& row : rows) {
        ParticleEmitter& e = oneParticle(16, 31.4f, 90, row.speed);
        ASSERT_TRUE(e.setCollision(layer, PCM_BOUNCE, 0.5f));
        ASSERT_TRUE(e.update(0.05f));
        ASSERT_EQ(e.getLiveCount(), 1);
        EXPECT_NEAR(e.getParticles()[0].vy, row.bounced, 1e-3) << row.speed;
        EXPECT_LE(e.getParticles()[0].y, 31.5f) << row.speed;
        // The reference is dead after this; the next row makes an emitter of its own on the same
        // layer.
        mgr().close(e.getID());
    }
}

TEST_F(ParticleMotionTest, CollisionSetsReflectTheVelocityAtTheSurface) {
    Physics& physics = Main::instance().physics();
    const int set = physics.createCollisionSet("floor");
    // The rectangle is given by corner and size, so its top edge is at y 40 and it spans x -100 to
    // 100.
    ASSERT_GT(physics.addColliderRectangle(set, -100, 40, 200, 10), 0);
    ParticleEmitter& e = oneParticle(0, 35, 90, 100);
    ASSERT_TRUE(e.setCollisionMode(PCM_BOUNCE, 0.5f));
    ASSERT_TRUE(e.setCollisionSet(set));
    ASSERT_TRUE(e.update(0.1f));
    const Particle& p = e.getParticles()[0];
    EXPECT_NEAR(p.vy, -50.0f, 1e-3);
    EXPECT_LT(p.y, 40.0f);
    // The full move would be 10 units, from 35 to 45, and meets the surface halfway. The particle
    // is left just above 40 with its velocity reversed; the rest of the step is not spent on the
    // way back, which would have put it near 37.5.
    EXPECT_GT(p.y, 39.99f);
    EXPECT_EQ(p.collided, 1);
}

TEST_F(ParticleMotionTest, AMoveIntoASetAndATileFloorBouncesOffBoth) {
    Physics& physics = Main::instance().physics();
    const int set = physics.createCollisionSet("wall");
    ASSERT_GT(physics.addColliderRectangle(set, 20, -100, 10, 200), 0);
    // At 45 degrees both speeds are 70.71, so a step of 0.1 s aims at about (23.07, 35.07). That
    // crosses the wall at x 20 and the floor at y 32 in the same move, each after 4 units.
    ParticleEmitter& e = oneParticle(16, 28, 45, 100);
    ASSERT_TRUE(e.setCollision(floorLayer(), PCM_BOUNCE, 0.5f));
    ASSERT_TRUE(e.setCollisionSet(set));
    ASSERT_TRUE(e.update(0.1f));
    const Particle& p = e.getParticles()[0];
    EXPECT_NEAR(p.vx, -0.5f * 70.71f, 0.05f) << "off the wall of the set";
    EXPECT_NEAR(p.vy, -0.5f * 70.71f, 0.05f) << "off the tile floor";
    EXPECT_LT(p.x, 20.0f);
    EXPECT_LE(p.y, 32.0f);
}

TEST_F(ParticleMotionTest, StopHoldsTheParticleUntilItDiesAndKillRemovesIt) {
    SceneLayerTile* layer = floorLayer();
    // Both rules have a chance of 1, so the effect counts below tell exactly which events took
    // place.
    const vector<ParticleSubEmitter> rules{{PEP_EXPLOSION, PSE_ON_DEATH, 1, 0}, {PEP_RAIN_SPLASH, PSE_ON_COLLISION, 1, 0}};

    ParticleEmitter& stop = oneParticle(16, 31, 90, 40);
    ASSERT_TRUE(stop.setSubEmitters(rules));
    ASSERT_TRUE(stop.setCollision(layer, PCM_STOP, 0));
    inside(stop).particles.spin[0] = 90;
    // Three updates add up to 0.1 + 0.1 + 0.15 = 0.35 s, so the particle outlives the first two
    // and dies in the third.
    inside(stop).particles.life[0] = 0.3f;
    ASSERT_TRUE(stop.update(0.1f));
    // A copy, because the later updates change the emitter's own particles.
    const Particle held = stop.getParticles()[0];
    EXPECT_EQ(held.stuck, 1);
    EXPECT_EQ(held.vy, 0.0f);
    EXPECT_EQ(effects(PEP_RAIN_SPLASH), 1);
    EXPECT_EQ(effects(PEP_EXPLOSION), 0);
    ASSERT_TRUE(stop.update(0.1f));
    EXPECT_EQ(stop.getParticles()[0].y, held.y);
    // A held particle no longer moves but keeps turning: 90 degrees per second for 0.1 s adds 9.
    EXPECT_FLOAT_EQ(stop.getParticles()[0].rotation, held.rotation + 9.0f);
    ASSERT_TRUE(stop.update(0.15f));
    EXPECT_EQ(stop.getLiveCount(), 0);
    EXPECT_EQ(effects(PEP_EXPLOSION), 1);

    ParticleEmitter& kill = oneParticle(16, 31, 90, 40);
    ASSERT_TRUE(kill.setSubEmitters(rules));
    ASSERT_TRUE(kill.setCollision(layer, PCM_KILL, 0));
    ASSERT_TRUE(kill.update(0.1f));
    EXPECT_EQ(kill.getLiveCount(), 0);
    // The counts include the one effect of each kind left by the first emitter. Killing on contact
    // is both a collision and a death, so both rules fire in one update.
    EXPECT_EQ(effects(PEP_EXPLOSION), 2);
    EXPECT_EQ(effects(PEP_RAIN_SPLASH), 2);
}

TEST_F(ParticleMotionTest, OnlyTheFirstBounceTriggersCollisionRules) {
    SceneLayerTile* layer = floorLayer();
    ParticleEmitter& e = oneParticle(16, 20, 90, 100);
    ASSERT_TRUE(e.setSubEmitters({{PEP_RAIN_SPLASH, PSE_ON_COLLISION, 1, 0.5f}}));
    ASSERT_TRUE(e.setCollision(layer, PCM_BOUNCE, 1));
    // The pull of 400 brings the particle back down after each bounce, which at full bounce loses
    // no speed by itself.
    ASSERT_TRUE(e.setPhysics(0, 400, 0));
    int bounces = 0;
    float lastVy = 100;
    for (int i = 0; i < 40; ++i) {
        ASSERT_TRUE(e.update(0.05f));
        const float vy = e.getParticles()[0].vy;
        // Counts only a turn from falling to rising. The change from rising to falling at the top
        // of the arc also flips the sign, but is left out by the last condition.
        bounces += (vy < 0) != (lastVy < 0) && vy < 0;
        lastVy = vy;
    }
    EXPECT_GE(bounces, 2);
    EXPECT_EQ(effects(PEP_RAIN_SPLASH), 1);
}

TEST_F(ParticleMotionTest, FieldsAndTheSpeedLimitShapeTheVelocity) {
    ParticleEmitter& e = emitter();
    ParticleEmitter::PIMPL& p = inside(e);
    ASSERT_TRUE(e.setAttraction(8, 100, 2));
    Particle near{}, far{};
    near.x = 50;
    far.x = 150;
    // At distance 50 of a radius of 100 the share is (1 - 0.5) squared, or 0.25, and 0.25 * 8 over
    // one second gives 2. At 150 the particle is outside the radius and feels nothing.
    p.applyForces(near, 1.0f);
    p.applyForces(far, 1.0f);
    EXPECT_FLOAT_EQ(near.vx, -2.0f);  // a quarter of the strength, toward the emitter
    EXPECT_EQ(far.vx, 0.0f);

    // Attraction is switched off first so that the orbit force alone shapes the next result.
    ASSERT_TRUE(e.setAttraction(0, 0, 0));
    ASSERT_TRUE(e.setOrbit(10, 0, 0));
    Particle right{};
    right.x = 10;
    p.applyForces(right, 1.0f);
    EXPECT_EQ(right.vx, 0.0f);
    // The push is at right angles to the line to the emitter: a particle to its right is sent up,
    // with no change along x. A radius of 0 does not cut the force off at distance 10.
    EXPECT_FLOAT_EQ(right.vy, -10.0f);

    ParticleEmitter& limited = fixedEmitter(0, 80);
    ASSERT_TRUE(limited.setVelocityLimit(50));
    ASSERT_EQ(limited.burst(1), 1);
    // The limit already applies when the particle is spawned, before any update. A limit of 0
    // means none, so the second particle keeps its 80.
    EXPECT_FLOAT_EQ(limited.getParticles()[0].vx, 50.0f);
    ASSERT_TRUE(limited.setVelocityLimit(0));
    ASSERT_EQ(limited.burst(1), 1);
    EXPECT_FLOAT_EQ(limited.getParticles()[1].vx, 80.0f);
}

TEST_F(ParticleMotionTest, TriggerChancesAreReproducibleAndDepthEndsChains) {
    auto queued = [this](unsigned seed, int depth) {
        ParticleEmitter& e = emitter();
        ParticleEmitter::PIMPL& p = inside(e);
        EXPECT_TRUE(e.setSubEmitters({{PEP_EXPLOSION, PSE_ON_DEATH, 0.25f, 0}}));
        EXPECT_TRUE(e.setSeed(seed));
        p.subEmitterDepth = depth;
        std::vector<bool> hits;
        for (int i = 0; i < 200; ++i) {
            // Emptied before every trigger, so that the check after it tells the outcome of that
            // one draw.
            p.pendingSpawns.clear();
            p.triggerSubEmitters(Particle{}, PSE_ON_DEATH);
            hits.push_back(!p.pendingSpawns.empty());
        }
        return hits;
    };
    const std::vector<bool> first = queued(5, 0);
    // Each call makes a new emitter with another id, so equal results show that the draws depend
    // on the seed set here and not on the emitter.
    EXPECT_EQ(first, queued(5, 0));
    const auto count = std::count(first.begin(), first.end(), true);
    // A chance of 0.25 over 200 draws gives 50 on average, with a standard deviation of about 6,
    // so the bounds leave more than three deviations on either side.
    EXPECT_GT(count, 30);
    EXPECT_LT(count, 70);
    const std::vector<bool> deep = queued(5, 4);
    EXPECT_EQ(std::count(deep.begin(), deep.end(), true), 0);
}

// Emitters without collisions or fields step their particles as whole arrays; the result
// equals the per-particle routine's bit for bit, with every force left out or in and particles
// that are stuck, dying, not finite or about to overflow, and the death effects come in the same
// order with the same random draws.
TEST_F(ParticleMotionTest, ArrayStepsEqualTheParticleRoutine) {
    const float inf = std::numeric_limits<float>::infinity(), nan = std::numeric_limits<float>::quiet_NaN();
    // The rows cover the edge cases. For instance, 3.4e38 plus 3e38 * 0.1 exceeds the largest
    // float when no force acts, and 2e19 squared overflows in a speed computation although the
    // speed itself is finite. A life of 0.01 ends in the first step.
    struct Seed {
        float x, y, vx, vy, life;
        uint8_t stuck;
    } const seeds[] = {{0, 0, 10, -5, 5, 0},      {1, 1, 3, 3, 5, 1},    {2, 2, 7, 7, 0.01f, 0},
                       {3, 3, nan, 0, 5, 0},      {3.4e38f, 0, 3e38f, 0, 5, 0}, {4, 4, -0.0f, -0.0f, inf, 0},
                       {-0.0f, 5, -0.0f, 1, 5, 0}, {6, 6, 1, 1, 0.01f, 1}, {7, 7, 1, 1, nan, 0},
                       {8, 8, 2e19f, 2e19f, 5, 0}, {9, 9, -4, 2, 5, 0}};
    // Each bit switches one influence, so all 32 combinations are tried. For example, 19 = 16 + 2
    // + 1 means turbulence with both pushes, but no speed limit.
    for (int forces = 0; forces < 32; ++forces) {
        ParticleEmitter* pair[2];
        const bool turbulent = forces & 16;
        for (ParticleEmitter*& e : pair) {
            e = &emitter();
            ASSERT_TRUE(e->setPhysics(forces & 1 ? 30.0f : 0.0f, forces & 2 ? 98.0f : 0.0f, forces & 4 ? 0.5f : 0.0f));
            ASSERT_TRUE(e->setVelocityLimit(forces & 8 ? 40.0f : 0.0f));
            ASSERT_TRUE(e->setTurbulence(turbulent ? 30.0f : 0.0f));
            // With turbulence, death effects of uncertain chance would take the particle routine.
            ASSERT_TRUE(e->setSubEmitters({{PEP_EXPLOSION, PSE_ON_DEATH, turbulent ? 1.0f : 0.5f, 1}}));
            ASSERT_TRUE(e->setSeed(9));
            for (int round = 0; round < 3; ++round)
                for (const Seed& s : seeds) {
                    Particle p{};
                    p.x = s.x + float(round);
                    p.y = s.y;
                    p.vx = s.vx;
                    p.vy = s.vy;
                    p.life = p.lifeTotal = s.life;
                    p.spin = 45;
                    p.stuck = s.stuck;
                    // Pushed straight into the store rather than spawned by a burst, so both
                    // emitters hold identical particles in the same order.
                    inside(*e).particles.push(p);
                }
        }
        ParticleEmitter::PIMPL& arrays = inside(*pair[0]);
        ParticleEmitter::PIMPL& single = inside(*pair[1]);
        for (int step = 0; step < 2; ++step) {
            arrays.stepAll(0.1f);
            // Survivors are moved down over the dead ones in place. As kept never exceeds i, no
            // particle is overwritten before it is read, and the order stays the same, which the
            // comparison by position needs.
            size_t kept = 0;
            for (size_t i = 0; i < single.particles.size(); ++i) {
                Particle p = single.particles.get(i);
                if (single.stepParticle(p, 0.1f)) single.particles.set(kept++, p);
            }
            single.particles.truncate(kept);
        }
        const vector<Particle>& a = pair[0]->getParticles();
        const vector<Particle>& b = pair[1]->getParticles();
        ASSERT_EQ(a.size(), b.size()) << forces;
        // Compares bytes because float equality would reject a NaN that matches and accept 0 for
        // -0.
        EXPECT_EQ(std::memcmp(a.data(), b.data(), a.size() * sizeof(Particle)), 0) << forces;
        EXPECT_TRUE(arrays.simulationError) << forces;
        ASSERT_EQ(arrays.pendingSpawns.size(), single.pendingSpawns.size()) << forces;
        // Keeps the loop below from passing on two empty queues.
        EXPECT_FALSE(arrays.pendingSpawns.empty());
        for (size_t i = 0; i < arrays.pendingSpawns.size(); ++i) {
            EXPECT_EQ(arrays.pendingSpawns[i].x, single.pendingSpawns[i].x) << forces;
            EXPECT_EQ(arrays.pendingSpawns[i].vy, single.pendingSpawns[i].vy) << forces;
        }
        // Equal states after both steps mean neither way drew more random numbers than the other.
        EXPECT_EQ(arrays.rngState, single.rngState) << forces;
    }
}

}  // namespace

// Emission: the status changes, bursts, rate and distance emission within a step, looping
// cycles, warm-up, the simulation scale, reproducibility per seed and the event cap.
#include <cstring>

#include "particle_fixture.h"

namespace {

using namespace Kestrova;

// A long-lived still emitter, so that every particle it ever emitted is still counted.
ParticleEmitter& still(ParticleEmitter& e) {
    // EXPECT is used because ASSERT needs a function that returns void. The 4096 slots keep a full
    // pool from hiding spawns.
    EXPECT_TRUE(e.setLifeSpan(100, 100));
    EXPECT_TRUE(e.setSpeed(0, 0));
    EXPECT_TRUE(e.setMaxParticles(4096));
    return e;
}

// Follows a one-shot effect from play() to its end and through a second run.
TEST_F(ParticleTest, TimeZeroBurstsFireOnPlayAndDurationZeroFinishes) {
    ParticleEmitter& e = emitter();
    ASSERT_TRUE(e.setPosition(5, 6));
    ASSERT_TRUE(e.setBursts({{0, 20}}));
    ASSERT_TRUE(e.setDuration(0));
    ASSERT_TRUE(e.setLifeSpan(0.5f, 0.5f));
    ASSERT_TRUE(e.play());
    // play() itself fires the burst, before any update, so the particles still have their whole
    // life.
    ASSERT_EQ(e.getLiveCount(), 20);
    for (const Particle& p : e.getParticles()) {
        EXPECT_EQ(p.x, 5.0f);
        EXPECT_EQ(p.y, 6.0f);
        EXPECT_EQ(p.life, p.lifeTotal);
    }
    // Leaves 0.2 s of the 0.5 s life. The emitter counts as running until its last particle dies
    // in the next step.
    ASSERT_TRUE(e.update(0.3f));
    EXPECT_EQ(e.getLiveCount(), 20);
    EXPECT_EQ(e.status(), GS_ENABLED);
    ASSERT_TRUE(e.update(0.3f));
    EXPECT_EQ(e.getLiveCount(), 0);
    EXPECT_EQ(e.status(), GS_ONESHOT_END);
    ASSERT_TRUE(e.play());
    EXPECT_EQ(e.getLiveCount(), 20);
}

// The counts go 3, 6, 9: one burst at play() and one at each full second. The last half second
// crosses no cycle start and adds nothing.
TEST_F(ParticleTest, LoopingCyclesFireTheirBurstAtEveryStart) {
    ParticleEmitter& e = still(emitter());
    ASSERT_TRUE(e.setBursts({{0, 3}}));
    ASSERT_TRUE(e.setDuration(1));
    ASSERT_TRUE(e.play());
    EXPECT_EQ(e.getLiveCount(), 3);
    ASSERT_TRUE(e.update(1.0f));
    EXPECT_EQ(e.getLiveCount(), 6);
    ASSERT_TRUE(e.update(1.0f));
    EXPECT_EQ(e.getLiveCount(), 9);
    ASSERT_TRUE(e.update(0.5f));
    EXPECT_EQ(e.getLiveCount(), 9);
}

TEST_F(ParticleTest, RateEmissionSpreadsParticlesOverTheStep) {
    ParticleEmitter& e = emitter();
    ASSERT_TRUE(e.setEmissionRate(10));
    ASSERT_TRUE(e.setSpeed(0, 0));
    ASSERT_TRUE(e.setLifeSpan(10, 10));
    ASSERT_TRUE(e.play());
    ASSERT_TRUE(e.update(0.25f));
    ASSERT_EQ(e.getLiveCount(), 2);
    // Spawned 0.1 s and 0.2 s into the step, then aged by the rest of it.
    EXPECT_NEAR(e.getParticles()[0].life, 9.85f, 1e-5);
    // The second particle is 0.25 - 0.2 = 0.05 s old, which leaves 9.95 of its 10 s.
    EXPECT_NEAR(e.getParticles()[1].life, 9.95f, 1e-5);
    // 10 per second over 0.25 s makes 2.5 particles; the half left over is carried into the next
    // step.
    EXPECT_NEAR(inside(e).rateAccumulator, 0.5f, 1e-5);
}

TEST_F(ParticleTest, BurstsFillTheFreeSlotsInAnyStatus) {
    ParticleEmitter& e = fixedEmitter(0, 10);
    ASSERT_TRUE(e.setMaxParticles(8));
    EXPECT_EQ(e.burst(0), EC_BAD_ARGUMENT);
    // burst() returns how many particles it spawned, which may be fewer than asked for.
    EXPECT_EQ(e.burst(5), 5);
    ASSERT_TRUE(e.update(0.5f));
    // The emitter has not been played yet, so update() succeeds without moving its particles.
    EXPECT_EQ(e.getParticles()[0].x, 0.0f);
    // Five of the eight slots are taken, so only three of the five fit.
    EXPECT_EQ(e.burst(5), 3);
    ASSERT_TRUE(e.play());
    ASSERT_TRUE(e.update(0.5f));
    EXPECT_FLOAT_EQ(e.getParticles()[0].x, 5.0f);
}

TEST_F(ParticleTest, PauseResumesTheCycleAndStopRestartsIt) {
    ParticleEmitter& e = still(emitter());
    ASSERT_TRUE(e.setBursts({{0, 2}}));
    ASSERT_TRUE(e.setDuration(10));
    ASSERT_TRUE(e.play());
    ASSERT_TRUE(e.update(0.5f));
    ASSERT_TRUE(e.pause());
    EXPECT_EQ(e.status(), GS_PAUSED);
    // Time passed while paused must not count: elapsed is still 0.5 s after resuming, and the
    // burst at time 0 does not fire again.
    ASSERT_TRUE(e.update(0.5f));
    ASSERT_TRUE(e.play());
    EXPECT_EQ(e.getLiveCount(), 2);
    EXPECT_FLOAT_EQ(inside(e).elapsed, 0.5f);

    ASSERT_TRUE(e.stop());
    // Pausing a stopped emitter succeeds but leaves its status alone.
    EXPECT_TRUE(e.pause());
    EXPECT_EQ(e.status(), GS_NONE);
    // Works out the state right after seeding on a separate object with the same id and seed, so
    // that the emitter's own stream is not disturbed.
    const uint64_t seeded = [&] {
        ParticleEmitter::PIMPL copy(static_cast<uint32_t>(e.getID()), "copy");
        copy.seed = e.getSeed();
        copy.seedStream();
        return copy.rngState;
    }();
    ASSERT_TRUE(e.play());
    // stop() kept the two live particles, and the new cycle's burst adds two more.
    EXPECT_EQ(e.getLiveCount(), 4);
    EXPECT_EQ(inside(e).elapsed, 0.0f);
    EXPECT_NE(inside(e).rngState, seeded);  // two draws per spawned particle came after the reseed
    ASSERT_TRUE(e.setVisible(false));
    EXPECT_EQ(e.status(), GS_HIDDEN);
    ASSERT_TRUE(e.setVisible(true));
    EXPECT_EQ(e.status(), GS_ENABLED);
}

// Compares a 2 s warm-up with the same time stepped by hand, particle by particle.
TEST_F(ParticleTest, ResetReplaysTheWarmUpAndDropsItsSpawns) {
    ParticleEmitter& e = emitter();
    ASSERT_TRUE(e.applyPreset(PEP_BUBBLES));
    ASSERT_TRUE(e.setWarmUp(2));
    ASSERT_TRUE(e.reset());
    EXPECT_EQ(e.status(), GS_ENABLED);
    EXPECT_TRUE(inside(e).pendingSpawns.empty());
    const vector<Particle> first = e.getParticles();
    ASSERT_GT(first.size(), 20u);

    // The same 2 s stepped by hand from a fresh start.
    ParticleEmitter& manual = emitter();
    ASSERT_TRUE(manual.applyPreset(PEP_BUBBLES));
    // Without this, play() could add a warm-up of the preset's own to the steps made by hand.
    ASSERT_TRUE(manual.setWarmUp(0));
    // The two emitters have different ids and so different default seeds.
    ASSERT_TRUE(manual.setSeed(e.getSeed()));
    ASSERT_TRUE(manual.play());
    float w = 2.0f;
    while (w > 0) {
        // Steps of 1/60 s, the last one being whatever is left. The comparison below is exact, so
        // these steps must match those of the warm-up.
        const float step = std::min(w, 0.016666668f);
        ASSERT_TRUE(manual.update(step));
        w -= step;
    }
    ASSERT_EQ(manual.getLiveCount(), int(first.size()));
    for (size_t i = 0; i < first.size(); ++i) {
        EXPECT_EQ(manual.getParticles()[i].x, first[i].x) << i;
        EXPECT_EQ(manual.getParticles()[i].vy, first[i].vy) << i;
    }
    ASSERT_TRUE(e.reset());
    EXPECT_EQ(e.getParticles()[5].x, first[5].x);
}

TEST_F(ParticleTest, SimulationScaleStretchesOrFreezesTime) {
    ParticleEmitter& e = fixedEmitter(0, 10);
    ASSERT_EQ(e.burst(1), 1);
    ASSERT_TRUE(e.play());
    // At scale 0 an update succeeds but no time passes: the particle stays, and the emitter's move
    // gives it no velocity.
    ASSERT_TRUE(e.setSimulationScale(0));
    ASSERT_TRUE(e.setPosition(50, 0));
    ASSERT_TRUE(e.update(0.5f));
    EXPECT_EQ(e.getParticles()[0].x, 0.0f);
    EXPECT_EQ(inside(e).velocityX, 0.0f);
    ASSERT_TRUE(e.setSimulationScale(2));
    // The limit applies to scaled time: 0.6 * 2 = 1.2 s is refused and moves nothing, while 0.5 *
    // 2 = 1 s passes and carries the particle 10 units.
    EXPECT_FALSE(e.update(0.6f));
    EXPECT_EQ(e.getParticles()[0].x, 0.0f);
    EXPECT_TRUE(e.update(0.5f));
    EXPECT_FLOAT_EQ(e.getParticles()[0].x, 10.0f);
    EXPECT_FALSE(e.update(-0.1f));
    EXPECT_FALSE(e.update(1.5f));
}

TEST_F(ParticleTest, DistanceEmissionFollowsMovesButNotTeleports) {
    ParticleEmitter& e = still(emitter());
    ASSERT_TRUE(e.setEmissionDistance(10));
    ASSERT_TRUE(e.play());
    ASSERT_TRUE(e.update(0.1f));
    // The jump of 1000 units emits nothing and becomes the new starting point for measuring
    // distance.
    ASSERT_TRUE(e.teleport(1000, 0));
    ASSERT_TRUE(e.update(0.1f));
    EXPECT_EQ(e.getLiveCount(), 0);
    ASSERT_TRUE(e.setPosition(2000, 0));
    ASSERT_TRUE(e.update(0.1f));
    // Moving from 1000 to 2000 at one particle per 10 units gives 100, the first at 1010 and the
    // last on the new position.
    ASSERT_EQ(e.getLiveCount(), 100);
    EXPECT_FLOAT_EQ(e.getParticles()[0].x, 1010.0f);
    EXPECT_FLOAT_EQ(e.getParticles()[99].x, 2000.0f);
}

// The same effect twice, each from a fresh kit: every particle equal bit for bit.
TEST_F(ParticleTest, ASeedReplaysTheSameEffect) {
    auto run = [this] {
        ParticleEmitter& e = emitter();
        EXPECT_TRUE(e.applyPreset(PEP_FIREWORK_BURST));
        EXPECT_TRUE(e.setSeed(1234));
        EXPECT_TRUE(e.setTurbulence(50));
        EXPECT_TRUE(e.play());
        for (int i = 0; i < 10; ++i) EXPECT_TRUE(e.update(0.02f));
        const vector<Particle>& p = e.getParticles();
        // Copies the particles out, because the emitter goes away with the kit before the second
        // run.
        return std::vector<Particle>(p.begin(), p.end());
    };
    const std::vector<Particle> first = run();
    Main::terminate();
    Main::instance();
    made = 100;
    const std::vector<Particle> second = run();
    ASSERT_EQ(first.size(), second.size());
    ASSERT_GT(first.size(), 200u);
    // Comparing bytes is stricter than ==, which would take 0.0 and -0.0 for equal.
    EXPECT_EQ(std::memcmp(first.data(), second.data(), first.size() * sizeof(Particle)), 0);
}

TEST_F(ParticleTest, TheEventCapWarnsOncePerRun) {
    ParticleEmitter& e = emitter();
    ASSERT_TRUE(e.setEmissionRate(1000000));
    ASSERT_TRUE(e.setMaxParticles(16));
    ASSERT_TRUE(e.play());
    // 1000000 per second over 0.01 s asks for 10000 events, above the cap of 8192, so update()
    // returns false although the pool has been filled.
    EXPECT_FALSE(e.update(0.01f));
    EXPECT_FALSE(e.update(0.01f));
    EXPECT_EQ(e.getLiveCount(), 16);
    ASSERT_TRUE(e.stop());
    ASSERT_TRUE(e.play());
    EXPECT_FALSE(e.update(0.01f));
    const std::string log = logText();
    const std::string line = "[ParticleEmitter] Warning: 'fx1' exceeded 8192 emission events in one update.";
    size_t count = 0;
    for (size_t at = log.find(line); at != std::string::npos; at = log.find(line, at + 1)) ++count;
    // Three updates went over the cap but in only two runs; stop() and play() arm the warning
    // again.
    EXPECT_EQ(count, 2u);
}

}  // namespace

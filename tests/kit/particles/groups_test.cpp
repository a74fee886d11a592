// Owner groups, scene objects' emitters, one-shot effects and the effects particles queue.
#include <Kestrova/Archive.h>

#include <cstdio>

#include "particle_fixture.h"
#include "particles/particle_mgr_pimpl.h"

namespace {

using namespace Kestrova;

// Checks how the manager keeps emitters in groups keyed by owner, and how one-shot effects are
// started, limited and cleaned up. The tests reach the manager's inner part through groups(), so
// they can queue spawns, bind emitters and raise the updating flag directly, while mgr() gives the
// public view of the same state. An effect passes from a dying particle into its emitter's queue,
// and the manager's update then turns the queue into new emitters. Ended one-shots disappear
// during that update too.
class ParticleGroupTest : public ParticleTest {
protected:
    ParticleMgr::PIMPL& groups() { return partOf<ParticleMgr::PIMPL>(mgr()); }
    // Owners are keys only; the manager never touches them.
    SceneObject* owner(int n) { return reinterpret_cast<SceneObject*>(&keys[n]); }
    // Each element lends one distinct address, so owner(n) takes n from 0 to 3.
    char keys[4] = {};
};

TEST_F(ParticleGroupTest, OneShotsPlayUntilTheyEndAndAreNamedUniquely) {
    EXPECT_EQ(mgr().playOneShot(PEP_FIRE, 0, 0), EC_BAD_ARGUMENT);
    EXPECT_EQ(mgr().playOneShot(PEP_EXPLOSION, 1e10f, 0), -509);
    // Both refused calls must leave no half-made emitter behind.
    EXPECT_EQ(mgr().getCount(), 0);
    const int first = mgr().playOneShot(PEP_EXPLOSION, 10, 20);
    ASSERT_GT(first, 0);
    EXPECT_EQ(mgr().get(first)->getName(), "ParticleOneShot");
    EXPECT_EQ(mgr().get(first)->getLiveCount(), 260);
    const int second = mgr().playOneShot(PEP_MUZZLE_FLASH, 0, 0);
    ASSERT_GT(second, 0);
    EXPECT_NE(mgr().get(second)->getName(), "ParticleOneShot");
    EXPECT_EQ(mgr().get(second)->getName().rfind("ParticleOneShot_", 0), 0u);
    int updates = 0;
    // The id is looked up again on every pass because the manager closes the emitter once it ends,
    // which would leave a kept pointer dangling. The limit of 100 steps, 5 s in all, keeps a
    // one-shot that never ends from hanging the test.
    while (mgr().get(first) && updates < 100) {
        ASSERT_TRUE(mgr().update(0.05f));
        ++updates;
    }
    EXPECT_EQ(mgr().get(first), nullptr);
    EXPECT_GE(updates, 12);  // 0.7 s of the longest life at least
    EXPECT_EQ(mgr().getCount(), 0);
}

TEST_F(ParticleGroupTest, DyingParticlesStartTheirEffectsWithinTheCaps) {
    ParticleEmitter& e = emitter();
    ASSERT_TRUE(e.setMaxParticles(600));
    // Equal bounds give every particle a life of 0.1 s, so the single update of 0.2 s below kills
    // all 300 at once. With a chance of 1, each death asks for an effect.
    ASSERT_TRUE(e.setLifeSpan(0.1f, 0.1f));
    ASSERT_TRUE(e.setSubEmitters({{PEP_BUBBLE_POP, PSE_ON_DEATH, 1, 0}}));
    ASSERT_EQ(e.burst(300), 300);
    ASSERT_TRUE(e.play());
    EXPECT_TRUE(mgr().update(0.2f));
    // 300 deaths: 256 queued by the emitter, 256 started by the update.
    EXPECT_EQ(mgr().getCount(), 1 + 256);
    EXPECT_TRUE(inside(e).pendingSpawns.empty());
}

TEST_F(ParticleGroupTest, ChainsOfEffectsStopFourLevelsDown) {
    auto spawnAt = [this](int depth) {
        vector<SubEmitterSpawn> spawns{{PEP_FIREWORK_ROCKET, 0, 0, 0, 0, depth}};
        // The spawns are handed over directly, outside an update, so the count is put back to zero
        // here and each call starts with none used.
        groups().subEmitterSpawnCount = 0;
        return groups().spawnSubEmitters(mgr(), spawns, nullptr);
    };
    ASSERT_TRUE(spawnAt(4));
    ASSERT_EQ(mgr().getCount(), 1);
    ParticleEmitter& deepest = *mgr().get(0x16000000);
    EXPECT_EQ(inside(deepest).subEmitterDepth, 4);
    // A life of 0.01 s runs out within the 0.05 s update, so the rocket dies at depth 4, where its
    // death may not start a fifth level.
    inside(deepest).particles.life[0] = 0.01f;
    ASSERT_TRUE(mgr().update(0.05f));
    EXPECT_EQ(mgr().getCount(), 0);  // ended without starting its burst
    EXPECT_TRUE(spawnAt(5));         // depth above 4 is skipped
    EXPECT_EQ(mgr().getCount(), 0);
    // Asked directly, depth 5 is answered with an error code, while the queue above skips it and
    // still reports success.
    EXPECT_EQ(groups().spawnOneShot(mgr(), PEP_EXPLOSION, 0, 0, 0, 0, 5, nullptr), -508);
}

TEST_F(ParticleGroupTest, GroupsCloseAsAWholeAndFollowRebinding) {
    EXPECT_EQ(groups().closeGroup(mgr(), nullptr), -2048);
    EXPECT_EQ(groups().closeGroup(mgr(), owner(0)), 0);
    EXPECT_EQ(groups().createObjectEmitterFromPreset(mgr(), PEP_RAIN, nullptr), EC_BAD_ARGUMENT);
    EXPECT_EQ(groups().createObjectEmitterFromPreset(mgr(), 39, owner(0)), EC_BAD_ARGUMENT);
    const int a = groups().createObjectEmitterFromPreset(mgr(), PEP_RAIN, owner(0));
    const int b = groups().createObjectEmitterFromPreset(mgr(), PEP_SNOW, owner(0));
    ASSERT_GT(a, 0);
    ASSERT_GT(b, 0);
    EXPECT_EQ(mgr().get(a)->getName(), "ParticleScene");
    EXPECT_EQ(mgr().get(a)->status(), GS_NONE);
    EXPECT_EQ(groups().findGroup(nullptr), nullptr);
    ASSERT_NE(groups().findGroup(owner(0)), nullptr);

    // Moving the only two emitters empties the first owner's group, which then no longer exists.
    // The new group lists them in the order they were bound.
    groups().bindEmitter(mgr().get(a), owner(1));
    groups().bindEmitter(mgr().get(b), owner(1));
    EXPECT_EQ(groups().findGroup(owner(0)), nullptr);
    EXPECT_EQ(*groups().findGroup(owner(1)), (vector<int>{a, b}));
    // Stands in for an update in progress, during which a group may not be closed. It must be
    // cleared again or the next close would be refused too.
    groups().updating = true;
    EXPECT_EQ(groups().closeGroup(mgr(), owner(1)), -2048);
    groups().updating = false;
    EXPECT_EQ(groups().closeGroup(mgr(), owner(1)), 0);
    EXPECT_EQ(mgr().getCount(), 0);
    EXPECT_EQ(groups().findGroup(owner(1)), nullptr);

    EXPECT_EQ(groups().createObjectEmitterFromArchive(mgr(), "", "x", owner(0)), EC_BAD_ARGUMENT);
    const std::string path = uniqueTempPath("fx") + ".kdc";
    std::remove(path.c_str());
    const int archive = Main::instance().archiveMgr().create(path.c_str(), 0);
    ASSERT_GT(archive, 0);
    ASSERT_EQ(Main::instance().archiveMgr().close(archive), 0);
    EXPECT_LT(groups().createObjectEmitterFromArchive(mgr(), path.c_str(), "missing", owner(0)), 0);
    EXPECT_EQ(mgr().getCount(), 0);
    // Neither the failed load nor the test itself may leave the archive open.
    EXPECT_EQ(Main::instance().archiveMgr().getCount(), 0);
}

TEST_F(ParticleGroupTest, ScenesGetTheirEmittersFromArchivesWithSeedsOfTheirOwn) {
    const std::string path = uniqueTempPath("fx") + ".kdc";
    std::remove(path.c_str());
    ParticleEmitter& stored = emitter();
    ASSERT_TRUE(stored.applyPreset(PEP_SNOW));
    ASSERT_EQ(stored.save(path.c_str(), "snow"), 0);
    const int id = groups().createObjectEmitterFromArchive(mgr(), path.c_str(), "snow", owner(2));
    ASSERT_GT(id, 0);
    ParticleEmitter& loaded = *mgr().get(id);
    EXPECT_EQ(loaded.getName(), "ParticleScene");
    EXPECT_EQ(loaded.getPreset(), PEP_SNOW);
    // The product wraps at 32 bits: id 0x16000001 gives 0x843779B9, which is then XORed with the
    // stored seed. As the multiplier is odd, different ids always give different seeds for the
    // same stored emitter.
    EXPECT_EQ(loaded.getSeed(), (static_cast<uint32_t>(id) * 0x9E3779B9u) ^ stored.getSeed());
    EXPECT_EQ(*groups().findGroup(owner(2)), (vector<int>{id}));
}

}  // namespace

// Updates over the worker pool: lanes chosen by the cost model, parallel results equal to
// serial ones bit for bit, and requests that are refused as a whole. Run under tsan too.
#include <Kestrova/SceneObject.h>

#include <algorithm>
#include <cstring>

#include "particle_fixture.h"
#include "particles/particle_mgr_pimpl.h"
#include "scene/scene_access.h"
#include "scene/scene_layer_object_pimpl.h"

namespace {

using namespace Kestrova;

// Runs particle updates with a chosen number of worker threads and reads from the manager's
// private part how the work was split. useWorkers() sets the thread count, run() builds a
// repeatable load and returns its particles, and each update leaves its lane and job counts in the
// pool for the tests to check. Lanes include the calling thread, so two workers allow three lanes.
class ParticleWorkersTest : public ParticleTest {
protected:
    ParticleMgr::PIMPL& pool() { return partOf<ParticleMgr::PIMPL>(mgr()); }
    void useWorkers(int count) {
        // The old threads go first, so the pool ends up with exactly the count asked for.
        pool().destroyWorkers();
        pool().createWorkers(count);
        // A failed ASSERT leaves only this helper; the calling test goes on.
        ASSERT_EQ(pool().workerCount, count);
    }
    // Emitters of equal presets and seeds, stepped `updates` times; every particle of every
    // emitter in creation order.
    std::vector<Particle> run(int emitters, int updates) {
        for (int i = 0; i < emitters; ++i) {
            ParticleEmitter& e = emitter();
            // The preset comes first because it sets many values at once; the fixed seed,
            // turbulence, cap and rate have to come after it to hold.
            EXPECT_TRUE(e.applyPreset(i % 2 ? PEP_FOUNTAIN : PEP_SMOKE));
            EXPECT_TRUE(e.setSeed(100 + i));
            EXPECT_TRUE(e.setTurbulence(30));
            EXPECT_TRUE(e.setMaxParticles(2000));
            // 500 a second over the 12 steps of 1/60 s used below, 0.2 s in all, is about 100
            // particles per emitter, far below the cap of 2000.
            EXPECT_TRUE(e.setEmissionRate(500));
            EXPECT_TRUE(e.play());
        }
        for (int u = 0; u < updates; ++u) EXPECT_TRUE(mgr().update(1.0f / 60.0f));
        std::vector<Particle> all;
        for (int i = 0; i < emitters; ++i) {
            // Ids are taken to count up from 0x16000000, which holds only if no emitter was made
            // before. A second run therefore needs a restarted kit.
            const vector<Particle>& p = mgr().get(0x16000000 + i)->getParticles();
            all.insert(all.end(), p.begin(), p.end());
        }
        return all;
    }
};

TEST_F(ParticleWorkersTest, ParallelUpdatesEqualSerialOnes) {
    // No workers at all gives the serial result that the others are measured against.
    useWorkers(0);
    const std::vector<Particle> serial = run(6, 12);
    std::vector<int> lanesSeen;
    for (int workers : {1, 2}) {
        // Restarting removes the emitters of the last run and lets ids begin at 0x16000000 again,
        // as run() expects; made goes back to zero along with them.
        Main::terminate();
        Main::instance();
        made = 0;
        useWorkers(workers);
        const std::vector<Particle> parallel = run(6, 12);
        // Must come before memcmp, which would otherwise read past the end of a shorter result.
        ASSERT_EQ(parallel.size(), serial.size()) << workers;
        // Bytes are compared, not values, so even 0.0 against -0.0 would fail. No result may
        // depend on which lane did the work.
        EXPECT_EQ(std::memcmp(parallel.data(), serial.data(), serial.size() * sizeof(Particle)), 0) << workers;
        // How many lanes were used depends on measured times, so only the relation is fixed: the
        // caller's lane plus those of the workers.
        EXPECT_EQ(pool().lastLanes, 1u + pool().lastWorkerLanes);
    }
}

TEST_F(ParticleWorkersTest, TheModelStartsSerialThenTriesEveryLaneCount) {
    useWorkers(2);
    for (int i = 0; i < 3; ++i) {
        ParticleEmitter& e = emitter();
        ASSERT_TRUE(e.applyPreset(PEP_RAIN));
        ASSERT_TRUE(e.play());
    }
    // With nothing measured yet the first update stays on one lane. The next two try two and three
    // lanes, so that each count has been timed once.
    ASSERT_TRUE(mgr().update(0.01f));
    EXPECT_EQ(pool().lastLanes, 1u);
    EXPECT_EQ(pool().lastJobs, 3u);
    ASSERT_TRUE(mgr().update(0.01f));
    EXPECT_EQ(pool().lastLanes, 2u);
    ASSERT_TRUE(mgr().update(0.01f));
    EXPECT_EQ(pool().lastLanes, 3u);
    EXPECT_EQ(pool().lastWorkerLanes, 2u);
    ASSERT_TRUE(mgr().update(0.01f));
    // From here the choice rests on real timings, which differ between machines, so no exact
    // number can be expected.
    EXPECT_GE(pool().lastLanes, 1u);
}

// Lanes take jobs dearest first; equal costs go by ascending id.
TEST_F(ParticleWorkersTest, LanesTakeJobsDearestFirstThenByAscendingId) {
    useWorkers(2);
    for (int i = 0; i < 4; ++i) emitter();
    ParticleMgr::PIMPL& p = pool();
    const uint64_t costs[] = {50, 50, 80, 50};
    // Jobs and costs are entered by hand instead of through an update, which would measure its own
    // costs.
    for (int i = 0; i < 4; ++i) {
        inside(*mgr().get(0x16000000 + i)).updateCost = costs[i];
        p.jobs.push_back({mgr().get(0x16000000 + i), nullptr, 0.0f, nullptr});
    }
    p.averageJobCost = 50;
    p.laneOverheads = {0, 0, 5, 5};
    // An overhead of 5 is small beside the 230 all jobs cost together, so more than one lane pays.
    // The same call leaves the order of work in sortedJobs.
    EXPECT_GT(p.chooseLaneCount(p.jobs.size()), 1);
    ASSERT_EQ(p.sortedJobs.size(), 4u);
    // The job of cost 80 has index 2 and goes first; the three of cost 50 follow by id. A fixed
    // rule for ties keeps the order the same from run to run.
    const int expected[] = {0x16000002, 0x16000000, 0x16000001, 0x16000003};
    for (size_t i = 0; i < 4; ++i) EXPECT_EQ(p.sortedJobs[i]->emitter->getID(), expected[i]) << i;
    // The handmade jobs must not remain in the pool, where they would outlast this test's use of
    // them.
    p.jobs.clear();
    p.sortedJobs.clear();
}

TEST_F(ParticleWorkersTest, ABadRequestUpdatesNothing) {
    useWorkers(2);
    ParticleEmitter& e = fixedEmitter(0, 10);
    ASSERT_EQ(e.burst(1), 1);
    ASSERT_TRUE(e.play());
    // The first request is good by itself, as the later call with a count of 1 shows. Sent
    // together with the second it must not be carried out either, so the particle stays at 0.
    const ParticleGroupUpdate requests[] = {{nullptr, 0.5f, nullptr}, {nullptr, 1.5f, nullptr}};
    EXPECT_FALSE(pool().updateGroups(mgr(), requests, 2));
    EXPECT_EQ(e.getParticles()[0].x, 0.0f);
    EXPECT_FALSE(pool().updateGroups(mgr(), nullptr, 1));
    EXPECT_TRUE(pool().updateGroups(mgr(), requests, 1));
    // Speed 10 for 0.5 s along +x: the particle moved once, and the refused calls added nothing.
    EXPECT_FLOAT_EQ(e.getParticles()[0].x, 5.0f);
    // Id 0 closes all emitters. An update without any still succeeds, with 0 jobs and 0 lanes.
    ASSERT_TRUE(mgr().close(0) == 0);
    EXPECT_TRUE(mgr().update(0.1f));
    EXPECT_EQ(pool().lastJobs, 0u);
    EXPECT_EQ(pool().lastLanes, 0u);
}

TEST_F(ParticleWorkersTest, CollisionEventsArriveInEmitterOrder) {
    SceneMgr& scenes = Main::instance().sceneMgr();
    Scene* scene = scenes.get(scenes.create("level", 1));
    ASSERT_NE(scene, nullptr);
    SceneLayerObject* layer = scene->accessLayerObject(scene->createLayer("things", SLT_OBJECT, 1, 0, 0));
    ASSERT_NE(layer, nullptr);
    auto* floor = new (std::nothrow) SceneObject();
    // The floor's top edge is at y = 40 and reaches from -100 to 100. Particles start at y = 35
    // and fall 100 * 0.1 = 10, so they would end at 45 and must hit it.
    floor->setPosition(-100, 40);
    ASSERT_TRUE(floor->setSize(200, 10));
    ASSERT_TRUE(floor->setProperty("zovscn_blocks_particles", "true"));
    ASSERT_GT(layer->addObject(floor), 0);
    ASSERT_EQ(layer->getObjectCount(), 1);
    const int set = SceneAccess::objects(*layer).getParticleCollisionSet();
    ASSERT_GT(set, 0);
    char key = 0;
    // The address of a local serves as the group's owner. Both emitters are bound to it, so
    // updateGroup() picks exactly these two.
    SceneObject* owner = reinterpret_cast<SceneObject*>(&key);
    std::vector<int> ids;
    for (int i = 0; i < 2; ++i) {
        ParticleEmitter& e = fixedEmitter(90, 100);
        ASSERT_TRUE(e.setPosition(float(i), 35));
        ASSERT_TRUE(e.setCollisionMode(PCM_BOUNCE, 0.5f));
        ASSERT_TRUE(e.setCollisionObjectLayer(layer));
        ASSERT_EQ(e.burst(2), 2);
        ASSERT_TRUE(e.play());
        pool().bindEmitter(&e, owner);
        ids.push_back(e.getID());
    }
    // One entry is there beforehand: the call has to empty the list first, otherwise 5 would be
    // counted instead of 2 * 2 = 4.
    vector<SceneParticleCollisionEvent> events(1);
    ASSERT_TRUE(pool().updateGroup(mgr(), owner, 0.1f, &events));
    ASSERT_EQ(events.size(), 4u);
    const int expected[] = {ids[0], ids[0], ids[1], ids[1]};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(events[i].emitterId, expected[i]);
        EXPECT_EQ(events[i].layer, layer);
        EXPECT_EQ(events[i].hit.setId, set);
        // y grows downwards, so -1 is the upward normal of the floor's top edge.
        EXPECT_FLOAT_EQ(events[i].hit.normalY, -1.0f);
    }
    ASSERT_TRUE(pool().updateGroup(mgr(), owner, 0.1f, &events));
    EXPECT_TRUE(events.empty());  // later bounces report nothing
    // Collecting is switched on for the length of an update that asks for events, and is off again
    // after it.
    EXPECT_FALSE(inside(*mgr().get(ids[0])).collectCollisionEvents);
}

}  // namespace

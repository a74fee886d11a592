// Particle objects: the emitter made at initialisation, kept at the object, stepped rarely
// while off screen, and stepped together with the scene's other particle objects.
#include <Kestrova/Main.h>
#include <Kestrova/Particle.h>
#include <Kestrova/Timer.h>

#include "objects_fixture.h"
#include "particles/particle_mgr_pimpl.h"

#include <vector>

using namespace Kestrova;

TEST_F(ObjectLayerTest, ParticleObjectsMakeTheirEmitterOrSayWhyNot) {
    scene->setEffectsEnabled(true);
    const struct {
        const char* name;
        const char* preset;
        const char* rate;
        bool made;
    } cases[] = {{"smoke", "SMOKE", "3", true}, {"wrongcase", "smoke", nullptr, false}, {"none", nullptr, nullptr, false},
                 {"negative", "SMOKE", "-2", true}, {"half", "SMOKE", "0.5", true}};
    std::vector<SceneObject*> objects;
    for (const auto& c : cases) {
        SceneObject* o = box(100, 50, 0, 0, 0, "ZovParticle");
        o->setName(c.name);
        if (c.preset) o->setProperty("zovscn_particle_preset", c.preset);
        if (c.rate) o->setProperty("zovscn_particle_offscreen_update_rate", c.rate);
        o->setProperty("zovscn_particle_offset_x", "4");
        ASSERT_GT(layer->addObject(o), 0);
        objects.push_back(o);
    }
    step(16);
    for (size_t i = 0; i < objects.size(); ++i) {
        ParticleEmitter* emitter = objects[i]->getParticleEmitter();
        ASSERT_EQ(emitter != nullptr, cases[i].made) << cases[i].name;
        if (emitter) {
            EXPECT_FLOAT_EQ(emitter->getX(), 104.0f);
        }
    }
    const Physics::AABB& box = objects[0]->getShape().aabb;  // a size-less emitter object is one unit wide
    EXPECT_FLOAT_EQ(box.minX, 99.5f);
    EXPECT_FLOAT_EQ(box.maxY, 50.5f);
    EXPECT_FLOAT_EQ(SceneAccess::object(*objects[0]).offscreenRate, 3.0f);
    EXPECT_FLOAT_EQ(SceneAccess::object(*objects[3]).offscreenRate, 0.0f);
    EXPECT_FLOAT_EQ(SceneAccess::object(*objects[4]).offscreenRate, 0.0f);
    const std::string log = logText();
    for (const char* line : {"[SceneObject] Error: particle preset 'smoke' of object 'wrongcase' is not a built-in preset: "
                             "preset names match exactly, as 'SMOKE'.\n",
                             "[SceneObject] Error: could not create particle for object 'wrongcase' (asset '', preset 'smoke').\n",
                             "[SceneObject] Error: could not create particle for object 'none' (asset '', preset '').\n",
                             "[SceneObject] Warning: particle off-screen update rate for object 'negative' must be 0 or at "
                             "least 1.0. Using full rate.\n"})
        EXPECT_NE(log.find(line), std::string::npos) << line;
    EXPECT_EQ(log.find("object 'half' must be"), std::string::npos);

    // Following: the emitter goes where the object goes at the next update.
    objects[0]->setPosition(200, 60);
    step(16);
    EXPECT_FLOAT_EQ(objects[0]->getParticleEmitter()->getX(), 204.0f);
    EXPECT_FLOAT_EQ(objects[0]->getParticleEmitter()->getY(), 60.0f);
}

TEST_F(ObjectLayerTest, OffScreenEmittersAreSteppedAtTheirRate) {
    scene->setEffectsEnabled(true);
    SceneObject* slow = box(100, 50, 0, 0, 0, "ZovParticle");
    slow->setProperty("zovscn_particle_preset", "SMOKE");
    slow->setProperty("zovscn_particle_offscreen_update_rate", "2");
    SceneObject* full = box(100, 50, 0, 0, 0, "ZovParticle");
    full->setProperty("zovscn_particle_preset", "SMOKE");
    layer->addObject(slow);
    layer->addObject(full);
    layer->getObjectCount();
    step(16);  // initialises; the view of this context is empty, so both are off screen
    ParticleEmitter* throttled = slow->getParticleEmitter();
    ASSERT_NE(throttled, nullptr);
    ASSERT_GT(throttled->getLiveCount(), 0);  // the start already emitted
    const float startY = throttled->getParticles()[0].y;
    for (int i = 1; i < 31; ++i) step(16);
    EXPECT_EQ(throttled->getParticles()[0].y, startY);  // not stepped yet
    EXPECT_NEAR(SceneAccess::object(*slow).offscreenAccumulator, 0.496f, 1e-4);
    step(16);  // half a second gathered: one step with all of it
    EXPECT_NE(throttled->getParticles()[0].y, startY);
    EXPECT_NEAR(SceneAccess::object(*slow).offscreenAccumulator, 0.0f, 1e-6);
}

// Emitters find the layers they collide with by name: again after any layer is added, renamed
// or closed, and never keep a closed layer.
TEST_F(ObjectLayerTest, EmittersFollowTheLayersTheirCollisionPropertiesName) {
    scene->setEffectsEnabled(true);
    SceneObject* smoke = box(100, 50, 0, 0, 0, "ZovParticle");
    smoke->setName("smoke");
    smoke->setProperty("zovscn_particle_preset", "SMOKE");
    smoke->setProperty("zovscn_particle_collision_tile_layer", "ground");
    smoke->setProperty("zovscn_particle_collision_object_layer", "walls");
    ASSERT_GT(layer->addObject(smoke), 0);
    step(16);
    ParticleEmitter* emitter = smoke->getParticleEmitter();
    ASSERT_NE(emitter, nullptr);
    EXPECT_EQ(emitter->getCollisionTileLayer(), nullptr);

    const int ground = scene->createLayer("ground", SLT_TILE, -1, 4, 4);
    const int walls = scene->createLayer("walls", SLT_OBJECT, -1, 0, 0);
    step(16);
    EXPECT_EQ(emitter->getCollisionTileLayer(), scene->accessLayerTile(ground));
    EXPECT_EQ(emitter->getCollisionObjectLayer(), scene->accessLayerObject(walls));

    ASSERT_TRUE(scene->setLayerName(ground, "floor"));
    step(16);
    EXPECT_EQ(emitter->getCollisionTileLayer(), nullptr);
    ASSERT_TRUE(scene->setLayerName(ground, "ground"));
    step(16);
    EXPECT_EQ(emitter->getCollisionTileLayer(), scene->accessLayerTile(ground));

    ASSERT_TRUE(scene->closeLayer(walls));
    EXPECT_EQ(emitter->getCollisionObjectLayer(), nullptr);  // at once, not at the next update
    EXPECT_EQ(emitter->getCollisionTileLayer(), scene->accessLayerTile(ground));
}

namespace {

// Four falling emitters over a floor that blocks particles, all colliding with their layer.
std::vector<SceneObject*> fillParticleLevel(SceneLayerObject& layer) {
    auto* floor = new (std::nothrow) SceneObject();
    floor->setPosition(-200, 60);
    floor->setSize(600, 10);
    floor->setProperty("zovscn_blocks_particles", "true");
    SceneAccess::object(*floor).id = 9;
    layer.addObject(floor);
    std::vector<SceneObject*> emitters;
    const char* presets[] = {"FOUNTAIN", "SPARKS", "SNOW", "RAIN"};
    for (int i = 0; i < 4; ++i) {
        auto* object = new (std::nothrow) SceneObject();
        object->setPosition(float(40 * i), 0);
        object->setType("ZovParticle");
        object->setProperty("zovscn_particle_preset", presets[i]);
        object->setProperty("zovscn_particle_collision_object_layer", "things");
        SceneAccess::object(*object).id = i + 1;
        layer.addObject(object);
        emitters.push_back(object);
    }
    return emitters;
}

struct Hit {
    int source, target, count;
    float x, y, normalX, normalY, deltaTime;
    bool operator==(const Hit&) const = default;
};

}  // namespace

// One scene update steps the emitters of every particle object in a single call to the particle
// manager (on its workers when it chooses) and reports their hits afterwards; particles and hits
// are exactly those of the same objects stepped one by one.
TEST_F(ObjectLayerTest, SceneUpdateStepsAllParticleObjectsAsOneBatch) {
    ASSERT_TRUE(Main::instance().timer().init(TS_START));
    ASSERT_TRUE(Main::instance().timer().setRate(0, 50));
    const float dt = Main::instance().getLogicDeltaTime();
    ASSERT_FLOAT_EQ(dt, 0.02f);
    Scene* twin = scenes().get(scenes().create("Twin", 3));
    ASSERT_NE(twin, nullptr);
    SceneLayerObject* twinLayer = twin->accessLayerObject(twin->createLayer("things", SLT_OBJECT, 1, 0, 0));
    ASSERT_NE(twinLayer, nullptr);
    const std::vector<SceneObject*> batched = fillParticleLevel(*layer), single = fillParticleLevel(*twinLayer);
    std::vector<Hit> batchedHits, singleHits;
    auto recordInto = [](std::vector<Hit>& hits) {
        return [&hits](const SceneParticleCollisionEvent& e) {
            hits.push_back({e.sourceObjectId, e.hitObjectId, e.count, e.hitX, e.hitY, e.normalX, e.normalY, e.deltaTime});
        };
    };
    for (Scene* s : {scene, twin}) s->setEffectsEnabled(true);
    ASSERT_TRUE(scene->setLayerFeatures(layerId, SLF_UPDATE, true));
    scene->setOnParticleCollisionEvent(recordInto(batchedHits));
    twin->setOnParticleCollisionEvent(recordInto(singleHits));
    // The twin's layer updates alone, outside a scene update: each object steps its own group.
    auto stepTwin = [&] {
        SceneLayerContext context;
        context.layerId = 1;
        context.deltaTime = dt;
        SceneAccess::update(*twinLayer, twin, context);
        SceneAccess::objects(*twinLayer).sweepRemovedObjects();
    };
    const ParticleMgr::PIMPL& manager = partOf<ParticleMgr::PIMPL>(Main::instance().particleMgr());

    ASSERT_EQ(scene->update(0), 0);
    stepTwin();
    // Seeds follow emitter ids, which differ between the scenes: give each pair the same one.
    for (const std::vector<SceneObject*>* objects : {&batched, &single})
        for (size_t i = 0; i < objects->size(); ++i) {
            ParticleEmitter* emitter = (*objects)[i]->getParticleEmitter();
            ASSERT_NE(emitter, nullptr);
            ASSERT_TRUE(emitter->setSubEmitters({}));
            ASSERT_TRUE(emitter->setCollisionMode(PCM_BOUNCE, 0.5f));
            ASSERT_TRUE(emitter->setSeed(unsigned(100 + i)));
            ASSERT_TRUE(emitter->reset());
        }
    for (int tick = 0; tick < 40; ++tick) {
        ASSERT_EQ(scene->update(0), 0);
        ASSERT_EQ(manager.lastJobs, 4u) << "tick " << tick;
        stepTwin();
        ASSERT_EQ(manager.lastJobs, 1u);
    }
    EXPECT_FALSE(batchedHits.empty());
    EXPECT_EQ(batchedHits, singleHits);
    for (size_t i = 0; i < batched.size(); ++i) {
        const auto& a = batched[i]->getParticleEmitter()->getParticles();
        const auto& b = single[i]->getParticleEmitter()->getParticles();
        ASSERT_EQ(a.size(), b.size()) << i;
        ASSERT_FALSE(a.empty()) << i;
        for (size_t k = 0; k < a.size(); ++k) {
            ASSERT_EQ(a[k].x, b[k].x) << i << " particle " << k;
            ASSERT_EQ(a[k].y, b[k].y) << i << " particle " << k;
            ASSERT_EQ(a[k].vx, b[k].vx) << i << " particle " << k;
            ASSERT_EQ(a[k].vy, b[k].vy) << i << " particle " << k;
            ASSERT_EQ(a[k].life, b[k].life) << i << " particle " << k;
            ASSERT_EQ(a[k].rotation, b[k].rotation) << i << " particle " << k;
            ASSERT_EQ(a[k].collided, b[k].collided) << i << " particle " << k;
        }
    }
}

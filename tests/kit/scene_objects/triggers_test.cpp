// Triggers: enter, stay and exit events along scripted paths, in the documented order.
#include "objects_fixture.h"

#include <string>

using namespace Kestrova;

namespace {

const char* kindOf(eSceneTriggerEventType type) { return type == STE_ENTER ? "E" : type == STE_STAY ? "S" : "X"; }

}  // namespace

class TriggerTest : public ObjectLayerTest {
protected:
    void SetUp() override {
        ObjectLayerTest::SetUp();
        owner = box(0, 0, 10, 10, 1, "switch");
        mover = box(-100, 0, 4, 4, 2, "enemy");
        ASSERT_EQ(layer->addObject(owner), 1);
        ASSERT_EQ(layer->addObject(mover), 2);
        ASSERT_EQ(layer->getObjectCount(), 2);
        owner->setOnTriggerEvent([this](const SceneTriggerEvent& e) {
            log += std::string(kindOf(e.type)) + ":" + e.triggerName + ":" + std::to_string(e.other ? e.other->getID() : 0) +
                   "@" + std::to_string(e.timeMs) + " ";
        });
    }

    // The trigger covering the owner's box.
    static SceneObjectTrigger region(const char* name) {
        SceneObjectTrigger t;
        t.name = name;
        t.shape.aabb = {0, 0, 10, 10};
        return t;
    }

    // One pass per entry: the mover's x ('i' inside at 3, 'o' outside at -100) then a tick.
    void walk(const char* path, int ms = 16) {
        for (const char* c = path; *c; ++c) {
            mover->setPosition(*c == 'i' ? 3.0f : -100.0f, 0);
            step(ms);
            log += "| ";
        }
    }

    SceneObject* owner = nullptr;
    SceneObject* mover = nullptr;
    std::string log;
};

TEST_F(TriggerTest, ScriptedPathsRaiseEnterStayAndExit) {
    const struct {
        uint32_t stayDelayMs, cooldownMs;
        const char* path;
        int ms;
        const char* expected;
    } cases[] = {
        // The stay comes at the eighth pass: 96 ms at the seventh is below 100.
        {100, 0, "iiiiiiiiiio", 16, "E:t:2@0 | | | | | | | S:t:2@112 | | | X:t:2@144 | "},
        // Never in the pass of the enter, even without delay.
        {0, 0, "iiio", 16, "E:t:2@0 | S:t:2@16 | | X:t:2@32 | "},
        // A zero step still enters and leaves but counts no time.
        {100, 0, "iio", 0, "E:t:2@0 | | X:t:2@0 | "},
        // Back inside within the cooldown: the enter comes when the cooldown has run out.
        {1000, 500, "ioiiiiiiiiiiiio", 50,
         "E:t:2@0 | X:t:2@0 | | | | | | | | | | E:t:2@0 | | | X:t:2@100 | "},
    };
    for (const auto& c : cases) {
        SceneObjectTrigger t = region("t");
        t.stayDelayMs = c.stayDelayMs;
        t.cooldownMs = c.cooldownMs;
        ASSERT_TRUE(owner->addTrigger(t));
        log.clear();
        walk(c.path, c.ms);
        EXPECT_EQ(log, c.expected) << c.path;
        ASSERT_TRUE(owner->removeTrigger("t"));
    }
}

TEST_F(TriggerTest, CallbacksRunObjectLayerSceneAndTriggersByPriority) {
    std::string order;
    owner->setOnTriggerEvent([&](const SceneTriggerEvent& e) { order += std::string("o") + e.triggerName; });
    layer->setOnTriggerEvent([&](const SceneTriggerEvent& e) { order += std::string("l") + e.triggerName; });
    scene->setOnTriggerEvent([&](const SceneTriggerEvent& e) {
        order += std::string("s") + e.triggerName + " ";
        EXPECT_EQ(e.layerId, layerId);
        EXPECT_EQ(e.otherLayerId, layerId);
        EXPECT_EQ(e.object, owner);
    });
    const struct {
        const char* name;
        int priority;
    } added[] = {{"a", 5}, {"b", 1}, {"c", 5}, {"d", 0}};
    for (const auto& a : added) {
        SceneObjectTrigger t = region(a.name);
        t.priority = a.priority;
        ASSERT_TRUE(owner->addTrigger(t));
    }
    EXPECT_FALSE(owner->addTrigger(region("a")));
    EXPECT_FALSE(owner->addTrigger(region("")));
    SceneObjectTrigger updated = region("a");
    updated.priority = 5;
    ASSERT_TRUE(owner->updateTrigger(updated));  // keeps its place among equals
    walk("i");
    EXPECT_EQ(order, "odldsd oblbsb oalasa oclcsc ");
}

TEST_F(TriggerTest, FiltersSelfAndOtherLayers) {
    const int second = scene->createLayer("more", SLT_OBJECT, 2, 0, 0);
    SceneLayerObject* more = scene->accessLayerObject(second);
    ASSERT_EQ(more->addObject(box(2, 2, 2, 2, 2, "enemy")), 2);
    ASSERT_EQ(more->addObject(box(5, 5, 2, 2, 3)), 3);
    ASSERT_EQ(more->getObjectCount(), 2);
    std::string seen;
    owner->setOnTriggerEvent([&](const SceneTriggerEvent& e) {
        seen += std::string(e.triggerName) + std::to_string(e.otherLayerId) + "." + std::to_string(e.other->getID()) + " ";
    });
    SceneObjectTrigger all = region("all");
    all.targetLayer = 0;
    all.ignoreSelf = false;
    SceneObjectTrigger enemies = region("foe");
    enemies.targetLayer = second;
    enemies.addIncludeType("enemy");
    enemies.addIncludeType("enemy");
    EXPECT_EQ(enemies.includeTypes.size(), 1u);
    SceneObjectTrigger plain = region("plain");
    plain.targetLayer = second;
    plain.addExcludeType("enemy");
    SceneObjectTrigger tiles = region("tiles");
    tiles.targetLayer = scene->createLayer("t", SLT_TILE, 3, 2, 2);
    for (const SceneObjectTrigger& t : {all, enemies, plain, tiles}) ASSERT_TRUE(owner->addTrigger(t));
    walk("i");
    EXPECT_EQ(seen, "all1.1 all1.2 all2.2 all2.3 foe2.2 plain2.3 ");
}

TEST_F(TriggerTest, EditsFromCallbacksWaitForTheNextPass) {
    SceneObjectTrigger first = region("first"), second = region("second");
    ASSERT_TRUE(owner->addTrigger(first));
    ASSERT_TRUE(owner->addTrigger(second));
    int countInside = -1;
    std::string fired;
    owner->setOnTriggerEvent([&](const SceneTriggerEvent& e) {
        fired += std::string(kindOf(e.type)) + e.triggerName + " ";
        if (e.type == STE_ENTER && std::string(e.triggerName) == "first") {
            owner->removeTrigger("first");
            owner->addTrigger(region("third"));
            countInside = owner->getTriggerCount();
        }
    });
    walk("ii");
    EXPECT_EQ(countInside, 2);
    EXPECT_EQ(fired, "Efirst Esecond Ssecond Ethird ");
    EXPECT_EQ(owner->getTriggerCount(), 2);

    // Disabling drops what is inside without an exit; enabling enters again.
    fired.clear();
    ASSERT_TRUE(owner->setTriggerEnabled("second", false));
    ASSERT_TRUE(owner->setTriggerEnabled("second", false));
    walk("i");
    ASSERT_TRUE(owner->setTriggerEnabled("second", true));
    walk("i");
    EXPECT_EQ(fired, "Sthird Esecond ");

    // An object closed while inside leaves at the next pass, still named while its layer holds it.
    fired.clear();
    SceneObject* seenLeaving = owner;
    owner->setOnTriggerEvent([&](const SceneTriggerEvent& e) {
        fired += std::string(kindOf(e.type)) + e.triggerName + " ";
        if (e.type == STE_EXIT) seenLeaving = e.other;
    });
    ASSERT_TRUE(layer->closeObject(2));
    step(16);
    EXPECT_EQ(fired, "Xsecond Xthird ");
    EXPECT_EQ(seenLeaving, mover);  // still held by its layer until the update's commit
    SceneObjectTrigger out;
    EXPECT_TRUE(owner->getTrigger("third", &out));
    EXPECT_FALSE(owner->getTrigger("first", &out));
    EXPECT_FALSE(owner->getTrigger("third", nullptr));
}

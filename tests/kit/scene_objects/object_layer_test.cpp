// Object layers: ids, batched additions and removals, finds, and the spatial grid's answers
// against a scan of every object.
#include "objects_fixture.h"

#include <algorithm>
#include <atomic>
#include <functional>
#include <random>
#include <thread>

using namespace Kestrova;

namespace {

std::vector<int> idsOf(const SceneLayerObject::ObjectList& list) {
    std::vector<int> ids;
    for (const SceneObject* o : list) ids.push_back(o->getID());
    return ids;
}

// What a region query must give: every live object whose box overlaps, by id.
std::vector<int> scan(const std::vector<SceneObject*>& objects, float x, float y, float w, float h) {
    std::vector<int> ids;
    const Physics::AABB region{x, y, x + w, y + h};
    for (const SceneObject* o : objects)
        if (!o->isPendingDestruction() && Physics::overlapsAABB(o->getShape().aabb, region, nullptr))
            ids.push_back(o->getID());
    std::sort(ids.begin(), ids.end());
    return ids;
}

}  // namespace

TEST_F(ObjectLayerTest, IdsAreAssignedAndDuplicatesRefused) {
    SceneObject* a = box(0, 0, 1, 1);
    SceneObject* b = box(0, 0, 1, 1, 16385);
    SceneObject* c = box(0, 0, 1, 1);
    EXPECT_EQ(layer->addObject(a), 16384);
    EXPECT_EQ(layer->addObject(b), 16385);
    EXPECT_EQ(layer->addObject(c), 16386);  // the counter skips the id in use

    SceneObject* twin = box(0, 0, 1, 1, 16385);
    EXPECT_EQ(layer->addObject(twin), -1);  // pending already
    EXPECT_EQ(layer->getObjectCount(), 3);
    EXPECT_EQ(layer->addObject(twin), -1);  // committed now
    EXPECT_NE(logText().find("[SCENE] Warning: duplicate object ID '16385' in layer 'things'. Object '' was not added.\n"),
              std::string::npos);
    SceneObject* negative = box(0, 0, 1, 1, -4);
    EXPECT_EQ(layer->addObject(negative), -1);
    EXPECT_EQ(layer->addObject(nullptr), -1);
    delete twin;  // refused objects stay with the caller
    delete negative;

    EXPECT_FALSE(a->setName("renamed"));  // a committed object's name is fixed
    EXPECT_TRUE(layer->closeObject(16385));
    EXPECT_TRUE(layer->closeObject(16385));
    EXPECT_FALSE(layer->closeObject(99));
    EXPECT_EQ(layer->getObjectByID(16385), nullptr);  // the query commits the removal
    EXPECT_EQ(layer->getObjectCount(), 2);

    SceneObject* late = box(0, 0, 1, 1, 7);
    EXPECT_EQ(layer->addObject(late), 7);
    EXPECT_TRUE(layer->closeObject(7));  // still pending: it never shows
    EXPECT_EQ(layer->getObjectByID(7), nullptr);
    SceneLayerObject::ObjectList all;
    layer->getObjects(all);
    EXPECT_EQ(idsOf(all), (std::vector<int>{16384, 16386}));
}

TEST_F(ObjectLayerTest, FindsMatchExactlyInCommitOrder) {
    const struct {
        const char* name;
        const char* type;
        int id;
    } placed[] = {{"door", "ZovPortal", 5}, {"Door", "ZovPortal", 3}, {"door", "enemy", 9}, {"lamp", "ZovLight", 1}};
    for (const auto& p : placed) {
        SceneObject* o = box(0, 0, 2, 2, p.id, p.type);
        o->setName(p.name);
        ASSERT_EQ(layer->addObject(o), p.id);
    }
    SceneLayerObject::ObjectList found;
    layer->findAllByName("door", found);
    EXPECT_EQ(idsOf(found), (std::vector<int>{5, 9}));
    layer->findAllByType("ZovPortal", found);
    EXPECT_EQ(idsOf(found), (std::vector<int>{5, 3}));
    layer->findAllByName("", found);
    EXPECT_TRUE(found.empty());
    EXPECT_EQ(layer->findFirstByType("enemy")->getID(), 9);
    EXPECT_EQ(layer->findFirstByName("DOOR"), nullptr);
    layer->queryRegion(-1, -1, 10, 10, found);
    EXPECT_EQ(idsOf(found), (std::vector<int>{1, 3, 5, 9}));  // by id, not by addition
}

TEST_F(ObjectLayerTest, AdditionsDuringUpdateWaitForTheCommitAndAreInitialisedInTheSameTick) {
    struct Spawner : SceneObject {
        SceneLayerObject* into = nullptr;
        SceneObject* child = nullptr;
        bool seenDuringUpdate = true;
        void update(Scene* scene, SceneLayerContext& context) override {
            SceneObject::update(scene, context);
            if (child) return;
            child = new (std::nothrow) SceneObject();
            const int id = into->addObject(child);
            seenDuringUpdate = into->getObjectByID(id) != nullptr;
        }
    };
    auto* spawner = new (std::nothrow) Spawner();
    spawner->into = layer;
    layer->addObject(spawner);
    ASSERT_EQ(layer->getObjectCount(), 1);
    step(16);
    ASSERT_NE(spawner->child, nullptr);
    EXPECT_FALSE(spawner->seenDuringUpdate);
    EXPECT_EQ(layer->getObjectByID(spawner->child->getID()), spawner->child);
    EXPECT_TRUE(SceneAccess::object(*spawner->child).initialized);
}

TEST_F(ObjectLayerTest, GridFilesBoxesByCellsAndRefusesHugeOnes) {
    SceneSpatialGrid grid(64);
    vector<uint64_t> cells;
    auto key = [](int64_t cx, int64_t cy) { return (uint64_t(uint32_t(int32_t(cy))) << 32) | uint32_t(int32_t(cx)); };
    ASSERT_TRUE(grid.cellsForBox({0, 0, 64, 10}, cells));
    EXPECT_EQ(cells, (vector<uint64_t>{key(0, 0)}));  // ending on the edge stays in cell 0
    ASSERT_TRUE(grid.cellsForBox({-1, -1, 1, 1}, cells));
    EXPECT_EQ(cells, (vector<uint64_t>{key(-1, -1), key(0, -1), key(-1, 0), key(0, 0)}));
    const struct {
        float w, h;
        bool accepted;
    } sizes[] = {{16 * 64, 16 * 64, true}, {17 * 64, 16 * 64, false}, {257 * 64, 64, false}, {64, 256 * 64, true}};
    for (const auto& s : sizes) EXPECT_EQ(grid.cellsForBox({0, 0, s.w, s.h}, cells), s.accepted) << s.w << "x" << s.h;
    EXPECT_FALSE(grid.cellsForBox({0, 0, NAN, 1}, cells));
    EXPECT_FALSE(grid.cellsForBox({5, 0, 1, 1}, cells));

    // Through the layer: a 17 x 16 cell object is discarded at commit, a growing one leaves the
    // grid and comes back when it shrinks.
    SceneObject* huge = box(0, 0, 17 * 64, 16 * 64, 2);
    SceneObject* grows = box(0, 0, 10, 10, 3);
    layer->addObject(huge);
    layer->addObject(grows);
    EXPECT_EQ(layer->getObjectCount(), 1);
    EXPECT_NE(logText().find("[SCENE] Warning: object '' (ID 2) discarded from layer 'things' due to invalid/oversized "
                             "AABB [0.000, 0.000, 1088.000, 1024.000].\n"),
              std::string::npos);
    SceneLayerObject::ObjectList found;
    ASSERT_TRUE(grows->setSize(17 * 64, 16 * 64));
    layer->queryRegion(0, 0, 5, 5, found);
    EXPECT_TRUE(found.empty());
    ASSERT_TRUE(grows->setSize(100, 100));
    layer->queryRegion(90, 90, 5, 5, found);
    EXPECT_EQ(idsOf(found), (std::vector<int>{3}));
    layer->queryRegion(100, 0, 5, 5, found);  // touching is not overlapping
    EXPECT_TRUE(found.empty());
    layer->queryRegion(50, 50, 0, 0, found);  // a point strictly inside
    EXPECT_EQ(idsOf(found), (std::vector<int>{3}));
    layer->queryRegion(50, 50, -1, 5, found);
    EXPECT_TRUE(found.empty());

    ASSERT_TRUE(layer->setSpatialGridCellSize(0));
    EXPECT_NE(logText().find("[SCENE] Info: object layer 'things' spatial Grid cell size set to 64. Rebuilt 1 objects.\n"),
              std::string::npos);
}

TEST_F(ObjectLayerTest, RegionQueriesEqualAScanWhileObjectsMove) {
    std::mt19937 random(1234);
    std::uniform_real_distribution<float> place(-2000.0f, 2000.0f), size(0.0f, 120.0f);
    std::vector<SceneObject*> objects;
    for (int i = 0; i < 10000; ++i) {
        SceneObject* o = box(place(random), place(random), size(random), size(random), i + 1);
        ASSERT_EQ(layer->addObject(o), i + 1);
        objects.push_back(o);
    }
    std::uniform_real_distribution<float> extent(0.0f, 600.0f);
    SceneLayerObject::ObjectList found;
    auto checkRegions = [&](int count) {
        for (int q = 0; q < count; ++q) {
            const float x = place(random), y = place(random), w = extent(random), h = extent(random);
            layer->queryRegion(x, y, w, h, found);
            ASSERT_EQ(idsOf(found), scan(objects, x, y, w, h)) << "region " << x << "," << y << " " << w << "x" << h;
        }
    };
    checkRegions(500);
    // Moves, resizes, turns and removals keep the grid right.
    std::uniform_int_distribution<int> pick(0, 9999);
    for (int i = 0; i < 3000; ++i) {
        SceneObject* o = objects[size_t(pick(random))];
        switch (i % 4) {
            case 0: o->setPosition(place(random), place(random)); break;
            case 1: o->setSize(size(random), size(random)); break;
            case 2: o->setRotationDeg(place(random)); break;
            default: layer->closeObject(o->getID()); break;
        }
    }
    checkRegions(500);
    layer->queryRegion(-1e6f, -1e6f, 2e6f, 2e6f, found);  // wider than the occupied area
    EXPECT_EQ(idsOf(found), scan(objects, -1e6f, -1e6f, 2e6f, 2e6f));
}

// Workers read what they were answered while the application's thread closes and adds
// objects and updates every frame. Each worker keeps to the promise it was given: it is done
// with an answer before the second update after it ends, which the application's thread
// waits for (a worker says the updates it had seen when it asked, and that it is done).
TEST_F(ObjectLayerTest, AnsweredObjectsOutliveTheirRemovalUntilTheWorkerAsksAgain) {
    ASSERT_TRUE(scene->setLayerFeatures(layerId, SLF_UPDATE, true));
    for (int i = 0; i < 64; ++i) layer->addObject(box(float(i * 8), 0, 6, 6));
    constexpr int kWorkers = 3;
    constexpr long kNotReading = -1;
    std::atomic<bool> stop{false};
    std::atomic<long> updatesDone{0};
    std::atomic<long> readingSince[kWorkers];
    std::atomic<int> answers[kWorkers];
    std::atomic<int> wrongObjects{0};
    std::vector<std::thread> workers;
    for (int w = 0; w < kWorkers; ++w) {
        readingSince[w] = kNotReading;
        answers[w] = 0;
        workers.emplace_back([&, w] {
            SceneLayerObject::ObjectList found;
            for (int round = w; !stop.load(); ++round) {
                readingSince[w] = updatesDone.load();
                switch (round % 4) {
                    case 0: layer->queryRegion(0, -10, 600, 20, found); break;
                    case 1: layer->findAllByName("churn", found); break;
                    case 2: layer->getObjects(found); break;
                    default: found.assign(1, layer->findFirstByName("churn")); break;
                }
                // The answer is read twice, with the application's thread running in between.
                for (int pass = 0; pass < 2; ++pass) {
                    for (const SceneObject* object : found)
                        if (object && (object->getWidth() != 6.0f || object->getName().size() > 5))
                            wrongObjects.fetch_add(1);
                    std::this_thread::yield();
                }
                readingSince[w] = kNotReading;
                answers[w].fetch_add(1);
            }
            // Each worker ends holding its last answer; the layer lets go of it by itself.
        });
    }
    const auto waitForEveryWorker = [&] {
        for (int w = 0; w < kWorkers; ++w)
            for (const int seen = answers[w].load(); answers[w].load() == seen;) std::this_thread::yield();
    };
    std::vector<int> churned;
    for (int frame = 0; frame < 400; ++frame) {
        if (frame % 8 == 0) waitForEveryWorker();
        for (int i = 0; i < 4; ++i) {
            SceneObject* extra = box(float((frame * 4 + i) % 64 * 8), 0, 6, 6);
            extra->setName("churn");
            churned.push_back(layer->addObject(extra));
        }
        for (size_t i = churned.size() >= 12 ? churned.size() - 12 : churned.size(); i + 8 < churned.size(); ++i)
            layer->closeObject(churned[i]);
        // This update lets go of the answers given before the previous one ended.
        const long done = updatesDone.load();
        for (int w = 0; w < kWorkers; ++w)
            for (long since = readingSince[w].load(); since != kNotReading && since < done; since = readingSince[w].load())
                std::this_thread::yield();
        ASSERT_EQ(scene->update(0), 0);
        updatesDone.fetch_add(1);
    }
    stop = true;
    for (std::thread& worker : workers) worker.join();
    EXPECT_EQ(wrongObjects.load(), 0);
    for (int w = 0; w < kWorkers; ++w) {
        EXPECT_GE(answers[w].load(), 50) << "worker " << w;
    }

    // The ended workers' answers lapse at the second update: then what was closed is deleted,
    // and the layer keeps only what was never closed.
    for (const int id : churned) layer->closeObject(id);
    ASSERT_EQ(scene->update(0), 0);
    ASSERT_EQ(scene->update(0), 0);
    EXPECT_TRUE(Kestrova::SceneAccess::objects(*layer).removedObjects.empty());
    EXPECT_TRUE(Kestrova::SceneAccess::objects(*layer).answersByThread.empty());
    EXPECT_EQ(layer->getObjectCount(), 64);
}

// How long an answer keeps closed objects: until its thread asks again, and at most until the
// second update after it ends, whether its thread goes on living or has ended.
TEST_F(ObjectLayerTest, AnAnswerLastsUntilItsThreadAsksAgainOrTheSecondUpdateAfterIt) {
    ASSERT_TRUE(scene->setLayerFeatures(layerId, SLF_UPDATE, true));
    layer->addObject(box(0, 0, 6, 6));
    const int closed = layer->addObject(box(8, 0, 6, 6));
    const auto removed = [&] { return Kestrova::SceneAccess::objects(*layer).removedObjects.size(); };
    const auto askFromAnotherThread = [&](const std::function<void(SceneLayerObject::ObjectList&)>& ask) {
        std::thread([&] {
            SceneLayerObject::ObjectList found;
            ask(found);
        }).join();
    };

    struct Case {
        const char* how;
        int updatesAfterwards;
        size_t stillHeld;
    };
    for (const Case& c : {Case{"one update later", 1, 1}, Case{"two updates later", 2, 0}}) {
        const int id = layer->addObject(box(16, 0, 6, 6));
        askFromAnotherThread([&](SceneLayerObject::ObjectList& found) { layer->queryRegion(0, -1, 40, 8, found); });
        ASSERT_TRUE(layer->closeObject(id));
        for (int u = 0; u < c.updatesAfterwards; ++u) ASSERT_EQ(scene->update(0), 0);
        EXPECT_EQ(removed(), c.stillHeld) << c.how;
        if (c.stillHeld) {
            ASSERT_EQ(scene->update(0), 0);
        }
    }

    // A thread that asks again lets go of its previous answer at once.
    const int id = layer->addObject(box(16, 0, 6, 6));
    std::atomic<int> step{0};
    std::thread asker([&] {
        SceneLayerObject::ObjectList found;
        layer->queryRegion(0, -1, 40, 8, found);
        step = 1;
        while (step.load() != 2) std::this_thread::yield();
        layer->queryRegion(100, 100, 1, 1, found);
        step = 3;
        while (step.load() != 4) std::this_thread::yield();
    });
    while (step.load() != 1) std::this_thread::yield();
    ASSERT_TRUE(layer->closeObject(id));
    ASSERT_TRUE(layer->closeObject(closed));
    step = 2;
    while (step.load() != 3) std::this_thread::yield();
    ASSERT_EQ(scene->update(0), 0);
    EXPECT_EQ(removed(), 0u);
    step = 4;
    asker.join();
}

// Queries from another thread while the application thread moves, adds and removes objects.
TEST_F(ObjectLayerTest, QueriesFromAnotherThreadWhileTheLayerUpdates) {
    for (int i = 0; i < 200; ++i) layer->addObject(box(float(i * 8), 0, 6, 6, i + 1));
    ASSERT_EQ(layer->getObjectCount(), 200);
    std::atomic<bool> stop{false};
    std::atomic<int> answers{0};
    std::thread reader([&] {
        SceneLayerObject::ObjectList found;
        while (!stop.load()) {
            layer->queryRegion(0, -100, 4000, 200, found);
            layer->findAllByName("walker", found);
            if (layer->getObjectByID(1)) answers.fetch_add(1);
            std::this_thread::yield();
        }
    });
    for (int tick = 0; tick < 300; ++tick) {
        // An answer of the reader every few ticks at least, so that the two really interleave.
        if (tick % 10 == 0)
            for (const int seen = answers.load(); answers.load() == seen;) std::this_thread::yield();
        SceneObject* walker = layer->getObjectByID(1 + tick % 200);
        if (walker) walker->setPosition(walker->getX() + 1.0f, float(tick % 7));
        SceneObject* extra = box(float(tick), 50, 4, 4);
        extra->setName("walker");
        const int id = layer->addObject(extra);
        step(16);
        if (tick % 3 == 0) layer->closeObject(id);
    }
    stop = true;
    reader.join();
    EXPECT_GE(answers.load(), 30);
    SceneLayerObject::ObjectList found;
    layer->queryRegion(0, -100, 4000, 200, found);
    EXPECT_EQ(found.size(), size_t(200 + 200));
}

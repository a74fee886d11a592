// Object layers: ids, batched additions and removals, finds, and the spatial grid's answers
// against a scan of every object.
#include "objects_fixture.h"

#include "long_lived_thread.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <iterator>
#include <memory>
#include <mutex>
#include <random>
#include <string>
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

// Counts its own deletion, so that a test sees which closed objects the layer let go of.
struct CountedObject : SceneObject {
    explicit CountedObject(std::atomic<int>& deletions) : deletions(deletions) {}
    ~CountedObject() override { deletions.fetch_add(1); }
    std::atomic<int>& deletions;
};

SceneObject* countedBox(std::atomic<int>& deletions, const char* name, float x) {
    auto* object = new (std::nothrow) CountedObject(deletions);
    object->setPosition(x, 0);
    object->setSize(6, 6);
    object->setName(name);
    return object;
}

// An object whose id, name, type, width and "serial" property all follow from its serial
// number, so that a reader sees whether it still holds that object.
const char* const kChurnedNames[] = {"n0", "n1", "n2"};
const char* const kChurnedTypes[] = {"t0", "t1"};

SceneObject* churned(std::atomic<int>& deletions, int serial) {
    auto* object = new (std::nothrow) CountedObject(deletions);
    object->setPosition(float(serial % 64 * 8), 0);
    object->setSize(float(2 + serial % 4), 6);
    object->setName(kChurnedNames[serial % 3]);
    object->setType(kChurnedTypes[serial % 2]);
    object->setProperty("serial", std::to_string(serial).c_str());
    SceneAccess::object(*object).id = serial + 1;
    return object;
}

bool readsAsChurned(const SceneObject& object) {
    const int serial = std::stoi(object.getPropertyString("serial", "-1").c_str());
    return serial >= 0 && object.getID() == serial + 1 && object.getName() == kChurnedNames[serial % 3] &&
           object.getType() == kChurnedTypes[serial % 2] && object.getWidth() == float(2 + serial % 4);
}

// The scene updates the application's thread has finished, as events a worker can wait for.
class UpdateCount {
public:
    void advance() {
        {
            std::lock_guard<std::mutex> hold(mutex);
            ++done;
        }
        changed.notify_all();
    }
    long now() {
        std::lock_guard<std::mutex> hold(mutex);
        return done;
    }
    void waitFor(long count) {
        std::unique_lock<std::mutex> hold(mutex);
        changed.wait(hold, [&] { return done >= count; });
    }

private:
    std::mutex mutex;
    std::condition_variable changed;
    long done = 0;
};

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

// Workers read what they were answered, slowly, while the application's thread adds and
// closes objects and runs update after update: every answered object is closed and swept
// between a worker's reads, and each read must still find it whole.
TEST_F(ObjectLayerTest, AnsweredObjectsOutliveTheirRemovalUntilTheWorkerAsksAgain) {
    ASSERT_TRUE(scene->setLayerFeatures(layerId, SLF_UPDATE, true));
    std::atomic<int> deletions{0};
    int serial = 0;
    std::atomic<int> newestId{0};
    std::deque<std::pair<long, int>> open;  // the update count when added, the id
    UpdateCount updates;
    int failedUpdates = 0;
    // Six objects in, those added two updates ago or earlier closed, one update.
    const auto tick = [&] {
        const long now = updates.now();
        for (int i = 0; i < 6; ++i, ++serial) {
            const int id = layer->addObject(churned(deletions, serial));
            open.emplace_back(now, id);
            newestId = id;
        }
        for (; open.front().first <= now - 2; open.pop_front()) layer->closeObject(open.front().second);
        if (scene->update(0) != 0) ++failedUpdates;
        updates.advance();
    };
    for (int i = 0; i < 3; ++i) tick();

    using List = SceneLayerObject::ObjectList;
    const struct {
        const char* kind;
        std::function<void(List&)> ask;
        int pauseMs;  // between two reads of one answer
    } workers[] = {
        {"findAllByName", [&](List& out) { layer->findAllByName("n1", out); }, 100},
        {"findAllByType", [&](List& out) { layer->findAllByType("t0", out); }, 1000},
        {"findFirstByName", [&](List& out) { out.assign(1, layer->findFirstByName("n2")); }, 250},
        {"findFirstByType", [&](List& out) { out.assign(1, layer->findFirstByType("t1")); }, 500},
        {"getObjects", [&](List& out) { layer->getObjects(out); }, 150},
        {"getObjectByID", [&](List& out) { out.assign(1, layer->getObjectByID(newestId.load())); }, 700},
        {"queryRegion", [&](List& out) { layer->queryRegion(0, -1, 256, 8, out); }, 300},
        {"queryRegion", [&](List& out) { layer->queryRegion(200, -1, 400, 8, out); }, 1000},
    };
    constexpr int kWorkers = int(std::size(workers));
    std::atomic<int> finished{0};
    std::atomic<int> misread[kWorkers] = {};
    std::atomic<int> answered[kWorkers] = {};
    std::vector<std::thread> threads;
    for (int w = 0; w < kWorkers; ++w) {
        threads.emplace_back([&, w] {
            const auto pause = std::chrono::milliseconds(workers[w].pauseMs);
            for (int round = 0; round < std::max(1, 1000 / workers[w].pauseMs); ++round) {
                const long asked = updates.now();
                List found;
                do {
                    workers[w].ask(found);
                    found.erase(std::remove(found.begin(), found.end(), nullptr), found.end());
                } while (found.empty());
                answered[w] += int(found.size());
                // Three updates after the answer every object in it has been closed and swept.
                for (int read = 0; read < 3; ++read) {
                    if (read > 0) {
                        std::this_thread::sleep_for(pause);  // a slow worker
                        updates.waitFor(asked + 3 * read);
                    }
                    for (const SceneObject* object : found)
                        if (!readsAsChurned(*object)) misread[w].fetch_add(1);
                }
            }
            finished.fetch_add(1);
        });
    }
    while (finished.load() < kWorkers) tick();
    for (std::thread& thread : threads) thread.join();
    EXPECT_EQ(failedUpdates, 0);
    for (int w = 0; w < kWorkers; ++w) {
        EXPECT_EQ(misread[w].load(), 0) << workers[w].kind;
        EXPECT_GT(answered[w].load(), 0) << workers[w].kind;
    }

    // The workers have ended, holding nothing: one update deletes everything closed.
    for (const auto& [added, id] : open) layer->closeObject(id);
    ASSERT_EQ(scene->update(0), 0);
    EXPECT_EQ(deletions.load(), serial);
}

// How long an answer keeps closed objects: until its own thread asks the layer again, says it
// is done or ends, however many updates run meanwhile; and it keeps only those it names.
TEST_F(ObjectLayerTest, AnAnswerLastsUntilItsThreadAsksAgainSaysItIsDoneOrEnds) {
    ASSERT_TRUE(scene->setLayerFeatures(layerId, SLF_UPDATE, true));
    std::atomic<int> deletions{0};
    ASSERT_GT(layer->addObject(countedBox(deletions, "elsewhere", 500)), 0);
    using List = SceneLayerObject::ObjectList;
    const struct {
        const char* how;
        std::function<void()> letGo;  // on the worker; none: the worker ends
    } ways[] = {
        {"asks again", [&] { List found; layer->queryRegion(490, -1, 20, 8, found); }},
        {"asks again and finds nothing", [&] { layer->findFirstByName("nobody"); }},
        {"says it is done", [&] { layer->releaseAnswers(); }},
        {"ends", {}},
    };
    for (const auto& way : ways) {
        deletions = 0;
        const int a = layer->addObject(countedBox(deletions, "a", 0));
        const int b = layer->addObject(countedBox(deletions, "b", 10));
        const int unanswered = layer->addObject(countedBox(deletions, "c", 100));
        auto worker = std::make_unique<LongLivedThread>();
        List found;
        worker->run([&] { layer->queryRegion(-1, -1, 40, 8, found); });
        ASSERT_EQ(found.size(), 2u) << way.how;
        for (const int id : {a, b, unanswered}) ASSERT_TRUE(layer->closeObject(id));
        for (int u = 0; u < 10; ++u) ASSERT_EQ(scene->update(0), 0);
        EXPECT_EQ(deletions.load(), 1) << way.how;
        std::string names;
        worker->run([&] {
            for (const SceneObject* object : found) names += object->getName().c_str();
        });
        EXPECT_EQ(names, "ab") << way.how;

        if (way.letGo)
            worker->run(way.letGo);
        else
            worker.reset();
        ASSERT_EQ(scene->update(0), 0);
        EXPECT_EQ(deletions.load(), 3) << way.how;
    }

    // The thread that runs the update lets go of its own answer there.
    deletions = 0;
    const int mine = layer->addObject(countedBox(deletions, "mine", 0));
    List found;
    layer->queryRegion(-1, -1, 40, 8, found);
    ASSERT_EQ(found.size(), 1u);
    ASSERT_TRUE(layer->closeObject(mine));
    ASSERT_EQ(scene->update(0), 0);
    EXPECT_EQ(deletions.load(), 1);
}

// A thread may end after the layer that answered it, or the whole kit, is gone: the layer's
// closing deletes what the answer named, and the thread's end has nothing left to let go of.
TEST_F(ObjectLayerTest, AThreadEndingAfterItsLayerOrTheKitHoldsNothing) {
    const struct {
        const char* what;
        std::function<void()> close;
    } endings[] = {
        {"the layer", [&] { ASSERT_TRUE(scene->closeLayer(layerId)); }},
        {"the kit", [] { Kestrova::Main::terminate(); }},
    };
    for (const auto& ending : endings) {
        layer = scene->accessLayerObject(layerId);
        if (!layer) {
            ASSERT_EQ(scene->createLayer("things", SLT_OBJECT, 1, 0, 0), layerId);
            layer = scene->accessLayerObject(layerId);
        }
        std::atomic<int> deletions{0};
        layer->addObject(countedBox(deletions, "a", 0));
        const int closed = layer->addObject(countedBox(deletions, "b", 10));
        LongLivedThread worker;
        worker.run([&] {
            SceneLayerObject::ObjectList found;
            layer->getObjects(found);
            ASSERT_EQ(found.size(), 2u);
        });
        ASSERT_TRUE(layer->closeObject(closed));
        ending.close();
        EXPECT_EQ(deletions.load(), 2) << ending.what;
    }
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

// Scene objects against brute force: region queries through an object layer's spatial grid
// and a scan of every object's box; the draw-order sort of 10,000 draw items and
// std::stable_sort of the same keys; the trigger pass of 1,000 triggers over 10,000 objects
// and every trigger box tested against every object box; the time and peak memory of a
// million objects added to one layer.
#include <Kestrova/Main.h>
#include <Kestrova/Scene.h>
#include <benchmark/benchmark.h>

#include "scene/scene_access.h"
#include "scene/scene_layer_object_pimpl.h"
#include "scene/scene_object_draw_order.h"
#include "scene/scene_object_pimpl.h"

#include <algorithm>
#include <cmath>
#include <random>
#include <sys/resource.h>
#include <vector>

using namespace Kestrova;

namespace {

// A kit with one scene whose layer 1 holds `count` random boxes of 8 to 48 pixels, about
// 40 objects per 320 x 200 view.
struct ObjectWorld {
    explicit ObjectWorld(int count) {
        SceneMgr& scenes = Main::instance().sceneMgr();
        scene = scenes.get(scenes.create("bench", 1));
        layer = scene->accessLayerObject(scene->createLayer("objects", SLT_OBJECT, 1, 64, 0));
        side = std::sqrt(float(count) * 320.0f * 200.0f / 40.0f);
        std::mt19937 random(7);
        std::uniform_real_distribution<float> place(0.0f, side), size(8.0f, 48.0f);
        for (int i = 0; i < count; ++i) {
            auto* o = new (std::nothrow) SceneObject();
            o->setPosition(place(random), place(random));
            o->setSize(size(random), size(random));
            layer->addObject(o);
            objects.push_back(o);
        }
        layer->getObjectCount();
    }
    ~ObjectWorld() { Main::terminate(); }

    Scene* scene = nullptr;
    SceneLayerObject* layer = nullptr;
    std::vector<SceneObject*> objects;
    float side = 0.0f;
};

// A million objects handed to a layer and committed, then the scene closed; the peak resident
// size beyond what the process held before (run it alone).
void BM_AddMillionObjects(benchmark::State& state) {
    rusage before{};
    getrusage(RUSAGE_SELF, &before);
    for (auto _ : state) {
        ObjectWorld world(int(state.range(0)));
        benchmark::DoNotOptimize(world.layer->getObjectCount());
    }
    rusage after{};
    getrusage(RUSAGE_SELF, &after);
    state.counters["peak_growth_MB"] = double(after.ru_maxrss - before.ru_maxrss) / 1024.0;
}
BENCHMARK(BM_AddMillionObjects)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(1);

std::vector<SDL_FRect> views(float side, int count) {
    std::mt19937 random(11);
    std::uniform_real_distribution<float> place(0.0f, side - 320.0f);
    std::vector<SDL_FRect> out;
    for (int i = 0; i < count; ++i) out.push_back({place(random), place(random), 320.0f, 200.0f});
    return out;
}

void BM_QueryRegionGrid(benchmark::State& state) {
    ObjectWorld world(int(state.range(0)));
    const std::vector<SDL_FRect> regions = views(world.side, 256);
    SceneLayerObject::ObjectList found;
    size_t i = 0, total = 0;
    for (auto _ : state) {
        const SDL_FRect& r = regions[i++ % regions.size()];
        world.layer->queryRegion(r.x, r.y, r.w, r.h, found);
        total += found.size();
    }
    benchmark::DoNotOptimize(total);
}
BENCHMARK(BM_QueryRegionGrid)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);

// The same answer (overlapping boxes by ascending id) from a scan of every box.
void BM_QueryRegionBruteForce(benchmark::State& state) {
    ObjectWorld world(int(state.range(0)));
    const std::vector<SDL_FRect> regions = views(world.side, 256);
    std::vector<SceneObject*> found;
    size_t i = 0, total = 0;
    for (auto _ : state) {
        const SDL_FRect& r = regions[i++ % regions.size()];
        const Physics::AABB box{r.x, r.y, r.x + r.w, r.y + r.h};
        found.clear();
        for (SceneObject* o : world.objects)
            if (Physics::overlapsAABB(o->getShape().aabb, box, nullptr)) found.push_back(o);
        std::sort(found.begin(), found.end(), [](const SceneObject* a, const SceneObject* b) { return a->getID() < b->getID(); });
        total += found.size();
    }
    benchmark::DoNotOptimize(total);
}
BENCHMARK(BM_QueryRegionBruteForce)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);

vector<SceneObjectDrawItem> drawItems(int count) {
    std::mt19937 random(3);
    std::uniform_real_distribution<float> place(0.0f, 2000.0f);
    vector<SceneObjectDrawItem> items(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        SceneObjectDrawItem& item = items[size_t(i)];
        item.x = place(random);
        item.y = item.sortY = std::floor(place(random) / 8.0f);  // many equal rows
        item.height = 16.0f;
        item.sequence = uint64_t(i + 1);
    }
    std::shuffle(items.begin(), items.end(), random);
    return items;
}

void BM_SortDrawItemsTopDown(benchmark::State& state) {
    const vector<SceneObjectDrawItem> source = drawItems(10000);
    vector<SceneObjectDrawItem> items;
    for (auto _ : state) {
        items = source;
        sortDrawItems(items, SOR_TOPDOWN);
        benchmark::DoNotOptimize(items.data());
    }
}
BENCHMARK(BM_SortDrawItemsTopDown)->Unit(benchmark::kMicrosecond);

// The same keys (y, then floor(x); equal keys keep their order) by std::stable_sort.
void BM_StableSortSameKeys(benchmark::State& state) {
    const vector<SceneObjectDrawItem> source = drawItems(10000);
    vector<SceneObjectDrawItem> items;
    for (auto _ : state) {
        items = source;
        std::stable_sort(items.begin(), items.end(), [](const SceneObjectDrawItem& a, const SceneObjectDrawItem& b) {
            if (a.sortY != b.sortY) return a.sortY < b.sortY;
            return std::floor(a.x) < std::floor(b.x);
        });
        benchmark::DoNotOptimize(items.data());
    }
}
BENCHMARK(BM_StableSortSameKeys)->Unit(benchmark::kMicrosecond);

// 1,000 of the objects carry a 64 x 64 trigger each.
constexpr int kTriggerObjects = 10000;
constexpr int kTriggers = 1000;

void addTriggers(ObjectWorld& world) {
    for (int i = 0; i < kTriggers; ++i) {
        SceneObjectTrigger t;
        t.name = "zone";
        t.shape.aabb = {0.0f, 0.0f, 64.0f, 64.0f};
        world.objects[size_t(i * (kTriggerObjects / kTriggers))]->addTrigger(t);
    }
}

void BM_TriggerPass(benchmark::State& state) {
    ObjectWorld world(kTriggerObjects);
    addTriggers(world);
    SceneLayerContext context;
    context.layerId = 1;
    context.deltaTime = 0.016f;
    SceneLayerObject::PIMPL& layer = SceneAccess::objects(*world.layer);
    for (auto _ : state) layer.updateObjectTriggers(world.scene, world.layer, context);
}
BENCHMARK(BM_TriggerPass)->Unit(benchmark::kMicrosecond);

// Every trigger box against every object box, remembering who is inside.
void BM_TriggerBruteForce(benchmark::State& state) {
    ObjectWorld world(kTriggerObjects);
    std::vector<std::vector<int>> inside(kTriggers);
    std::vector<int> seen;
    for (auto _ : state) {
        for (int t = 0; t < kTriggers; ++t) {
            const SceneObject* owner = world.objects[size_t(t * (kTriggerObjects / kTriggers))];
            const Physics::AABB box{owner->getX(), owner->getY(), owner->getX() + 64.0f, owner->getY() + 64.0f};
            seen.clear();
            for (const SceneObject* o : world.objects)
                if (o != owner && Physics::overlapsAABB(box, o->getShape().aabb, nullptr)) seen.push_back(o->getID());
            inside[size_t(t)].swap(seen);
        }
        benchmark::DoNotOptimize(inside.data());
    }
}
BENCHMARK(BM_TriggerBruteForce)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();

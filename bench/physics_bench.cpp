// Point sweeps through a collision set of 10,000 colliders on its grid, against a linear scan
// that runs the same exact test on every collider; and the tile-layer box sweep against a
// naive loop over every cell the moving box covers. Items are sweeps: compare items per
// second (the scan is measured on the first 10,000 of the kit's 1,000,000 queries).
#include <Kestrova/Main.h>
#include <Kestrova/Physics.h>
#include <Kestrova/Scene.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <vector>

#include "core/framework/pimpl.h"
#include "physics/physics_pimpl.h"

namespace {

using Kestrova::Physics;
using Kestrova::PhysicsSweepHit;

// For point sweeps this is a start point and its displacement; TileWorld reuses it as the top-left
// corner of a box and its move.
struct Query {
    float x, y, dx, dy;
};

// 10,000 colliders of every kind over a world of 6400 x 6400 units, and particle-like
// queries: short steps from anywhere in it.
struct ColliderWorld {
    // The generator has a fixed seed, so each run of the same build sweeps the same colliders with
    // the same queries. Adding, removing or reordering a draw shifts all values after it.
    ColliderWorld() {
        Physics& physics = Kestrova::Main::instance().physics();
        set = physics.createCollisionSet("bench");
        std::mt19937 random(77);
        std::uniform_real_distribution<float> place(0.0f, 6400.0f), size(4.0f, 40.0f), step(-24.0f, 24.0f);
        for (int i = 0; i < 10000; ++i) {
            const float x = place(random), y = place(random), a = size(random), b = size(random);
            switch (i % 5) {
                case 0: physics.addColliderRectangle(set, x, y, a, b); break;
                case 1: physics.addColliderCircle(set, x, y, a / 2); break;
                case 2: physics.addColliderEllipse(set, x, y, a / 2, b / 4, place(random)); break;
                // With b between 4 and 40 the end point lies from 16 units above to 20 units below
                // the start, so segments slope both ways. Since a is at least 4, no segment
                // shrinks to a point.
                case 3: physics.addColliderSegment(set, x, y, x + a, y + b - 20); break;
                default: {
                    // The corners are never in line: the triangle's area is 5ab/12, which is about
                    // 6.7 square units even for the smallest a = b = 4.
                    const float xs[] = {x, x + a, x + a / 2}, ys[] = {y, y + b / 3, y + b};
                    physics.addColliderPolygon(set, xs, ys, 3);
                }
            }
        }
        queries.resize(1000000);
        // Steps stay within 24 units on each axis, so the longest diagonal is about 34 units in a
        // world 6400 wide.
        for (Query& q : queries) q = {place(random), place(random), step(random), step(random)};
    }
    int set = 0;
    std::vector<Query> queries;
};

// Built on the first call and shared by the check and both point benchmarks. The set id belongs to
// the running kit, so it must not be used after Main::terminate.
ColliderWorld& colliderWorld() {
    static ColliderWorld world;
    return world;
}

// The same exact test on every collider of the set, nearest first, ties to the earlier one.
bool scanSweep(const Physics::CollisionSet& set, const Query& q, PhysicsSweepHit* hit) {
    float best = 2.0f, nx = 0.0f, ny = 0.0f;
    int id = 0;
    for (const Physics::Collider* collider : set.colliders) {
        float t = 0.0f, cx = 0.0f, cy = 0.0f;
        // The strict comparison is what gives ties to the earlier collider; with <= the later one
        // would win and the id could differ from the grid's answer.
        if (collider->rayCast(q.x, q.y, q.dx, q.dy, &t, &cx, &cy) && t < best) {
            best = t;
            nx = cx;
            ny = cy;
            id = collider->id;
        }
    }
    // Covers both cases of a miss: no collider was met and best is still 2, or the nearest one
    // lies past the end of the step.
    if (best > 1.0f) return false;
    *hit = {0, id, q.x + best * q.dx, q.y + best * q.dy, nx, ny, best};
    return true;
}

// Reaches the set through the physics internals so the scan can walk the collider list itself. The
// result of find is dereferenced directly, which relies on colliderWorld() having created the set.
const Physics::CollisionSet& benchSet() {
    return *Kestrova::partOf<Physics::PIMPL>(Kestrova::Main::instance().physics()).find(colliderWorld().set);
}

void BM_PointSweepOnSetGrid(benchmark::State& state) {
    // Fetching the world before the timed loop keeps its construction out of the measurement.
    ColliderWorld& world = colliderWorld();
    const Physics& physics = Kestrova::Main::instance().physics();
    PhysicsSweepHit hit{};
    for (auto _ : state) {
        int hits = 0;
        // Summing the results gives DoNotOptimize one value that depends on every sweep, so none
        // of them can be dropped.
        for (const Query& q : world.queries) hits += physics.sweepPointOnCollisionSet(world.set, q.x, q.y, q.dx, q.dy, &hit);
        benchmark::DoNotOptimize(hits);
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(world.queries.size()));
}

void BM_PointSweepLinearScan(benchmark::State& state) {
    ColliderWorld& world = colliderWorld();
    const Physics::CollisionSet& set = benchSet();
    // One iteration already makes 10,000 x 10,000 = 100 million exact tests. The item count below
    // must use this same number, or items per second would be wrong.
    constexpr size_t kScanned = 10000;
    PhysicsSweepHit hit{};
    for (auto _ : state) {
        int hits = 0;
        for (size_t i = 0; i < kScanned; ++i) hits += scanSweep(set, world.queries[i], &hit);
        benchmark::DoNotOptimize(hits);
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(kScanned));
}

// A map of 256 x 256 cells of 16 units, one in five solid; particle-sized boxes of 12 x 20
// moved by up to 3 cells on each axis, and actor-sized boxes of 40 x 56 by up to 12 cells.
struct TileWorld {
    TileWorld() {
        Kestrova::SceneMgr& scenes = Kestrova::Main::instance().sceneMgr();
        scene = scenes.get(scenes.create("bench tiles", 1));
        layer = scene->accessLayerTile(scene->createLayer("ground", Kestrova::SLT_TILE, 1, 256, 256));
        layer->setCellWidth(16);
        layer->setCellHeight(16);
        std::mt19937 random(5);
        // Solid cells get a value from 1 to 200, never 0, because NaiveTiles::solid reads 0 as
        // empty. The second draw happens only for solid cells, so changing the share of solid
        // cells changes the whole map.
        for (int row = 0; row < 256; ++row)
            for (int column = 0; column < 256; ++column)
                if (random() % 5 == 0) layer->setCellValue(row, column, 1 + random() % 200);
        // Positions span the full 4096 units (256 x 16), so a box may start inside solid cells or
        // hang over the right or bottom edge. Both sweeps have to handle those starts too.
        std::uniform_real_distribution<float> place(0.0f, 4096.0f), small(-48.0f, 48.0f), large(-192.0f, 192.0f);
        for (int kind = 0; kind < 2; ++kind) {
            moves[kind].resize(200000);
            auto& step = kind == 0 ? small : large;
            for (Query& m : moves[kind]) m = {place(random), place(random), step(random), step(random)};
        }
    }
    // The box of a run: 0 particle-sized, 1 actor-sized.
    static SDL_FRect box(int kind, const Query& m) { return kind == 0 ? SDL_FRect{m.x, m.y, 12, 20} : SDL_FRect{m.x, m.y, 40, 56}; }

    Kestrova::Scene* scene = nullptr;
    Kestrova::SceneLayerTile* layer = nullptr;
    std::vector<Query> moves[2];
};

TileWorld& tileWorld() {
    static TileWorld world;
    return world;
}

// Every cell of the rectangle the box sweeps over on one axis, each tested, with no early
// stop: the nearest solid cell beyond the leading edge limits the move.
struct NaiveTiles {
    // The other members are initialised from this reference, so it must stay declared first. They
    // are a snapshot: the layer has to outlive this object and keep its size and cell storage.
    const Kestrova::SceneLayerTile& layer;
    uint32_t** cells = layer.getCells();
    int columns = layer.getWidth(), rows = layer.getHeight();
    int cw = layer.getCellWidth(), ch = layer.getCellHeight();

    // Outside the map the left, right and bottom sides are solid and the top is open: solid(-1, 5)
    // is true, solid(3, -1) is false. The bounds are tested before the cell array is indexed.
    bool solid(int column, int row) const {
        if (column < 0 || column >= columns || row >= rows) return true;
        return row >= 0 && cells[row][column] != 0;
    }
    // Floor rather than a plain cast, because a cast rounds toward zero: for v = -0.5 and size 16
    // this gives cell -1, where the cast would give 0.
    static int cell(float v, int size) { return int(std::floor(double(v) / size)); }

    // The x move is settled first and the y move then starts from the x reached, so a box stopped
    // by a wall can still slide along it. Swapping the axes would change results at corners.
    SDL_FRect sweep(SDL_FRect box, float dx, float dy) const {
        if (dx != 0.0f) {
            float nx = box.x + dx;
            // The 0.001 keeps a box that only touches the next cell out of it: y = 0 and h = 16
            // end at 15.999, in row 0. The max keeps r1 from falling below r0 for a box thinner
            // than that margin.
            const int r0 = cell(box.y, ch), r1 = cell(std::max(box.y, box.y + box.h - 0.001f), ch);
            // The column holding the leading edge at the start. Solid cells in it or behind it do
            // not block, so a box that starts inside a solid cell can still move out.
            const int lead = dx > 0 ? cell(box.x + box.w - 0.001f, cw) : cell(box.x, cw);
            const int from = cell(std::min(box.x, nx), cw), to = cell(std::max(box.x, nx) + box.w - 0.001f, cw);
            for (int row = r0; row <= r1; ++row)
                for (int column = from; column <= to; ++column) {
                    if (!solid(column, row)) continue;
                    // Moving right, the box stops with its right edge on the cell's left edge.
                    // With x = 10, w = 12, dx = 30 and column 3 solid, lead is 1 and nx drops from
                    // 40 to 48 - 12 = 36.
                    if (dx > 0 && column > lead && column <= cell(box.x + dx + box.w - 0.001f, cw))
                        nx = std::min(nx, float(double(column) * cw) - box.w);
                    // Moving left, the stop is the cell's right edge. From x = 50 with dx = -40
                    // and column 1 solid, nx rises from 10 to 32.
                    if (dx < 0 && column < lead && column >= cell(box.x + dx, cw))
                        nx = std::max(nx, float(double(column + 1) * cw));
                }
            // Stored only after the loop, because the tests inside it still read box.x as the
            // starting position.
            box.x = nx;
        }
        if (dy != 0.0f) {
            float ny = box.y + dy;
            // The columns come from the x already moved, not from the starting one.
            const int c0 = cell(box.x, cw), c1 = cell(std::max(box.x, box.x + box.w - 0.001f), cw);
            // The same rule as lead on the x axis. Moving up out of the map meets no obstacle
            // above it, since rows below zero are not solid.
            const int lead = dy > 0 ? cell(box.y + box.h - 0.001f, ch) : cell(box.y, ch);
            const int from = cell(std::min(box.y, ny), ch), to = cell(std::max(box.y, ny) + box.h - 0.001f, ch);
            for (int row = from; row <= to; ++row)
                for (int column = c0; column <= c1; ++column) {
                    if (!solid(column, row)) continue;
                    if (dy > 0 && row > lead && row <= cell(box.y + dy + box.h - 0.001f, ch))
                        ny = std::min(ny, float(double(row) * ch) - box.h);
                    if (dy < 0 && row < lead && row >= cell(box.y + dy, ch))
                        ny = std::max(ny, float(double(row + 1) * ch));
                }
            box.y = ny;
        }
        return box;
    }
};

void BM_TileSweepKit(benchmark::State& state) {
    TileWorld& world = tileWorld();
    // The argument picks the kind of box and its list of moves: 0 for particle-sized, 1 for
    // actor-sized.
    const int kind = int(state.range(0));
    SDL_FRect out{};
    for (auto _ : state) {
        float sum = 0.0f;
        for (const Query& m : world.moves[kind]) {
            Physics::sweepAABBOnLayerTile(TileWorld::box(kind, m), m.dx, m.dy, world.layer, &out, nullptr, nullptr,
                                          nullptr, nullptr, nullptr);
            sum += out.x + out.y;
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(world.moves[kind].size()));
}

void BM_TileSweepNaiveCells(benchmark::State& state) {
    TileWorld& world = tileWorld();
    const int kind = int(state.range(0));
    // Made outside the timed loop, so reading the layer's sizes and cell pointer is not charged to
    // the sweeps.
    const NaiveTiles naive{*world.layer};
    for (auto _ : state) {
        float sum = 0.0f;
        for (const Query& m : world.moves[kind]) {
            const SDL_FRect out = naive.sweep(TileWorld::box(kind, m), m.dx, m.dy);
            sum += out.x + out.y;
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(world.moves[kind].size()));
}

// Both sides of each comparison must answer alike, or the ratio means nothing.
void checkPeersAgree() {
    ColliderWorld& world = colliderWorld();
    const Physics& physics = Kestrova::Main::instance().physics();
    const Physics::CollisionSet& set = benchSet();
    for (size_t i = 0; i < 10000; ++i) {
        const Query& q = world.queries[i];
        PhysicsSweepHit a{}, b{};
        const bool kit = physics.sweepPointOnCollisionSet(world.set, q.x, q.y, q.dx, q.dy, &a);
        const bool scan = scanSweep(set, q, &b);
        // The id and t are compared only when both sides hit. Equality is exact, so the grid must
        // also settle ties in favour of the same collider.
        if (kit != scan || (kit && (a.colliderId != b.colliderId || a.t != b.t))) {
            std::fprintf(stderr, "point sweeps disagree at query %zu\n", i);
            std::exit(1);
        }
    }
    TileWorld& tiles = tileWorld();
    const NaiveTiles naive{*tiles.layer};
    for (int kind = 0; kind < 2; ++kind)
        for (const Query& m : tiles.moves[kind]) {
            SDL_FRect kit{};
            Physics::sweepAABBOnLayerTile(TileWorld::box(kind, m), m.dx, m.dy, tiles.layer, &kit, nullptr, nullptr,
                                          nullptr, nullptr, nullptr);
            const SDL_FRect loop = naive.sweep(TileWorld::box(kind, m), m.dx, m.dy);
            // Also an exact comparison: both sides have to arrive at the same float, not just a
            // close one.
            if (kit.x != loop.x || kit.y != loop.y) {
                std::fprintf(stderr, "tile sweeps disagree at (%g, %g) by (%g, %g)\n", m.x, m.y, m.dx, m.dy);
                std::exit(1);
            }
        }
}

}  // namespace

BENCHMARK(BM_PointSweepOnSetGrid)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PointSweepLinearScan)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TileSweepKit)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TileSweepNaiveCells)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    // Runs before the benchmarks, so no times are printed for sides that disagree. It also builds
    // both worlds up front.
    checkPeersAgree();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // Last, because both worlds refer to objects the kit owns.
    Kestrova::Main::terminate();
    return 0;
}

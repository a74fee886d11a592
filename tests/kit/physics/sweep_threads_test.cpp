// Many threads sweeping one set at once see exactly what one thread sees.
#include <cstring>
#include <random>
#include <thread>
#include <vector>

#include "physics_fixture.h"

namespace {

using Kestrova::PhysicsSweepHit;

// Start point and motion of one sweep. The list is built before any thread starts and is only read
// after that, so the threads share it without a lock.
struct Query {
    float x, y, dx, dy;
};

// The hit record starts out zeroed, so a miss compares equal to another miss as long as the sweep
// leaves the record alone. The comparison is by bytes, which makes a float that differs in its
// last bit a mismatch.
struct Answer {
    bool hit = false;
    PhysicsSweepHit at{};
    bool operator==(const Answer& other) const {
        return hit == other.hit && std::memcmp(&at, &other.at, sizeof at) == 0;
    }
};

// Colliders of every kind scattered over 2000 x 2000 units, some too large for the grid.
int scatteredSet(Kestrova::Physics& physics, std::mt19937& random) {
    const int set = physics.createCollisionSet("scattered");
    std::uniform_real_distribution<float> place(0.0f, 2000.0f), size(2.0f, 60.0f);
    for (int i = 0; i < 600; ++i) {
        // The four draws happen in this order because each declarator is finished before the next;
        // a reordering would give a different set.
        const float x = place(random), y = place(random), a = size(random), b = size(random);
        int id = 0;
        switch (i % 5) {
            case 0: id = physics.addColliderRectangle(set, x, y, a, b); break;
            case 1: id = physics.addColliderCircle(set, x, y, a / 2); break;
            case 2: id = physics.addColliderEllipse(set, x, y, a, b / 3, place(random)); break;
            case 3: id = physics.addColliderSegment(set, x, y, x + a - 30, y + b - 30); break;
            default: {
                // The corners form a convex quadrilateral whatever a and b are, since each turn
                // from one edge to the next goes the same way.
                const float xs[] = {x, x + a, x + a / 2, x - a / 3}, ys[] = {y, y + b / 4, y + b, y + b / 2};
                id = physics.addColliderPolygon(set, xs, ys, 4);
            }
        }
        EXPECT_GT(id, 0);
    }
    EXPECT_GT(physics.addColliderRectangle(set, -100000, 1000, 200000, 3), 0);
    // A few removals and moves leave recycled slots and re-filed colliders behind.
    for (int id = 10; id < 600; id += 37) EXPECT_EQ(physics.removeCollider(set, id), 0);
    // Ids 12, 52, 92 and so on never meet the removed 10, 47, 84 below 600; the two series first
    // coincide at 972. So each move must find its collider.
    for (int id = 12; id < 600; id += 40) EXPECT_EQ(physics.translateCollider(set, id, 17, -9), 0);
    for (int i = 0; i < 5; ++i) EXPECT_GT(physics.addColliderCircle(set, place(random), place(random), 9), 0);
    return set;
}

TEST_F(PhysicsTest, EightThreadsSweepingOneSetAgreeWithOneThread) {
    std::mt19937 random(20261213);
    const int set = scatteredSet(*physics, random);
    constexpr size_t kQueries = 100000;
    std::uniform_real_distribution<float> place(-50.0f, 2050.0f), step(-120.0f, 120.0f);
    std::vector<Query> queries(kQueries);
    for (Query& q : queries) q = {place(random), place(random), step(random), step(random)};
    // A factor of 40 stretches dx to as much as 4800 units, more than the width of the whole
    // field.
    for (size_t i = 0; i < kQueries; i += 97) queries[i].dx *= 40;  // some long ones too

    // Runs on all threads at once. It captures by reference but writes only to its own local
    // Answer.
    auto answer = [&](const Query& q) {
        Answer a;
        a.hit = physics->sweepPointOnCollisionSet(set, q.x, q.y, q.dx, q.dy, &a.at);
        return a;
    };
    std::vector<Answer> expected(kQueries);
    size_t hits = 0;
    for (size_t i = 0; i < kQueries; ++i) hits += (expected[i] = answer(queries[i])).hit;
    // Guards against an empty proof: over 5000 queries must hit, and at least one must miss.
    ASSERT_GT(hits, kQueries / 20);
    ASSERT_LT(hits, kQueries);

    // Each thread starts somewhere else in the list, so their caches differ.
    constexpr int kThreads = 8;
    // All slots exist before the threads start and each thread writes only to its own inner
    // vector, so nothing is reallocated or shared for writing.
    std::vector<std::vector<Answer>> answers(kThreads, std::vector<Answer>(kQueries));
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] {
            for (size_t n = 0; n < kQueries; ++n) {
                // Thread 7 starts at 87500, reaches 99999 after 12500 queries and wraps to 0, so
                // every thread still covers the full list.
                const size_t i = (n + size_t(t) * (kQueries / kThreads)) % kQueries;
                answers[size_t(t)][i] = answer(queries[i]);
            }
        });
    // The answers may be read only after every thread has been joined.
    for (std::thread& thread : threads) thread.join();
    for (int t = 0; t < kThreads; ++t) {
        // Mismatches are counted so that a failure prints one line per thread and not one per
        // query.
        size_t mismatches = 0;
        for (size_t i = 0; i < kQueries; ++i) mismatches += !(answers[size_t(t)][i] == expected[i]);
        EXPECT_EQ(mismatches, 0u) << "thread " << t;
    }
}

}  // namespace

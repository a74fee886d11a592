// Points swept through collision sets and against scene objects: exact times, points and
// normals, and what a query may not do.
#include <Kestrova/Memory.h>

#include <cmath>
#include <limits>

#include "core/framework/pimpl.h"
#include "core/memory/module_counters.h"
#include "long_lived_thread.h"
#include "physics/physics_pimpl.h"
#include "physics/sweep_scratch.h"
#include "physics_fixture.h"

namespace {

using Kestrova::Physics;
using Kestrova::PhysicsSweepHit;
// A point is swept along a straight motion against shapes stored in a collision set, or against a
// single scene object, and the reported time, place and normal are compared with values worked out
// by hand. Times are fractions of the motion, so 0 is the start and 1 the end. In most tests a
// collider goes into a set, a query fills a hit record, and the record is checked field by field.
// Some tests also read the calling thread's sweep scratch, which means something only after a
// query has run on that same thread.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

enum Kind { RECTANGLE, CIRCLE, ELLIPSE, SEGMENT, TRIANGLE };

// A row that gives only false keeps zeros elsewhere; those zeros are not compared, because
// expectHit runs for hits alone.
struct Expected {
    bool hit = false;
    float t = 0, x = 0, y = 0, nx = 0, ny = 0;
};

class PointSweepTest : public PhysicsTest {
protected:
    // The four numbers change meaning with the kind. A rectangle takes corner and size, a circle
    // centre and radius with d unused, a segment its two end points. The id returned is above 0 on
    // success, which callers assert before they query.
    int add(int set, Kind kind, float a, float b, float c, float d) {
        switch (kind) {
            case RECTANGLE: return physics->addColliderRectangle(set, a, b, c, d);
            case CIRCLE: return physics->addColliderCircle(set, a, b, c);
            // The fixed quarter turn swaps the two radii. The row with centre x 10 and radii 4 and
            // 1 is met at x = 9, so t = 9 / 20 = 0.45; unturned it would be met at x = 6.
            case ELLIPSE: return physics->addColliderEllipse(set, a, b, c, d, 90.0f);
            case SEGMENT: return physics->addColliderSegment(set, a, b, c, d);
            case TRIANGLE: {
                // The right angle sits at (a, b), with legs of length c along x and d along y. For
                // 0, 0, 10, 10 the slanted edge runs from (10, 0) to (0, 10) and passes through
                // (5, 5).
                const float xs[] = {a, a + c, a}, ys[] = {b, b, b + d};
                return physics->addColliderPolygon(set, xs, ys, 3);
            }
        }
        // Reached only by a value outside the enum; 0 then fails the caller's check that the id is
        // positive.
        return 0;
    }
    // Call this only after the query returned true, since a miss leaves the record unwritten.
    // Floats get a small tolerance, a wider one for positions than for times and normals, while
    // ids must match exactly.
    void expectHit(const PhysicsSweepHit& hit, const Expected& e, int setId, int colliderId) {
        EXPECT_NEAR(hit.t, e.t, 1e-5);
        EXPECT_NEAR(hit.x, e.x, 1e-4);
        EXPECT_NEAR(hit.y, e.y, 1e-4);
        EXPECT_NEAR(hit.normalX, e.nx, 1e-5);
        EXPECT_NEAR(hit.normalY, e.ny, 1e-5);
        EXPECT_EQ(hit.setId, setId);
        EXPECT_EQ(hit.colliderId, colliderId);
    }
};

TEST_F(PointSweepTest, EdgeCasesOfEachColliderKind) {
    const struct {
        const char* what;
        Kind kind;
        float a, b, c, d;  // collider
        // Start and full motion, not start and end. From y = 10 with a motion of -20, the
        // rectangle's lower edge at y = 1 is reached after 9 of 20 units, so t = 0.45.
        float x, y, dx, dy;
        Expected expected;
    } rows[] = {
        {"rectangle head on", RECTANGLE, 5, -1, 2, 2, 0, 0, 10, 0, {true, 0.5f, 5, 0, -1, 0}},
        {"start on the border", RECTANGLE, 5, -1, 2, 2, 5, 0, 10, 0, {false}},
        {"start inside", RECTANGLE, 5, -1, 2, 2, 6, 0, 10, 0, {false}},
        {"ending on the surface", RECTANGLE, 5, -1, 2, 2, 0, 0, 5, 0, {true, 1.0f, 5, 0, -1, 0}},
        {"ending just short", RECTANGLE, 5, -1, 2, 2, 0, 0, 4.999f, 0, {false}},
        {"grazing the top edge", RECTANGLE, 5, -1, 2, 2, 0, -1, 10, 0, {true, 0.5f, 5, -1, -1, 0}},
        {"exactly at a corner", RECTANGLE, 5, -1, 2, 2, 4, -2, 2, 2, {true, 0.5f, 5, -1, 0, -1}},
        {"from below", RECTANGLE, 5, -1, 2, 2, 6, 10, 0, -20, {true, 0.45f, 6, 1, 0, 1}},
        {"circle head on", CIRCLE, 5, 0, 1, 0, 0, 0, 10, 0, {true, 0.4f, 4, 0, -1, 0}},
        {"circle tangent", CIRCLE, 5, 0, 1, 0, 0, 1, 10, 0, {true, 0.5f, 5, 1, 0, 1}},
        {"start in a circle", CIRCLE, 5, 0, 1, 0, 5, 0.5f, 10, 0, {false}},
        {"turned ellipse", ELLIPSE, 10, 0, 4, 1, 0, 0, 20, 0, {true, 0.45f, 9, 0, -1, 0}},
        {"segment from above", SEGMENT, 0, 5, 10, 5, 5, 0, 0, 10, {true, 0.5f, 5, 5, 0, -1}},
        {"segment from below", SEGMENT, 0, 5, 10, 5, 5, 10, 0, -10, {true, 0.5f, 5, 5, 0, 1}},
        {"segment end point", SEGMENT, 0, 5, 10, 5, 10, 0, 0, 10, {true, 0.5f, 10, 5, 0, -1}},
        {"parallel to a segment", SEGMENT, 0, 5, 10, 5, -5, 5, 20, 0, {false}},
        {"triangle's slanted edge", TRIANGLE, 0, 0, 10, 10, 10, 10, -10, -10,
         {true, 0.5f, 5, 5, 0.70710677f, 0.70710677f}},
        {"start in a triangle", TRIANGLE, 0, 0, 10, 10, 1, 1, 20, 0, {false}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        // A set of its own for each row keeps the colliders of earlier rows out of the query.
        const int set = physics->createCollisionSet(row.what);
        const int id = add(set, row.kind, row.a, row.b, row.c, row.d);
        ASSERT_GT(id, 0);
        PhysicsSweepHit hit{};
        // No real time can be -7, so finding it still there after a miss proves that the query
        // wrote nothing to t.
        hit.t = -7.0f;
        EXPECT_EQ(physics->sweepPointOnCollisionSet(set, row.x, row.y, row.dx, row.dy, &hit), row.expected.hit);
        if (row.expected.hit)
            expectHit(hit, row.expected, set, id);
        else
            EXPECT_EQ(hit.t, -7.0f) << "a miss leaves the hit alone";
    }
}

TEST_F(PointSweepTest, InvalidQueriesReportNothing) {
    const int set = physics->createCollisionSet("s");
    // This rectangle would be hit at t = 0.5 by a motion of 10 along x from the origin, so the
    // refusals below come from the arguments and not from empty space.
    ASSERT_GT(physics->addColliderRectangle(set, 5, -1, 2, 2), 0);
    PhysicsSweepHit hit{};
    EXPECT_FALSE(physics->sweepPointOnCollisionSet(set, 0, 0, 0, 0, &hit));
    EXPECT_FALSE(physics->sweepPointOnCollisionSet(set, kNaN, 0, 10, 0, &hit));
    EXPECT_FALSE(physics->sweepPointOnCollisionSet(set, 0, 0, INFINITY, 0, &hit));
    // Start and motion are each finite, but their sum of 6e38 exceeds the largest float, about
    // 3.4e38, so the end point overflows.
    EXPECT_FALSE(physics->sweepPointOnCollisionSet(set, 3e38f, 0, 3e38f, 0, &hit));
    EXPECT_FALSE(physics->sweepPointOnCollisionSet(set, 0, 0, 10, 0, nullptr));
    EXPECT_FALSE(physics->sweepPointOnCollisionSet(set + 1, 0, 0, 10, 0, &hit));
    ASSERT_EQ(physics->closeCollisionSet(set), 0);
    // The id was valid a moment ago; after closing, it must behave like one that was never handed
    // out.
    EXPECT_FALSE(physics->sweepPointOnCollisionSet(set, 0, 0, 10, 0, &hit));
}

TEST_F(PointSweepTest, EqualTimesGoToTheColliderVisitedFirst) {
    PhysicsSweepHit hit{};
    // Two segments crossed at the same point, in one cell: the one filed first.
    const int cell = physics->createCollisionSet("one cell");
    // Both segments lie on x = 10 and both cover y = 10, so the sweep below meets them at the same
    // t = 0.5.
    const int first = physics->addColliderSegment(cell, 10, 0, 10, 20);
    ASSERT_GT(physics->addColliderSegment(cell, 10, 5, 10, 30), first);
    ASSERT_TRUE(physics->sweepPointOnCollisionSet(cell, 0, 10, 20, 0, &hit));
    EXPECT_EQ(hit.colliderId, first);

    // Meeting at (70, 70): one segment lies in cell row 1 only, the other reaches up into
    // row 0, which the query visits first, although it was added second.
    const int rows = physics->createCollisionSet("rows");
    ASSERT_GT(physics->addColliderSegment(rows, 70, 70, 70, 100), 0);
    // The two segments share only the point (70, 70), reached halfway from (60, 60) to (80, 80).
    // The later id wins here, which shows that a tie is settled by visiting order and not by the
    // lowest id.
    const int reachingUp = physics->addColliderSegment(rows, 70, 20, 70, 70);
    ASSERT_TRUE(physics->sweepPointOnCollisionSet(rows, 60, 60, 20, 20, &hit));
    EXPECT_EQ(hit.colliderId, reachingUp);
    EXPECT_NEAR(hit.t, 0.5f, 1e-6);

    // Within a rectangle the first edge keeps a tie: a corner reports the top edge.
    const int box = physics->createCollisionSet("box");
    ASSERT_GT(physics->addColliderRectangle(box, 5, -1, 2, 2), 0);
    // The path reaches the corner (5, -1) at t = 0.5, where the left edge would report (-1, 0) at
    // the same time.
    ASSERT_TRUE(physics->sweepPointOnCollisionSet(box, 4, -2, 2, 2, &hit));
    EXPECT_EQ(hit.normalX, 0.0f);
    EXPECT_EQ(hit.normalY, -1.0f);
}

TEST_F(PointSweepTest, AColliderOverManyCellsIsStampedOncePerQuery) {
    const int set = physics->createCollisionSet("wide");
    const int id = physics->addColliderRectangle(set, 50, 50, 30, 30);  // four cells
    // Looks inside the module to make sure the rectangle really is filed under four cells; with a
    // single cell the test would prove nothing about repeats.
    ASSERT_EQ(Kestrova::partOf<Physics::PIMPL>(*physics).find(set)->collidersById.at(id)->cellKeys.size(), 4u);
    PhysicsSweepHit hit{};
    ASSERT_TRUE(physics->sweepPointOnCollisionSet(set, 0, 0, 100, 100, &hit));
    EXPECT_NEAR(hit.t, 0.5f, 1e-6);
    const Kestrova::SweepScratch& scratch = Kestrova::threadSweepScratch();
    // Stamps are kept by set id and then by the collider's place in the set, here 0 for the only
    // one. Holding the current stamp marks it as already handled in this query, so meeting it
    // again in another cell needs no second test.
    EXPECT_EQ(scratch.stampsBySetId[size_t(set)][0], scratch.stamp);
}

TEST_F(PointSweepTest, AMoveIsSeenByTheNextQueryEvenThroughTheCachedCell) {
    const int set = physics->createCollisionSet("moving");
    const int id = physics->addColliderRectangle(set, 20, 20, 4, 4);
    PhysicsSweepHit hit{};
    // This first query leaves the cell cached, which the queries after the move then have to see
    // through.
    ASSERT_TRUE(physics->sweepPointOnCollisionSet(set, 10, 21, 20, 0, &hit));
    EXPECT_EQ(hit.x, 20.0f);
    // The box moves from y 20..24 to y 30..34. Because its cell stays the same, the list of
    // colliders in that cell gives no sign of the change; only the coordinates differ.
    ASSERT_EQ(physics->translateCollider(set, id, 0, 10), 0);  // same cell
    EXPECT_FALSE(physics->sweepPointOnCollisionSet(set, 10, 21, 20, 0, &hit));
    ASSERT_TRUE(physics->sweepPointOnCollisionSet(set, 10, 31, 20, 0, &hit));
    EXPECT_EQ(hit.y, 31.0f);
    ASSERT_EQ(physics->clearCollisionSet(set), 0);
    EXPECT_FALSE(physics->sweepPointOnCollisionSet(set, 10, 31, 20, 0, &hit));
}

TEST_F(PointSweepTest, OversizeCollidersAndLongMotionsAreStillFound) {
    const int set = physics->createCollisionSet("far");
    const int wall = physics->addColliderRectangle(set, 1000, -1e6f, 10, 2e6f);  // too tall for the grid
    const int post = physics->addColliderCircle(set, 500, 0, 5);
    PhysicsSweepHit hit{};
    // The post is met at x = 495, t = 0.2475, and the wall at x = 1000, t = 0.5. The earlier time
    // must win although the wall was added first.
    ASSERT_TRUE(physics->sweepPointOnCollisionSet(set, 0, 0, 2000, 0, &hit));
    EXPECT_EQ(hit.colliderId, post);
    // Starting at x = 600, beyond the post, leaves only the wall, at t = 400 / 2000 = 0.2.
    ASSERT_TRUE(physics->sweepPointOnCollisionSet(set, 600, 0, 2000, 0, &hit));
    EXPECT_EQ(hit.colliderId, wall);
    // A motion over more than 4096 cells scans every collider.
    ASSERT_TRUE(physics->sweepPointOnCollisionSet(set, -1e6f, 10, 2e6f, -10, &hit));
    // At x = 500 the path has come down to about y = 4.9975, just within the post's radius of 5,
    // and that is before it reaches the wall.
    EXPECT_EQ(hit.colliderId, post);
}

TEST_F(PointSweepTest, StampsSurviveTheCounterWrapping) {
    const int set = physics->createCollisionSet("wrap");
    ASSERT_GT(physics->addColliderRectangle(set, 50, 50, 30, 30), 0);
    PhysicsSweepHit hit{};
    // Run once so that the scratch has an entry for this set; the lines below write to it
    // directly.
    ASSERT_TRUE(physics->sweepPointOnCollisionSet(set, 0, 0, 100, 100, &hit));
    Kestrova::SweepScratch& scratch = Kestrova::threadSweepScratch();
    scratch.stamp = 0xFFFFFFFFu;
    // The next stamp after the wrap is 1. If old stamps were not cleared then, this entry would
    // look current and the rectangle would be skipped.
    scratch.stampsBySetId[size_t(set)][0] = 1;  // what a query long ago left behind
    ASSERT_TRUE(physics->sweepPointOnCollisionSet(set, 0, 0, 100, 100, &hit));
    EXPECT_EQ(scratch.stamp, 1u);
}

TEST_F(PointSweepTest, QueriesAllocateNothingOnceWarm) {
    const int set = physics->createCollisionSet("warm");
    // Circles of radius 8 stand 50 apart in 20 columns and 10 rows, from (0, 0) to (950, 450).
    for (int i = 0; i < 200; ++i) ASSERT_GT(physics->addColliderCircle(set, float(i % 20) * 50, float(i / 20) * 50, 8), 0);
    PhysicsSweepHit hit{};
    // A long sweep across the whole field lets the scratch grow before the counters are read; its
    // result does not matter.
    physics->sweepPointOnCollisionSet(set, -10, -10, 1100, 600, &hit);
    const auto before = Kestrova::Accounting::countersSnapshot();
    int hits = 0;
    for (int i = 0; i < 2000; ++i)
        hits += physics->sweepPointOnCollisionSet(set, float(i % 900), float(i % 450), 37, 23, &hit);
    const auto after = Kestrova::Accounting::countersSnapshot();
    // Guards against a run in which every query missed and the unchanged counters said little
    // about the work of a hit.
    EXPECT_GT(hits, 0);
    // The kit's own objects and containers; libraries' threads may allocate meanwhile.
    for (const Kestrova::eMemoryModule module : {Kestrova::MM_ZOV, Kestrova::MM_ZOV_STL})
        EXPECT_EQ(after[module].allocs, before[module].allocs) << module;
}

// A thread that outlives one kit and queries the next: what it learnt of the first module's
// sets must not be taken for the second's, whose set 1 may sit at the same address with the
// same revision.
TEST_F(PointSweepTest, AThreadOutlivingTheKitStartsAfreshWithTheNextOne) {
    // Declared outside both kits' lifetimes, so the same thread and its thread-local scratch serve
    // the first kit and then the second.
    LongLivedThread worker;
    auto sweepOnWorker = [&worker](float x, PhysicsSweepHit* hit) {
        bool found = false;
        // The kit is looked up inside the job, so each run uses the instance alive at that moment.
        // The result is returned straight after run, which relies on the job having finished by
        // then.
        worker.run([&] { found = Kestrova::Main::instance().physics().sweepPointOnCollisionSet(1, x, 10, 40, 0, hit); });
        return found;
    };
    // The worker's job names set 1 outright, so the id is asserted rather than assumed.
    ASSERT_EQ(physics->createCollisionSet("first"), 1);
    ASSERT_EQ(physics->addColliderRectangle(1, 30, 0, 4, 20), 1);
    PhysicsSweepHit hit{};
    ASSERT_TRUE(sweepOnWorker(0, &hit));
    EXPECT_EQ(hit.x, 30.0f);

    Kestrova::Main::terminate();
    // Terminating the kit leaves the fixture's pointer dangling, so it must be fetched again
    // before use. TearDown later ends this second kit.
    physics = &Kestrova::Main::instance().physics();
    ASSERT_EQ(physics->createCollisionSet("second"), 1);
    // Same set id, same collider id and same size, but at x = 20 instead of 30: a stale entry on
    // the worker would show up as a hit at 30.
    ASSERT_EQ(physics->addColliderRectangle(1, 20, 0, 4, 20), 1);
    ASSERT_TRUE(sweepOnWorker(0, &hit));
    EXPECT_EQ(hit.x, 20.0f);
}

TEST_F(PointSweepTest, SceneObjectShapesAreSweptInTheirOwnFrame) {
    // The fixture holds objects through unique pointers, so this reference stays valid while
    // further objects are added.
    Kestrova::SceneObject& point = object(100, 100, 0, 0, Kestrova::SST_POINT);
    PhysicsSweepHit hit{};
    ASSERT_TRUE(Physics::sweepPointOnObject(&point, 90, 100, 20, 0, &hit));
    // A point object is met half a unit early, at x = 99.5, so t = 9.5 / 20 = 0.475. Sweeps
    // against objects report 0 for both ids.
    expectHit(hit, {true, 0.475f, 99.5f, 100, -1, 0}, 0, 0);

    // Turned by 90 degrees about its top-left corner, a 40 x 20 box covers x 80..100, y 0..40;
    // its local bottom edge faces -x in the world.
    Kestrova::SceneObject& turned = object(100, 0, 40, 20, Kestrova::SST_RECTANGLE, 90.0f);
    ASSERT_TRUE(Physics::sweepPointOnObject(&turned, 60, 10, 40, 0, &hit));
    expectHit(hit, {true, 0.5f, 80, 10, -1, 0}, 0, 0);

    Kestrova::SceneObject& disc = object(0, 0, 20, 20, Kestrova::SST_ELLIPSE);
    ASSERT_TRUE(Physics::sweepPointOnObject(&disc, 10, -10, 0, 40, &hit));
    // The disc has centre (10, 10) and radius 10, so its top at y = 0 is reached after 10 of 40
    // units.
    expectHit(hit, {true, 0.25f, 10, 0, 0, -1}, 0, 0);

    Kestrova::SceneObject& wedge =
        object(0, 0, 10, 10, Kestrova::SST_POLYGON, 0.0f, {{0, 0}, {10, 0}, {0, 10}});
    ASSERT_TRUE(Physics::sweepPointOnObject(&wedge, 10, 10, -10, -10, &hit));
    EXPECT_NEAR(hit.t, 0.5f, 1e-6);
    // The points are relative to the object, which puts the line at y = 50 in the world. The hit
    // lies on the line itself, and the normal points back to the side the sweep came from.
    Kestrova::SceneObject& path = object(0, 50, 10, 10, Kestrova::SST_POLYLINE, 0.0f, {{0, 0}, {10, 0}});
    ASSERT_TRUE(Physics::sweepPointOnObject(&path, 5, 70, 0, -40, &hit));
    EXPECT_NEAR(hit.y, 50.0f, 1e-5);
    EXPECT_NEAR(hit.normalY, 1.0f, 1e-6);

    EXPECT_FALSE(Physics::sweepPointOnObject(&disc, 10, 10, 40, 0, &hit)) << "a start inside never hits";
    EXPECT_FALSE(Physics::sweepPointOnObject(&disc, 50, 50, 0, 0, &hit));
    EXPECT_FALSE(Physics::sweepPointOnObject(nullptr, 50, 50, 1, 0, &hit));
    EXPECT_FALSE(Physics::sweepPointOnObject(&disc, kNaN, 50, 1, 0, &hit));
    // The same sweep hit at t = 0.25 above, so only the absent record makes it fail.
    EXPECT_FALSE(Physics::sweepPointOnObject(&disc, 10, -10, 0, 40, nullptr));
}

}  // namespace

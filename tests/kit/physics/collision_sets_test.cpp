// Named sets of static colliders: ids, codes, the grid the colliders are filed in.
#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "core/framework/pimpl.h"
#include "physics/collision_grid.h"
#include "physics/physics_pimpl.h"
#include "physics_fixture.h"

namespace {

using Kestrova::Physics;
using Cell = std::pair<int, int>;
// NaN makes every ordered comparison false, so a test such as "radius <= 0" lets it through; it
// needs a check of its own.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// Checks collision sets through the public calls and then looks at what those calls stored. Sets
// and colliders are known by counted ids, and each collider is either filed in the grid cells its
// box touches or kept in the set's oversize list. The helpers take ids of open sets and existing
// colliders only, since they use what they find without a check.
class CollisionSetTest : public PhysicsTest {
protected:
    Physics::CollisionSet& set(int id) { return *Kestrova::partOf<Physics::PIMPL>(*physics).find(id); }
    Physics::Collider& collider(int setId, int id) { return *set(setId).collidersById.at(id); }
    // The cells a collider is filed in, in filing order; empty when it is oversize.
    std::vector<Cell> cellsOf(int setId, int id) {
        std::vector<Cell> cells;
        // A key holds the column in its upper 32 bits and the row in the lower. Going through
        // uint32_t to int brings negative cells back: 0xFFFFFFFF becomes -1.
        for (uint64_t key : collider(setId, id).cellKeys) cells.emplace_back(int(uint32_t(key >> 32)), int(uint32_t(key)));
        return cells;
    }
    bool oversize(int setId, int id) {
        const auto& list = set(setId).oversize;
        return std::find(list.begin(), list.end(), &collider(setId, id)) != list.end();
    }
};

TEST_F(CollisionSetTest, SetNamesIdsAndClosing) {
    EXPECT_EQ(physics->createCollisionSet(""), -511);
    // 64 characters are one too many; 63 are accepted further down.
    EXPECT_EQ(physics->createCollisionSet(Kestrova::string(64, 'n')), -511);
    EXPECT_EQ(physics->createCollisionSet("@set"), -511);
    EXPECT_EQ(physics->createCollisionSet("#set"), -511);
    // The four refused names used up no id, and neither does the duplicate below, because the next
    // set gets 2.
    ASSERT_EQ(physics->createCollisionSet("a"), 1);
    EXPECT_EQ(physics->createCollisionSet("a"), -2047);
    EXPECT_EQ(physics->createCollisionSet(Kestrova::string(63, 'n')), 2);
    EXPECT_EQ(physics->closeCollisionSet(1), 0);
    // Closing set 1 frees the name "a" but not the number.
    EXPECT_EQ(physics->createCollisionSet("a"), 3) << "ids are never reused";
    // A closed id, the next one not yet given out, and one far beyond: all three answer alike in
    // every call.
    for (int closed : {1, 4, 99}) {
        SCOPED_TRACE(closed);
        EXPECT_EQ(physics->closeCollisionSet(closed), -1791);
        EXPECT_EQ(physics->clearCollisionSet(closed), -1791);
        EXPECT_EQ(physics->getColliderCount(closed), -1791);
        EXPECT_EQ(physics->addColliderRectangle(closed, 0, 0, 1, 1), -1791);
        EXPECT_EQ(physics->removeCollider(closed, 1), -1791);
        EXPECT_EQ(physics->translateCollider(closed, 1, 1, 1), -1791);
    }
    // Closing tells an impossible id, 0 or below, from an unknown one, whereas clearing answers 0
    // with the code for unknown sets.
    EXPECT_EQ(physics->closeCollisionSet(0), -511);
    EXPECT_EQ(physics->closeCollisionSet(-3), -511);
    EXPECT_EQ(physics->clearCollisionSet(0), -1791);
}

TEST_F(CollisionSetTest, EachShapeRefusesBadGeometryWithItsCode) {
    const int s = physics->createCollisionSet("shapes");
    const float line[] = {0, 5, 10}, flat[] = {1, 1, 1}, withNaN[] = {0, kNaN, 4}, three[] = {0, 4, 2};
    // These equal points enclose no area either, yet the row expects -511 and not the -509 of the
    // collinear polygon: the count is judged before the shape.
    std::vector<float> many(4097, 1.0f);
    // All adds run while the table is being built, before the first comparison. For a box that
    // overflows, 3e38 + 3e38 being beyond the float range, the code depends on the shape: -511 for
    // a rectangle, -509 for an ellipse.
    const struct {
        const char* what;
        int result;
        int code;
    } rows[] = {
        {"rectangle of width 0", physics->addColliderRectangle(s, 0, 0, 0, 5), -511},
        {"rectangle of negative height", physics->addColliderRectangle(s, 0, 0, 5, -1), -511},
        {"rectangle reaching infinity", physics->addColliderRectangle(s, 3e38f, 0, 3e38f, 1), -511},
        {"circle of radius 0", physics->addColliderCircle(s, 0, 0, 0), -511},
        {"circle at NaN", physics->addColliderCircle(s, kNaN, 0, 1), -511},
        {"ellipse of radius 0", physics->addColliderEllipse(s, 0, 0, 0, 1, 0), -511},
        {"ellipse turned by infinity", physics->addColliderEllipse(s, 0, 0, 1, 1, INFINITY), -511},
        {"ellipse whose box overflows", physics->addColliderEllipse(s, 3e38f, 0, 3e38f, 1, 0), -509},
        {"segment of one point", physics->addColliderSegment(s, 2, 2, 2, 2), -511},
        {"polygon of two points", physics->addColliderPolygon(s, three, three, 2), -511},
        {"polygon of 4097 points", physics->addColliderPolygon(s, many.data(), many.data(), 4097), -511},
        {"polygon without arrays", physics->addColliderPolygon(s, nullptr, three, 3), -511},
        {"collinear horizontal polygon", physics->addColliderPolygon(s, line, flat, 3), -509},
        {"polygon with NaN", physics->addColliderPolygon(s, three, withNaN, 3), -510},
    };
    for (const auto& row : rows) EXPECT_EQ(row.result, row.code) << row.what;
    EXPECT_EQ(physics->getColliderCount(s), 0) << "failed adds leave the set as it was";
    // Failed adds take no slot and no id either, so the first good polygon below gets id 1.
    EXPECT_EQ(set(s).slotCounter, 0);
    // The points (0, 0), (4, 5) and (2, 10) do enclose an area, unlike the collinear row.
    EXPECT_EQ(physics->addColliderPolygon(s, three, line, 3), 1);
    EXPECT_EQ(physics->addColliderSegment(s, 0, 0, 0, 9), 2);
    EXPECT_EQ(collider(s, 2).bounds.maxX, 0.0f) << "a vertical segment has a box of zero width";
}

TEST_F(CollisionSetTest, EllipsesTurnedAQuarterSwapTheirExtents) {
    const int s = physics->createCollisionSet("e");
    // A quarter turn puts the radius of 20 on the y axis and 5 on x, so the box is 100 - 5 to 100
    // + 5 by 50 - 20 to 50 + 20. The tolerance allows for the rounding of sine and cosine.
    const int id = physics->addColliderEllipse(s, 100, 50, 20, 5, 90);
    ASSERT_EQ(id, 1);
    const Physics::AABB& b = collider(s, id).bounds;
    EXPECT_NEAR(b.minX, 95.0f, 1e-4);
    EXPECT_NEAR(b.minY, 30.0f, 1e-4);
    EXPECT_NEAR(b.maxX, 105.0f, 1e-4);
    EXPECT_NEAR(b.maxY, 70.0f, 1e-4);
}

TEST_F(CollisionSetTest, CollidersAreFiledInEveryCellTheirBoxTouches) {
    const int s = physics->createCollisionSet("grid");
    const int corner = physics->addColliderRectangle(s, 0, 0, 64, 64);
    // Cells are 64 wide and a box's far edge counts as touching, so 0 to 64 reaches into cell 1 as
    // well. Cells are listed row by row.
    EXPECT_EQ(cellsOf(s, corner), (std::vector<Cell>{{0, 0}, {1, 0}, {0, 1}, {1, 1}}));
    const int across = physics->addColliderRectangle(s, -1, -1, 2, 2);
    // Cell indices round down, not towards zero: -1 lies in cell -1, while 0 to 1 lies in cell 0.
    EXPECT_EQ(cellsOf(s, across), (std::vector<Cell>{{-1, -1}, {0, -1}, {-1, 0}, {0, 0}}));
    EXPECT_EQ(set(s).cells.at(Kestrova::gridCellKey(0, 0)).size(), 2u);

    // The limit is 4096 cells in all, not per axis. From 1 to 63 is one column, so 4096 rows fit;
    // from 0 to 64 is two, so 2 * 2048 = 4096 fits and 2 * 2049 = 4098 does not.
    const struct {
        float x, width, height;
        bool inGrid;
    } rows[] = {
        {1, 62, 64.0f * 4096, false},  // 4097 rows
        {1, 62, 64.0f * 4095, true},   // 4096 rows
        {0, 64, 64.0f * 2047, true},   // 2 columns, 2048 rows
        {0, 64, 64.0f * 2048, false},  // 2 columns, 2049 rows
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << row.x << " " << row.width << " " << row.height);
        const int id = physics->addColliderRectangle(s, row.x, 0, row.width, row.height);
        ASSERT_GT(id, 0);
        EXPECT_EQ(oversize(s, id), !row.inGrid);
        // A collider is in the grid or in the oversize list, never in both or in neither.
        EXPECT_EQ(cellsOf(s, id).empty(), !row.inGrid);
    }
    // Both edges, -3e38 and 0, are finite, so the rectangle is accepted.
    const int huge = physics->addColliderRectangle(s, -3e38f, 0, 3e38f, 1);
    EXPECT_TRUE(oversize(s, huge)) << "cell indices beyond the int range";
}

TEST_F(CollisionSetTest, RemovedIdsStayGoneAndSlotsComeBack) {
    const int s = physics->createCollisionSet("r");
    for (int i = 0; i < 3; ++i) ASSERT_EQ(physics->addColliderCircle(s, float(i) * 10, 0, 1), i + 1);
    // The slot is noted before the removal, because collider() can't look up an id that is gone.
    const int slotOfTwo = collider(s, 2).slot;
    EXPECT_EQ(physics->removeCollider(s, 2), 0);
    EXPECT_EQ(physics->removeCollider(s, 2), -1790);
    EXPECT_EQ(physics->removeCollider(s, 0), -511);
    // The new collider gets a fresh id but takes over the freed slot, so a slot alone doesn't
    // identify a collider over time.
    EXPECT_EQ(physics->addColliderCircle(s, 0, 0, 1), 4);
    EXPECT_EQ(collider(s, 4).slot, slotOfTwo);
    EXPECT_EQ(physics->getColliderCount(s), 3);
    std::vector<int> order;
    for (const Physics::Collider* c : set(s).colliders) order.push_back(c->id);
    // The list stays in ascending id order, although 4 now uses the slot that belonged to 2.
    EXPECT_EQ(order, (std::vector<int>{1, 3, 4}));

    const uint64_t revision = set(s).revision;
    EXPECT_EQ(physics->clearCollisionSet(s), 0);
    // Clearing raises the revision, so anyone who remembers the old value can tell that the
    // contents changed.
    EXPECT_GT(set(s).revision, revision);
    EXPECT_EQ(physics->getColliderCount(s), 0);
    EXPECT_TRUE(set(s).cells.empty());
    EXPECT_EQ(physics->addColliderCircle(s, 0, 0, 1), 5) << "ids go on counting after a clear";
    // Unlike ids, slots begin at 0 again after a clear.
    EXPECT_EQ(collider(s, 5).slot, 0);
}

TEST_F(CollisionSetTest, TranslatedCollidersMoveBetweenCells) {
    const int s = physics->createCollisionSet("t");
    // The box from 1 to 63 stays clear of both cell borders and so lies in one cell; moved by 64
    // it is 65 to 127, again in one.
    const int id = physics->addColliderRectangle(s, 1, 1, 62, 62);
    EXPECT_EQ(cellsOf(s, id), (std::vector<Cell>{{0, 0}}));
    EXPECT_EQ(physics->translateCollider(s, id, 64, 0), 0);
    EXPECT_EQ(cellsOf(s, id), (std::vector<Cell>{{1, 0}}));
    EXPECT_EQ(set(s).cells.count(Kestrova::gridCellKey(0, 0)), 0u) << "the emptied cell is dropped";
    EXPECT_EQ(collider(s, id).bounds.minX, 65.0f);

    const int segment = physics->addColliderSegment(s, 0, 0, 10, 10);
    EXPECT_EQ(physics->translateCollider(s, segment, 5, -5), 0);
    // The stored points move along with the box: (10, 10) becomes (15, 5).
    EXPECT_EQ(collider(s, segment).points[1].x, 15.0f);
    EXPECT_EQ(collider(s, segment).points[1].y, 5.0f);

    EXPECT_EQ(physics->translateCollider(s, id, kNaN, 0), -511);
    EXPECT_EQ(physics->translateCollider(s, 0, 1, 0), -511);
    EXPECT_EQ(physics->translateCollider(s, 9, 1, 0), -1790);
    // The first move still gives finite edges; the second would reach 6e38, beyond the float
    // range, and is refused with a code different from the one for a NaN offset.
    EXPECT_EQ(physics->translateCollider(s, id, 3e38f, 0), 0);
    EXPECT_EQ(physics->translateCollider(s, id, 3e38f, 0), -510);
    EXPECT_EQ(collider(s, id).bounds.minX, 65.0f + 3e38f) << "a refused move changes nothing";
}

}  // namespace

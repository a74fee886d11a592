#pragma once
// The physics module's private part: its collision sets, their colliders and grid cells.
#include <Kestrova/Physics.h>

#include <cstdint>

#include "core/framework/pimpl.h"

namespace Kestrova {

class Physics::Collider : public CMemAllocator {
public:
    enum Kind : int { RECTANGLE = 0, CIRCLE = 1, ELLIPSE = 2, SEGMENT = 3, POLYGON = 4 };

    // The first surface of this collider that the motion (dx, dy) from (x, y) reaches: its
    // fraction and outward normal. A start inside a closed collider never hits it.
    bool rayCast(float x, float y, float dx, float dy, float* t, float* nx, float* ny) const;

    int id = 0;
    int slot = 0;  // dense and recycled; indexes each thread's visit stamps
    int shape = RECTANGLE;
    AABB bounds{};
    vector<SDL_FPoint> points;  // segment: its ends; polygon: its vertices
    vector<uint64_t> cellKeys;  // empty while the collider sits in the oversize list
    float centerX = 0.0f, centerY = 0.0f;
    float radius = 0.0f;
    float radiusX = 0.0f, radiusY = 0.0f;
    float cosAngle = 1.0f, sinAngle = 0.0f;
};

using ColliderList = vector<Physics::Collider*>;

class Physics::CollisionSet : public CMemAllocator {
public:
    explicit CollisionSet(const string& setName) : name(setName) {}
    ~CollisionSet();
    CollisionSet(const CollisionSet&) = delete;
    CollisionSet& operator=(const CollisionSet&) = delete;

    // Frees every collider and empties the grid; ids go on counting.
    void clear();

    string name;
    unordered_map<int, Collider*> collidersById;  // owns the colliders
    ColliderList colliders;                       // insertion order
    unordered_map<uint64_t, ColliderList> cells;  // only cells holding a collider
    ColliderList oversize;                        // colliders too large for the grid
    vector<int> freeSlots;                        // reused last in, first out
    uint32_t nextColliderId = 1;
    int slotCounter = 0;
    // Advances with every change of the grid, so that a cached cell lookup can tell it is
    // stale.
    uint64_t revision = 1;
};

class Physics::PIMPL : public PIMPL_B {
public:
    PIMPL();
    ~PIMPL() override;

    // The open set of an id, or null.
    CollisionSet* find(int id) const;
    unsigned openSetCount() const;

    vector<CollisionSet*> sets;  // entry id - 1; a closed set leaves null there for good
    int nextSetId = 1;
    // Tells this module apart from every module before it, so that the working memory a
    // thread kept for an earlier module is never taken for this one's, even at the same
    // address.
    const uint64_t generation;
};

}  // namespace Kestrova

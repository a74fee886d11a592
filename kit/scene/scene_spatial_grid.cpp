/*
 * Files objects under the cells their boxes touch, in a hash map from a packed cell coordinate to
 * a list of objects, and answers region queries from those lists. Cells are worked out from the
 * box each time and not remembered per object, so an object must be removed before its box
 * changes, or refiled afterwards through moveObject with the old box. An object spanning several
 * cells stands in several lists, and a query recognises repeats by a stamp it writes into the
 * object. The key lists are members reused between calls, so calls must not overlap.
 */
#include "scene/scene_spatial_grid.h"

#include "scene/scene_access.h"
#include "scene/scene_object_pimpl.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Kestrova {

namespace {

constexpr int kDefaultCellSize = 64;
// Limits what is filed, not what is asked for: query uses rangeForBox directly and accepts larger
// regions.
constexpr int64_t kMaxCellsPerObject = 256;

// The row goes into the upper half and the column into the lower. The step through uint32_t keeps
// a negative column from spilling into the row: column -1, row 2 gives 0x00000002FFFFFFFF.
uint64_t cellKey(int64_t cx, int64_t cy) {
    return (uint64_t(uint32_t(int32_t(cy))) << 32) | uint64_t(uint32_t(int32_t(cx)));
}

// Rounds down and not towards zero, so with cells of 64 the coordinate -1 falls in cell -1, not 0.
// The range is checked before the cast, which would be undefined for larger values.
bool cellIndex(float coordinate, int cellSize, int64_t& out) {
    const double cell = std::floor(double(coordinate) / double(cellSize));
    if (cell < double(std::numeric_limits<int32_t>::min()) || cell > double(std::numeric_limits<int32_t>::max()))
        return false;
    out = int64_t(cell);
    return true;
}

// A box ending exactly on a cell edge must not reach into the next cell.
float lastInside(float min, float max) { return max > min ? std::nextafter(max, -INFINITY) : max; }

bool finiteBox(float a, float b, float c, float d) {
    return std::isfinite(a) && std::isfinite(b) && std::isfinite(c) && std::isfinite(d);
}

bool sameRange(const int64_t (&a)[4], const int64_t (&b)[4]) { return std::equal(a, a + 4, b); }

}  // namespace

SceneSpatialGrid::SceneSpatialGrid(int size) : cellSize(size < 1 ? kDefaultCellSize : size) {}

// With cells of 64, a box from 0 to 64 covers cell 0 alone, while a box of no width at 64 is valid
// and lies in cell 1.
bool SceneSpatialGrid::rangeForBox(const Physics::AABB& box, CellRange& out) const {
    if (!finiteBox(box.minX, box.minY, box.maxX, box.maxY) || box.maxX < box.minX || box.maxY < box.minY) return false;
    return cellIndex(box.minX, cellSize, out.firstX) && cellIndex(box.minY, cellSize, out.firstY) &&
           cellIndex(lastInside(box.minX, box.maxX), cellSize, out.lastX) &&
           cellIndex(lastInside(box.minY, box.maxY), cellSize, out.lastY);
}

bool SceneSpatialGrid::cellsForBox(const Physics::AABB& box, vector<uint64_t>& out) const {
    out.clear();
    CellRange r{};
    if (!rangeForBox(box, r)) return false;
    const int64_t nx = r.lastX - r.firstX + 1, ny = r.lastY - r.firstY + 1;
    // Dividing avoids multiplying two counts that may each be near 2^32. With nx of 100 the
    // quotient is 2, so 3 rows, or 300 cells, are refused.
    if (nx > kMaxCellsPerObject || ny > kMaxCellsPerObject / nx) return false;
    for (int64_t cy = r.firstY; cy <= r.lastY; ++cy)
        for (int64_t cx = r.firstX; cx <= r.lastX; ++cx) out.push_back(cellKey(cx, cy));
    return true;
}

bool SceneSpatialGrid::insertObject(SceneObject* object) {
    if (!cellsForBox(object->getShape().aabb, newCells)) return false;
    // A query's stamp is at least 1, so 0 keeps a stamp left from earlier use from hiding the
    // object.
    SceneAccess::object(*object).gridStamp = 0;
    for (uint64_t key : newCells) cells[key].push_back(object);
    return true;
}

void SceneSpatialGrid::dropFromCell(uint64_t key, SceneObject* object) {
    auto found = cells.find(key);
    if (found == cells.end()) return;
    vector<SceneObject*>& list = found->second;
    list.erase(std::remove(list.begin(), list.end(), object), list.end());
    // Empty cells are dropped because query takes cells.size() as the number of occupied ones.
    if (list.empty()) cells.erase(found);
}

void SceneSpatialGrid::removeObject(SceneObject* object) {
    cellsForBox(object->getShape().aabb, oldCells);
    for (uint64_t key : oldCells) dropFromCell(key, object);
}

// std::set_difference needs sorted input. A refused box leaves the list empty, which moveObject
// treats as being filed nowhere.
void SceneSpatialGrid::listCells(const Physics::AABB& box, vector<uint64_t>& out) const {
    if (cellsForBox(box, out)) std::sort(out.begin(), out.end());
}

void SceneSpatialGrid::moveObject(SceneObject* object, const Physics::AABB& oldBox) {
    const Physics::AABB& newBox = object->getShape().aabb;
    CellRange before{}, after{};
    if (rangeForBox(oldBox, before) && rangeForBox(newBox, after)) {
        const int64_t a[4] = {before.firstX, before.firstY, before.lastX, before.lastY};
        const int64_t b[4] = {after.firstX, after.firstY, after.lastX, after.lastY};
        // Equal ranges mean the same cells, or none in both cases if the range is over the limit,
        // so nothing needs refiling.
        if (sameRange(a, b)) return;
    }
    listCells(oldBox, oldCells);
    listCells(newBox, newCells);
    leftCells.clear();
    enteredCells.clear();
    // Only the difference is touched: with cells of 64, going from x 10..20 to 50..70 in one row
    // keeps column 0 and enters column 1.
    std::set_difference(oldCells.begin(), oldCells.end(), newCells.begin(), newCells.end(),
                        std::back_inserter(leftCells));
    std::set_difference(newCells.begin(), newCells.end(), oldCells.begin(), oldCells.end(),
                        std::back_inserter(enteredCells));
    for (uint64_t key : leftCells) dropFromCell(key, object);
    for (uint64_t key : enteredCells) cells[key].push_back(object);
}

void SceneSpatialGrid::visit(const vector<SceneObject*>& cellObjects, vector<SceneObject*>& out) {
    for (SceneObject* object : cellObjects) {
        uint64_t& stamp = SceneAccess::object(*object).gridStamp;
        if (stamp == queryStamp) continue;
        stamp = queryStamp;
        if (!object->isPendingDestruction()) out.push_back(object);
    }
}

void SceneSpatialGrid::query(float x, float y, float w, float h, vector<SceneObject*>& out, bool sort) {
    out.clear();
    if (cells.empty()) return;
    // Wrapping to 0 would match the stamp of newly inserted objects and hide them. All filed
    // objects are therefore set to 0, and the two increments bring the counter to 1.
    if (queryStamp == std::numeric_limits<uint64_t>::max()) {
        for (auto& cell : cells)
            for (SceneObject* object : cell.second) SceneAccess::object(*object).gridStamp = 0;
        ++queryStamp;
    }
    ++queryStamp;
    const Physics::AABB region{x, y, x + w, y + h};
    CellRange r{};
    if (x > region.maxX || y > region.maxY || !rangeForBox(region, r)) return;
    const uint64_t nx = uint64_t(r.lastX - r.firstX + 1), ny = uint64_t(r.lastY - r.firstY + 1);
    const uint64_t occupied = cells.size();
    // Walks whichever is fewer, occupied cells or cells in the region, again dividing to avoid
    // overflow. With 10 occupied and nx of 4, 2 rows are looked up cell by cell, while 3 rows make
    // it walk the map.
    if (occupied < nx || occupied / nx < ny) {
        for (const auto& cell : cells) visit(cell.second, out);
    } else {
        for (int64_t cy = r.firstY; cy <= r.lastY; ++cy)
            for (int64_t cx = r.firstX; cx <= r.lastX; ++cx) {
                auto found = cells.find(cellKey(cx, cy));
                if (found != cells.end()) visit(found->second, out);
            }
    }
    // Sharing a cell does not mean overlapping, and the walk over the whole map collects distant
    // objects too, so each box is tested here.
    out.erase(std::remove_if(out.begin(), out.end(),
                             [&region](const SceneObject* o) {
                                 return !Physics::overlapsAABB(o->getShape().aabb, region, nullptr);
                             }),
              out.end());
    if (sort)
        std::sort(out.begin(), out.end(), [](const SceneObject* a, const SceneObject* b) {
            // Falling back on the address gives objects with equal ids a definite order.
            if (a->getID() != b->getID()) return a->getID() < b->getID();
            return std::less<const SceneObject*>()(a, b);
        });
}

// The objects are not refiled, so the caller must insert them again. Restarting the stamp at 0
// works because insertObject resets each object's own.
void SceneSpatialGrid::rebuild(int newCellSize) {
    cellSize = newCellSize < 1 ? kDefaultCellSize : newCellSize;
    cells.clear();
    queryStamp = 0;
}

}  // namespace Kestrova

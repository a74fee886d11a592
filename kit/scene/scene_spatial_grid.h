#pragma once
// A uniform grid of square cells over the boxes of an object layer's live objects, so that a
// region query visits only the objects near the region. Used only under the layer's lock.
#include <Kestrova/Physics.h>
#include <Kestrova/SceneObject.h>

#include <cstdint>

namespace Kestrova {

class SceneSpatialGrid {
public:
    // Below 1 means 64.
    explicit SceneSpatialGrid(int cellSize);

    // The keys of the cells the box covers, row by row; false (none) for an invalid box, one
    // beyond the 32-bit cell range, or one spanning more than 256 cells.
    bool cellsForBox(const Physics::AABB& box, vector<uint64_t>& out) const;
    // Files the object under its current box; false (nothing filed) when cellsForBox refuses it.
    bool insertObject(SceneObject* object);
    // Takes the object out of the cells of its current box and forgets it.
    void removeObject(SceneObject* object);
    // Refiles the object after its box changed from oldBox to its current box.
    void moveObject(SceneObject* object, const Physics::AABB& oldBox);
    // The objects not marked for removal whose boxes overlap (x, y, w, h), each once; sorted
    // by ascending id when asked.
    void query(float x, float y, float w, float h, vector<SceneObject*>& out, bool sort);
    // Empties the grid and takes a new cell size (below 1 means 64).
    void rebuild(int newCellSize);

    int getCellSize() const { return cellSize; }
    size_t getOccupiedCellCount() const { return cells.size(); }

private:
    struct CellRange {
        int64_t firstX, firstY, lastX, lastY;
    };
    bool rangeForBox(const Physics::AABB& box, CellRange& out) const;
    void listCells(const Physics::AABB& box, vector<uint64_t>& out) const;
    void dropFromCell(uint64_t key, SceneObject* object);
    void visit(const vector<SceneObject*>& cellObjects, vector<SceneObject*>& out);

    int cellSize;
    uint64_t queryStamp = 0;
    unordered_map<uint64_t, vector<SceneObject*>> cells;
    vector<uint64_t> oldCells, newCells, leftCells, enteredCells;
};

}  // namespace Kestrova

// A box moved axis by axis through a tile grid's solid cells, and the ground probe below it.
#include "physics/tile_sweep.h"

#include <Kestrova/SceneLayer.h>

#include <algorithm>
#include <cmath>

#include "physics/cell_limits.h"

namespace Kestrova {

namespace {

// Pulled off right and bottom edges, so that an edge lying on a cell boundary belongs to
// the cell before it: a box resting against a wall or on a floor does not count the wall's
// or the floor's cells as its own.
constexpr float kEdgeInset = 0.001f;

class SolidRule {
public:
    SolidRule(const TileGridView& grid, TileSolidCallback callback, void* userData)
        : grid(grid), callback(callback), userData(userData) {}

    // Without a callback the map is closed left, right and below, and open above.
    bool operator()(int column, int row) const {
        const bool inside = column >= 0 && column < grid.columns && row >= 0 && row < grid.rows;
        const uint32_t value = inside && grid.cells ? grid.cells[row][column] : 0u;
        if (callback) return callback(grid.layer, column, row, value, userData);
        if (column < 0 || column >= grid.columns || row >= grid.rows) return true;
        return value != 0;
    }

private:
    const TileGridView& grid;
    TileSolidCallback callback;
    void* userData;
};

bool finite(float v) { return std::isfinite(v); }

// Whether the line of cells at index `at` holds a solid cell between `from` and `to`
// (inclusive): the rows of column `at` when alongColumn, else the columns of row `at`.
bool lineBlocked(const SolidRule& solid, int at, int from, int to, bool alongColumn) {
    for (int64_t i = from; i <= to; ++i)
        if (alongColumn ? solid(at, int(i)) : solid(int(i), at)) return true;
    return false;
}

// Where a move along one axis stops.
struct AxisMove {
    float position;  // the box's new min coordinate
    bool blocked;
};

// Moves the box's min coordinate `at` (extent `size`) by `delta` over cells of `cellSize`:
// each line of cells beyond the leading edge, up to the one the moved edge reaches, is tested
// across the lines across0..across1 the box spans; the nearest blocking line stops it. False
// for numbers out of range or more than 4096 cells to test.
bool moveAlongAxis(const SolidRule& solid, bool horizontal, float at, float size, float delta, int cellSize,
                   int across0, int across1, AxisMove* move) {
    float next = at + delta;
    if (!finite(next)) return false;
    int lead = 0, target = 0;
    const bool forward = delta > 0.0f;
    if (forward) {
        if (!tileCellIndex(at + size - kEdgeInset, cellSize, &lead) ||
            !tileCellIndex(next + size - kEdgeInset, cellSize, &target))
            return false;
    } else if (!tileCellIndex(at, cellSize, &lead) || !tileCellIndex(next, cellSize, &target)) {
        return false;
    }
    const int64_t first = forward ? int64_t(lead) + 1 : int64_t(lead) - 1;
    const bool anyLine = forward ? first <= target : first >= target;
    if (anyLine && across0 <= across1) {
        const bool withinLimit = horizontal ? cellRangeWithinLimit(first, target, across0, across1)
                                            : cellRangeWithinLimit(across0, across1, first, target);
        if (!withinLimit) return false;
    }
    bool blocked = false;
    if (anyLine) {
        const int64_t step = forward ? 1 : -1;
        for (int64_t line = first; forward ? line <= target : line >= target; line += step) {
            if (!lineBlocked(solid, int(line), across0, across1, horizontal)) continue;
            blocked = true;
            if (forward)
                next = std::min(next, float(double(line) * cellSize) - size);
            else
                next = std::max(next, float(double(line + 1) * cellSize));
        }
    }
    *move = {next, blocked};
    return true;
}

// The cells the box spans across an axis: from its min edge to its inset max edge.
bool spanCells(float at, float size, int cellSize, int* first, int* last) {
    return tileCellIndex(at, cellSize, first) && tileCellIndex(std::max(at, at + size - kEdgeInset), cellSize, last);
}

}  // namespace

TileGridView tileGridOf(const SceneLayerTile& layer) {
    return {&layer, layer.getCellWidth(), layer.getCellHeight(), layer.getWidth(), layer.getHeight(),
            layer.getCells()};
}

bool tileCellIndex(float coordinate, int cellSize, int* index) {
    if (!finite(coordinate) || cellSize <= 0) return false;
    const double f = std::floor(double(coordinate) / double(cellSize));
    if (!std::isfinite(f) || f < -2147483647.0 || f > 2147483646.0) return false;
    *index = int(f);
    return true;
}

bool sweepBoxOnTileGrid(const TileGridView& grid, const SDL_FRect& box, float dx, float dy, SDL_FRect* out,
                        bool* hitX, bool* hitY, bool* grounded, TileSolidCallback solid, void* userData) {
    float x = box.x, y = box.y;
    const float w = box.w, h = box.h;
    if (!out || !finite(x) || !finite(y) || !finite(w) || !finite(h) || !finite(dx) || !finite(dy) || w < 0.0f ||
        h < 0.0f || grid.cellWidth <= 0 || grid.cellHeight <= 0)
        return false;
    const SolidRule rule(grid, solid, userData);
    bool blockedX = false, blockedY = false, landed = false;
    if (dx != 0.0f) {
        int row0 = 0, row1 = 0;
        AxisMove move{};
        if (!spanCells(y, h, grid.cellHeight, &row0, &row1) ||
            !moveAlongAxis(rule, true, x, w, dx, grid.cellWidth, row0, row1, &move))
            return false;
        x = move.position;
        blockedX = move.blocked;
    }
    if (dy != 0.0f) {
        int column0 = 0, column1 = 0;
        AxisMove move{};
        if (!spanCells(x, w, grid.cellWidth, &column0, &column1) ||
            !moveAlongAxis(rule, false, y, h, dy, grid.cellHeight, column0, column1, &move))
            return false;
        y = move.position;
        blockedY = move.blocked;
        landed = move.blocked && dy > 0.0f;
    }
    *out = {x, y, w, h};
    if (hitX) *hitX = blockedX;
    if (hitY) *hitY = blockedY;
    if (grounded) *grounded = landed;
    return true;
}

bool boxGroundedOnTileGrid(const TileGridView& grid, const SDL_FRect& box, float probe, TileSolidCallback solid,
                           void* userData) {
    const float x = box.x, y = box.y, w = box.w, h = box.h;
    if (!finite(x) || !finite(y) || !finite(w) || !finite(h) || !finite(probe) || w < 0.0f || h < 0.0f ||
        grid.cellWidth <= 0 || grid.cellHeight <= 0)
        return false;
    int column0 = 0, column1 = 0;
    if (!spanCells(x, w, grid.cellWidth, &column0, &column1)) return false;
    const float bottom = y + h;
    if (!finite(bottom)) return false;
    const float stripBottom = bottom + std::max(0.001f, std::max(0.0f, probe));
    int row0 = 0, row1 = 0;
    if (!tileCellIndex(bottom, grid.cellHeight, &row0) ||
        !tileCellIndex(std::max(bottom, stripBottom - kEdgeInset), grid.cellHeight, &row1))
        return false;
    if (!cellRangeWithinLimit(column0, column1, row0, row1)) return false;
    const SolidRule rule(grid, solid, userData);
    for (int64_t row = row0; row <= row1; ++row)
        for (int64_t column = column0; column <= column1; ++column) {
            if (!rule(int(column), int(row))) continue;
            const float left = float(column * grid.cellWidth), top = float(row * grid.cellHeight);
            if (left < x + w && x < left + float(grid.cellWidth) && top < stripBottom &&
                bottom < top + float(grid.cellHeight))
                return true;
        }
    return false;
}

bool Physics::sweepAABBOnLayerTile(const SDL_FRect& box, float dx, float dy, const SceneLayerTile* layer,
                                   SDL_FRect* out, bool* hitX, bool* hitY, bool* grounded, TileSolidCallback solid,
                                   void* userData) {
    return layer && sweepBoxOnTileGrid(tileGridOf(*layer), box, dx, dy, out, hitX, hitY, grounded, solid, userData);
}

bool Physics::isGroundedOnLayerTile(const SDL_FRect& box, const SceneLayerTile* layer, float probe,
                                    TileSolidCallback solid, void* userData) {
    return layer && boxGroundedOnTileGrid(tileGridOf(*layer), box, probe, solid, userData);
}

}  // namespace Kestrova

#pragma once
// Boxes moved through, and probed against, the solid cells of a tile grid.
#include <Kestrova/Physics.h>

#include <cstdint>

namespace Kestrova {

// The part of a tile layer the sweeps read.
struct TileGridView {
    const SceneLayerTile* layer;  // handed to the solid callback
    int cellWidth, cellHeight;    // world units per cell
    int columns, rows;            // map size in cells
    uint32_t* const* cells;       // cells[row][column]; null when the layer has none
};

// The view of a layer, read once per call.
TileGridView tileGridOf(const SceneLayerTile& layer);

// floor(coordinate / cellSize) as an int; false for a coordinate that is not finite, a cell
// size that is not positive, or an index outside -2147483647..2147483646.
bool tileCellIndex(float coordinate, int cellSize, int* index);

bool sweepBoxOnTileGrid(const TileGridView& grid, const SDL_FRect& box, float dx, float dy, SDL_FRect* out,
                        bool* hitX, bool* hitY, bool* grounded, TileSolidCallback solid, void* userData);
bool boxGroundedOnTileGrid(const TileGridView& grid, const SDL_FRect& box, float probe, TileSolidCallback solid,
                           void* userData);

}  // namespace Kestrova

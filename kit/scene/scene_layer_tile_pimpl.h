#pragma once
// A tile layer's cells: one block of width x height words with a row pointer per row.
#include <Kestrova/SceneLayer.h>

#include "core/framework/pimpl.h"
#include "scene/cell_turn.h"

#include <SDL3/SDL_rect.h>
#include <SDL3/SDL_surface.h>

#include <string_view>

namespace Kestrova {

class Image;
class Tile;

// How one tile index of a Tile is drawn, looked up once for every cell that shows it.
struct CellDrawing {
    Tile* tile = nullptr;
    Image* image = nullptr;
    SDL_FRect source{};
    // Tiles stand on the bottom edge of their cell: cell height - the height the tile is drawn.
    float lift = 0.0f;
    CellTurn turn;
    // The Tile's drawing error, the same for every cell; 0 when it draws.
    int error = 0;
};

class SceneLayerTile::PIMPL : public PIMPL_B {
public:
    ~PIMPL() override { release(); }

    // False for counts below 1 or a map too large to address.
    bool allocate(int rows, int columns, uint32_t fill);
    void release();
    // How tile index (from 0, flip bits on top) of `tile` is drawn.
    CellDrawing prepareCell(Tile& tile, uint32_t tileIndex) const;
    // Draws the prepared tile with its bottom-left corner on the bottom-left corner of the cell
    // at (x, y), and places the Tile there.
    int drawCell(const CellDrawing& drawing, float x, float y, int alpha, int target) const;

    int cellWidth = 0;
    int cellHeight = 0;
    int width = 0;
    int height = 0;
    uint32_t* block = nullptr;
    uint32_t** rows = nullptr;
};

// Fills rows x columns cells from comma- or blank-separated unsigned numbers in C notation;
// true only when exactly that many values were read and nothing else remains.
bool fillCellsFromCsv(uint32_t** cells, int columns, int rows, std::string_view text);
// Copies rows x columns little-endian words; the caller checks the length.
bool fillCellsFromWords(uint32_t** cells, int columns, int rows, const unsigned char* bytes);

}  // namespace Kestrova

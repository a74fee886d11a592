#pragma once
// Cutting a sprite sheet into its animations: a grid of equal frames, one animation per
// row, whose frame count and range come from which cells hold visible pixels.
#include "graphics/sprite/animation_record.h"

#include <Kestrova/Memory.h>

#include <SDL3/SDL_surface.h>

namespace Kestrova {

struct SheetGrid {
    int frameWidth = 0;
    int frameHeight = 0;
    int across = 0;  // frames per row, at most 123
    int down = 0;    // rows, one animation each
};

// The grid of a sheet of the given size; frame sizes below 1 count as 1. False when not
// one frame fits across or down.
bool sheetGrid(int sheetWidth, int sheetHeight, int frameWidth, int frameHeight, SheetGrid& grid);

// One new record per row of the grid, whose state is the row number, with the frame count
// and range measured from the sheet's pixels. A cell is empty when every pixel is fully
// transparent or has the surface's colour key.
void measureSheet(SDL_Surface* sheet, const SheetGrid& grid, vector<AnimationRecord>& table);

}  // namespace Kestrova

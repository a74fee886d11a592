#pragma once
// What an animated tile layer is made of once its tiles are merged: each cell is empty, one
// static tile, or an animation shared by every cell that shows the same value sequence; the
// atlas holds the distinct tiles, one transparent tile when some tile was transparent, and
// one "owner" tile per animation (showing its first visible frame).
#include <SDL3/SDL_surface.h>

#include <cstdint>

#include <Kestrova/Memory.h>

#include "importers/frame_tile_merge.h"

namespace EditorZov {

struct AnimatedTileLayout {
    struct Owner {
        int32_t tile = 0;
        Kestrova::vector<int32_t> values;
    };
    int32_t uniqueCount = 0;
    // Atlas index of the transparent tile, 0 when there is none.
    int32_t transparentTile = 0;
    Kestrova::vector<Owner> owners;
    // Per cell: 0 (empty), a distinct tile or an owner tile (atlas indices from 1).
    Kestrova::vector<int32_t> cellTiles;
    int32_t animatedCells = 0;
    int32_t totalTiles = 0;
};

void classifyCells(const FrameTileMerge& merge, AnimatedTileLayout& layout);

// Copies one w x h rectangle as it is (no blending): the atlas keeps exactly the pixels the
// merge compared.
bool blitTile(SDL_Surface* source, int sx, int sy, SDL_Surface* target, int dx, int dy, int w, int h);
void destroySurfaces(Kestrova::vector<SDL_Surface*>& surfaces);

// The atlas of a layout, tile i (from 1) at ((i - 1) mod columns, (i - 1) div columns).
// 0 with *atlas set, else -254 no tile, -505 over the atlas limits, -1534 no surface,
// -251 not cleared or a tile not copied (*atlas stays null).
int buildTileAtlas(const Kestrova::vector<SDL_Surface*>& frames, const FrameTileMerge& merge,
                   const AnimatedTileLayout& layout, int tileWidth, int tileHeight, SDL_Surface** atlas,
                   int& atlasColumns);

}  // namespace EditorZov

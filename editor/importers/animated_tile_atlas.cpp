/*
 * Numbers the tiles of merged animation frames and draws them into one atlas surface.
 * classifyCells has to run first, because buildTileAtlas takes its tile numbers and total from the
 * layout, and both need the same merge, since those numbers index its uniqueSources. Numbers start
 * at 1 and run through the distinct tiles, then the transparent tile if there is one, then the
 * owners.
 */
#include "importers/animated_tile_atlas.h"

#include <algorithm>

#include "scenes/scene_import_checks.h"

namespace EditorZov {

using Kestrova::vector;

void classifyCells(const FrameTileMerge& merge, AnimatedTileLayout& layout) {
    layout = AnimatedTileLayout{};
    layout.uniqueCount = int32_t(merge.uniqueSources.size());
    layout.transparentTile = merge.hasTransparent ? layout.uniqueCount + 1 : 0;
    // With 5 distinct tiles and a transparent one, the transparent tile is 6 and owners start at
    // 7; without it they start at 6.
    const int32_t firstOwner = layout.uniqueCount + (merge.hasTransparent ? 1 : 0) + 1;
    Kestrova::map<vector<int32_t>, int32_t> ownerOfSequence;
    layout.cellTiles.reserve(merge.cellValues.size());
    for (const vector<int32_t>& values : merge.cellValues) {
        // A cell whose value is the same in each frame stays static: {3, 3} gives tile 3, while
        // {3, 0} is animated.
        const bool animated =
            values.size() >= 2 && std::any_of(values.begin(), values.end(), [&](int32_t v) { return v != values[0]; });
        if (!animated) {
            layout.cellTiles.push_back(values.empty() ? 0 : values[0]);
            continue;
        }
        ++layout.animatedCells;
        // The whole sequence is the key, so order matters: {1, 2} and {2, 1} get separate owners,
        // and a repeated {1, 2} reuses the first.
        auto found = ownerOfSequence.find(values);
        if (found == ownerOfSequence.end()) {
            const int32_t tile = firstOwner + int32_t(layout.owners.size());
            layout.owners.push_back({tile, values});
            found = ownerOfSequence.emplace(values, tile).first;
        }
        layout.cellTiles.push_back(found->second);
    }
    layout.totalTiles = firstOwner - 1 + int32_t(layout.owners.size());
}

bool blitTile(SDL_Surface* source, int sx, int sy, SDL_Surface* target, int dx, int dy, int w, int h) {
    // The blend mode belongs to the source surface, so it is saved here and put back after the
    // copy, whether or not that worked.
    SDL_BlendMode mode = SDL_BLENDMODE_NONE;
    if (!SDL_GetSurfaceBlendMode(source, &mode) || !SDL_SetSurfaceBlendMode(source, SDL_BLENDMODE_NONE)) return false;
    const SDL_Rect from{sx, sy, w, h};
    SDL_Rect to{dx, dy, w, h};
    const bool copied = SDL_BlitSurface(source, &from, target, &to);
    SDL_SetSurfaceBlendMode(source, mode);
    return copied;
}

void destroySurfaces(vector<SDL_Surface*>& surfaces) {
    for (SDL_Surface* surface : surfaces) SDL_DestroySurface(surface);
    surfaces.clear();
}

int buildTileAtlas(const vector<SDL_Surface*>& frames, const FrameTileMerge& merge, const AnimatedTileLayout& layout,
                   int tileWidth, int tileHeight, SDL_Surface** atlas, int& atlasColumns) {
    *atlas = nullptr;
    atlasColumns = 0;
    if (layout.totalTiles < 1) return -254;
    int width = 0, height = 0;
    Kestrova::string error;
    if (!planTileAtlas(tileWidth, tileHeight, layout.totalTiles, atlasColumns, width, height, error)) return -505;
    SDL_Surface* surface = SDL_CreateSurface(width, height, SDL_PIXELFORMAT_ARGB8888);
    if (!surface) return -1534;
    const int columns = atlasColumns;
    // Tile 6 in an atlas of 4 columns has slot 5, which is column 1, row 1.
    auto copyTo = [&](int32_t tile, const FrameTileMerge::Source& from) {
        const int slot = tile - 1;
        return blitTile(frames[size_t(from.frame)], from.x, from.y, surface, (slot % columns) * tileWidth,
                        (slot / columns) * tileHeight, tileWidth, tileHeight);
    };
    // The transparent tile is not copied by the loops below, so its slot depends on this clearing.
    bool ok = SDL_FillSurfaceRect(surface, nullptr, 0);
    for (int32_t tile = 1; ok && tile <= layout.uniqueCount; ++tile) ok = copyTo(tile, merge.uniqueSources[size_t(tile - 1)]);
    for (const AnimatedTileLayout::Owner& owner : layout.owners) {
        if (!ok) break;
        // The first value other than 0 decides the owner's picture. One above uniqueCount has no
        // source to copy, so the slot stays cleared; the search ends there either way.
        for (int32_t value : owner.values) {
            if (value == 0) continue;
            if (value <= layout.uniqueCount) ok = copyTo(owner.tile, merge.uniqueSources[size_t(value - 1)]);
            break;
        }
    }
    if (!ok) {
        SDL_DestroySurface(surface);
        return -251;
    }
    *atlas = surface;
    return 0;
}

}  // namespace EditorZov

#pragma once
// Compaction of a sprite sheet: every cell cropped by the one box, in cell coordinates, that
// holds every visible pixel of every cell, plus a margin on each side, and the sheet repacked
// with cells of that size. Nothing is enlarged and no visible pixel is lost.
#include <Kestrova/Base.h>
#include <SDL3/SDL_surface.h>

struct CompactionPlan {
    int cellWidth = 0;
    int cellHeight = 0;
    // How far the artwork moves inside its cell; the same for every row.
    int dx = 0;
    int dy = 0;
};

// Plans the compaction of `sheet` cut into cellWidth x cellHeight cells with `margin` pixels
// (1 or more) per side. True with *result the compacted sheet (owned by the caller) and the
// plan; true with *result null when nothing changes; false with `message` for the user when
// the sheet cannot be compacted so. Any surface in *result beforehand is destroyed.
bool planCompaction(SDL_Surface* sheet, int cellWidth, int cellHeight, int margin, SDL_Surface** result,
                    CompactionPlan& plan, Kestrova::string& message);

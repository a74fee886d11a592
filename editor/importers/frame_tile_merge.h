#pragma once
// The tile analysis of an animated tile layer: every frame is cut into tiles, each tile is
// summarised (visible count, channel means, 4 x 4 region sums) in parallel, and the tiles are
// merged in frame, row, column order into distinct tiles, exactly or within the Match
// tolerance. The outcome (distinct tiles, per-cell value lists) never depends on the number of
// threads; only the search counters do.
#include <SDL3/SDL_surface.h>

#include <cstdint>

#include <Kestrova/Memory.h>

namespace EditorZov {

class ParallelBlocks;

// Match modes of the frame-sequence import.
enum TileMatchMode : int32_t { MATCH_PIXEL_DEVIATION = 0, MATCH_AVERAGE_COLOR = 1 };

// Searches over at least this many candidates run on the whole team.
inline constexpr int64_t kParallelSearchThreshold = 256;

struct TileSample {
    int32_t frameIndex = 0;
    int32_t x = 0;
    int32_t y = 0;
    int32_t cellIndex = 0;
    int32_t averageRed = 0;
    int32_t averageGreen = 0;
    int32_t averageBlue = 0;
    int32_t visiblePixels = 0;
    int32_t regionVisible[16] = {};
    int64_t regionRed[16] = {};
    int64_t regionGreen[16] = {};
    int64_t regionBlue[16] = {};
    bool transparent = true;
};

// The tolerances derived from the tile size, the Match percentage and the mode.
struct TileMatchParams {
    int32_t tileWidth = 0;
    int32_t tileHeight = 0;
    int32_t pixelsPerTile = 0;
    int32_t matchMode = MATCH_AVERAGE_COLOR;
    int32_t averageColorError = 0;
    int32_t maxDifferentPixels = 0;
    int32_t bucketWidth = 1;

    static TileMatchParams make(int tileWidth, int tileHeight, float matchPercent, int matchMode);
};

struct TileSearchCounters {
    int64_t prefilterRejected = 0;
    int64_t fullCompares = 0;
    int64_t parallelSearches = 0;
};

// Pixel rows of one ARGB8888 frame.
struct FramePixels {
    const uint8_t* pixels = nullptr;
    int pitch = 0;
    uint32_t at(int x, int y) const;
};

// The merge of a whole sequence. Tile value v >= 1 is distinct tile v; 0 is a transparent tile.
struct FrameTileMerge {
    int32_t columns = 0;
    int32_t rows = 0;
    int32_t cells = 0;
    int32_t frameCount = 0;
    // Where each distinct tile was first seen (frame, pixel position), in order of first appearance.
    struct Source {
        int32_t frame = 0;
        int32_t x = 0;
        int32_t y = 0;
    };
    Kestrova::vector<Source> uniqueSources;
    // cellValues[cell][frame]: the tile value of that cell in that frame.
    Kestrova::vector<Kestrova::vector<int32_t>> cellValues;
    bool hasTransparent = false;
    TileSearchCounters counters;
    uint64_t sampleMicroseconds = 0;
    uint64_t mergeMicroseconds = 0;
};

void sampleTile(const Kestrova::vector<FramePixels>& frames, int frameIndex, int column, int row, int columns,
                int tileWidth, int tileHeight, TileSample& sample);
uint64_t candidateKey(const TileSample& sample, int pixelsPerTile, int bucketWidth);
void collectCandidates(const Kestrova::map<uint64_t, Kestrova::vector<int32_t>>& index, const TileSample& sample,
                       int pixelsPerTile, int bucketWidth, Kestrova::vector<int32_t>& out);
bool prefilterTiles(const TileSample& unique, const TileSample& sample, int matchMode, int averageColorError,
                    int pixelsPerTile);
bool compareTiles(const Kestrova::vector<FramePixels>& frames, const TileSample& unique, int sampleFrame, int sampleX,
                  int sampleY, const TileMatchParams& params);
bool compareTilesAverageColor(const FramePixels& uniqueFrame, int ux, int uy, const FramePixels& sampleFrame, int sx,
                              int sy, int tileWidth, int tileHeight, int averageColorError);
// Index of the lowest matching distinct tile, or -1. Without a candidate list every distinct
// tile is a candidate. Searches of kParallelSearchThreshold candidates or more use `team`.
int findMatchingTile(const Kestrova::vector<FramePixels>& frames, const Kestrova::vector<TileSample>& uniqueTiles,
                     const TileSample& sample, const TileMatchParams& params, TileSearchCounters& counters,
                     const Kestrova::vector<int32_t>* candidates, ParallelBlocks& team);
int findMatchingTileSerial(const Kestrova::vector<FramePixels>& frames, const Kestrova::vector<TileSample>& uniqueTiles,
                           const TileSample& sample, const TileMatchParams& params, TileSearchCounters& counters,
                           const Kestrova::vector<int32_t>* candidates);

// Frames must be ARGB8888, of one size, a whole number of tiles. Runs on `team`.
void mergeFrameTiles(const Kestrova::vector<SDL_Surface*>& frames, const TileMatchParams& params, ParallelBlocks& team,
                     FrameTileMerge& out);

// The steady clock in microseconds.
uint64_t benchNowMicroseconds();

}  // namespace EditorZov

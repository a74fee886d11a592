// The tile analysis behind animated tile layers: merging, the parallel search, cell
// classification and the frames picked from an animated picture's time range.
#include <gtest/gtest.h>

#include "frame_surfaces.h"
#include "importers/animated_tile_atlas.h"
#include "importers/animation_frame_pick.h"
#include "importers/frame_tile_merge.h"
#include "importers/parallel_blocks.h"

using namespace EditorZov;
using Kestrova::vector;

namespace {

struct FramesOwner {
    vector<SDL_Surface*> frames;
    ~FramesOwner() { destroySurfaces(frames); }
};

vector<FramePixels> pixelsOf(const vector<SDL_Surface*>& frames) {
    vector<FramePixels> pixels;
    for (SDL_Surface* frame : frames) pixels.push_back({static_cast<const uint8_t*>(frame->pixels), frame->pitch});
    return pixels;
}

}  // namespace

TEST(TileMergeTest, MergeIsTheSameOnOneAndEightThreads) {
    FramesOwner owner{busyFrames(16, 7)};
    for (int mode : {MATCH_PIXEL_DEVIATION, MATCH_AVERAGE_COLOR}) {
        const TileMatchParams params = TileMatchParams::make(16, 16, mode == MATCH_PIXEL_DEVIATION ? 99.0f : 95.0f, mode);
        FrameTileMerge one, eight;
        {
            ParallelBlocks team(1);
            mergeFrameTiles(owner.frames, params, team, one);
        }
        {
            ParallelBlocks team(8);
            ASSERT_EQ(team.threads(), 8);
            mergeFrameTiles(owner.frames, params, team, eight);
        }
        ASSERT_EQ(one.uniqueSources.size(), eight.uniqueSources.size()) << mode;
        for (size_t i = 0; i < one.uniqueSources.size(); ++i) {
            EXPECT_EQ(one.uniqueSources[i].frame, eight.uniqueSources[i].frame);
            EXPECT_EQ(one.uniqueSources[i].x, eight.uniqueSources[i].x);
            EXPECT_EQ(one.uniqueSources[i].y, eight.uniqueSources[i].y);
        }
        EXPECT_EQ(one.cellValues, eight.cellValues) << mode;
        EXPECT_EQ(one.hasTransparent, eight.hasTransparent);
        // The pixel deviation search meets more than 255 distinct tiles, so it ran in parallel.
        if (mode == MATCH_PIXEL_DEVIATION) {
            EXPECT_GT(eight.counters.parallelSearches, 0);
        }
        EXPECT_EQ(one.counters.parallelSearches, eight.counters.parallelSearches);
    }
}

// 1 x 1 tiles of one row: distinct colours, with the sought colour at two positions. The
// search gives the lower one whether it runs serially (255 candidates) or in parallel (256).
TEST(TileMergeTest, SearchOf255And256CandidatesFindsTheLowestMatch) {
    FramesOwner owner{{drawFrame(300, 1, [](int x, int) {
        if (x == 200 || x == 250 || x == 299) return 0xFF123456u;
        return 0xFF000000u | uint32_t(x * 977);
    })}};
    const vector<FramePixels> pixels = pixelsOf(owner.frames);
    const TileMatchParams params = TileMatchParams::make(1, 1, 100.0f, MATCH_PIXEL_DEVIATION);
    vector<TileSample> tiles(299);
    for (int x = 0; x < 299; ++x) sampleTile(pixels, 0, x, 0, 300, 1, 1, tiles[size_t(x)]);
    TileSample sought;
    sampleTile(pixels, 0, 299, 0, 300, 1, 1, sought);
    for (int threads : {1, 3, 8}) {
        ParallelBlocks team(threads);
        for (int count : {255, 256}) {
            vector<TileSample> candidates(tiles.begin(), tiles.begin() + count);
            TileSearchCounters counters;
            EXPECT_EQ(findMatchingTile(pixels, candidates, sought, params, counters, nullptr, team), 200)
                << count << " candidates, " << threads << " threads";
            EXPECT_EQ(counters.parallelSearches, count >= 256 ? 1 : 0);
            // The same through an explicit candidate list, in ascending order.
            vector<int32_t> list;
            for (int i = 0; i < count; ++i) list.push_back(i);
            EXPECT_EQ(findMatchingTile(pixels, candidates, sought, params, counters, &list, team), 200);
        }
    }
}

TEST(TileMergeTest, ToleranceOfEachMode) {
    // Two 4 x 4 tiles side by side, equal but for their first `changed` pixels.
    struct Case {
        const char* what;
        float match;
        int mode;
        int changed;
        uint32_t left;
        uint32_t right;
        bool merged;
    } cases[] = {
        // 16 px at Match 75: at most 3 may differ (a limit of 4 rejects at the 4th).
        {"3 of 4 allowed", 75.0f, MATCH_PIXEL_DEVIATION, 3, 0xFF808080u, 0xFF808081u, true},
        {"4 reaches the limit", 75.0f, MATCH_PIXEL_DEVIATION, 4, 0xFF808080u, 0xFF808081u, false},
        {"identical at 100", 100.0f, MATCH_PIXEL_DEVIATION, 0, 0xFF808080u, 0xFF808081u, true},
        {"one pixel at 100", 100.0f, MATCH_PIXEL_DEVIATION, 1, 0xFF808080u, 0xFF808081u, false},
        // Average colour error 3 (Match 99) allows a channel sum of 48 over the tile.
        {"small colour drift", 99.0f, MATCH_AVERAGE_COLOR, 16, 0xFF808080u, 0xFF808081u, true},
        {"large colour drift", 99.0f, MATCH_AVERAGE_COLOR, 16, 0xFF808080u, 0xFF808484u, false},
        {"alpha must agree", 50.0f, MATCH_AVERAGE_COLOR, 1, 0xF0808080u, 0xF1808080u, false},
        // Under alpha 0 the colour does not count.
        {"hidden colour ignored", 100.0f, MATCH_AVERAGE_COLOR, 2, 0x00112233u, 0x00445566u, true},
        {"hidden colour counts as a pixel", 100.0f, MATCH_PIXEL_DEVIATION, 2, 0x00112233u, 0x00445566u, false},
    };
    for (const Case& c : cases) {
        FramesOwner owner{{drawFrame(8, 4, [&](int x, int y) {
            if ((x % 4) + 4 * y >= c.changed) return 0xFF808080u;
            return x < 4 ? c.left : c.right;
        })}};
        const vector<FramePixels> pixels = pixelsOf(owner.frames);
        const TileMatchParams params = TileMatchParams::make(4, 4, c.match, c.mode);
        TileSample left, right;
        sampleTile(pixels, 0, 0, 0, 2, 4, 4, left);
        sampleTile(pixels, 0, 1, 0, 2, 4, 4, right);
        const bool merged = prefilterTiles(left, right, c.mode, params.averageColorError, params.pixelsPerTile) &&
                            compareTiles(pixels, left, 0, 4, 0, params);
        EXPECT_EQ(merged, c.merged) << c.what;
    }
}

TEST(TileMergeTest, CellsWithOneSequenceShareAnOwnerAndTransparentFramesUseTheClearTile) {
    FrameTileMerge merge;
    merge.uniqueSources.resize(3);
    merge.hasTransparent = true;
    merge.cellValues = {
        {1, 1, 1},  // static
        {1, 2, 1},  // animated
        {0, 0, 0},  // always transparent: empty
        {1, 2, 1},  // same sequence as cell 1
        {0, 3, 3},  // transparent at first
        {2},        // a single frame cannot move
    };
    AnimatedTileLayout layout;
    classifyCells(merge, layout);
    EXPECT_EQ(layout.transparentTile, 4);
    ASSERT_EQ(layout.owners.size(), 2u);
    EXPECT_EQ(layout.owners[0].tile, 5);
    EXPECT_EQ(layout.owners[1].tile, 6);
    EXPECT_EQ(layout.cellTiles, (vector<int32_t>{1, 5, 0, 5, 6, 2}));
    EXPECT_EQ(layout.animatedCells, 3);
    EXPECT_EQ(layout.totalTiles, 6);
}

// The frames a time range picks from a 10-frame animation with the delays of the test GIF:
// 50 ms each, except 120 ms for frame 3 and 100 ms for frame 7 (its delay is 0). The frames
// end at 50, 100, 150, 270, 320, 370, 420, 520, 570 and 620 ms.
TEST(TileMergeTest, FramesPickedFromATimeRange) {
    const vector<int32_t> delays{50, 50, 50, 120, 50, 50, 50, 100, 50, 50};
    struct Case {
        const char* what;
        int start, length, n;
        vector<int32_t> indices;
        vector<int32_t> durations;
    } cases[] = {
        // Frame j is shown at j x 62 ms.
        {"whole range", 0, 0, 10, {0, 1, 2, 3, 3, 4, 6, 7, 7, 8}, {62, 62, 62, 62, 62, 62, 62, 62, 62, 62}},
        {"sub-range", 100, 180, 3, {2, 3, 3}, {60, 60, 60}},
        {"repeats of a long frame", 420, 100, 4, {7, 7, 7, 7}, {25, 25, 25, 25}},
        {"start past the end", 5000, 0, 2, {9, 9}, {1, 1}},
        {"uneven split", 0, 10, 3, {0, 0, 0}, {3, 3, 4}},
    };
    for (const Case& c : cases) {
        const AnimationRange range = planAnimationRange(delays, c.start, c.length);
        vector<int32_t> indices, durations;
        pickAnimationFrames(delays, range, c.n, indices, durations);
        EXPECT_EQ(indices, c.indices) << c.what;
        EXPECT_EQ(durations, c.durations) << c.what;
    }
}

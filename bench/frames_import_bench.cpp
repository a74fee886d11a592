// Merging the tiles of 16 video-like frames of 320 x 240 at 16 x 16 tiles, as the animated tile
// layer import does (pixel deviation at Match 100, and average colour error at Match 95), on
// 1, 2 and all threads, against the plain way of merging equal tiles: an unordered_map keyed by
// the XXH3 hash of each tile's bytes, with a byte comparison on every hit.
#include <SDL3/SDL_cpuinfo.h>
#include <SDL3/SDL_surface.h>
#include <benchmark/benchmark.h>
#include <xxhash.h>

#include <cstring>
#include <unordered_map>
#include <vector>

#include "importers/animated_tile_atlas.h"
#include "importers/frame_tile_merge.h"
#include "importers/parallel_blocks.h"

namespace {

constexpr int kWidth = 320, kHeight = 240, kTile = 16, kFrames = 16;

// A repeating floor pattern, a 40 x 40 sprite moving 5 px a frame, and a 64 x 64 pool whose
// pixels flicker by one step from frame to frame (like a codec's noise).
Kestrova::vector<SDL_Surface*> makeFrames() {
    Kestrova::vector<SDL_Surface*> frames;
    for (int f = 0; f < kFrames; ++f) {
        SDL_Surface* frame = SDL_CreateSurface(kWidth, kHeight, SDL_PIXELFORMAT_ARGB8888);
        for (int y = 0; y < kHeight; ++y) {
            auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(frame->pixels) + y * frame->pitch);
            for (int x = 0; x < kWidth; ++x) {
                const int variant = ((x / kTile) * 3 + (y / kTile)) % 6;
                uint32_t pixel = 0xFF000000u | uint32_t(variant * 40) << 16 | uint32_t((x % kTile) * 12) << 8 |
                                 uint32_t((y % kTile) * 12);
                const int sx = 20 + f * 5, sy = 30 + f * 3;
                if (x >= sx && x < sx + 40 && y >= sy && y < sy + 40) pixel = 0xFFE0C020u ^ uint32_t((x - sx) * (y - sy));
                if (x >= 224 && x < 288 && y >= 144 && y < 208) pixel = 0xFF2050A0u + uint32_t(((x * 7 + y * 13 + f) % 3));
                row[x] = pixel;
            }
        }
        frames.push_back(frame);
    }
    return frames;
}

struct Frames {
    Kestrova::vector<SDL_Surface*> surfaces = makeFrames();
    ~Frames() { EditorZov::destroySurfaces(surfaces); }
};

void BM_ImportMerge(benchmark::State& state, int mode, float match) {
    Frames frames;
    const int threads = state.range(0) > 0 ? int(state.range(0)) : SDL_GetNumLogicalCPUCores();
    EditorZov::ParallelBlocks team(threads);
    const EditorZov::TileMatchParams params = EditorZov::TileMatchParams::make(kTile, kTile, match, mode);
    EditorZov::FrameTileMerge merge;
    for (auto _ : state) {
        EditorZov::mergeFrameTiles(frames.surfaces, params, team, merge);
        benchmark::DoNotOptimize(merge.uniqueSources.data());
    }
    state.counters["threads"] = team.threads();
    state.counters["unique"] = double(merge.uniqueSources.size());
}
void BM_ImportMergePixelDeviation(benchmark::State& state) {
    BM_ImportMerge(state, EditorZov::MATCH_PIXEL_DEVIATION, 100.0f);
}
void BM_ImportMergeAverageColor(benchmark::State& state) {
    BM_ImportMerge(state, EditorZov::MATCH_AVERAGE_COLOR, 95.0f);
}
// 0: every logical processor.
BENCHMARK(BM_ImportMergePixelDeviation)->Arg(1)->Arg(2)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ImportMergeAverageColor)->Arg(1)->Arg(2)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

// The yardstick: one pass, each tile copied out, hashed and looked up; equal hashes are
// checked byte for byte before two tiles are merged.
void BM_ExactMergeHashMap(benchmark::State& state) {
    Frames frames;
    const size_t tileBytes = kTile * kTile * 4;
    std::vector<uint8_t> tile(tileBytes);
    std::vector<uint8_t> distinct;
    std::unordered_multimap<uint64_t, int> byHash;
    std::vector<int> cellValues;
    for (auto _ : state) {
        distinct.clear();
        byHash.clear();
        cellValues.clear();
        for (SDL_Surface* frame : frames.surfaces)
            for (int ty = 0; ty < kHeight / kTile; ++ty)
                for (int tx = 0; tx < kWidth / kTile; ++tx) {
                    for (int y = 0; y < kTile; ++y)
                        std::memcpy(tile.data() + size_t(y) * kTile * 4,
                                    static_cast<uint8_t*>(frame->pixels) + (ty * kTile + y) * frame->pitch + tx * kTile * 4,
                                    size_t(kTile) * 4);
                    const uint64_t hash = XXH3_64bits(tile.data(), tileBytes);
                    int value = 0;
                    const auto [first, last] = byHash.equal_range(hash);
                    for (auto it = first; it != last && value == 0; ++it)
                        if (std::memcmp(distinct.data() + size_t(it->second) * tileBytes, tile.data(), tileBytes) == 0)
                            value = it->second + 1;
                    if (value == 0) {
                        value = int(distinct.size() / tileBytes) + 1;
                        distinct.insert(distinct.end(), tile.begin(), tile.end());
                        byHash.emplace(hash, value - 1);
                    }
                    cellValues.push_back(value);
                }
        benchmark::DoNotOptimize(cellValues.data());
    }
    state.counters["unique"] = double(distinct.size() / tileBytes);
}
BENCHMARK(BM_ExactMergeHashMap)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();

// Level writing and picture import against their floors, in one run: a 4096 x 4096 tile layer
// saved as CSV by Scene::saveToBuffer and printed by a plain std::to_chars loop; a 4096 x 4096
// picture of 16-pixel tiles imported by Scene::importLayerFromImage (on all cores and on one) and
// deduplicated exactly by XXH3 of each tile's bytes in an unordered_map on one thread; and a
// picture without alpha imported below accuracy 100 on all cores and on one.
#include <Kestrova/Image.h>
#include <Kestrova/Main.h>
#include <Kestrova/Memory.h>
#include <Kestrova/Scene.h>
#include <SDL3/SDL.h>
#include <benchmark/benchmark.h>
#include <xxhash.h>

#include "scene/tile_matching.h"

#include <charconv>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unordered_map>
#include <vector>

using namespace Kestrova;

namespace {

constexpr int kSide = 4096;
constexpr int kTile = 16;
constexpr int kPatterns = 300;

uint32_t cellValue(int r, int c) { return uint32_t((r * 7 + c * 13) % 1200); }

void BM_SaveLayerAsCsv(benchmark::State& state) {
    Main& kit = Main::instance();
    Scene& scene = *kit.sceneMgr().get(kit.sceneMgr().create("bench", 0));
    const int id = scene.createLayer("tiles", SLT_TILE, -1, kSide, kSide);
    SceneLayerTile& layer = *scene.accessLayerTile(id);
    layer.setCellWidth(kTile);
    layer.setCellHeight(kTile);
    for (int r = 0; r < kSide; ++r)
        for (int c = 0; c < kSide; ++c) layer.getCells()[r][c] = cellValue(r, c);
    for (auto _ : state) {
        unsigned char* text = nullptr;
        int size = 0;
        scene.saveToBuffer(text, size, "bench.tmx", "bench", "", false);
        benchmark::DoNotOptimize(text);
        CMem::free(text);
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kSide * kSide);
    Main::terminate();
}
BENCHMARK(BM_SaveLayerAsCsv)->Unit(benchmark::kMillisecond);

// The floor: the same cells printed with std::to_chars into one buffer.
void BM_CsvWithToChars(benchmark::State& state) {
    std::vector<uint32_t> cells(size_t(kSide) * kSide);
    for (int r = 0; r < kSide; ++r)
        for (int c = 0; c < kSide; ++c) cells[size_t(r) * kSide + size_t(c)] = cellValue(r, c);
    std::string text(cells.size() * 11 + 1, '\0');
    for (auto _ : state) {
        char* out = text.data();
        char* const end = out + text.size();
        for (size_t i = 0; i < cells.size(); ++i) {
            out = std::to_chars(out, end, cells[i]).ptr;
            *out++ = (i + 1) % kSide ? ',' : '\n';
        }
        benchmark::DoNotOptimize(out);
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kSide * kSide);
}
BENCHMARK(BM_CsvWithToChars)->Unit(benchmark::kMillisecond);

// kPatterns distinct opaque tiles scattered over the picture.
SDL_Surface* tiledPicture() {
    SDL_Surface* surface = SDL_CreateSurface(kSide, kSide, SDL_PIXELFORMAT_RGBA32);
    for (int y = 0; y < kSide; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(surface->pixels) + size_t(y) * surface->pitch);
        for (int x = 0; x < kSide; ++x) {
            const uint32_t pattern = uint32_t(((y / kTile) * 31 + (x / kTile) * 17) % kPatterns);
            const uint32_t u = uint32_t(x % kTile), v = uint32_t(y % kTile);
            row[x] = 0xFF000000u | ((pattern * 2654435761u ^ (u * 97 + v * 13)) & 0x00FFFFFFu);
        }
    }
    return surface;
}

// Imports the picture as a layer of a new scene again and again, its tiles merged at
// `accuracy`. Argument: the thread count of tile matching, 0 for one per core.
void benchImport(benchmark::State& state, SDL_Surface* surface, float accuracy) {
    setTileMatchingThreads(int(state.range(0)));
    Main& kit = Main::instance();
    Scene& scene = *kit.sceneMgr().get(kit.sceneMgr().create("bench", 0));
    const int64_t tiles = int64_t(surface->w / kTile) * (surface->h / kTile);
    const int picture = kit.imageMgr().loadFromSurface(surface, "picture");
    SDL_DestroySurface(surface);
    for (auto _ : state) {
        const int result = scene.importLayerFromImage(1, picture, "imported", kTile, kTile, accuracy, -1);
        if (result != 0) state.SkipWithError("import failed");
        state.PauseTiming();
        const unsigned first = scene.accessLayerTile(1)->getCells()[0][0];
        scene.closeLayer(1);
        scene.closeTileSet(int(first));
        state.ResumeTiming();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * tiles);
    Main::terminate();
    setTileMatchingThreads(0);
}

void BM_ImportPicture(benchmark::State& state) { benchImport(state, tiledPicture(), 100.0f); }
BENCHMARK(BM_ImportPicture)->ArgName("threads")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// A picture without alpha, tiles merged below accuracy 100: no corner key sets its tiles
// apart, and the sampled pixels are alike everywhere, so every tile is compared pixel by pixel
// with every distinct one before it. The ratio of its two thread counts is what the cores bring.
constexpr int kOpaqueSide = 512;

SDL_Surface* noisyOpaquePicture() {
    SDL_Surface* surface = SDL_CreateSurface(kOpaqueSide, kOpaqueSide, SDL_PIXELFORMAT_RGB24);
    for (int y = 0; y < kOpaqueSide; ++y) {
        auto* row = static_cast<uint8_t*>(surface->pixels) + size_t(y) * surface->pitch;
        for (int x = 0; x < kOpaqueSide; ++x) {
            const bool sampled = x % (kTile / 4) == 0 && y % (kTile / 4) == 0;
            const uint32_t noise = (uint32_t(x) * 73856093u ^ uint32_t(y) * 19349663u) * 2654435761u;
            const uint8_t value = sampled ? 128 : (noise >> 28 & 1 ? 200 : 60);
            std::memset(row + size_t(x) * 3, value, 3);
        }
    }
    return surface;
}

void BM_ImportOpaquePictureBelowFullAccuracy(benchmark::State& state) {
    benchImport(state, noisyOpaquePicture(), 90.0f);
}
BENCHMARK(BM_ImportOpaquePictureBelowFullAccuracy)
    ->ArgName("threads")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The peer: each tile's bytes hashed with XXH3 and looked up in an unordered_map, one thread.
void BM_DedupByXxh3(benchmark::State& state) {
    SDL_Surface* surface = tiledPicture();
    const int columns = kSide / kTile;
    std::vector<int> ids(size_t(columns) * columns);
    uint8_t tile[kTile * kTile * 4];
    for (auto _ : state) {
        std::unordered_map<uint64_t, int> seen;
        for (int row = 0; row < columns; ++row)
            for (int column = 0; column < columns; ++column) {
                for (int y = 0; y < kTile; ++y)
                    std::memcpy(tile + y * kTile * 4,
                                static_cast<uint8_t*>(surface->pixels) + size_t(row * kTile + y) * surface->pitch +
                                    size_t(column) * kTile * 4,
                                kTile * 4);
                const auto found = seen.emplace(XXH3_64bits(tile, sizeof tile), int(seen.size()) + 1);
                ids[size_t(row) * columns + size_t(column)] = found.first->second;
            }
        benchmark::DoNotOptimize(ids.data());
    }
    SDL_DestroySurface(surface);
    state.SetItemsProcessed(int64_t(state.iterations()) * columns * columns);
}
BENCHMARK(BM_DedupByXxh3)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("SDL_RENDER_DRIVER", "software", 1);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

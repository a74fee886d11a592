// Scenes against their floors: a full-HD view of 16-pixel tiles drawn by a tile layer and by
// a bare loop of SDL_RenderTexture over the same cells; Scene::render of 8 layers and the
// same layers' own renders called one after another; 4 million cells filled from text and
// by a plain strtoul loop.
#include <Kestrova/Config.h>
#include <Kestrova/Image.h>
#include <Kestrova/Main.h>
#include <Kestrova/Scene.h>
#include <Kestrova/Tile.h>
#include <SDL3/SDL.h>
#include <benchmark/benchmark.h>

#include "scene/scene_access.h"
#include "scene/scene_layer_tile_pimpl.h"
#include "scene/scene_pimpl.h"

#include <cstdlib>
#include <string>
#include <vector>

using namespace Kestrova;

namespace {

constexpr int kCell = 16;

// A kit with a software-rendered screen of the given size and a scene whose tile set is a
// 2 x 2 sheet of 16-pixel tiles at global id 1.
struct TileScene {
    // Driver and size are set before the screen is shown, and the renderer is fetched only
    // afterwards.
    TileScene(int width, int height) {
        Main& kit = Main::instance();
        Screen& screen = *kit.configMgr().get(0);
        screen.setDriver(CRD_SOFTWARE);
        screen.setSize(width, height);
        screen.show();
        SDL_Surface* sheet = SDL_CreateSurface(2 * kCell, 2 * kCell, SDL_PIXELFORMAT_ARGB8888);
        // Each pixel's colour depends on its position, so the four tiles differ. The largest
        // coordinate is 31, and 31 x 8 = 248 still fits in a byte.
        for (int y = 0; y < 2 * kCell; ++y)
            for (int x = 0; x < 2 * kCell; ++x) SDL_WriteSurfacePixel(sheet, x, y, uint8_t(x * 8), uint8_t(y * 8), 90, 255);
        imageId = kit.imageMgr().loadFromSurface(sheet, "sheet");
        SDL_DestroySurface(sheet);
        tileId = kit.tileMgr().create("sheet-tile");
        Tile& tile = *kit.tileMgr().get(tileId);
        tile.assignImage(imageId, 1);
        tile.setOffset(1, kCell, kCell);
        scene = kit.sceneMgr().get(kit.sceneMgr().create("bench", 0));
        scene->createTileSet(tileId, 1);
        SDL_Rect viewport{0, 0, width, height};
        scene->setViewport(&viewport);
        renderer = screen.getRenderer();
    }
    // The scene and renderer pointers belong to the kit and are dead after this, so anything made
    // with them has to be released earlier.
    ~TileScene() { Main::terminate(); }

    // Cells cycle through global ids 1 to 4, so none is left at 0. Row 1, column 2 gets 1 + 5 % 4
    // = 2. The bare loop below repeats this pattern to pick its source tiles, so the two must
    // change together.
    int addLayer(int columns, int rows) {
        const int id = scene->createLayer("tiles", SLT_TILE, -1, columns, rows);
        SceneLayerTile& layer = *scene->accessLayerTile(id);
        layer.setCellWidth(kCell);
        layer.setCellHeight(kCell);
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < columns; ++c) layer.setCellValue(r, c, 1u + unsigned((r * 3 + c) % 4));
        scene->setLayerFeatures(id, SLF_RENDER, true);
        return id;
    }

    int imageId = 0;
    int tileId = 0;
    Scene* scene = nullptr;
    SDL_Renderer* renderer = nullptr;
};

constexpr int kViewWidth = 1920, kViewHeight = 1080;
// The rows are rounded up: 1080 / 16 is 67.5, so 68 rows are needed and the last is half visible.
// The columns divide evenly into 120.
constexpr int kViewColumns = kViewWidth / kCell, kViewRows = (kViewHeight + kCell - 1) / kCell;

void BM_FullHdTileLayer(benchmark::State& state) {
    TileScene bench(kViewWidth, kViewHeight);
    // The layer is twice the view in both directions, so most of it lies off screen. The item
    // count below covers only the 120 x 68 = 8160 cells in view.
    bench.addLayer(kViewColumns * 2, kViewRows * 2);
    for (auto _ : state) {
        benchmark::DoNotOptimize(bench.scene->render(0, 0));
        // SDL queues draw calls; flushing inside the loop makes each iteration pay for the drawing
        // and not just for filling the queue.
        SDL_FlushRenderer(bench.renderer);
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kViewColumns * kViewRows);
}
BENCHMARK(BM_FullHdTileLayer)->Unit(benchmark::kMillisecond);

// The floor: the sheet's texture drawn cell by cell with the source rectangles worked out.
void BM_FullHdBareRenderTexture(benchmark::State& state) {
    // Used here for the screen, the renderer and the sheet image; no layer is added.
    TileScene bench(kViewWidth, kViewHeight);
    SDL_Surface* sheet = Main::instance().imageMgr().get(bench.imageId)->getSurface();
    SDL_Texture* texture = SDL_CreateTextureFromSurface(bench.renderer, sheet);
    for (auto _ : state) {
        for (int r = 0; r < kViewRows; ++r) {
            for (int c = 0; c < kViewColumns; ++c) {
                // The layer's cell value less one. Index 3 gives the source corner (16, 16), the
                // bottom right tile of the sheet.
                const int index = (r * 3 + c) % 4;
                const SDL_FRect source{float(index % 2 * kCell), float(index / 2 * kCell), kCell, kCell};
                const SDL_FRect destination{float(c * kCell), float(r * kCell), kCell, kCell};
                benchmark::DoNotOptimize(SDL_RenderTexture(bench.renderer, texture, &source, &destination));
            }
        }
        SDL_FlushRenderer(bench.renderer);
    }
    // Must come before bench is destroyed at the end of the function, as that ends the kit the
    // renderer came from.
    SDL_DestroyTexture(texture);
    state.SetItemsProcessed(int64_t(state.iterations()) * kViewColumns * kViewRows);
}
BENCHMARK(BM_FullHdBareRenderTexture)->Unit(benchmark::kMillisecond);

constexpr int kLayers = 8;
// Both sizes are whole numbers of cells, 30 x 17, so each layer fills the view exactly with
// nothing hidden.
constexpr int kSmallWidth = 480, kSmallHeight = 272;

void BM_SceneRenderEightLayers(benchmark::State& state) {
    TileScene bench(kSmallWidth, kSmallHeight);
    for (int i = 0; i < kLayers; ++i) bench.addLayer(kSmallWidth / kCell, kSmallHeight / kCell);
    for (auto _ : state) {
        benchmark::DoNotOptimize(bench.scene->render(0, 0));
        SDL_FlushRenderer(bench.renderer);
    }
}
BENCHMARK(BM_SceneRenderEightLayers)->Unit(benchmark::kMicrosecond);

// The same eight layers' own renders with contexts made once.
void BM_BareRendersOfEightLayers(benchmark::State& state) {
    TileScene bench(kSmallWidth, kSmallHeight);
    std::vector<SceneLayer*> layers;
    std::vector<SceneLayerContext> contexts;
    // The contexts are filled before the timed loop, which leaves only the layers' own drawing in
    // it. The layer pointers are kept while more layers are created, so this relies on the scene
    // not moving them.
    for (int i = 0; i < kLayers; ++i) {
        const int id = bench.addLayer(kSmallWidth / kCell, kSmallHeight / kCell);
        layers.push_back(bench.scene->accessLayerTile(id));
        SceneLayerContext context;
        context.layerId = id;
        context.layerType = SLT_TILE;
        // The same area as the scene's viewport, so both benchmarks draw the same cells.
        context.viewport = {0, 0, kSmallWidth, kSmallHeight};
        contexts.push_back(context);
    }
    for (auto _ : state) {
        for (int i = 0; i < kLayers; ++i)
            benchmark::DoNotOptimize(SceneAccess::render(*layers[size_t(i)], bench.scene, contexts[size_t(i)]));
        SDL_FlushRenderer(bench.renderer);
    }
}
BENCHMARK(BM_BareRendersOfEightLayers)->Unit(benchmark::kMicrosecond);

constexpr int kSide = 2000;  // 4 million cells

// Built once and shared by both fill benchmarks, so they parse identical bytes.
const std::string& cellText() {
    static const std::string text = [] {
        std::string out;
        // Values stay below 1200, so a cell takes at most four digits and a comma. The slack from
        // shorter numbers covers the line breaks.
        out.reserve(size_t(kSide) * kSide * 5);
        for (int r = 0; r < kSide; ++r) {
            for (int c = 0; c < kSide; ++c) {
                out += std::to_string((r * 7 + c * 13) % 1200);
                out += c + 1 < kSide ? "," : ",\n";
            }
        }
        // The last row also ended in a comma and a line break; removing both lets the text end on
        // a digit.
        out.pop_back();
        out.pop_back();
        return out;
    }();
    return text;
}

// One block of cells with a pointer to the start of each row. The pointers aim into the vector's
// storage, so the block must not be resized, and a copy of the struct would still point at the
// original's cells.
struct CellBlock {
    CellBlock() : block(size_t(kSide) * kSide) {
        for (int r = 0; r < kSide; ++r) rows.push_back(block.data() + size_t(r) * kSide);
    }
    std::vector<uint32_t> block;
    std::vector<uint32_t*> rows;
};

void BM_FillCellsFromCsv(benchmark::State& state) {
    const std::string& text = cellText();
    CellBlock cells;
    for (auto _ : state) benchmark::DoNotOptimize(fillCellsFromCsv(cells.rows.data(), kSide, kSide, text));
    state.SetItemsProcessed(int64_t(state.iterations()) * kSide * kSide);
}
BENCHMARK(BM_FillCellsFromCsv)->Unit(benchmark::kMillisecond);

// The floor: strtoul over the same text, skipping the separators.
void BM_FillCellsWithStrtoul(benchmark::State& state) {
    const std::string& text = cellText();
    CellBlock cells;
    for (auto _ : state) {
        const char* p = text.c_str();
        for (int r = 0; r < kSide; ++r) {
            for (int c = 0; c < kSide; ++c) {
                char* end = nullptr;
                // Base 0 would read a leading zero as octal, but std::to_string writes none except
                // for the value 0 itself, so all numbers are read as decimal.
                cells.rows[size_t(r)][c] = uint32_t(std::strtoul(p, &end, 0));
                // Parsing stops at the separator, and the loop below skips one comma between cells
                // or a comma and a line break between rows. It also halts at the text's
                // terminating null.
                p = end;
                while (*p == ',' || *p == '\n') ++p;
            }
        }
        benchmark::DoNotOptimize(cells.block.data());
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kSide * kSide);
}
BENCHMARK(BM_FillCellsWithStrtoul)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    // Set before the first benchmark creates the kit, so the values are in place when SDL starts.
    // The final 1 replaces a value already in the environment.
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("SDL_RENDER_DRIVER", "software", 1);
    setenv("SDL_FRAMEBUFFER_ACCELERATION", "0", 1);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

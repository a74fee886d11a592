// The Scenes tab's imports against the kit doing the same work alone:
// - integrating the image collection tile set of Tiled's examples (62 pictures) against
//   decoding the same files and storing each as an image block;
// - a 4096 x 4096 picture made a tile layer of 32 x 32 tiles through the tab's import against
//   the kit's bare Scene::importLayerFromImage of the picture already loaded (and, for the
//   decoding share, loadFromFile followed by that import).
// KESTROVA_TILED_EXAMPLES names the examples' folder (scripts/deps.sh --print-tiled-examples).
#include <Kestrova/Archive.h>
#include <Kestrova/Image.h>
#include <Kestrova/Main.h>
#include <Kestrova/Scene.h>
#include <SDL3/SDL.h>
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

#include "bench_screen.h"
#include "scenes/ctrl_scenes.h"
#include "scenes/scene_import_settings.h"
#include "shell/editor_app.h"
#include "shell/editor_memory.h"
#include "shell/global_status.h"
#include "shell/resource_manager.h"

namespace {

namespace fs = std::filesystem;
Kestrova::Main& kit() { return Kestrova::Main::instance(); }

std::string scratch(const std::string& stem) { return std::string(P_tmpdir) + "/tiled_import_bench_" + std::to_string(getpid()) + "_" + stem; }

// The collection tile set's folder copied with its TSX unpacked; its path, or "".
std::string collectionFolder() {
    const char* examples = std::getenv("KESTROVA_TILED_EXAMPLES");
    if (!examples || !fs::is_directory(std::string(examples) + "/sticker-knight/map")) return "";
    const std::string folder = scratch("collection");
    fs::remove_all(folder);
    fs::copy(std::string(examples) + "/sticker-knight/map", folder, fs::copy_options::recursive);
    const std::string unpack = "gzip -dc '" + folder + "/objs.tsx.gz' > '" + folder + "/objs.tsx'";
    return std::system(unpack.c_str()) == 0 ? folder : "";
}

// A new empty archive file; its id.
int freshArchive(const std::string& path) {
    std::remove(path.c_str());
    return kit().archiveMgr().create(path.c_str());
}

// The editor with its Scenes tab, working on whatever archive `status` names.
struct Editor {
    Editor() : status(1, argv) {
        resources = newInEditorModule<ResourceManager>();
        resources->init();
        app = newInEditorModule<EditorApp>(&status, resources);
        for (CtrlBase* controller : app->getControllers())
            if (controller->getTabId() == CtrlScenes::TAB_ID) tab = dynamic_cast<CtrlScenes*>(controller);
    }
    ~Editor() {
        deleteInEditorModule(app);
        deleteInEditorModule(resources);
    }
    void useArchive(const std::string& path) {
        if (status.archiveId > 0) kit().archiveMgr().close(status.archiveId);
        status.archiveId = freshArchive(path);
        status.filePath = path.c_str();
    }
    char program[10] = "EditorZov";
    char* argv[1] = {program};
    GlobalStatus status;
    ResourceManager* resources = nullptr;
    EditorApp* app = nullptr;
    CtrlScenes* tab = nullptr;
};

void BM_TabIntegratesCollectionTileSet(benchmark::State& state) {
    startBenchScreen(1400, 1000);
    const std::string folder = collectionFolder();
    {
        Editor editor;
        const std::string archive = scratch("tab.kdc");
        for (auto _ : state) {
            state.PauseTiming();
            editor.useArchive(archive);
            state.ResumeTiming();
            if (folder.empty() || editor.tab->integrateTileSet((folder + "/objs.tsx").c_str(), "objs.tsx") != 0) {
                state.SkipWithError("the tile set was not integrated (KESTROVA_TILED_EXAMPLES?)");
                break;
            }
        }
        if (editor.status.archiveId > 0) kit().archiveMgr().close(editor.status.archiveId);
        std::remove(archive.c_str());
    }
    Kestrova::Main::terminate();
    fs::remove_all(folder);
}
BENCHMARK(BM_TabIntegratesCollectionTileSet)->Unit(benchmark::kMillisecond);

// The yardstick: every picture of the folder decoded and stored as an image block.
void BM_KitDecodesAndStoresTheSamePictures(benchmark::State& state) {
    startBenchScreen(1400, 1000);
    const std::string folder = collectionFolder();
    std::vector<std::string> pictures;
    if (!folder.empty())
        for (const auto& entry : fs::directory_iterator(folder))
            if (entry.path().extension() == ".png") pictures.push_back(entry.path().string());
    const std::string archive = scratch("kit.kdc");
    int archiveId = 0;
    for (auto _ : state) {
        state.PauseTiming();
        if (archiveId > 0) kit().archiveMgr().close(archiveId);
        archiveId = freshArchive(archive);
        state.ResumeTiming();
        for (const std::string& path : pictures) {
            const int id = kit().imageMgr().loadFromFile(path.c_str(), "");
            kit().imageMgr().get(id)->save(archiveId, fs::path(path).filename().c_str());
            kit().imageMgr().close(id);
        }
    }
    if (pictures.size() != 62) state.SkipWithError("the collection's 62 pictures were not found");
    if (archiveId > 0) kit().archiveMgr().close(archiveId);
    std::remove(archive.c_str());
    Kestrova::Main::terminate();
    fs::remove_all(folder);
}
BENCHMARK(BM_KitDecodesAndStoresTheSamePictures)->Unit(benchmark::kMillisecond);

// A 4096 x 4096 BMP of 32 x 32 tiles drawn from 64 patterns, so that matching has work to do.
std::string bigPicture() {
    const std::string path = scratch("big.bmp");
    SDL_Surface* surface = SDL_CreateSurface(4096, 4096, SDL_PIXELFORMAT_ARGB8888);
    for (int y = 0; y < 4096; ++y) {
        Uint32* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(surface->pixels) + size_t(y) * surface->pitch);
        for (int x = 0; x < 4096; ++x) {
            const unsigned pattern = unsigned((x / 32) * 7 + (y / 32) * 13) % 64;
            row[x] = 0xFF000000u | (pattern * 4u) << 16 | unsigned(x % 32 * 8) << 8 | unsigned(y % 32 * 8);
        }
    }
    SDL_SaveBMP(surface, path.c_str());
    SDL_DestroySurface(surface);
    return path;
}

void BM_TabImportsBigPicture(benchmark::State& state) {
    startBenchScreen(1400, 1000);
    const std::string picture = bigPicture();
    {
        Editor editor;
        SceneImportSettings settings(true);
        settings.sourcePath = picture.c_str();
        settings.tileWidth = settings.tileHeight = 32;
        settings.padToTile = state.range(0) != 0;
        for (auto _ : state) {
            state.PauseTiming();
            const int sceneId = kit().sceneMgr().create("big.tmx");
            state.ResumeTiming();
            if (editor.tab->importImageLayer(kit().sceneMgr().get(sceneId), settings, "big") != 0)
                state.SkipWithError("the picture was not imported");
            state.PauseTiming();
            kit().sceneMgr().close(sceneId);
            state.ResumeTiming();
        }
    }
    Kestrova::Main::terminate();
    std::remove(picture.c_str());
}
BENCHMARK(BM_TabImportsBigPicture)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);

// The yardsticks: the kit's import of the picture already loaded, and with its loading.
void BM_KitImportsBigPicture(benchmark::State& state) {
    startBenchScreen(1400, 1000);
    const std::string picture = bigPicture();
    const bool decode = state.range(0) != 0;
    const int loaded = decode ? 0 : kit().imageMgr().loadFromFile(picture.c_str(), "big");
    for (auto _ : state) {
        state.PauseTiming();
        const int sceneId = kit().sceneMgr().create("big.tmx");
        state.ResumeTiming();
        const int image = decode ? kit().imageMgr().loadFromFile(picture.c_str(), "big") : loaded;
        if (kit().sceneMgr().get(sceneId)->importLayerFromImage(1, image, "big", 32, 32, 100.0f, -1) != 0)
            state.SkipWithError("the picture was not imported");
        if (decode) kit().imageMgr().close(image);
        state.PauseTiming();
        kit().sceneMgr().close(sceneId);
        state.ResumeTiming();
    }
    Kestrova::Main::terminate();
    std::remove(picture.c_str());
}
BENCHMARK(BM_KitImportsBigPicture)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();

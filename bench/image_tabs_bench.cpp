// The Images tab: one editor frame at 1400 x 1000 with a 2048 x 2048 image in the preview
// against one frame of the tab without an image, and the tab's import of a 4096 x 4096 PNG
// against the kit's bare load of the same file.
#include <Kestrova/Archive.h>
#include <Kestrova/Config.h>
#include <Kestrova/GUI.h>
#include <Kestrova/Image.h>
#include <Kestrova/Main.h>
#include <Kestrova/WidgetList.h>
#include <SDL3/SDL.h>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "bench_screen.h"
#include "core/tool/file_dialog.h"
#include "shell/editor_app.h"
#include "shell/editor_memory.h"
#include "shell/global_status.h"
#include "shell/resource_manager.h"
#include "tabs/ctrl_images.h"

namespace {

Kestrova::Main& kit() { return Kestrova::Main::instance(); }

std::string benchPath(const char* stem) { return "/tmp/kestrova_image_tabs_bench_" + std::string(stem); }

void drawOneFrame() {
    for (;;) {
        SDL_Event event{};
        kit().update(&event);
        if (event.type == Kestrova::KIT_EVENT && event.user.code == Kestrova::KEC_FRAME_DRAWN) return;
    }
}

// A square picture of `side` pixels with something in it to compress.
int makePicture(int side, const char* name) {
    SDL_Surface* surface = SDL_CreateSurface(side, side, SDL_PIXELFORMAT_ARGB8888);
    for (int y = 0; y < side; ++y) {
        auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(surface->pixels) + y * surface->pitch);
        for (int x = 0; x < side; ++x) row[x] = 0xFF000000u | static_cast<Uint32>((x * 7) ^ (y * 13)) * 0x010203u;
    }
    const int id = kit().imageMgr().loadFromSurface(surface, name);
    SDL_DestroySurface(surface);
    return id;
}

std::string& dialogAnswer() {
    static std::string answer;
    return answer;
}

void answerDialog(SDL_FileDialogType, SDL_DialogFileCallback callback, void* userdata, SDL_PropertiesID) {
    const char* files[] = {dialogAnswer().c_str(), nullptr};
    callback(userdata, files, 0);
}

// The editor with an archive holding one image "big", its Images tab current.
struct EditorWithArchive {
    explicit EditorWithArchive(Kestrova::Screen& screen, int side) : status(1, argv) {
        path = benchPath("archive.kdc");
        std::remove(path.c_str());
        const int archive = kit().archiveMgr().create(path.c_str());
        const int image = makePicture(side, "big");
        kit().imageMgr().get(image)->save(archive);
        kit().imageMgr().close(image);
        kit().archiveMgr().close(archive);
        resources = newInEditorModule<ResourceManager>();
        resources->init();
        app = newInEditorModule<EditorApp>(&status, resources);
        screen.setRenderCallback([this](int ticked) { return app->render(ticked); });
        app->openArchive(path.c_str());
        app->updateFrame();
        images = static_cast<CtrlImages*>(app->getControllers().front());
    }
    ~EditorWithArchive() {
        deleteInEditorModule(app);
        deleteInEditorModule(resources);
        if (status.archiveId > 0) kit().archiveMgr().close(status.archiveId);
        std::remove(path.c_str());
    }
    void showBig() {
        images->getPanel()->getList(CtrlBase::ID_LIST)->setSelectedIndex(1);
        images->onAction(CtrlBase::ID_LIST, 1);
    }
    char program[10] = "EditorZov";
    char* argv[1] = {program};
    GlobalStatus status;
    std::string path;
    ResourceManager* resources = nullptr;
    EditorApp* app = nullptr;
    CtrlImages* images = nullptr;
};

void frames(benchmark::State& state, bool withImage) {
    Kestrova::Screen& screen = startBenchScreen(1400, 1000);
    {
        EditorWithArchive editor(screen, 2048);
        if (withImage) editor.showBig();
        if (withImage && editor.images->getDisplayImageId() <= 0) state.SkipWithError("the image was not shown");
        for (auto _ : state) {
            editor.app->updateFrame();
            drawOneFrame();
        }
    }
    Kestrova::Main::terminate();
}

void BM_ImagesTabFrameWith2048Image(benchmark::State& state) { frames(state, true); }
BENCHMARK(BM_ImagesTabFrameWith2048Image)->Unit(benchmark::kMicrosecond);

void BM_ImagesTabFrameEmpty(benchmark::State& state) { frames(state, false); }
BENCHMARK(BM_ImagesTabFrameEmpty)->Unit(benchmark::kMicrosecond);

std::string bigPng() {
    const std::string png = benchPath("4096.png");
    const int image = makePicture(4096, "png");
    kit().imageMgr().get(image)->saveToPNG(png.c_str());
    kit().imageMgr().close(image);
    return png;
}

void BM_ImagesTabImportOf4096Png(benchmark::State& state) {
    Kestrova::Screen& screen = startBenchScreen(1400, 1000);
    {
        EditorWithArchive editor(screen, 8);
        dialogAnswer() = bigPng();
        Kestrova::FileDialogShow previous = Kestrova::setFileDialogShow(&answerDialog);
        for (auto _ : state)
            if (editor.images->onAction(CtrlImages::ID_IMPORT, 0) < 0) state.SkipWithError("import failed");
        Kestrova::setFileDialogShow(previous);
        std::remove(dialogAnswer().c_str());
    }
    Kestrova::Main::terminate();
}
BENCHMARK(BM_ImagesTabImportOf4096Png)->Unit(benchmark::kMillisecond);

void BM_KitImageLoadOf4096Png(benchmark::State& state) {
    startBenchScreen(1400, 1000);
    const std::string png = bigPng();
    for (auto _ : state) {
        const int id = kit().imageMgr().loadFromFile(png.c_str(), "load");
        if (id <= 0) state.SkipWithError("load failed");
        kit().imageMgr().close(id);
    }
    std::remove(png.c_str());
    Kestrova::Main::terminate();
}
BENCHMARK(BM_KitImageLoadOf4096Png)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

// The image tabs: one editor frame at 1400 x 1000 with a 2048 x 2048 image in the Images tab's
// preview against one frame of the tab without an image; the tab's import of a 4096 x 4096 PNG
// against the kit's bare load of the same file; the Sprites tab's preview redraws of a 32-frame
// animation against the kit's bare sprite render loop into an image of the canvas's size; the
// compaction of a 2048 x 2048 sheet of 64 x 64 cells; and the alignment of every row of that
// sheet against a plain loop that reads every pixel once.
#include <Kestrova/Archive.h>
#include <Kestrova/Config.h>
#include <Kestrova/GUI.h>
#include <Kestrova/Image.h>
#include <Kestrova/Main.h>
#include <Kestrova/Sprite.h>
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
#include "tabs/ctrl_sprites.h"
#include "tabs/sheet_compaction.h"
#include "tabs/sprite_alignment.h"

namespace {

// Times editor work on images and sprites against bare kit calls or a plain pixel loop.
// EditorWithArchive writes a small archive under /tmp, opens it through EditorApp and gives the
// benchmarks controllers, which they drive by calling onAction themselves. A benchmark that needs
// the kit calls startBenchScreen first and Main::terminate last; the editor lives in an inner
// block between the two, so that its destructor still finds the kit running. The compaction,
// alignment and pixel-reading benchmarks work on the surface from makeSheet and start no screen.
Kestrova::Main& kit() { return Kestrova::Main::instance(); }

std::string benchPath(const char* stem) { return "/tmp/kestrova_image_tabs_bench_" + std::string(stem); }

// Pumps the kit until it reports a drawn frame, so one call covers one frame however many other
// events come first. There is no timeout: a screen that draws must be running, or the loop does
// not end.
void drawOneFrame() {
    for (;;) {
        // Zeroed on each pass, so an update that delivers nothing cannot leave the last event to
        // be read again.
        SDL_Event event{};
        kit().update(&event);
        if (event.type == Kestrova::KIT_EVENT && event.user.code == Kestrova::KEC_FRAME_DRAWN) return;
    }
}

// A square picture of `side` pixels with something in it to compress.
int makePicture(int side, const char* name) {
    SDL_Surface* surface = SDL_CreateSurface(side, side, SDL_PIXELFORMAT_ARGB8888);
    for (int y = 0; y < side; ++y) {
        // The pitch counts bytes and may exceed side * 4, so the row is found with byte arithmetic
        // before the cast to pixels.
        auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(surface->pixels) + y * surface->pitch);
        // At x = 1, y = 0 the factor is 7 and the pixel 0xFF070E15. From a factor of 255 on the
        // product reaches the top byte, where the OR still keeps alpha at 255.
        for (int x = 0; x < side; ++x) row[x] = 0xFF000000u | static_cast<Uint32>((x * 7) ^ (y * 13)) * 0x010203u;
    }
    // The caller owns the returned id and closes it.
    const int id = kit().imageMgr().loadFromSurface(surface, name);
    SDL_DestroySurface(surface);
    return id;
}

// The path that answerDialog hands back. It must be set before the import action runs, since the
// dialog function has no parameter for it.
std::string& dialogAnswer() {
    static std::string answer;
    return answer;
}

// Takes the place of the system's file dialog and answers at once, inside the call, with a
// null-terminated list of one path. The list is a local array, so the callback may use it only
// until it returns.
void answerDialog(SDL_FileDialogType, SDL_DialogFileCallback callback, void* userdata, SDL_PropertiesID) {
    const char* files[] = {dialogAnswer().c_str(), nullptr};
    callback(userdata, files, 0);
}

// The editor with an archive holding one image "big", its Images tab current.
struct EditorWithArchive {
    explicit EditorWithArchive(Kestrova::Screen& screen, int side) : status(1, argv) {
        path = benchPath("archive.kdc");
        // A file left by an earlier run would otherwise be there when create is called.
        std::remove(path.c_str());
        const int archive = kit().archiveMgr().create(path.c_str());
        const int image = makePicture(side, "big");
        kit().imageMgr().get(image)->save(archive);
        kit().imageMgr().close(image);
        // Closed before the app exists, so openArchive meets a finished file.
        kit().archiveMgr().close(archive);
        resources = newInEditorModule<ResourceManager>();
        resources->init();
        app = newInEditorModule<EditorApp>(&status, resources);
        // The callback keeps this object's address: the object must stay where it is, and no frame
        // may be drawn after its destruction.
        screen.setRenderCallback([this](int ticked) { return app->render(ticked); });
        app->openArchive(path.c_str());
        app->updateFrame();
        // The cast is unchecked and relies on the Images tab being the first controller.
        images = static_cast<CtrlImages*>(app->getControllers().front());
    }
    // The app goes before the resource manager it was given, and the archive is closed before its
    // file is deleted.
    ~EditorWithArchive() {
        deleteInEditorModule(app);
        deleteInEditorModule(resources);
        if (status.archiveId > 0) kit().archiveMgr().close(status.archiveId);
        std::remove(path.c_str());
    }
    // Row 1 is taken to be "big", the archive's only image. The widget is set first and the
    // controller then told through onAction; frames() checks the displayed image id afterwards, so
    // a wrong row gives an error and not the time of an empty preview.
    void showBig() {
        images->getPanel()->getList(CtrlBase::ID_LIST)->setSelectedIndex(1);
        images->onAction(CtrlBase::ID_LIST, 1);
    }
    // The order of these members matters: argv points at program, and status is constructed from
    // argv. The name has nine characters and fills the array with its terminator.
    char program[10] = "EditorZov";
    char* argv[1] = {program};
    GlobalStatus status;
    std::string path;
    ResourceManager* resources = nullptr;
    EditorApp* app = nullptr;
    CtrlImages* images = nullptr;
};

// Both variants open the same archive with the 2048 image in it and differ only in showBig, so the
// gap between them is the cost of showing it. An iteration is one editor update and one drawn
// frame.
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

// Both PNG benchmarks write this file anew before their timed loop and delete it afterwards, so
// encoding is not measured.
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
        // The archive's own image is only 8 x 8, to keep it out of the way of the large import.
        EditorWithArchive editor(screen, 8);
        dialogAnswer() = bigPng();
        // The previous dialog function is kept and put back after the loop, so the replacement
        // does not outlast this benchmark.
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
        // Closing inside the loop keeps the large images from piling up; the release is therefore
        // part of the measured time.
        kit().imageMgr().close(id);
    }
    std::remove(png.c_str());
    Kestrova::Main::terminate();
}
BENCHMARK(BM_KitImageLoadOf4096Png)->Unit(benchmark::kMillisecond);

// A 2048 x 2048 sheet of 64 x 64 cells, each holding a figure of its own at its own place.
SDL_Surface* makeSheet() {
    SDL_Surface* sheet = SDL_CreateSurface(2048, 2048, SDL_PIXELFORMAT_ARGB8888);
    SDL_FillSurfaceRect(sheet, nullptr, 0);
    for (int row = 0; row < 32; ++row)
        for (int column = 0; column < 32; ++column) {
            // Row 0, column 10 gives x = 640 + 12 + 1 = 653 and y = 10 + 3 = 13. At the largest
            // shifts the blade ends 54 pixels into the cell and the body 52 pixels down, so no
            // figure reaches a neighbouring cell.
            const SDL_Rect body{column * 64 + 12 + (row + column) % 9, row * 64 + 10 + column % 7, 20, 36};
            const SDL_Rect blade{body.x + 20, body.y + 8, 14, 1};
            SDL_FillSurfaceRect(sheet, &body, 0xFF8040C0);
            SDL_FillSurfaceRect(sheet, &blade, 0xFFE0E0E0);
        }
    return sheet;
}

// Editor frames with the Sprites tab's preview playing a 32-frame animation whose frames last
// one logic tick, so that every frame redraws the canvas.
void BM_SpritePreviewRedraws(benchmark::State& state) {
    Kestrova::Screen& screen = startBenchScreen(1400, 1000);
    {
        EditorWithArchive editor(screen, 8);
        editor.app->onAction(CtrlSprites::TAB_ID, 0);
        // Unchecked cast by position: the Sprites tab must stay fourth among the controllers.
        auto* sprites = static_cast<CtrlSprites*>(editor.app->getControllers()[3]);
        SDL_Surface* strip = SDL_CreateSurface(32 * 64, 64, SDL_PIXELFORMAT_ARGB8888);
        for (int frame = 0; frame < 32; ++frame) {
            // The figure moves right by a pixel per frame and starts again at frame 20. Its right
            // edge is at most 19 + 30 = 49, inside the 64-pixel cell.
            const SDL_Rect cell{frame * 64 + frame % 20, 8, 30, 40};
            SDL_FillSurfaceRect(strip, &cell, 0xFF000000u | static_cast<Uint32>(frame * 0x070503));
        }
        const int sheet = kit().imageMgr().loadFromSurface(strip, "strip");
        SDL_DestroySurface(strip);
        const int sprite = kit().spriteMgr().create("walker");
        Kestrova::Sprite* walker = kit().spriteMgr().get(sprite);
        walker->assignImage(sheet, 1);
        walker->setOffset(64, 64);
        walker->setFrameTimeIndex(0, -1, 1);
        // Saved into the archive the editor already has open, then closed here, so the tab has to
        // get the sprite from the archive.
        walker->save(editor.status.archiveId, "");
        kit().spriteMgr().close(sprite);
        editor.app->updateFrame();
        // The sprite was added without the editor's own actions, so the flag is raised for the
        // next updateFrame, before row 1 is selected.
        editor.status.listsChanged = true;
        editor.app->updateFrame();
        sprites->getPanel()->getList(CtrlBase::ID_LIST)->setSelectedIndex(1);
        sprites->onAction(CtrlBase::ID_LIST, 1);
        // Selection, preview and play follow in this order, and the check below confirms that a
        // preview sprite exists before anything is timed.
        sprites->getPanel()->getCheckBox(CtrlSprites::ID_PREVIEW)->setChecked(true);
        sprites->onAction(CtrlSprites::ID_PREVIEW, 1);
        sprites->onAction(CtrlSprites::ID_PLAY, 0);
        if (sprites->getPreviewSpriteId() <= 0) state.SkipWithError("the preview does not play");
        // Unlike frames(), this loop leaves out updateFrame and times the drawn frame alone.
        for (auto _ : state) drawOneFrame();
        state.SetItemsProcessed(state.iterations());
    }
    Kestrova::Main::terminate();
}
BENCHMARK(BM_SpritePreviewRedraws)->Unit(benchmark::kMicrosecond);

// The same animation drawn frame after frame into an image of the canvas's size, bare.
void BM_KitSpriteRenderIntoImage(benchmark::State& state) {
    startBenchScreen(1400, 1000);
    SDL_Surface* strip = SDL_CreateSurface(32 * 64, 64, SDL_PIXELFORMAT_ARGB8888);
    SDL_FillSurfaceRect(strip, nullptr, 0xFF406080);
    const int sheet = kit().imageMgr().loadFromSurface(strip, "strip");
    SDL_DestroySurface(strip);
    const int sprite = kit().spriteMgr().create("walker");
    Kestrova::Sprite* walker = kit().spriteMgr().get(sprite);
    walker->assignImage(sheet, 1);
    walker->setOffset(64, 64);
    SDL_Surface* canvasSurface = SDL_CreateSurface(320, 226, SDL_PIXELFORMAT_ARGB8888);
    const int canvas = kit().imageMgr().loadFromSurface(canvasSurface, "canvas");
    SDL_DestroySurface(canvasSurface);
    Kestrova::Image* image = kit().imageMgr().get(canvas);
    int frame = 0;
    for (auto _ : state) {
        // Starts with frame 1 and wraps from 31 to 0.
        walker->selectFrameIndex(0, frame = (frame + 1) % 32);
        // The background is written straight into the surface, so markDirty has to tell the kit
        // that the pixels changed.
        SDL_FillSurfaceRect(image->getSurface(), nullptr, 0xFF606060);
        image->markDirty();
        // The middle of the 320 x 226 canvas.
        walker->setPosition(160, 113, false);
        walker->renderEx(1, 1, 0, nullptr, SDL_FLIP_NONE, canvas);
    }
    state.SetItemsProcessed(state.iterations());
    Kestrova::Main::terminate();
}
BENCHMARK(BM_KitSpriteRenderIntoImage)->Unit(benchmark::kMicrosecond);

void BM_CompactSheet2048(benchmark::State& state) {
    SDL_Surface* sheet = makeSheet();
    for (auto _ : state) {
        SDL_Surface* result = nullptr;
        CompactionPlan plan;
        Kestrova::string message;
        // Both a false return and a missing surface count as failure. SDL_DestroySurface accepts
        // null, so the cleanup below needs no branch.
        if (!planCompaction(sheet, 64, 64, 2, &result, plan, message) || !result) state.SkipWithError("no plan");
        SDL_DestroySurface(result);
    }
    SDL_DestroySurface(sheet);
}
BENCHMARK(BM_CompactSheet2048)->Unit(benchmark::kMillisecond);

// Every row of the sheet aligned in place with the weighted core.
void BM_AlignEveryRow2048(benchmark::State& state) {
    SDL_Surface* sheet = makeSheet();
    for (auto _ : state)
        for (int row = 0; row < 32; ++row) {
            AlignmentPlan plan;
            Kestrova::string message, limited;
            SDL_Surface* aligned = nullptr;
            int moved = 0;
            // Handles all 32 cells of one row, frames 0 to 31. The plan it fills is the input of
            // applyAlignmentPlan, so the order is fixed; one iteration covers 32 rows, or 1,024
            // cells.
            analyzeAnimationFrames(sheet, 64, 64, row, 0, 31, SPRITE_ALIGNMENT_MODES[0], plan, message);
            applyAlignmentPlan(plan, ALIGN_BEST_FIT, &aligned, moved, limited, message);
            SDL_DestroySurface(aligned);
        }
    SDL_DestroySurface(sheet);
}
BENCHMARK(BM_AlignEveryRow2048)->Unit(benchmark::kMillisecond);

// The least any tool does: every pixel's alpha read once.
void BM_ReadEveryPixelOnce2048(benchmark::State& state) {
    SDL_Surface* sheet = makeSheet();
    for (auto _ : state) {
        unsigned visible = 0;
        for (int y = 0; y < sheet->h; ++y) {
            const auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(sheet->pixels) + y * sheet->pitch);
            // In ARGB8888 the top byte is alpha, so the sum counts the pixels that are not fully
            // transparent.
            for (int x = 0; x < sheet->w; ++x) visible += (row[x] >> 24) != 0;
        }
        // Without this use of the sum the compiler could drop the whole loop.
        benchmark::DoNotOptimize(visible);
    }
    SDL_DestroySurface(sheet);
}
BENCHMARK(BM_ReadEveryPixelOnce2048)->Unit(benchmark::kMillisecond);

}  // namespace

// Defines main, so it must stand outside the unnamed namespace.
BENCHMARK_MAIN();

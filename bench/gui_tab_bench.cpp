// One frame of EditorZov's GUI tab with a 200-widget panel live in its preview (the editor's
// menu, the tab's own panel, the live panel and the selection outline), against the kit's bare
// render of the same panel on the same 1400 x 1000 software screen.
#include <Kestrova/Archive.h>
#include <Kestrova/Config.h>
#include <Kestrova/GUI.h>
#include <Kestrova/Main.h>
#include <Kestrova/WidgetList.h>
#include <SDL3/SDL.h>
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <string>

#include "bench_screen.h"
#include "editors/ctrl_gui.h"
#include "shell/editor_app.h"
#include "shell/editor_memory.h"
#include "shell/global_status.h"
#include "shell/resource_manager.h"

namespace {

// Stores one panel in a temporary archive and times frames that show it, first inside the editor
// and then with the kit alone. Both benchmarks call archiveWithPanel, so they load the same
// widgets. The editor one builds the application, steers it to the GUI tab by sending the actions
// that select things, and times the application's update together with the kit's. The other loads
// the panel directly and times the kit's update over a cleared screen. Both close the archive
// before they terminate the kit.
constexpr const char* PANEL_NAME = "Bench200";
constexpr int WIDGETS = 200;

Kestrova::Position at(int value) { return Kestrova::Position{static_cast<float>(value), Kestrova::Position::ABSOLUTE}; }

// An archive holding one 1000 x 800 panel with 200 widgets of the common kinds in a grid; its id.
int archiveWithPanel() {
    Kestrova::Main& kit = Kestrova::Main::instance();
    // The process id keeps two runs at the same time from sharing a file.
    const std::string path = "/tmp/kestrova_gui_tab_bench_" + std::to_string(getpid()) + ".kdc";
    std::remove(path.c_str());
    const int archive = kit.archiveMgr().create(path.c_str());
    Kestrova::GUIMgr& gui = kit.guiMgr();
    const int id = gui.create(PANEL_NAME, Kestrova::GUIMgr::KIND_PANEL);
    Kestrova::Panel* panel = gui.getPanel(id);
    panel->baseWidget().setSize(1000, 800);
    const Kestrova::eWidgetType kinds[] = {Kestrova::WT_BUTTON, Kestrova::WT_LABEL, Kestrova::WT_CHECKBOX,
                                          Kestrova::WT_PROGRESS, Kestrova::WT_SLIDER, Kestrova::WT_FRAME};
    for (int w = 0; w < WIDGETS; ++w) {
        char name[16];
        std::snprintf(name, sizeof name, "w%d", w);
        // The kinds take turns, so the 6 must match the length of the array. 200 widgets make 34
        // each of the first two kinds and 33 of each other kind.
        Kestrova::Widget* widget = panel->createWidgetByType(name, kinds[w % 6], w + 1);
        widget->setSize(90, 30);
        // Ten to a row with gaps of 8 px. Widget 199 is at (888, 728) and ends at (978, 758),
        // inside the panel.
        widget->setPosition(at((w % 10) * 98 + 6), at((w / 10) * 38 + 6));
    }
    // Saving has to come before the close below, after which the benchmarks get the panel back
    // only by loading it.
    panel->save(archive);
    gui.close(id);
    // On a POSIX system a file that is held open outlives its name, so nothing stays behind in
    // /tmp even if the run breaks off.
    std::remove(path.c_str());
    return archive;
}

void BM_GuiTabFrameWith200WidgetPanel(benchmark::State& state) {
    startBenchScreen(1400, 1000);
    Kestrova::Main& kit = Kestrova::Main::instance();
    {
        // The block makes the status object end before Main::terminate is called.
        char program[] = "EditorZov";
        char* argv[] = {program};
        GlobalStatus status(1, argv);
        status.archiveId = archiveWithPanel();
        status.archiveOpen = true;
        status.listsChanged = true;
        ResourceManager* resources = newInEditorModule<ResourceManager>();
        resources->init();
        EditorApp* app = newInEditorModule<EditorApp>(&status, resources);
        // The callback holds a bare pointer to the application, so the kit must not be updated
        // once the application is deleted.
        kit.configMgr().get(0)->setRenderCallback([app](int ticked) { return app->render(ticked); });
        app->updateFrame();
        app->onAction(CtrlGUI::TAB_ID, 0);
        for (CtrlBase* controller : app->getControllers()) {
            // The tab id is what justifies the static_cast below.
            if (controller->getTabId() != CtrlGUI::TAB_ID) continue;
            CtrlGUI* tab = static_cast<CtrlGUI*>(controller);
            // Each choice takes two steps: the selection is set in the list, then the application
            // is sent an action with that list's id.
            tab->getTabPanel()->getList(CtrlBase::ID_LIST)->setSelectedText(PANEL_NAME);
            app->onAction(CtrlBase::ID_LIST, 0);
            tab->getTabPanel()->getList(911)->setSelectedIndex(2);
            app->onAction(911, 0);
            // An error set before the loop keeps its body from running, but the clean-up after it
            // still happens.
            if (tab->getLivePanelId() <= 0) state.SkipWithError("the panel did not load");
        }
        SDL_Event event;
        for (auto _ : state) {
            app->updateFrame();
            benchmark::DoNotOptimize(kit.update(&event));
        }
        // The application goes before the resources it was constructed with, and both go back
        // through the counterpart of newInEditorModule.
        deleteInEditorModule(app);
        deleteInEditorModule(resources);
        kit.archiveMgr().close(status.archiveId);
    }
    Kestrova::Main::terminate();
}
BENCHMARK(BM_GuiTabFrameWith200WidgetPanel)->Unit(benchmark::kMicrosecond);

void BM_KitBareRenderOfTheSame200WidgetPanel(benchmark::State& state) {
    Kestrova::Screen& screen = startBenchScreen(1400, 1000);
    Kestrova::Main& kit = Kestrova::Main::instance();
    const int archive = archiveWithPanel();
    const int id = kit.guiMgr().load(archive, PANEL_NAME);
    Kestrova::Panel* panel = kit.guiMgr().getPanel(id);
    // A failed load skips the loop, yet the archive is still closed and the kit terminated.
    if (!panel) state.SkipWithError("the panel did not load");
    if (panel) {
        panel->attachTo(0);
        panel->baseWidget().setPosition(at(300), at(140));
        panel->baseWidget().show();
    }
    // Clears the whole screen in every frame and reports a failed clear as -1.
    screen.setRenderCallback([&screen](int) { return screen.clear(180, 180, 180, 255) ? 0 : -1; });
    SDL_Event event;
    for (auto _ : state) benchmark::DoNotOptimize(kit.update(&event));
    kit.archiveMgr().close(archive);
    Kestrova::Main::terminate();
}
BENCHMARK(BM_KitBareRenderOfTheSame200WidgetPanel)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();

// The GUI's cost per frame and per skin look-up. A frame of 20 panels of 50 buttons each
// (one logic tick routed through every widget, then drawn) against the same rectangles
// filled with bare SDL_RenderFillRect calls; and a widget's skin resolved through its cache
// against the same resolution done afresh.
#include <Kestrova/Config.h>
#include <Kestrova/GUI.h>
#include <Kestrova/Main.h>
#include <Kestrova/Timer.h>
#include <SDL3/SDL.h>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "bench_screen.h"
#include "gui/widget/widget_pimpl.h"

namespace {

// Runs four benchmarks in two pairs, each pair sharing one set-up function that runs before the
// timed loop. buildPanels creates the panels and also returns their rectangles: the GUI benchmark
// ignores the list and updates the kit, while the bare one draws the list itself. skinnedButton
// starts the screen and supplies the button for both skin benchmarks. Each benchmark ends by
// terminating the kit, so the next one has to start the screen again.
constexpr int kPanels = 20;
constexpr int kWidgetsPerPanel = 50;

Kestrova::Position at(int value) { return Kestrova::Position{static_cast<float>(value), Kestrova::Position::ABSOLUTE}; }

// The panels' and buttons' rectangles, as the GUI lays them out.
std::vector<SDL_FRect> buildPanels(Kestrova::GUIMgr& gui) {
    // Each panel is followed by its own buttons, 20 * 51 = 1020 entries in all, so drawing them in
    // order puts the buttons on top of their panel.
    std::vector<SDL_FRect> rects;
    for (int p = 0; p < kPanels; ++p) {
        char name[32];
        std::snprintf(name, sizeof name, "bench panel %d", p);
        Kestrova::Panel* panel = gui.getPanel(gui.create(name, Kestrova::GUIMgr::KIND_PANEL));
        // Five panels to a row, with 5 px between them: panel 7 is in column 2 of row 1, at (320,
        // 150).
        const int px = (p % 5) * 160, py = (p / 5) * 150;
        panel->baseWidget().setSize(155, 145);
        panel->baseWidget().setPosition(at(px), at(py));
        panel->baseWidget().show();
        rects.push_back(SDL_FRect{static_cast<float>(px), static_cast<float>(py), 155, 145});
        for (int w = 0; w < kWidgetsPerPanel; ++w) {
            std::snprintf(name, sizeof name, "b%d", w);
            Kestrova::WidgetButton* button = panel->createButton(name, w + 1);
            // Relative to the panel. Button 49 is at (122, 128) and ends at (150, 140), still
            // inside the 155 x 145 panel.
            const int bx = (w % 5) * 30 + 2, by = (w / 5) * 14 + 2;
            button->setText("", at(0), at(0));
            button->setSize(28, 12);
            button->setPosition(at(bx), at(by));
            // The bare fills know no parent, so the panel's origin is added here.
            rects.push_back(SDL_FRect{static_cast<float>(px + bx), static_cast<float>(py + by), 28, 12});
        }
    }
    return rects;
}

void BM_GuiFrameOf20PanelsOf50Buttons(benchmark::State& state) {
    startBenchScreen();
    Kestrova::Main& kit = Kestrova::Main::instance();
    buildPanels(kit.guiMgr());
    SDL_Event event;
    for (auto _ : state) benchmark::DoNotOptimize(kit.update(&event));
    Kestrova::Main::terminate();
}
BENCHMARK(BM_GuiFrameOf20PanelsOf50Buttons)->Unit(benchmark::kMicrosecond);

void BM_BareFillRectsOfTheSameFrame(benchmark::State& state) {
    Kestrova::Screen& screen = startBenchScreen();
    // The panels exist here too, but the loop never updates the kit, so only their rectangles are
    // drawn.
    const std::vector<SDL_FRect> rects = buildPanels(Kestrova::Main::instance().guiMgr());
    SDL_Renderer* renderer = screen.getRenderer();
    for (auto _ : state) {
        for (size_t i = 0; i < rects.size(); ++i) {
            // The cast keeps the low byte of the index, so 256 starts again at 0 and neighbouring
            // fills always differ in colour.
            SDL_SetRenderDrawColor(renderer, 214, 214, static_cast<Uint8>(i), 255);
            SDL_RenderFillRect(renderer, &rects[i]);
        }
        SDL_RenderPresent(renderer);
    }
    Kestrova::Main::terminate();
}
BENCHMARK(BM_BareFillRectsOfTheSameFrame)->Unit(benchmark::kMicrosecond);

Kestrova::WidgetButton* skinnedButton() {
    startBenchScreen();
    Kestrova::GUIMgr& gui = Kestrova::Main::instance().guiMgr();
    Kestrova::Panel* panel = gui.getPanel(gui.create("skins", Kestrova::GUIMgr::KIND_PANEL));
    panel->setTheme(gui.getThemeDark());
    Kestrova::WidgetButton* button = panel->createButton("b", 1);
    // The button sets only a border colour of its own, while the cache benchmark reads the
    // background colour of the same state.
    button->setBorderColor(1, 2, 3, 4, Kestrova::WS_NORMAL);
    return button;
}

void BM_SkinResolvedThroughTheCache(benchmark::State& state) {
    Kestrova::WidgetButton* button = skinnedButton();
    uint8_t r, g, b;
    for (auto _ : state) {
        button->getBackgroundColor(&r, &g, &b, Kestrova::WS_NORMAL);
        benchmark::DoNotOptimize(r);
    }
    Kestrova::Main::terminate();
}
BENCHMARK(BM_SkinResolvedThroughTheCache);

void BM_SkinResolvedAfresh(benchmark::State& state) {
    Kestrova::WidgetButton* button = skinnedButton();
    // Fetched once outside the loop, so that only the resolving is timed.
    const Kestrova::Widget::PIMPL& part = Kestrova::WidgetAccess::part(*button);
    for (auto _ : state) benchmark::DoNotOptimize(part.resolveSkin(Kestrova::WS_NORMAL));
    Kestrova::Main::terminate();
}
BENCHMARK(BM_SkinResolvedAfresh);

}  // namespace

BENCHMARK_MAIN();

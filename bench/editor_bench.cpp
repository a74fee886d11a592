// EditorZov's start-up to its first drawn frame (resource manager, fixed panels, the thirteen
// tabs, the first frame of the window), and one idle editor frame against an empty SDL
// event-and-present loop on the same software renderer of the same 1400 x 1000 window.
#include <Kestrova/Config.h>
#include <Kestrova/Main.h>
#include <Kestrova/Timer.h>
#include <SDL3/SDL.h>
#include <benchmark/benchmark.h>

#include <cstdlib>

#include "bench_editor.h"
#include "bench_screen.h"

namespace {

// Calls Main::update until a frame was drawn.
void drawOneFrame(Kestrova::Main& kit) {
    for (;;) {
        SDL_Event event{};
        kit.update(&event);
        if (event.type == Kestrova::KIT_EVENT && event.user.code == Kestrova::KEC_FRAME_DRAWN) return;
    }
}

// The editor drawing on the screen, its first frame prepared.
struct Editor : BenchEditor {
    explicit Editor(Kestrova::Screen& screen) {
        screen.setRenderCallback([this](int ticked) { return app->render(ticked); });
        app->updateFrame();
    }
};

void BM_EditorStartUpToFirstFrame(benchmark::State& state) {
    for (auto _ : state) {
        Kestrova::Screen& screen = startBenchScreen(1400, 1000);
        {
            Editor editor(screen);
            drawOneFrame(Kestrova::Main::instance());
            state.PauseTiming();
        }
        Kestrova::Main::terminate();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_EditorStartUpToFirstFrame)->Unit(benchmark::kMillisecond);

// No archive open: the menu bar over the centred background on white.
void BM_IdleEditorFrame(benchmark::State& state) {
    Kestrova::Screen& screen = startBenchScreen(1400, 1000);
    Kestrova::Main& kit = Kestrova::Main::instance();
    {
        Editor editor(screen);
        for (auto _ : state) {
            editor.app->updateFrame();
            drawOneFrame(kit);
        }
    }
    Kestrova::Main::terminate();
}
BENCHMARK(BM_IdleEditorFrame)->Unit(benchmark::kMicrosecond);

// The least an SDL program does per frame: drain the events, clear, present.
void BM_EmptySdlEventAndPresentLoop(benchmark::State& state) {
    Kestrova::Screen& screen = startBenchScreen(1400, 1000);
    SDL_Renderer* renderer = screen.getRenderer();
    for (auto _ : state) {
        SDL_Event event;
        while (SDL_PollEvent(&event)) benchmark::DoNotOptimize(event.type);
        SDL_SetRenderDrawColor(renderer, 255, 255, 255, 255);
        SDL_RenderClear(renderer);
        SDL_RenderPresent(renderer);
    }
    Kestrova::Main::terminate();
}
BENCHMARK(BM_EmptySdlEventAndPresentLoop)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();

// The cost of an idle Main::update call (no pending event, no frame or tick due) next to a
// bare SDL_PollEvent, the least any event loop does per call.
#include <Kestrova/Main.h>
#include <Kestrova/Timer.h>
#include <SDL3/SDL.h>
#include <benchmark/benchmark.h>

namespace {

void BM_BareSdlPollEvent(benchmark::State& state) {
    SDL_InitSubSystem(SDL_INIT_EVENTS);
    SDL_Event event;
    for (auto _ : state) benchmark::DoNotOptimize(SDL_PollEvent(&event));
    SDL_QuitSubSystem(SDL_INIT_EVENTS);
}
BENCHMARK(BM_BareSdlPollEvent);

// Render at 60 and logic at 30 per second: almost every call finds nothing due.
void BM_IdleMainUpdate(benchmark::State& state) {
    Kestrova::Main& kit = Kestrova::Main::instance();
    kit.timer().init(Kestrova::TS_START);
    kit.timer().setRate(60, 30);
    SDL_Event event;
    for (auto _ : state) benchmark::DoNotOptimize(kit.update(&event));
    Kestrova::Main::terminate();
}
BENCHMARK(BM_IdleMainUpdate);

}  // namespace

BENCHMARK_MAIN();

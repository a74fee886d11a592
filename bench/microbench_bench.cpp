// What a micro-benchmark run costs the code it measures: benchStart/benchStop around
// nothing, next to a bare pair of steady_clock reads.
#include <Kestrova/Main.h>
#include <Kestrova/Timer.h>
#include <benchmark/benchmark.h>

#include <chrono>

namespace {

void BM_BareSteadyClockPair(benchmark::State& state) {
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        auto stop = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(stop - start);
    }
}
BENCHMARK(BM_BareSteadyClockPair);

void BM_BenchStartStop(benchmark::State& state) {
    Kestrova::Timer& timer = Kestrova::Main::instance().timer();
    int id = timer.benchCreate("empty", 1 << 20, "ns", Kestrova::Timer::BM_LATENCY);
    int runs = 0;
    for (auto _ : state) {
        timer.benchStart(id);
        benchmark::DoNotOptimize(timer.benchStop(id));
        // Start afresh now and then so the sample list stays within its reserve.
        if (++runs == (1 << 20)) {
            state.PauseTiming();
            timer.benchClose(id);
            id = timer.benchCreate("empty", 1 << 20, "ns", Kestrova::Timer::BM_LATENCY);
            runs = 0;
            state.ResumeTiming();
        }
    }
    Kestrova::Main::terminate();
}
BENCHMARK(BM_BenchStartStop);

}  // namespace

BENCHMARK_MAIN();

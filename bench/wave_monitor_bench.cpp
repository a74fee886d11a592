// The Audio tab's waveform capture on the real-time audio path, in one run: onPostMix on one
// 1,024-frame stereo block of mixed output against a plain memcpy of the same block (the least
// any reader of the block costs), and against the 23 ms the block lasts at 44,100 Hz (the
// "period_share" counter: the part of the audio period the capture takes).
#include <SDL3/SDL_audio.h>
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "tabs/wave_monitor.h"

namespace {

constexpr int kFrames = 1024;
constexpr int kChannels = 2;
constexpr double kPeriodSeconds = double(kFrames) / 44100.0;

std::vector<float> mixedBlock() {
    std::vector<float> block(kFrames * kChannels);
    for (int frame = 0; frame < kFrames; ++frame) {
        block[frame * 2] = std::sin(float(frame) * 0.0628f);
        block[frame * 2 + 1] = std::sin(float(frame) * 0.0314f) * 0.5f;
    }
    return block;
}

void periodShare(benchmark::State& state) {
    // Inverted iteration rate over the period: seconds per call / seconds of the period.
    state.counters["period_share"] = benchmark::Counter(
        kPeriodSeconds, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_OnPostMix(benchmark::State& state) {
    auto monitor = std::make_unique<WaveMonitor>();
    std::vector<float> block = mixedBlock();
    const SDL_AudioSpec spec{SDL_AUDIO_F32, kChannels, 44100};
    for (auto _ : state) {
        WaveMonitor::onPostMix(monitor.get(), nullptr, &spec, block.data(), int(block.size()));
        benchmark::DoNotOptimize(monitor->writeIndex());
    }
    periodShare(state);
}
BENCHMARK(BM_OnPostMix);

void BM_MemcpyOfTheBlock(benchmark::State& state) {
    std::vector<float> block = mixedBlock();
    std::vector<float> copy(block.size());
    for (auto _ : state) {
        std::memcpy(copy.data(), block.data(), block.size() * sizeof(float));
        benchmark::ClobberMemory();
    }
    periodShare(state);
}
BENCHMARK(BM_MemcpyOfTheBlock);

}  // namespace

BENCHMARK_MAIN();

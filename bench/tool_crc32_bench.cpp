// CRC-32 of the tool box against zlib's own, over the same buffers in one run.
#include <Kestrova/Main.h>
#include <Kestrova/Tool.h>
#include <benchmark/benchmark.h>
#include <zlib.h>

#include <vector>

namespace {

// Feeds the same generated bytes to both CRC functions, each starting from 0, at 64 bytes, 4 KB
// and 1 MB, so that per-call overhead and bulk speed both show. The buffer is filled before the
// timed loop.
std::vector<unsigned char> buffer(size_t size) {
    std::vector<unsigned char> bytes(size);
    // The cast keeps the low eight bits: i = 2 gives 269, stored as 13. As 131 is odd, all 256
    // values occur before the pattern repeats.
    for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<unsigned char>(i * 131 + 7);
    return bytes;
}

void toolCrc32(benchmark::State& state) {
    Kestrova::Tool& tool = Kestrova::Main::instance().tool();
    auto bytes = buffer(static_cast<size_t>(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(tool.crc32(bytes.data(), bytes.size(), 0));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * state.range(0));
}

void zlibCrc32(benchmark::State& state) {
    auto bytes = buffer(static_cast<size_t>(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(crc32_z(0, bytes.data(), bytes.size()));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * state.range(0));
}

}  // namespace

BENCHMARK(toolCrc32)->Arg(64)->Arg(4096)->Arg(1 << 20);
BENCHMARK(zlibCrc32)->Arg(64)->Arg(4096)->Arg(1 << 20);
BENCHMARK_MAIN();

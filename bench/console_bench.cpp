// The console's output path: 100,000 printed lines flushed into a console's scroll-back
// (printed from the format, buffered, split, cut to 8192 bytes and 4096 lines), against the
// same text split into lines with plain std::string operations and the same 4096-line cut.
#include <Kestrova/Console.h>
#include <Kestrova/GUI.h>
#include <Kestrova/Main.h>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <deque>
#include <string>
#include <vector>

#include "core/framework/pimpl.h"
#include "gui/console/console_pimpl.h"

namespace {

constexpr int kLines = 100000;
// Lines printed between two flushes (a frame's worth), well within the pending bound.
constexpr int kLinesPerFlush = 5000;

std::vector<std::string> makeLines() {
    std::vector<std::string> lines;
    lines.reserve(kLines);
    char text[64];
    for (int i = 0; i < kLines; ++i) {
        std::snprintf(text, sizeof text, "[Bench] line %06d of the console's output\n", i);
        lines.emplace_back(text);
    }
    return lines;
}

void BM_ConsoleFlushOf100000PrintedLines(benchmark::State& state) {
    const std::vector<std::string> lines = makeLines();
    Kestrova::GUIMgr& gui = Kestrova::Main::instance().guiMgr();
    Kestrova::Console* console = gui.getConsole(gui.create("bench console", Kestrova::GUIMgr::KIND_CONSOLE));
    Kestrova::ConsoleOutput& output = Kestrova::partOf<Kestrova::Console::PIMPL>(*console).output;
    for (auto _ : state) {
        for (int i = 0; i < kLines; ++i) {
            console->print("%s", lines[static_cast<size_t>(i)].c_str());
            if ((i + 1) % kLinesPerFlush == 0) output.flush();
        }
        output.flush();
        benchmark::DoNotOptimize(output.lines().size());
    }
    state.SetItemsProcessed(state.iterations() * kLines);
    gui.close(console->getID());
}
BENCHMARK(BM_ConsoleFlushOf100000PrintedLines)->Unit(benchmark::kMillisecond);

void BM_PlainStringSplitOfTheSameLines(benchmark::State& state) {
    const std::vector<std::string> lines = makeLines();
    std::deque<std::string> kept;
    std::string pending;
    for (auto _ : state) {
        for (int i = 0; i < kLines; ++i) {
            pending += lines[static_cast<size_t>(i)];
            if ((i + 1) % kLinesPerFlush != 0 && i + 1 != kLines) continue;
            size_t start = 0;
            for (size_t end; (end = pending.find('\n', start)) != std::string::npos; start = end + 1)
                kept.emplace_back(pending, start, end - start);
            pending.erase(0, start);
            while (kept.size() > 4096) kept.pop_front();
        }
        benchmark::DoNotOptimize(kept.size());
    }
    state.SetItemsProcessed(state.iterations() * kLines);
}
BENCHMARK(BM_PlainStringSplitOfTheSameLines)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

// A frame of a multi-line text edit holding 5 MB as one single line, against a frame of the
// same 5 MB cut into lines of 80 characters: a long line should cost about what a screenful of
// short lines costs, since only what shows is measured and drawn.
#include <Kestrova/GUI.h>
#include <Kestrova/Main.h>
#include <Kestrova/WidgetTextEdit.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "bench_screen.h"
#include "ratio_reporter.h"

namespace {

constexpr size_t TEXT_SIZE = 5u << 20;
constexpr size_t LINE_LENGTH = 80;

// Printable text with spaces, as a source file or a minified document has.
std::string fiveMegabytes() {
    const std::string seed = "<item name=\"alpha\" value=\"12345\"/> lorem ipsum dolor sit amet; ";
    std::string out;
    out.reserve(TEXT_SIZE);
    while (out.size() < TEXT_SIZE) out.append(seed, 0, std::min(seed.size(), TEXT_SIZE - out.size()));
    return out;
}

// Runs frames of a shown panel whose text edit fills most of a 1400 x 1000 screen and holds
// the text `fill` gives it.
template <class Fill>
void runFrames(benchmark::State& state, Fill fill) {
    startBenchScreen(1400, 1000);
    Kestrova::Main& kit = Kestrova::Main::instance();
    Kestrova::GUIMgr& gui = kit.guiMgr();
    const int panelId = gui.create("Files", Kestrova::GUIMgr::KIND_PANEL);
    Kestrova::Panel* panel = gui.getPanel(panelId);
    panel->baseWidget().setSize(1400, 1000);
    panel->baseWidget().show();
    Kestrova::WidgetTextEdit* edit = panel->createTextEdit("ASCIIBox", 1308);
    edit->setMultiline(true);
    edit->setSize(1177, 952);
    fill(*edit);
    SDL_Event event;
    for (auto _ : state) benchmark::DoNotOptimize(kit.update(&event));
    gui.close(panelId);
    Kestrova::Main::terminate();
}

void BM_FrameOfOne5MBLine(benchmark::State& state) {
    const std::string text = fiveMegabytes();
    runFrames(state, [&](Kestrova::WidgetTextEdit& edit) { edit.setText(text.c_str()); });
}
BENCHMARK(BM_FrameOfOne5MBLine)->Unit(benchmark::kMicrosecond);

void BM_FrameOf5MBIn80CharacterLines(benchmark::State& state) {
    const std::string text = fiveMegabytes();
    runFrames(state, [&](Kestrova::WidgetTextEdit& edit) {
        edit.setText(text.substr(0, LINE_LENGTH).c_str());
        for (size_t at = LINE_LENGTH; at < text.size(); at += LINE_LENGTH)
            edit.appendLine(text.substr(at, LINE_LENGTH).c_str());
    });
}
BENCHMARK(BM_FrameOf5MBIn80CharacterLines)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    const auto single = reporter.seconds.find("BM_FrameOfOne5MBLine");
    const auto lines = reporter.seconds.find("BM_FrameOf5MBIn80CharacterLines");
    if (single != reporter.seconds.end() && lines != reporter.seconds.end() && lines->second > 0)
        std::printf("one 5 MB line / 5 MB in 80-character lines, per frame = %.3f\n", single->second / lines->second);
    return 0;
}

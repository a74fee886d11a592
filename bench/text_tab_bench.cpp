// A 100 MB text through a text-file tab: shown line by line in the tab's text edit, joined
// back into the bytes of a block and written to a file, against a plain memcpy and fwrite of
// the same bytes.
#include <Kestrova/GUI.h>
#include <Kestrova/Main.h>
#include <Kestrova/Memory.h>
#include <Kestrova/WidgetTextEdit.h>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include "bench_screen.h"
#include "tabs/text_block.h"

namespace {

// Times two routes for one shared text to a temporary file: through a panel's multiline text edit
// and back into a block, or through a single memcpy. Both end in the same writeOut, so the writing
// costs the same on each side and the difference comes from the work before it. The text is built
// before either timed loop starts, and each benchmark runs three passes.
constexpr size_t TEXT_SIZE = 100u << 20;
constexpr int TEXT_EDIT = 1308;

// Licence text repeated to 100 MB, LF line breaks.
const std::string& hundredMegabyteText() {
    // Built on the first call and kept for the process, so both benchmarks read the same bytes.
    static const std::string text = [] {
        std::ifstream in("/usr/share/common-licenses/GPL-3", std::ios::binary);
        std::stringstream whole;
        whole << in.rdbuf();
        std::string seed = whole.str();
        // An unreadable or empty file leaves the seed empty, and the loop below would then append
        // nothing for ever. This 40-byte line fits 2,621,440 times into 104,857,600 bytes; a seed
        // that does not divide evenly is cut at the end.
        if (seed.empty()) seed = "A line of plain text for the benchmark.\n";
        std::string out;
        out.reserve(TEXT_SIZE);
        while (out.size() < TEXT_SIZE) out.append(seed, 0, std::min(seed.size(), TEXT_SIZE - out.size()));
        return out;
    }();
    return text;
}

// Rewinding makes each pass overwrite the last one, so the file does not grow by 100 MB a time.
// The flush hands stdio's buffer to the system inside the timed part, but does not force it onto
// the disk.
void writeOut(FILE* file, const void* bytes, size_t size) {
    std::rewind(file);
    std::fwrite(bytes, 1, size, file);
    std::fflush(file);
}

void BM_TextTabLoadAndJoin100MB(benchmark::State& state) {
    startBenchScreen(1400, 1000);
    Kestrova::GUIMgr& gui = Kestrova::Main::instance().guiMgr();
    const int panelId = gui.create("Files", Kestrova::GUIMgr::KIND_PANEL);
    Kestrova::Panel* panel = gui.getPanel(panelId);
    Kestrova::WidgetTextEdit* edit = panel->createTextEdit("ASCIIBox", TEXT_EDIT);
    edit->setMultiline(true);
    edit->setSize(1177, 952);
    const std::string& text = hundredMegabyteText();
    FILE* file = std::tmpfile();
    for (auto _ : state) {
        // Filled by the load and handed to the join, which needs them to restore the line breaks
        // and the end of the text.
        int lineEnding = 0;
        bool trailing = false;
        loadTextEdit(panel, reinterpret_cast<const uint8_t*>(text.data()), static_cast<int>(text.size()), &lineEnding,
                     &trailing, TEXT_EDIT);
        char* block = nullptr;
        int length = 0;
        if (joinTextEdit(panel, TEXT_EDIT, lineEnding, trailing, &block, &length) != 0) state.SkipWithError("join");
        writeOut(file, block, static_cast<size_t>(length));
        // The join's block belongs to the caller and goes back through the kit's allocator on each
        // pass.
        Kestrova::CMem::free(block);
    }
    std::fclose(file);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
    gui.close(panelId);
    Kestrova::Main::terminate();
}
BENCHMARK(BM_TextTabLoadAndJoin100MB)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_MemcpyAndFwrite100MB(benchmark::State& state) {
    const std::string& text = hundredMegabyteText();
    char* block = static_cast<char*>(std::malloc(text.size()));
    FILE* file = std::tmpfile();
    for (auto _ : state) {
        std::memcpy(block, text.data(), text.size());
        benchmark::DoNotOptimize(block);
        writeOut(file, block, text.size());
    }
    std::fclose(file);
    std::free(block);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_MemcpyAndFwrite100MB)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();

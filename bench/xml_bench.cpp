// Loading and saving a large real XML document through the kit's XML module, against
// tinyxml2 parsing and printing the same bytes on its own. The document is the largest
// iso-codes table (KESTROVA_BENCH_XML names another file); the run ends with the ratio.
#include <Kestrova/Main.h>
#include <Kestrova/XML.h>
#include <benchmark/benchmark.h>
#include <tinyxml2.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

namespace {

std::string documentPath() {
    const char* chosen = std::getenv("KESTROVA_BENCH_XML");
    return chosen ? chosen : "/usr/share/xml/iso-codes/iso_639-3.xml";
}

const std::string& documentBytes() {
    static const std::string bytes = [] {
        std::ifstream in(documentPath(), std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }();
    return bytes;
}

void rawTinyxml2(benchmark::State& state) {
    const std::string& bytes = documentBytes();
    if (bytes.empty()) return state.SkipWithError("document not found");
    for (auto _ : state) {
        tinyxml2::XMLDocument document(true, tinyxml2::PRESERVE_WHITESPACE);
        if (document.Parse(bytes.data(), bytes.size()) != tinyxml2::XML_SUCCESS) return state.SkipWithError("parse");
        tinyxml2::XMLPrinter printer(nullptr, false);
        document.Print(&printer);
        benchmark::DoNotOptimize(printer.CStr());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
}

void xmlModule(benchmark::State& state) {
    const std::string& bytes = documentBytes();
    if (bytes.empty()) return state.SkipWithError("document not found");
    Kestrova::XMLMgr& manager = Kestrova::Main::instance().xmlMgr();
    for (auto _ : state) {
        int id = manager.loadFromBuffer(bytes.data(), static_cast<int>(bytes.size()), "bench");
        if (id < 0) return state.SkipWithError("load");
        unsigned char* data = nullptr;
        int len = 0;
        if (manager.get(id)->saveToBuffer(data, len) != 0) return state.SkipWithError("save");
        benchmark::DoNotOptimize(data);
        Kestrova::CMem::free(data);
        manager.close(id);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
}

BENCHMARK(rawTinyxml2)->Unit(benchmark::kMillisecond);
BENCHMARK(xmlModule)->Unit(benchmark::kMillisecond);

// Keeps each benchmark's time per iteration so that the ratio can close the run.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs)
            if (!run.error_occurred && run.iterations > 0) seconds[run.benchmark_name()] = run.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> seconds;
};

}  // namespace

int main(int argc, char** argv) {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("SDL_AUDIO_DRIVER", "dummy", 1);
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    Kestrova::Main::terminate();
    auto raw = reporter.seconds.find("rawTinyxml2");
    auto kit = reporter.seconds.find("xmlModule");
    if (raw != reporter.seconds.end() && kit != reporter.seconds.end() && raw->second > 0)
        std::printf("%s (%zu bytes): XML module / raw tinyxml2 = %.3f\n", documentPath().c_str(),
                    documentBytes().size(), kit->second / raw->second);
    return 0;
}

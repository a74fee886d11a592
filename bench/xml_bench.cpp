// Loading and saving a large real XML document through the kit's XML module, against
// tinyxml2 parsing and printing the same bytes on its own, both checked to print the same text. The document is the largest
// iso-codes table (KESTROVA_BENCH_XML names another file); the run ends with the ratio.
#include <Kestrova/Main.h>
#include <Kestrova/XML.h>
#include <benchmark/benchmark.h>
#include <tinyxml2.h>

#include "archive/xml/xml_printer.h"
#include "ratio_reporter.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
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

// tinyxml2 alone doing what the module's load and save do: parse the bytes into a fresh
// document that preserves white space, print it indented (with the module's printer, which
// only writes a DOCTYPE's tail back as it was read), and hand the text over in a buffer of
// its own.
std::string rawPrint(const std::string& bytes, bool& parsed) {
    tinyxml2::XMLDocument document(true, tinyxml2::PRESERVE_WHITESPACE);
    parsed = document.Parse(bytes.data(), bytes.size()) == tinyxml2::XML_SUCCESS;
    Kestrova::XMLIndentedPrinter printer;
    document.Print(&printer);
    return std::string(printer.CStr(), size_t(printer.CStrSize() - 1));
}

std::string modulePrint(const std::string& bytes, bool& parsed) {
    Kestrova::XMLMgr& manager = Kestrova::Main::instance().xmlMgr();
    const int id = manager.loadFromBuffer(bytes.data(), static_cast<int>(bytes.size()), "bench");
    parsed = id >= 0;
    if (!parsed) return {};
    unsigned char* data = nullptr;
    int len = 0;
    std::string text;
    if (manager.get(id)->saveToBuffer(data, len) == 0) text.assign(reinterpret_cast<const char*>(data), size_t(len));
    Kestrova::CMem::free(data);
    manager.close(id);
    return text;
}

// Both sides must print the same bytes, or they are not doing the same work.
bool sameWork(benchmark::State& state, const std::string& bytes) {
    if (bytes.empty()) return state.SkipWithError("document not found"), false;
    bool rawParsed = false, moduleParsed = false;
    if (rawPrint(bytes, rawParsed) != modulePrint(bytes, moduleParsed) || !rawParsed || !moduleParsed)
        return state.SkipWithError("the two sides print different text"), false;
    return true;
}

void rawTinyxml2(benchmark::State& state) {
    const std::string& bytes = documentBytes();
    if (!sameWork(state, bytes)) return;
    for (auto _ : state) {
        tinyxml2::XMLDocument document(true, tinyxml2::PRESERVE_WHITESPACE);
        if (document.Parse(bytes.data(), bytes.size()) != tinyxml2::XML_SUCCESS) return state.SkipWithError("parse");
        Kestrova::XMLIndentedPrinter printer;
        document.Print(&printer);
        const size_t size = size_t(printer.CStrSize() - 1);
        char* data = static_cast<char*>(std::malloc(size));
        std::memcpy(data, printer.CStr(), size);
        benchmark::DoNotOptimize(data);
        std::free(data);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
}

void xmlModule(benchmark::State& state) {
    const std::string& bytes = documentBytes();
    if (!sameWork(state, bytes)) return;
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

// The warm-up lets each side's allocator settle before timing, so the first does not pay
// for the heap growth the second inherits.
BENCHMARK(rawTinyxml2)->Unit(benchmark::kMillisecond)->MinWarmUpTime(0.5);
BENCHMARK(xmlModule)->Unit(benchmark::kMillisecond)->MinWarmUpTime(0.5);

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

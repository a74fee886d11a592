// The dependency scan a full delete of a tile set runs before it removes anything: every
// other map and tile set of an archive of 250 maps and 250 tile sets read from its blocks and
// walked for references, against tinyxml2 parsing the same 500 documents from plain files.
// The run ends with the ratio.
#include <Kestrova/Archive.h>
#include <Kestrova/Main.h>
#include <Kestrova/Tool.h>
#include <benchmark/benchmark.h>
#include <tinyxml2.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

#include "scenes/full_delete_scan.h"
#include "ratio_reporter.h"

namespace {

constexpr int MAPS = 250;
// Also the modulus for the sets a map names and the size deleteScan expects for its result, so all
// of these follow from this one number.
constexpr int TILE_SETS = 250;

std::string tileSetText(int n) {
    std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<tileset version=\"1.10\" name=\"set" +
                       std::to_string(n) + "\" tilewidth=\"16\" tileheight=\"16\" tilecount=\"64\" columns=\"8\">\n" +
                       " <image source=\"sheet" + std::to_string(n) + ".png\" width=\"128\" height=\"128\"/>\n";
    // The image names carry the set's number, so no two sets share an image: each names one sheet
    // and eight tile images of its own.
    for (int t = 0; t < 8; ++t)
        text += " <tile id=\"" + std::to_string(t) + "\">\n  <image source=\"tile" + std::to_string(n) + "_" +
                std::to_string(t) + ".png\" width=\"16\" height=\"16\"/>\n </tile>\n";
    return text + "</tileset>\n";
}

// A 32 x 32-cell map naming three tile sets, with an object layer and an image layer in a group.
std::string mapText(int n, const std::string& archiveName) {
    std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<map version=\"1.10\" orientation=\"orthogonal\" "
                       "width=\"32\" height=\"32\" tilewidth=\"16\" tileheight=\"16\">\n";
    // The first ids are 1, 65 and 129, which leaves room for 64 tiles per set. The set numbers
    // wrap: map 245 names sets 245, 2 and 9. Each set is thus named by exactly three maps; for set
    // 0 these are maps 0, 236 and 243.
    for (int k = 0; k < 3; ++k)
        text += " <tileset firstgid=\"" + std::to_string(1 + 64 * k) + "\" source=\"kdc://" + archiveName + "/set" +
                std::to_string((n + k * 7) % TILE_SETS) + ".tsx\"/>\n";
    text += " <layer id=\"1\" name=\"ground\" width=\"32\" height=\"32\">\n  <data encoding=\"csv\">\n";
    for (int r = 0; r < 32; ++r) {
        // Values run from 1 to 190 and so stay within the 192 ids of the three sets. Only the very
        // last cell goes without a comma.
        for (int c = 0; c < 32; ++c) text += std::to_string(1 + (r * 31 + c + n) % 190) + (r == 31 && c == 31 ? "" : ",");
        text += "\n";
    }
    text += "</data>\n </layer>\n <objectgroup id=\"2\" name=\"things\">\n";
    for (int o = 0; o < 20; ++o)
        text += "  <object id=\"" + std::to_string(o + 1) + "\" name=\"o" + std::to_string(o) + "\" x=\"" +
                std::to_string(o * 16) + "\" y=\"32\" width=\"16\" height=\"16\"/>\n";
    // The image layer sits inside a group, so its image is found only by walking into nested
    // layers. Ten sky names are shared among all the maps.
    text += " </objectgroup>\n <group id=\"3\" name=\"backdrop\">\n  <imagelayer id=\"4\" name=\"sky\">\n"
            "   <image source=\"sky" + std::to_string(n % 10) + ".png\"/>\n  </imagelayer>\n </group>\n</map>\n";
    return text;
}

struct Fixture {
    std::string folder;
    std::string archivePath;
    int archiveId = 0;
    std::vector<std::string> files;
    size_t bytes = 0;

    Fixture() {
        // The process id keeps runs at the same time apart; clearing the folder first drops
        // anything left by an earlier process with the same id.
        folder = std::filesystem::temp_directory_path().string() + "/kestrova_delete_scan_" + std::to_string(getpid());
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder + "/files");
        archivePath = folder + "/bench.kdc";
        Kestrova::Main& kit = Kestrova::Main::instance();
        archiveId = kit.archiveMgr().create(archivePath.c_str(), 1024);
        Kestrova::Archive* archive = kit.archiveMgr().get(archiveId);
        // The first 250 entries are tile sets and the rest are maps, so map numbers run from 250
        // to 499. The wrap in mapText still makes them name existing sets.
        for (int i = 0; i < TILE_SETS + MAPS; ++i) {
            const bool tileSet = i < TILE_SETS;
            const std::string name = tileSet ? "set" + std::to_string(i) + ".tsx" : "map" + std::to_string(i) + ".tmx";
            const std::string text = tileSet ? tileSetText(i) : mapText(i, "bench.kdc");
            Kestrova::Archive::Block block = namedBlock(name.c_str(), "ZOV_XML");
            block.store = Kestrova::ABS_ZLIB;
            // The cast is needed because the field is not const. The block points into text, which
            // lives until the end of this pass, past the blockAdd call.
            block.data = reinterpret_cast<uint8_t*>(const_cast<char*>(text.data()));
            block.size = text.size();
            // A failed store is only reported and the setup goes on; the plain file is still
            // written and counted.
            if (!archive || archive->blockAdd(block) != 0) std::fprintf(stderr, "could not store %s\n", name.c_str());
            const std::string file = folder + "/files/" + name;
            // The temporary stream is closed at the end of this statement, so the file is complete
            // before anything reads it.
            std::ofstream(file, std::ios::binary) << text;
            files.push_back(file);
            bytes += text.size();
        }
    }
    // Closes the archive before deleting the folder that holds it. This needs a running kit, so
    // the fixture must go before Main::terminate.
    ~Fixture() {
        Kestrova::Main::instance().archiveMgr().close(archiveId);
        std::filesystem::remove_all(folder);
    }
};

// Made on first use, gone before the kit ends.
std::unique_ptr<Fixture>& fixtureHolder() {
    // A pointer rather than a plain static object, so that main can destroy the fixture early. A
    // static one would be destroyed after main returns, when the kit has already ended.
    static std::unique_ptr<Fixture> made;
    return made;
}
// Both benchmarks call this ahead of their timed loops, so whichever runs first builds the files
// without the cost being measured.
Fixture& fixture() {
    if (!fixtureHolder()) fixtureHolder() = std::make_unique<Fixture>();
    return *fixtureHolder();
}

void rawTinyxml2(benchmark::State& state) {
    const Fixture& f = fixture();
    for (auto _ : state) {
        for (const std::string& file : f.files) {
            // A new document for each file, so every parse starts empty and its cleanup is part of
            // the time.
            tinyxml2::XMLDocument document;
            if (document.LoadFile(file.c_str()) != tinyxml2::XML_SUCCESS) return state.SkipWithError("parse");
            benchmark::DoNotOptimize(document.RootElement());
        }
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * f.bytes));
}

void deleteScan(benchmark::State& state) {
    Fixture& f = fixture();
    Kestrova::Archive* archive = Kestrova::Main::instance().archiveMgr().get(f.archiveId);
    if (!archive) return state.SkipWithError("archive");
    for (auto _ : state) {
        // A new scan on each iteration, so no users found by the previous one carry over.
        FullDeleteScan scan;
        scan.archivePath = f.archivePath.c_str();
        scan.selectedName = "set0.tsx";
        scan.selectedExtension = "tsx";
        scan.selectedTileSets.insert(scan.selectedName);
        // The archive is scanned before the tile sets are weighed. A failure ends the benchmark
        // with an error instead of reporting a time for part of the work.
        if (!scan.scanArchive(*archive, f.archiveId)) return state.SkipWithError("scan");
        scan.weighTileSets(*archive, f.archiveId);
        // Guards the measurement: the scan must list all 250 tile sets, and proceed must be false,
        // as three maps name set 0.
        if (scan.tileSetUsers.size() != TILE_SETS || scan.proceed) return state.SkipWithError("unexpected scan result");
        benchmark::DoNotOptimize(scan.imageUsers.size());
    }
    // The size of the uncompressed documents, the same figure as for the plain files, so the two
    // rates can be compared.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * f.bytes));
}

// The half second of warm-up runs is left out of the results. Both benchmarks must keep the same
// unit, because main divides their times directly.
BENCHMARK(rawTinyxml2)->Unit(benchmark::kMillisecond)->MinWarmUpTime(0.5);
BENCHMARK(deleteScan)->Unit(benchmark::kMillisecond)->MinWarmUpTime(0.5);

}  // namespace

int main(int argc, char** argv) {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("SDL_AUDIO_DRIVER", "dummy", 1);
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    // The keys are the names of the registered functions, so renaming one means changing it here
    // too.
    auto raw = reporter.seconds.find("rawTinyxml2");
    auto kit = reporter.seconds.find("deleteScan");
    // No ratio is printed if either benchmark was filtered out or failed, and the last test
    // prevents a division by zero.
    if (raw != reporter.seconds.end() && kit != reporter.seconds.end() && raw->second > 0)
        std::printf("%d maps and %d tile sets (%zu bytes): delete scan / tinyxml2 parse of the files = %.3f\n", MAPS,
                    TILE_SETS, fixture().bytes, kit->second / raw->second);
    // The fixture's destructor still calls the kit to close the archive, so it has to run before
    // the kit is terminated.
    fixtureHolder().reset();
    Kestrova::Main::terminate();
    return 0;
}

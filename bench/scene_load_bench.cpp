// Reading a 4096 x 4096 tile layer stored as base64 of a zlib stream: the level reader's
// decoding against its floor, a bare base64 decode and zlib's uncompress straight into the
// layer's cells. Then maps of many tile sets or object groups, whose load and close must grow
// with the input, not its square (compare the 5,000 and 20,000 runs: near 4), the time and
// peak memory of a map of a million objects, and the peak memory of validating a layer of many
// distinct tile ids against the cells' own size.
#include <Kestrova/Image.h>
#include <Kestrova/Main.h>
#include <Kestrova/Scene.h>
#include <Kestrova/XML.h>
#include <benchmark/benchmark.h>
#include <zlib.h>

#include "scene/scene_access.h"
#include "scene/scene_layer_pimpl.h"
#include "scene/scene_layer_tile_pimpl.h"
#include "scene/scene_pimpl.h"
#include "scene/tmx_reader.h"

#include <SDL3/SDL.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

using namespace Kestrova;

namespace {

constexpr int kSide = 4096;
const char kDigits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

std::string encodeBase64(const std::vector<unsigned char>& bytes) {
    std::string out;
    out.reserve((bytes.size() + 2) / 3 * 4);
    for (size_t i = 0; i < bytes.size(); i += 3) {
        uint32_t group = uint32_t(bytes[i]) << 16;
        if (i + 1 < bytes.size()) group |= uint32_t(bytes[i + 1]) << 8;
        if (i + 2 < bytes.size()) group |= bytes[i + 2];
        for (size_t k = 0; k < 4; ++k) out += k <= bytes.size() - i ? kDigits[(group >> (18 - 6 * k)) & 63] : '=';
    }
    return out;
}

// A layer of varied cells as Tiled writes it: base64 of a zlib stream of little-endian words.
struct ZlibLayer {
    ZlibLayer() {
        std::vector<unsigned char> raw(size_t(kSide) * kSide * 4);
        for (size_t i = 0; i < raw.size() / 4; ++i) {
            const uint32_t cell = 1u + uint32_t((i * 2654435761u) >> 26);
            for (int b = 0; b < 4; ++b) raw[i * 4 + size_t(b)] = (unsigned char)(cell >> (8 * b));
        }
        uLongf size = compressBound(raw.size());
        std::vector<unsigned char> packed(size);
        compress(packed.data(), &size, raw.data(), raw.size());
        packed.resize(size);
        text = encodeBase64(packed);
        Main& kit = Main::instance();
        scene = kit.sceneMgr().get(kit.sceneMgr().create("bench", 0));
        layer = scene->accessLayerTile(scene->createLayer("cells", SLT_TILE, 1, kSide, kSide));
        const std::string element = "<data encoding=\"base64\" compression=\"zlib\">\n" + text + "\n</data>";
        document = kit.xmlMgr().loadFromBuffer(element.data(), int(element.size()), "data");
        kit.xmlMgr().get(document)->nodePointTo(1, "data");
    }
    ~ZlibLayer() { Main::terminate(); }

    std::string text;
    Scene* scene = nullptr;
    SceneLayerTile* layer = nullptr;
    int document = 0;
};

void BM_DecodeZlibLayer(benchmark::State& state) {
    ZlibLayer bench;
    XML& xml = *Main::instance().xmlMgr().get(bench.document);
    for (auto _ : state) benchmark::DoNotOptimize(decodeTMXLayerData(*bench.layer, xml));
    state.SetBytesProcessed(int64_t(state.iterations()) * kSide * kSide * 4);
}
BENCHMARK(BM_DecodeZlibLayer)->Unit(benchmark::kMillisecond);

void BM_BareBase64AndUncompress(benchmark::State& state) {
    ZlibLayer bench;
    int8_t index[256];
    for (int i = 0; i < 256; ++i) index[i] = -1;
    for (int i = 0; i < 64; ++i) index[(unsigned char)kDigits[i]] = int8_t(i);
    std::vector<unsigned char> packed;
    uint32_t** cells = SceneAccess::tile(*bench.layer).rows;
    for (auto _ : state) {
        packed.clear();
        uint32_t group = 0;
        int count = 0;
        for (char c : bench.text) {
            const int value = index[(unsigned char)c];
            if (value < 0) continue;
            group = (group << 6) | uint32_t(value);
            if (++count == 4) {
                packed.push_back((unsigned char)(group >> 16));
                packed.push_back((unsigned char)(group >> 8));
                packed.push_back((unsigned char)group);
                group = 0;
                count = 0;
            }
        }
        if (count == 3) {
            packed.push_back((unsigned char)(group >> 10));
            packed.push_back((unsigned char)(group >> 2));
        } else if (count == 2) {
            packed.push_back((unsigned char)(group >> 4));
        }
        uLongf size = uLongf(kSide) * kSide * 4;
        benchmark::DoNotOptimize(uncompress(reinterpret_cast<Bytef*>(cells[0]), &size, packed.data(), packed.size()));
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * kSide * kSide * 4);
}
BENCHMARK(BM_BareBase64AndUncompress)->Unit(benchmark::kMillisecond);

// A map beside a 16 x 16 sheet of four 8 x 8 tiles, holding `body`.
struct MapOnDisk {
    MapOnDisk() {
        dir = std::string(P_tmpdir) + "/scene_load_bench_" + std::to_string(getpid());
        std::string command = "mkdir -p " + dir;
        if (std::system(command.c_str()) != 0) return;
        Main& kit = Main::instance();
        SDL_Surface* sheet = SDL_CreateSurface(16, 16, SDL_PIXELFORMAT_ARGB8888);
        SDL_FillSurfaceRect(sheet, nullptr, 0xFF30A050);
        const int image = kit.imageMgr().loadFromSurface(sheet, "sheet");
        SDL_DestroySurface(sheet);
        kit.imageMgr().get(image)->saveToPNG((dir + "/sheet.png").c_str());
        kit.imageMgr().close(image);
    }
    ~MapOnDisk() {
        std::remove((dir + "/sheet.png").c_str());
        std::remove(dir.c_str());
        Main::terminate();
    }
    static std::string map(const std::string& body, int side = 4) {
        return "<?xml version=\"1.0\"?>\n<map version=\"1.10\" orientation=\"orthogonal\" width=\"" + std::to_string(side) +
               "\" height=\"" + std::to_string(side) + "\" tilewidth=\"8\" tileheight=\"8\">\n" + body + "</map>\n";
    }
    int load(const std::string& text) const {
        return Main::instance().sceneMgr().loadFromBuffer(text.data(), int(text.size()), (dir + "/bench.tmx").c_str(), "", nullptr);
    }
    std::string dir;
};

// Each benchmark loads then closes: both halves grew with the square of the count.
void loadAndClose(benchmark::State& state, const MapOnDisk& files, const std::string& text) {
    for (auto _ : state) {
        const int id = files.load(text);
        if (id <= 0) {
            state.SkipWithError("the map did not load");
            break;
        }
        Main::instance().sceneMgr().close(id);
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * state.range(0));
}

void BM_LoadTileSets(benchmark::State& state) {
    MapOnDisk files;
    std::string body;
    for (int i = 0; i < state.range(0); ++i)
        body += " <tileset firstgid=\"" + std::to_string(1 + 4 * i) + "\" name=\"t" + std::to_string(i) +
                "\" tilewidth=\"8\" tileheight=\"8\" tilecount=\"4\"><image source=\"sheet.png\"/></tileset>\n";
    body += " <layer id=\"1\" name=\"ground\" width=\"4\" height=\"4\"><data encoding=\"csv\">" +
            std::to_string(4 * state.range(0)) + ",1,2,3,4,5,6,7,8,9,10,11,12,13,14,15</data></layer>\n";
    loadAndClose(state, files, MapOnDisk::map(body));
}
BENCHMARK(BM_LoadTileSets)->Arg(5000)->Arg(20000)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_LoadObjectGroups(benchmark::State& state) {
    MapOnDisk files;
    std::string body;
    for (int i = 0; i < state.range(0); ++i)
        body += " <objectgroup id=\"" + std::to_string(i + 1) + "\" name=\"g" + std::to_string(i) +
                "\"><object id=\"" + std::to_string(i + 1) + "\" x=\"8\" y=\"8\" width=\"8\" height=\"8\"/></objectgroup>\n";
    loadAndClose(state, files, MapOnDisk::map(body));
}
BENCHMARK(BM_LoadObjectGroups)->Arg(5000)->Arg(20000)->Unit(benchmark::kMillisecond)->Iterations(1);

// A map of one object group holding a million named, typed boxes: load and close, with the
// peak resident size beyond what the process held before (run it alone: the peak of an
// earlier case in the same process hides it).
void BM_LoadMillionObjects(benchmark::State& state) {
    MapOnDisk files;
    std::string body = " <objectgroup id=\"1\" name=\"crowd\">\n";
    for (int i = 0; i < state.range(0); ++i)
        body += "  <object id=\"" + std::to_string(i + 1) + "\" name=\"o" + std::to_string(i) + "\" type=\"crate\" x=\"" +
                std::to_string(i % 4096) + "\" y=\"" + std::to_string(i / 4096) + "\" width=\"8\" height=\"8\"/>\n";
    body += " </objectgroup>\n";
    const std::string text = MapOnDisk::map(body);
    body.clear();
    body.shrink_to_fit();
    rusage before{};
    getrusage(RUSAGE_SELF, &before);
    loadAndClose(state, files, text);
    rusage after{};
    getrusage(RUSAGE_SELF, &after);
    state.counters["peak_growth_MB"] = double(after.ru_maxrss - before.ru_maxrss) / 1024.0;
    state.counters["map_MB"] = double(text.size()) / (1024.0 * 1024.0);
}
BENCHMARK(BM_LoadMillionObjects)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(1);

// Validation of a 4096 x 4096 layer whose every cell is a distinct id: the peak resident size
// beyond what the process held before, against the 64 MB of cells. One sheet record widened to
// every id stands for the few tile sets such a layer uses.
void BM_ValidateDistinctIds(benchmark::State& state) {
    MapOnDisk files;
    Main& kit = Main::instance();
    Scene& scene = *kit.sceneMgr().get(kit.sceneMgr().create("distinct", 0));
    Scene::PIMPL& parts = scenePart(scene);
    scene.createTileSetFromFile((files.dir + "/sheet.png").c_str(), 1, 8, 8);
    parts.tileSets.front()->tileCount = uint32_t(kSide) * kSide;
    parts.reindexTileSets();
    SceneLayerTile& layer = *scene.accessLayerTile(scene.createLayer("cells", SLT_TILE, 1, kSide, kSide));
    uint32_t** cells = SceneAccess::tile(layer).rows;
    for (int r = 0; r < kSide; ++r)
        for (int c = 0; c < kSide; ++c) cells[r][c] = 1u + uint32_t(r * kSide + c);
    rusage before{};
    getrusage(RUSAGE_SELF, &before);
    int result = -1;
    for (auto _ : state) benchmark::DoNotOptimize(result = parts.validateTileLayer(1));
    rusage after{};
    getrusage(RUSAGE_SELF, &after);
    if (result != 0) state.SkipWithError("the layer was refused");
    state.counters["peak_growth_MB"] = double(after.ru_maxrss - before.ru_maxrss) / 1024.0;
    state.counters["cells_MB"] = double(kSide) * kSide * 4 / (1024.0 * 1024.0);
}
BENCHMARK(BM_ValidateDistinctIds)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

int main(int argc, char** argv) {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

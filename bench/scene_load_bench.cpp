// Reading a 4096 x 4096 tile layer stored as base64 of a zlib stream: the level reader's
// decoding against its floor, a bare base64 decode and zlib's uncompress straight into the
// layer's cells.
#include <Kestrova/Main.h>
#include <Kestrova/Scene.h>
#include <Kestrova/XML.h>
#include <benchmark/benchmark.h>
#include <zlib.h>

#include "scene/scene_access.h"
#include "scene/scene_layer_tile_pimpl.h"
#include "scene/tmx_reader.h"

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

}  // namespace

int main(int argc, char** argv) {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

// Arbitrary bytes as a Tiled map an import describes: the first byte chooses whether the kit
// loads the map first and the description is checked against that scene (odd) or made from
// the document alone (even); the rest is the document. Its references point into a folder that
// does not exist. Every description is empty or ends its last line with a full stop.
// Inputs are kept to 64 KiB so each run stays short.
// Seeds: tests/data/scene/left_out_corpus.
#include <Kestrova/Main.h>
#include <Kestrova/Scene.h>
#include <Kestrova/XML.h>

#include "scenes/tmx_left_out.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

using namespace Kestrova;

namespace {

constexpr size_t kMaxInput = 65536;

void describe(const uint8_t* text, size_t size, bool withScene) {
    Main& kit = Main::instance();
    SceneMgr& scenes = kit.sceneMgr();
    const int sceneId = withScene ? scenes.loadFromBuffer(text, int(size), "fuzz.tmx", "", nullptr) : 0;
    Scene* scene = sceneId > 0 ? scenes.get(sceneId) : nullptr;
    const int id = kit.xmlMgr().loadFromBuffer(text, int(size), "fuzz_left_out.tmx");
    XML* xml = id > 0 ? kit.xmlMgr().get(id) : nullptr;
    string root;
    if (xml && xml->nodeFirst() && xml->nodeGetName(root) && root == "map") {
        const string lines = describeLeftOutTmxDocument(*xml, "/nonexistent-left-out-fuzz", scene);
        if (!lines.empty() && lines[lines.size() - 1] != '.') std::abort();
    }
    if (id > 0) kit.xmlMgr().close(id);
    if (sceneId > 0) scenes.close(sceneId);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2 || size > kMaxInput) return 0;
    // An exact-size copy, so that the sanitizer sees any read past the document.
    auto* text = static_cast<uint8_t*>(std::malloc(size - 1));
    std::memcpy(text, data + 1, size - 1);
    describe(text, size - 1, (data[0] & 1) != 0);
    std::free(text);
    return 0;
}

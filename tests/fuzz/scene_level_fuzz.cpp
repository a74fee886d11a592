// Arbitrary bytes as a level: the first byte chooses a TMX map (even) or a TSX tile set
// (odd), the rest is the document. Every load either makes a scene or is refused, and
// nothing reads outside the document or the cells. Inputs are kept to 64 KiB so each run
// stays short; run with -max_total_time to bound a session.
// Seeds: tests/data/scene/level_corpus.
#include <Kestrova/Main.h>
#include <Kestrova/Scene.h>
#include <Kestrova/XML.h>

#include "scene/scene_pimpl.h"
#include "scene/tmx_reader.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

using namespace Kestrova;

namespace {

constexpr size_t kMaxInput = 65536;

void loadTileSet(const uint8_t* text, size_t size) {
    Main& kit = Main::instance();
    const int sceneId = kit.sceneMgr().create("fuzz", 0);
    Scene* scene = kit.sceneMgr().get(sceneId);
    const int doc = kit.xmlMgr().loadFromBuffer(text, int(size), "fuzz.tsx");
    XML* xml = doc > 0 ? kit.xmlMgr().get(doc) : nullptr;
    string root;
    if (scene && xml && xml->nodeFirst() && xml->nodeGetName(root) && root == "tileset") {
        xml->setAttributeInt("firstgid", 1);
        TMXLoadContext context;
        context.xml = xml;
        context.scene = scene;
        const int index = readTMXTileSet(context);
        if (index >= 0 && size_t(index) >= scenePart(*scene).tileSets.size()) std::abort();
        if (index < 0 && !scenePart(*scene).tileSets.empty()) std::abort();
    }
    if (doc > 0) kit.xmlMgr().close(doc);
    kit.sceneMgr().close(sceneId);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2 || size > kMaxInput) return 0;
    // An exact-size copy, so that the sanitizer sees any read past the document.
    auto* text = static_cast<uint8_t*>(std::malloc(size - 1));
    std::memcpy(text, data + 1, size - 1);
    if (data[0] & 1) {
        loadTileSet(text, size - 1);
    } else {
        SceneMgr& scenes = Main::instance().sceneMgr();
        const int id = scenes.loadFromBuffer(text, int(size - 1), "fuzz.tmx", "", nullptr);
        if (id > 0 && !scenes.get(id)) std::abort();
        scenes.close(0);
    }
    std::free(text);
    return 0;
}

// Arbitrary bytes as a Tiled tile set being integrated: every image the walk reaches has its
// source resolved under a folder, named as an archive resource and rewritten to its kdc://
// address, and the rewritten document is written out again. Nothing reads outside the
// document, a resolved path is absolute, and a resource name never holds a separator.
// Seeds: tests/data/editor/tileset_images_corpus.
#include <Kestrova/Main.h>
#include <Kestrova/XML.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "importers/tiled_file_names.h"
#include "scenes/ctrl_scenes.h"

using namespace Kestrova;

namespace {

constexpr size_t kMaxInput = 65536;

bool rewrite(XML& reader) {
    const string source = reader.getAttributeString("source", "");
    if (source.empty()) return true;
    string path, name;
    if (!resolveRelativePath("/fuzz/tilesets", source, path) || !makeImageResourceName(path, name)) return true;
    if (!isAbsolutePath(path) || name.find('/') != string::npos || name.find('\\') != string::npos) std::abort();
    return reader.setAttributeString("source", "kdc://game.kdc/" + name);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0 || size > kMaxInput) return 0;
    Main& kit = Main::instance();
    const int id = kit.xmlMgr().loadFromBuffer(data, int(size), "fuzz.tsx");
    XML* document = id > 0 ? kit.xmlMgr().get(id) : nullptr;
    if (document && CtrlScenes::forEachTileSetImage(document, rewrite)) {
        unsigned char* text = nullptr;
        int length = 0;
        if (document->saveToBuffer(text, length) == 0) CMem::free(text);
    }
    if (id > 0) kit.xmlMgr().close(id);
    return 0;
}

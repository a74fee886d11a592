// Arbitrary bytes as a stored document that a full delete reads: the first byte chooses a map
// scanned as the deleted one (0), a map scanned as another one (1), a template (2) or a tile
// set whose pictures are walked (3); the rest is the document. Every name the scan collects
// then goes through the export's name check, as an export of it would. Inputs are kept to
// 64 KiB so each run stays short.
// Seeds: tests/data/scene/delete_scan_corpus.
#include <Kestrova/Main.h>
#include <Kestrova/XML.h>

#include "scenes/ctrl_scenes.h"
#include "scenes/full_delete_scan.h"
#include "tabs/export_file_name.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

using namespace Kestrova;

namespace {

constexpr size_t kMaxInput = 65536;

// A collected name either stays below the folder or is refused; never absolute or climbing.
void checkExportName(const string& name) {
    string confined;
    if (!confinedExportName(name, confined)) return;
    size_t start = 0;
    while (true) {
        const size_t slash = confined.find('/', start);
        const string part = confined.substr(start, slash == string::npos ? string::npos : slash - start);
        if (part.empty() || part == "." || part == ".." || part.find('\\') != string::npos) std::abort();
        if (slash == string::npos) break;
        start = slash + 1;
    }
}

void scanDocument(const uint8_t* text, size_t size, int kind) {
    Main& kit = Main::instance();
    const char* name = kind == 2 ? "fuzz.tx" : kind == 3 ? "fuzz.tsx" : "fuzz.tmx";
    const int id = kit.xmlMgr().loadFromBuffer(text, int(size), name);
    XML* xml = id > 0 ? kit.xmlMgr().get(id) : nullptr;
    if (xml) {
        FullDeleteScan scan;
        scan.archivePath = "/data/game.kdc";
        scan.selectedName = "deleted.tsx";
        scan.selectedExtension = kind == 1 ? "tsx" : "tmx";
        if (kind == 3) {
            CtrlScenes::forEachTileSetImage(xml, [](XML& image) {
                checkExportName(image.getAttributeString("source", ""));
                return true;
            });
        } else {
            scan.scanDocument(*xml, name, kind == 0);
        }
        for (const string& tileSet : scan.selectedTileSets) checkExportName(tileSet);
        for (const auto& user : scan.tileSetUsers) checkExportName(user.first);
        for (const auto& user : scan.imageUsers) checkExportName(user.first);
    }
    if (id > 0) kit.xmlMgr().close(id);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2 || size > kMaxInput) return 0;
    // An exact-size copy, so that the sanitizer sees any read past the document.
    auto* text = static_cast<uint8_t*>(std::malloc(size - 1));
    std::memcpy(text, data + 1, size - 1);
    scanDocument(text, size - 1, data[0] % 4);
    std::free(text);
    return 0;
}

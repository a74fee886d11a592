// Arbitrary bytes as a stored document asked whether it uses a block of its archive, as a level
// (map, tile set, template) and as a setup layout: the answer never depends on anything but the
// bytes, and a document whose text holds neither the name nor a character reference never names
// it. The same bytes asked why they are not well-formed XML: the same words each time, and a line
// counted from 1. Inputs are kept to 64 KiB so each run stays short.
// Seeds: tests/data/xml/stored_document_users.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "archive/xml/setup_layout_users.h"
#include "archive/xml/xml_parse_fault.h"
#include "scene/scene_document_users.h"

using namespace Kestrova;

namespace {

constexpr size_t kMaxInput = 65536;

// The document's answers for one block, both readers' in one number.
int answers(const char* text, size_t size, const string& name, const char* type) {
    XMLTree tree;
    if (tree.parse(text, size) != 0) return 0;
    const StoredItemQuestion question(name, type);
    const char* level = sceneDocumentUses(tree, "fuzz/pack.kdc", question);
    if (level && std::strcmp(level, "map") != 0 && std::strcmp(level, "tile set") != 0 &&
        std::strcmp(level, "template") != 0)
        std::abort();
    return (level ? 1 : 0) | (setupLayoutUses(tree, question) ? 2 : 0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0 || size > kMaxInput) return 0;
    // An exact-size copy, so that the sanitizer sees any read past the document.
    auto* text = static_cast<char*>(std::malloc(size));
    std::memcpy(text, data, size);
    const std::string bytes(text, size);
    for (const char* name : {"pic", "pack.kdc", "fx_im0", "tiles.tsx", "crate.tx", "sparks"}) {
        for (const char* type :
             {"ZOV_IMAGE", "ZOV_SPRITE", "ZOV_FONT", "ZOV_CURSOR", "ZOV_TILE", "ZOV_XML", "ZOV_PARTICLE"}) {
            const int named = answers(text, size, name, type);
            if (named != answers(text, size, name, type)) std::abort();
            if (named && bytes.find(name) == std::string::npos && bytes.find('&') == std::string::npos) std::abort();
        }
    }
    const string reason = notWellFormedReason(text, size);
    if (reason != notWellFormedReason(text, size)) std::abort();
    if (reason.rfind("line ", 0) == 0 && std::strtol(reason.c_str() + 5, nullptr, 10) < 1) std::abort();
    std::free(text);
    return 0;
}

// Arbitrary bytes as a stored document asked whether it names a picture block: the answer never
// depends on anything but the bytes, and a document whose text holds neither the name nor a
// character reference never names it. The same bytes asked why they are not well-formed XML:
// the same words each time, and a line counted from 1. Inputs are kept to 64 KiB so each run stays short.
// Seeds: tests/data/xml/picture_references.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "archive/xml/document_picture_references.h"
#include "archive/xml/xml_parse_fault.h"

using namespace Kestrova;

namespace {

constexpr size_t kMaxInput = 65536;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0 || size > kMaxInput) return 0;
    // An exact-size copy, so that the sanitizer sees any read past the document.
    auto* text = static_cast<char*>(std::malloc(size));
    std::memcpy(text, data, size);
    const std::string bytes(text, size);
    for (const char* name : {"pic", "pack.kdc", "fx_im0"}) {
        for (bool sprite : {false, true}) {
            const bool named = documentNamesPicture(text, size, "fuzz/pack.kdc", name, sprite);
            if (named != documentNamesPicture(text, size, "fuzz/pack.kdc", name, sprite)) std::abort();
            if (named && bytes.find(name) == std::string::npos && bytes.find('&') == std::string::npos) std::abort();
        }
    }
    const Kestrova::string reason = notWellFormedReason(text, size);
    if (reason != notWellFormedReason(text, size)) std::abort();
    if (reason.rfind("line ", 0) == 0) {
        const long line = std::strtol(reason.c_str() + 5, nullptr, 10);
        if (line < 1) std::abort();
    }
    std::free(text);
    return 0;
}

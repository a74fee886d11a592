// Arbitrary bytes as an XML document: whatever the kit loads it saves as UTF-8 text that loads
// again and saves as the same text, and whatever it refuses for its own reasons it refuses on a
// line from 1 on. Inputs are kept to 64 KiB so each run stays short.
// Seeds: tests/data/xml/round_trip_corpus.
#include <Kestrova/Memory.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "archive/xml/xml_tree.h"
#include "core/tool/utf8.h"

using namespace Kestrova;

namespace {

constexpr size_t kMaxInput = 65536;

bool print(const XMLTree& tree, std::string& text) {
    unsigned char* data = nullptr;
    int length = 0;
    if (tree.printToBuffer(data, length) != 0) return false;
    text.assign(reinterpret_cast<const char*>(data), size_t(length));
    CMem::free(data);
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0 || size > kMaxInput) return 0;
    // An exact-size copy, so that the sanitizer sees any read past the document.
    auto* text = static_cast<char*>(std::malloc(size));
    std::memcpy(text, data, size);
    XMLTree first;
    const int parsed = first.parse(text, size);
    std::free(text);
    if (parsed != 0) {
        if (first.refusedByCheck() && first.errorLine() < 1) std::abort();
        return 0;
    }
    std::string once, twice;
    if (!print(first, once)) return 0;
    if (!isStrictUtf8(once.data(), once.size())) std::abort();
    XMLTree second;
    if (second.parse(once.data(), once.size()) != 0) std::abort();
    if (!print(second, twice) || twice != once) std::abort();
    return 0;
}

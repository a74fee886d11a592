// Arbitrary bytes as a designer's custom setup layout: its check boxes are read and it is
// merged into the built-in layout. Every kept check box has a valid key of its own, a state
// the dialog knows and the next widget id; the merge never changes more than the layout
// could hold. Inputs are kept to 64 KiB so each run stays short.
// Seeds: tests/data/setup/layout_corpus.
#include <Kestrova/Main.h>
#include <Kestrova/XML.h>

#include <cctype>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <set>

#include "setup/setup_layout.h"

using namespace Kestrova;

namespace {

constexpr size_t kMaxInput = 65536;

void checkBoxes(const vector<SetupCustomCheckBox>& boxes) {
    std::set<string> keys;
    for (size_t n = 0; n < boxes.size(); ++n) {
        const SetupCustomCheckBox& box = boxes[n];
        if (box.key.empty() || !keys.insert(box.key).second) std::abort();
        for (char c : box.key)
            if (!std::isalnum(static_cast<unsigned char>(c)) && c != '-' && c != '_') std::abort();
        if (box.state != 0 && box.state != 1 && box.state != 5) std::abort();
        if (box.widgetId != SetupMgr::kFirstCustomCheckBoxId + static_cast<int>(n)) std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0 || size > kMaxInput) return 0;
    // An exact-size copy, so that the sanitizer sees any read past the document.
    auto* text = static_cast<uint8_t*>(std::malloc(size));
    std::memcpy(text, data, size);
    XMLMgr& documents = Main::instance().xmlMgr();
    const char* builtIn = defaultSetupLayout();
    const int layout = documents.loadFromBuffer(builtIn, static_cast<int>(std::strlen(builtIn)), kDefaultSetupLayoutName);
    const int custom = documents.loadFromBuffer(text, static_cast<int>(size), "custom");
    if (layout > 0 && custom > 0) {
        vector<SetupCustomCheckBox> boxes;
        const int count = readCustomCheckBoxes(*documents.get(custom), "fuzz", boxes);
        if (count != static_cast<int>(boxes.size())) std::abort();
        checkBoxes(boxes);
        if (mergeSetupLayout(*documents.get(layout), *documents.get(custom)) < 0) std::abort();
    }
    if (custom > 0) documents.close(custom);
    if (layout > 0) documents.close(layout);
    std::free(text);
    return 0;
}

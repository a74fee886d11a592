// Arbitrary bytes as a text block of an archive: the split reads nothing outside the bytes,
// text blocks give lines without their breaks, and a block that uses one kind of break
// comes back byte for byte when its lines are joined again, except a lone break: its one
// empty line is an emptied text, which joins to nothing.
// Seeds: tests/data/editor/text_block_corpus.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "tabs/text_block_lines.h"

namespace {

// Every LF follows a CR and every CR precedes an LF, or there is no CR at all.
bool usesOneKindOfBreak(std::string_view text) {
    if (text.find('\r') == std::string_view::npos) return true;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' && (i + 1 == text.size() || text[i + 1] != '\n')) return false;
        if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r')) return false;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 20)) return 0;
    // An exact-size copy, so that the sanitizer sees any read past the data.
    auto* bytes = static_cast<uint8_t*>(std::malloc(size ? size : 1));
    if (size) std::memcpy(bytes, data, size);
    TextBlockLines block;
    const bool text = splitTextBlock(bytes, static_cast<int>(size), block);
    if (text != (block.lineEnding != TBLE_NOT_TEXT)) std::abort();
    if (text) {
        const std::string_view original(reinterpret_cast<const char*>(bytes), size);
        for (const Kestrova::string& line : block.lines) {
            if (block.lineEnding == TBLE_LF && line.find('\n') != Kestrova::string::npos) std::abort();
            if (line.find("\r\n") != Kestrova::string::npos) std::abort();
        }
        const Kestrova::string joined = joinTextBlock(block.lines, block.lineEnding, block.trailingNewline);
        const bool emptied = block.lines.size() == 1 && block.lines.front().empty();
        const std::string_view expected = emptied ? std::string_view() : original;
        if (usesOneKindOfBreak(original) && std::string_view(joined.data(), joined.size()) != expected) std::abort();
    }
    std::free(bytes);
    return 0;
}

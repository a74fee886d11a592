// Arbitrary bytes as an animated GIF or WebP measured for the import dialog: the reader ends
// with a verdict, reads nothing outside the given bytes, and what it accepts is a size and a
// frame count the import checks then judge, as the dialog does.
// Seeds: tests/data/editor/animation_header_corpus.
#include "importers/animation_header.h"
#include "scenes/scene_import_checks.h"

#include <cstdlib>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // An exact-size copy, so that the sanitizer sees any read past the data.
    auto* bytes = static_cast<uint8_t*>(std::malloc(size ? size : 1));
    if (size) std::memcpy(bytes, data, size);
    AnimationHeader header;
    if (readAnimationHeader(bytes, size, header)) {
        if (header.width < 1 || header.height < 1 || header.frameCount < 1 || header.durationMs < 0) std::abort();
        Kestrova::string error;
        checkFrameGrid(header.width, header.height, 16, 16, header.frameCount, 16, true, error);
    }
    std::free(bytes);
    return 0;
}

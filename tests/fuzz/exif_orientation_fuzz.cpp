// Arbitrary bytes as the Exif block of a JPEG: the orientation read is always one of the eight,
// nothing outside the given bytes is read, and each orientation has a way to be shown.
// Seeds: tests/data/images/exif_corpus.
#include "graphics/image/exif_orientation.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace Kestrova;
    // An exact-size copy, so that the sanitizer sees any read past the data.
    auto* bytes = static_cast<uint8_t*>(std::malloc(size ? size : 1));
    if (size) std::memcpy(bytes, data, size);
    const int orientation = exifOrientation(bytes, size);
    if (orientation < 1 || orientation > 8) std::abort();
    const ShownOrientation shown = shownOrientation(orientation);
    if (shown.quarterTurns < 0 || shown.quarterTurns > 3) std::abort();
    std::free(bytes);
    return 0;
}

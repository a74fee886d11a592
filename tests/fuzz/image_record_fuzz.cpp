// Arbitrary bytes as a stored image record: a record is either refused or becomes a
// surface that converts and stores again, and nothing reads outside the given bytes.
// Seeds: tests/data/images/record_corpus.
#include "graphics/image/image_record.h"

#include <Kestrova/Memory.h>

#include <cstddef>
#include <cstdint>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // An exact-size copy in the kit's memory, which the surface takes over, so that the
    // sanitizer sees any read past the record.
    auto* record = static_cast<uint8_t*>(Kestrova::CMem::alloc(size ? size : 1, Kestrova::MM_ZOV));
    if (!record) return 0;
    if (size) std::memcpy(record, data, size);
    Kestrova::ImageRecord::Header header;
    if (Kestrova::ImageRecord::parse(record, size, header) != 0) {
        Kestrova::CMem::free(record);
        return 0;
    }
    SDL_Surface* surface = nullptr;
    if (Kestrova::ImageRecord::adoptSurface(header, record, surface) == 0) {
        SDL_DestroySurface(SDL_ConvertSurface(surface, SDL_PIXELFORMAT_ARGB8888));
        uint8_t* stored = nullptr;
        size_t storedSize = 0;
        if (Kestrova::ImageRecord::build(surface, header.settings, stored, storedSize) == 0)
            Kestrova::CMem::free(stored);
        SDL_DestroySurface(surface);
    }
    return 0;
}

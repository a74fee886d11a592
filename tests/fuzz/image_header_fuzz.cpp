// Arbitrary bytes as the header of every image format the kit decodes: each check ends with
// a verdict, reads nothing outside the given bytes, leaves the stream where it stood, and a
// size it calls fitting is within the limits.
// Seeds: tests/data/images/header_corpus.
#include "graphics/image/image_header.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace Kestrova;
    // An exact-size copy, so that the sanitizer sees any read past the data.
    auto* bytes = static_cast<uint8_t*>(std::malloc(size ? size : 1));
    if (size) std::memcpy(bytes, data, size);
    SDL_IOStream* stream = SDL_IOFromConstMem(bytes, size);
    if (stream) {
        for (ImageFormat format : {ImageFormat::BMP, ImageFormat::PNG, ImageFormat::JPEG, ImageFormat::PCX,
                                   ImageFormat::WEBP, ImageFormat::TGA}) {
            DeclaredSize declared;
            const ImageHeaderCheck check = checkImageHeader(stream, format, declared);
            if (SDL_TellIO(stream) != 0) std::abort();
            if (check == ImageHeaderCheck::FITS && !isDecodableSize(declared.width, declared.height)) std::abort();
        }
        SDL_CloseIO(stream);
    }
    std::free(bytes);
    return 0;
}

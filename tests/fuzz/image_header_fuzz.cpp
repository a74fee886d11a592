// Arbitrary bytes as the header of every image format the kit decodes: each check ends with
// a verdict, reads nothing outside the given bytes, leaves the stream where it stood, and a
// size it calls fitting is within the limits. The bytes are then decoded as a picture is
// loaded and the pixels converted, unless some header that fits declares a picture of more than
// 4 million pixels (decoding those is the decoders' own work, within the limits, not the checks').
// Seeds: tests/data/images/header_corpus.
#include "graphics/image/image_decode.h"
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
        constexpr int64_t kMostPixelsDecoded = int64_t(1) << 22;
        bool small = true;
        for (ImageFormat format : {ImageFormat::BMP, ImageFormat::PNG, ImageFormat::JPEG, ImageFormat::GIF,
                                   ImageFormat::PCX, ImageFormat::WEBP, ImageFormat::TGA}) {
            DeclaredSize declared;
            const ImageHeaderCheck check = checkImageHeader(stream, format, declared);
            if (SDL_TellIO(stream) != 0) std::abort();
            if (check == ImageHeaderCheck::FITS && (!isDecodableSize(declared.width, declared.height) ||
                                                     declared.largestPixels * kImagePixelBytes > kMaxImagePixelBytes))
                std::abort();
            if (check == ImageHeaderCheck::FITS && declared.largestPixels > kMostPixelsDecoded) small = false;
        }
        SDL_Surface* surface = nullptr;
        if (small && decodeImage(stream, true, surface) == DecodeOutcome::DECODED) {
            SDL_DestroySurface(SDL_ConvertSurface(surface, SDL_PIXELFORMAT_ARGB8888));
            SDL_DestroySurface(surface);
        }
        SDL_CloseIO(stream);
    }
    std::free(bytes);
    return 0;
}

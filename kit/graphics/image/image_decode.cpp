#include "graphics/image/image_decode.h"

#include "graphics/image/image_header.h"
#include "graphics/image/jpeg_decode.h"

#include <SDL3_image/SDL_image.h>

namespace Kestrova {
namespace {

struct ContentFormat {
    bool (*test)(SDL_IOStream*);
    SDL_Surface* (*load)(SDL_IOStream*);
    ImageFormat format;
};

// In the order in which the signatures are tried.
constexpr ContentFormat kContentFormats[] = {
    {IMG_isPNG, IMG_LoadPNG_IO, ImageFormat::PNG},
    {IMG_isJPG, decodeJpeg, ImageFormat::JPEG},
    {IMG_isPCX, IMG_LoadPCX_IO, ImageFormat::PCX},
    {IMG_isWEBP, IMG_LoadWEBP_IO, ImageFormat::WEBP},
};

bool startsWithBM(SDL_IOStream* stream) {
    const Sint64 start = SDL_TellIO(stream);
    char magic[2] = {};
    const bool read = SDL_ReadIO(stream, magic, 2) == 2;
    SDL_SeekIO(stream, start, SDL_IO_SEEK_SET);
    return read && magic[0] == 'B' && magic[1] == 'M';
}

bool fitsTheLimits(SDL_IOStream* stream, ImageFormat format) {
    DeclaredSize declared;
    return checkImageHeader(stream, format, declared) == ImageHeaderCheck::FITS;
}

DecodeOutcome outcomeOf(SDL_Surface* decoded, SDL_Surface*& surface) {
    surface = decoded;
    return decoded ? DecodeOutcome::DECODED : DecodeOutcome::NOT_DECODED;
}

}  // namespace

DecodeOutcome decodeImage(SDL_IOStream* stream, bool allowTga, SDL_Surface*& surface) {
    surface = nullptr;
    if (startsWithBM(stream)) {
        if (!fitsTheLimits(stream, ImageFormat::BMP)) return DecodeOutcome::NOT_DECODED;
        return outcomeOf(SDL_LoadBMP_IO(stream, false), surface);
    }
    for (const ContentFormat& content : kContentFormats) {
        if (!content.test(stream)) continue;
        if (!fitsTheLimits(stream, content.format)) return DecodeOutcome::NOT_DECODED;
        return outcomeOf(content.load(stream), surface);
    }
    // Without a signature, a TGA header that declares too much is no TGA the kit reads.
    if (allowTga && fitsTheLimits(stream, ImageFormat::TGA)) {
        surface = IMG_LoadTGA_IO(stream);
        if (surface) return DecodeOutcome::DECODED;
    }
    return DecodeOutcome::NOT_RECOGNISED;
}

}  // namespace Kestrova

#include "graphics/image/image_decode.h"

#include <SDL3_image/SDL_image.h>

namespace Kestrova {
namespace {

struct ContentFormat {
    bool (*test)(SDL_IOStream*);
    SDL_Surface* (*load)(SDL_IOStream*);
};

// In the order in which the signatures are tried.
constexpr ContentFormat kContentFormats[] = {
    {IMG_isPNG, IMG_LoadPNG_IO},
    {IMG_isJPG, IMG_LoadJPG_IO},
    {IMG_isPCX, IMG_LoadPCX_IO},
    {IMG_isWEBP, IMG_LoadWEBP_IO},
};

bool startsWithBM(SDL_IOStream* stream) {
    const Sint64 start = SDL_TellIO(stream);
    char magic[2] = {};
    const bool read = SDL_ReadIO(stream, magic, 2) == 2;
    SDL_SeekIO(stream, start, SDL_IO_SEEK_SET);
    return read && magic[0] == 'B' && magic[1] == 'M';
}

DecodeOutcome outcomeOf(SDL_Surface* decoded, SDL_Surface*& surface) {
    surface = decoded;
    return decoded ? DecodeOutcome::DECODED : DecodeOutcome::NOT_DECODED;
}

}  // namespace

DecodeOutcome decodeImage(SDL_IOStream* stream, bool allowTga, SDL_Surface*& surface) {
    surface = nullptr;
    if (startsWithBM(stream)) return outcomeOf(SDL_LoadBMP_IO(stream, false), surface);
    for (const ContentFormat& format : kContentFormats)
        if (format.test(stream)) return outcomeOf(format.load(stream), surface);
    if (allowTga) {
        surface = IMG_LoadTGA_IO(stream);
        if (surface) return DecodeOutcome::DECODED;
    }
    return DecodeOutcome::NOT_RECOGNISED;
}

}  // namespace Kestrova

#include "graphics/image/image_decode.h"

#include "core/log/default_log.h"
#include "graphics/image/image_header.h"
#include "graphics/image/jpeg_decode.h"

#include <Kestrova/Log.h>
#include <Kestrova/Memory.h>

#include <SDL3_image/SDL_image.h>

namespace Kestrova {
namespace {

struct ContentFormat {
    bool (*test)(SDL_IOStream*);
    SDL_Surface* (*load)(SDL_IOStream*);
    ImageFormat format;
    const char* name;
};

// In the order in which the signatures are tried.
constexpr ContentFormat kContentFormats[] = {
    {IMG_isPNG, IMG_LoadPNG_IO, ImageFormat::PNG, "PNG"},
    {IMG_isJPG, decodeJpeg, ImageFormat::JPEG, "JPEG"},
    {IMG_isGIF, IMG_LoadGIF_IO, ImageFormat::GIF, "GIF"},
    {IMG_isPCX, IMG_LoadPCX_IO, ImageFormat::PCX, "PCX"},
    {IMG_isWEBP, IMG_LoadWEBP_IO, ImageFormat::WEBP, "WebP"},
};

// Formats SDL3_image knows but the kit does not read: named in the refusal, so that a user
// learns the picture is whole and only its format is refused.
struct RefusedFormat {
    bool (*test)(SDL_IOStream*);
    const char* name;
};

constexpr RefusedFormat kRefusedFormats[] = {
    {IMG_isICO, "ICO"}, {IMG_isCUR, "CUR"}, {IMG_isPNM, "PNM (PBM, PGM, PPM)"},
    {IMG_isXPM, "XPM"}, {IMG_isSVG, "SVG"}, {IMG_isQOI, "QOI"},
    {IMG_isLBM, "LBM"}, {IMG_isXCF, "XCF"}, {IMG_isXV, "XV"},
};

constexpr const char* kFormatsRead = "BMP, PNG, JPEG, GIF, PCX, WebP and TGA";

bool startsWithBM(SDL_IOStream* stream) {
    const Sint64 start = SDL_TellIO(stream);
    char magic[2] = {};
    const bool read = SDL_ReadIO(stream, magic, 2) == 2;
    SDL_SeekIO(stream, start, SDL_IO_SEEK_SET);
    return read && magic[0] == 'B' && magic[1] == 'M';
}

// Whether the header lets a decoder run; when it does not, SDL_GetError() says why.
bool fitsTheLimits(SDL_IOStream* stream, ImageFormat format, const char* name, DeclaredSize& declared) {
    switch (checkImageHeader(stream, format, declared)) {
        case ImageHeaderCheck::FITS: return true;
        case ImageHeaderCheck::TOO_LARGE: {
            char part[32] = "";
            if (declared.part == DeclaredSize::kLogicalScreen)
                SDL_snprintf(part, sizeof part, "'s logical screen");
            else if (declared.part > 0)
                SDL_snprintf(part, sizeof part, "'s frame %d", declared.part);
            SDL_SetError("the %s picture%s is %lldx%lld pixels, larger than the kit decodes (%lld a side, 1 GiB of "
                         "pixels)",
                         name, part, static_cast<long long>(declared.width), static_cast<long long>(declared.height),
                         static_cast<long long>(kMaxImageSide));
            return false;
        }
        case ImageHeaderCheck::DAMAGED: break;
    }
    SDL_SetError("the %s picture is damaged: its header cannot be read or declares more than the data holds", name);
    return false;
}

DecodeOutcome outcomeOf(SDL_Surface* decoded, const char* name, SDL_Surface*& surface) {
    surface = decoded;
    if (decoded) return DecodeOutcome::DECODED;
    // A copy: SDL_SetError writes over the text SDL_GetError() points at.
    const string reason = SDL_GetError();
    SDL_SetError("the %s picture could not be decoded: %s", name, reason.c_str());
    return DecodeOutcome::NOT_DECODED;
}

// `tgaReason` is why the data did not read as TGA, when it was tried as one.
DecodeOutcome notRecognised(SDL_IOStream* stream, const char* tgaReason) {
    for (const RefusedFormat& refused : kRefusedFormats) {
        if (!refused.test(stream)) continue;
        SDL_SetError("%s pictures are not read; the kit reads %s", refused.name, kFormatsRead);
        return DecodeOutcome::NOT_RECOGNISED;
    }
    if (tgaReason)
        SDL_SetError("not a picture the kit reads (%s); as TGA: %s", kFormatsRead, tgaReason);
    else
        SDL_SetError("not a picture the kit reads (%s; TGA only from a file named .tga)", kFormatsRead);
    return DecodeOutcome::NOT_RECOGNISED;
}

}  // namespace

DecodeOutcome decodeImage(SDL_IOStream* stream, bool allowTga, SDL_Surface*& surface) {
    surface = nullptr;
    if (startsWithBM(stream)) {
        DeclaredSize declared;
        if (!fitsTheLimits(stream, ImageFormat::BMP, "BMP", declared)) return DecodeOutcome::NOT_DECODED;
        return outcomeOf(SDL_LoadBMP_IO(stream, false), "BMP", surface);
    }
    for (const ContentFormat& content : kContentFormats) {
        if (!content.test(stream)) continue;
        DeclaredSize declared;
        if (!fitsTheLimits(stream, content.format, content.name, declared)) return DecodeOutcome::NOT_DECODED;
        const DecodeOutcome outcome = outcomeOf(content.load(stream), content.name, surface);
        // Viewers show what a cut picture holds, and so does the kit; the log says it is cut.
        if (outcome == DecodeOutcome::DECODED && declared.cutShort)
            if (Log* log = defaultLog())
                log->msg(LL_WARNING,
                         "\n[ImageMgr] Warning: a %s picture cut short: its data ends before its %lldx%lld "
                         "picture does; what is there is shown.\n",
                         content.name, static_cast<long long>(declared.width), static_cast<long long>(declared.height));
        return outcome;
    }
    if (!allowTga) return notRecognised(stream, nullptr);
    // Without a signature, a TGA header that declares too much is no TGA the kit reads.
    DeclaredSize declared;
    if (fitsTheLimits(stream, ImageFormat::TGA, "TGA", declared)) {
        surface = IMG_LoadTGA_IO(stream);
        if (surface) return DecodeOutcome::DECODED;
    }
    const string tgaReason = SDL_GetError();
    return notRecognised(stream, tgaReason.c_str());
}

}  // namespace Kestrova

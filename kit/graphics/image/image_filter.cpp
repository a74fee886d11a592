#include "graphics/image/image_filter.h"

#include "graphics/image/image_filter_kinds.h"

namespace Kestrova {
namespace {

constexpr int kNoFormatDetails = -2027;
constexpr int kUnknownKind = -473;

}  // namespace

int applyImageFilter(SDL_Surface* surface, int kind, int value) {
    const SDL_PixelFormatDetails* details = SDL_GetPixelFormatDetails(surface->format);
    // The raw reader knows whole pixels of 1 to 4 bytes only; packed sub-byte indices
    // and wide formats would be read as something they are not.
    if (!details || details->bits_per_pixel < 8 || details->bytes_per_pixel > 4) return kNoFormatDetails;
    switch (kind) {
        case IF_NOISE: ImageFilter::noise(surface, details, value); return 0;
        case IF_SOFTEN: return ImageFilter::soften(surface, details, value);
        case IF_INVERT: ImageFilter::invert(surface, details); return 0;
        case IF_GRAYSCALE: ImageFilter::grayscale(surface, details); return 0;
        case IF_BLACKWHITE: ImageFilter::blackWhite(surface, details); return 0;
        case IF_WAVE: return ImageFilter::wave(surface, value);
        case IF_PIXELATE: ImageFilter::pixelate(surface, details, value); return 0;
        case IF_GAUSSIANBLUR: return ImageFilter::gaussianBlur(surface, details, value);
        case IF_DILATE: return ImageFilter::dilate(surface, details, value);
        default: return kUnknownKind;
    }
}

}  // namespace Kestrova

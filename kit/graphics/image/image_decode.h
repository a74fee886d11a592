#pragma once
// Recognises and decodes BMP, PNG, JPEG, GIF (its first picture), PCX, WebP and, when allowed,
// TGA data.
#include <SDL3/SDL.h>

namespace Kestrova {

enum class DecodeOutcome {
    DECODED,         // `surface` holds the pixels
    NOT_RECOGNISED,  // no format claimed the data
    NOT_DECODED,     // a format claimed the data but its decoder failed
};

// Reads one image from `stream`, which stays open. A GIF whose first picture is cut short decodes
// to what is there, with a warning in the log. TGA has no signature, so its decoder
// is tried last and only when `allowTga` is set; it counts as recognised only on success.
// Before a decoder runs the header is read (image_header.h): a recognised image that is
// larger than the kit's limits or whose header is damaged is NOT_DECODED. On failure
// SDL_GetError() says why: the format refused (named when SDL3_image knows it), the size past
// the limits, the damage, or the decoder's own reason.
DecodeOutcome decodeImage(SDL_IOStream* stream, bool allowTga, SDL_Surface*& surface);

}  // namespace Kestrova

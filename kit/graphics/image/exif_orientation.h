#pragma once
// How a camera says a JPEG is to be shown: the orientation tag of the Exif block (APP1) that
// phones write instead of turning the pixels. Only that one tag of the first directory is read.
#include <SDL3/SDL_surface.h>

#include <cstddef>
#include <cstdint>

namespace Kestrova {

// The orientation (1 to 8, as Exif numbers them) that the payload of an APP1 segment (what
// follows its length field: "Exif\0\0" and a TIFF block) states; 1, shown as stored, for any
// other payload, a damaged one, or a value outside 1 to 8. Reads only within `size` bytes.
int exifOrientation(const uint8_t* payload, size_t size);

// How a picture stored with that orientation is shown: mirrored along the axes `flip` names,
// then turned clockwise by `quarterTurns` quarter turns.
struct ShownOrientation {
    SDL_FlipMode flip = SDL_FLIP_NONE;
    int quarterTurns = 0;
};
ShownOrientation shownOrientation(int orientation);

}  // namespace Kestrova

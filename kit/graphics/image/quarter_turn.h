#pragma once
// Quarter turns of a picture in software: drawn onto another image, where SDL's renderer does
// not turn it (the drawn part is mirrored and turned into a copy, and the copy drawn upright),
// and a decoded photo shown as its camera says.
#include <SDL3/SDL_rect.h>
#include <SDL3/SDL_surface.h>

namespace Kestrova {

class Image;

// Draws the `src` part of `image` into `dst` on `target` as Image::renderEx does, mirrored by
// `flip` and then turned clockwise by `quarters` quarter turns about the centre of dst; into
// an image too, where renderEx does not turn. 0, or renderEx's codes; -1514 when the turned
// copy cannot be made.
int renderQuarterTurned(Image& image, int quarters, SDL_FlipMode flip, int target, const SDL_FRect& src,
                        const SDL_FRect& dst);

// The `from` part of `source` (within its pixels), mirrored along the axes `flip` names and
// then turned clockwise by `quarters` quarter turns: a new ARGB8888 surface the caller owns,
// colour-keyed pixels transparent in it. Null when memory cannot be had.
SDL_Surface* quarterTurnedCopy(SDL_Surface* source, const SDL_Rect& from, SDL_FlipMode flip, int quarters);

// Where the box `box` lands turned clockwise by `quarters` quarter turns about `pivot` (a
// point of the target, not of the box): the same box, its sides swapped for an odd count.
SDL_FRect quarterTurnedBox(const SDL_FRect& box, SDL_FPoint pivot, int quarters);

}  // namespace Kestrova

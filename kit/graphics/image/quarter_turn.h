#pragma once
// Quarter turns of a picture in software: drawn onto another image, where SDL's renderer does
// not turn it (the drawn part is mirrored and turned into a copy, and the copy drawn upright),
// and a decoded photo shown as its camera says.
#include <SDL3/SDL_rect.h>
#include <SDL3/SDL_surface.h>

namespace Kestrova {

// How many quarter turns clockwise `angle` degrees are (1 to 3); 0 for none or a whole turn,
// -1 for an angle that is no multiple of 90.
int quarterTurnsOf(double angle);

// The `from` part of `source` (within its pixels), mirrored along the axes `flip` names and
// then turned clockwise by `quarters` quarter turns: a new ARGB8888 surface the caller owns,
// colour-keyed pixels transparent in it. Null when memory cannot be had.
SDL_Surface* quarterTurnedCopy(SDL_Surface* source, const SDL_Rect& from, SDL_FlipMode flip, int quarters);

// Where the box `box` lands turned clockwise by `quarters` quarter turns about `pivot` (a
// point of the target, not of the box): the same box, its sides swapped for an odd count.
SDL_FRect quarterTurnedBox(const SDL_FRect& box, SDL_FPoint pivot, int quarters);

}  // namespace Kestrova

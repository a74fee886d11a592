#pragma once
// The part of a stretched software copy that can be seen: rectangles rounded to whole pixels
// as SDL rounds them, then cut to the source's pixels and to the target's clip rectangle in
// double, so that positions and sizes as far out as floats reach neither wrap nor overflow
// before SDL sees them.
#include <SDL3/SDL_rect.h>
#include <SDL3/SDL_surface.h>

namespace Kestrova {

// Where pixels of the source land on the target, both within their surfaces.
struct BlitRects {
    SDL_Rect from;
    SDL_Rect to;
};

// `from` of a source of `sourceWidth` x `sourceHeight` pixels drawn stretched over `to`,
// mirrored along the axes `flip` names, seen through `targetClip`. False when nothing of it
// shows: an empty or negative size, a number that is not finite, or no overlap. A visible
// part always reads at least one source pixel, however far it is magnified.
bool clipBlit(const SDL_FRect& from, const SDL_FRect& to, SDL_FlipMode flip, int sourceWidth, int sourceHeight,
              const SDL_Rect& targetClip, BlitRects& visible);

}  // namespace Kestrova
